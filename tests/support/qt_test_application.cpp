#include "support/qt_test_application.h"

#include <QApplication>
#include <QByteArray>
#include <QInputDevice>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ends the application object when the tests are done, while all that Qt
// keeps in static storage is still there. Ended later, by static
// destruction, it would delete the hidden desktop widget that Qt makes when
// the pointer leaves a widget with a cursor of its own, and that widget's
// window asks for an OpenGL context slot that static destruction has
// already removed.
class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QCoreApplication::instance(); }
};

}  // namespace

void EnsureQtApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // Settings the window keeps between runs (the recent compositions) go to
    // a folder of this test process, never to the user's own.
    static const QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    static int argc = 1;
    static char name[] = "veltrane-tests";
    static char* argv[] = {name, nullptr};
    // Input devices that test events create lazily unregister themselves from
    // Qt's global device list when the application object dies; making
    // the list first makes it outlive the application object.
    QInputDevice::devices();
    new QApplication(argc, argv);
    [[maybe_unused]] static const bool ends = (::testing::AddGlobalTestEnvironment(new ApplicationEnd), true);
}
