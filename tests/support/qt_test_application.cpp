#include "support/qt_test_application.h"

#include <QApplication>
#include <QByteArray>
#include <QInputDevice>

void EnsureQtApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    static int argc = 1;
    static char name[] = "veltrane-tests";
    static char* argv[] = {name, nullptr};
    // Input devices that test events create lazily unregister themselves from
    // Qt's global device list when the application object dies at exit; making
    // the list first makes it outlive the application object.
    QInputDevice::devices();
    static QApplication application(argc, argv);
}
