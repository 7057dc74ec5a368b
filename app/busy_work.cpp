#include "app/busy_work.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <thread>

namespace {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A box with the text and a bar that only says "busy". Escape and the
// window's close button leave it up: the work cannot be stopped halfway, and
// the window must take no input until it ends.
class BusyBox : public QDialog {
public:
    BusyBox(QWidget* parent, const QString& title, const QString& text) : QDialog(parent)
    {
        setWindowTitle(title);
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("busyText"));
        layout->addWidget(label);
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 0);
        layout->addWidget(bar);
    }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

void RunWhileBusy(QWidget* parent, const QString& title, const QString& text, const std::function<void()>& work,
                  std::chrono::milliseconds quietTime)
{
    const WaitCursor waiting;
    QEventLoop loop;
    bool finished = false;
    std::exception_ptr failure;
    // Joined also when showing the box fails, before what it uses goes.
    std::jthread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Run on the window's thread, by whichever of the loops below runs then.
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                finished = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });

    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    quiet.start(quietTime);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    quiet.stop();
    if (!finished) {
        BusyBox box(parent, title, text);
        box.show();
        loop.exec();
    }
    // The loop also ends when the application is told to quit: the work is
    // finished all the same, and its file complete.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
