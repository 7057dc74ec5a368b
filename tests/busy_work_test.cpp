// Long work off the window's thread: the window keeps painting, takes no
// input until the work ends, and the caller gets the work's error.
#include "app/busy_work.h"
#include "support/qt_test_application.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <stdexcept>
#include <thread>

namespace {

using std::chrono::milliseconds;

// Each test gets a shown, active button that counts its clicks, standing for the window whose
// input RunWhileBusy must block.
class BusyWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        button = std::make_unique<QPushButton>(QStringLiteral("Press"));
        QObject::connect(button.get(), &QPushButton::clicked, [this] { ++clicks; });
        button->resize(200, 100);
        button->show();
        button->activateWindow();
        // Mouse clicks sent through the platform only land once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(button.get()));
    }

    // Through the platform, as the user's click comes: a modal box blocks it.
    void clickOnScreen() const
    {
        QTest::mouseClick(button->windowHandle(), Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }

    std::unique_ptr<QPushButton> button;
    int clicks = 0;
};

TEST_F(BusyWork, QuickWorkShowsNoBoxAndRunsOffTheWindowsThread)
{
    std::thread::id worker;
    bool boxSeen = false;
    QTimer watch;
    // Polls every millisecond while RunWhileBusy waits and records whether a modal widget ever
    // appeared; with a 60000 ms quiet time, quick work must finish before any box.
    QObject::connect(&watch, &QTimer::timeout, [&] { boxSeen = boxSeen || QApplication::activeModalWidget(); });
    watch.start(1);
    RunWhileBusy(button.get(), QStringLiteral("Title"), QStringLiteral("Working"),
                 [&] { worker = std::this_thread::get_id(); }, milliseconds(60000));
    // The work ran, and on a thread other than the caller's.
    EXPECT_NE(worker, std::thread::id());
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_FALSE(boxSeen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// After the quiet time the box is up and modal: Escape and its close button
// leave it up, and a click on the window does nothing.
TEST_F(BusyWork, LongWorkShowsAModalBoxThatOnlyTheEndOfTheWorkCloses)
{
    // The work blocks until the watch callback has inspected the box and releases it, so
    // RunWhileBusy can return only after the box was seen; that callback must fire during the
    // wait, so RunWhileBusy has to keep processing events.
    std::binary_semaphore released(0);
    std::atomic<bool> done = false;
    bool checked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // `checked` limits the inspection to once, since the timer keeps firing while the box
        // stays up.
        if (box == nullptr || !box->isVisible() || checked)
            return;
        checked = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Export Picture As"));
        auto* text = box->findChild<QLabel*>(QStringLiteral("busyText"));
        ASSERT_TRUE(text != nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("Rendering…"));
        ASSERT_TRUE(QApplication::overrideCursor() != nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        EXPECT_TRUE(box->isVisible());
        clickOnScreen();
        EXPECT_EQ(clicks, 0);
        // The work is still waiting, so the box and the blocked click are seen while the work
        // runs.
        EXPECT_FALSE(done);
        released.release();
    });
    watch.start(5);
    // A quiet time of zero puts the box up at once.
    RunWhileBusy(button.get(), QStringLiteral("Export Picture As"), QStringLiteral("Rendering…"), [&] {
        released.acquire();
        done = true;
    }, milliseconds(0));
    watch.stop();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(done);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // With the box gone, the same platform click reaches the button again.
    clickOnScreen();
    EXPECT_EQ(clicks, 1);
}

TEST_F(BusyWork, TheWorksErrorReachesTheCaller)
{
    // Whether the box appears at once or never, the exception thrown on the worker thread comes
    // out of RunWhileBusy with its message, and the wait cursor is removed.
    for (const milliseconds quiet : {milliseconds(0), milliseconds(60000)}) {
        try {
            RunWhileBusy(button.get(), QStringLiteral("Title"), QStringLiteral("Working"),
                         [] { throw std::runtime_error("the disk is full"); }, quiet);
            ADD_FAILURE() << "no error after " << quiet.count() << " ms";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "the disk is full");
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

}  // namespace
