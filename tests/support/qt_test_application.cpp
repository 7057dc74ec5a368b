#include "support/qt_test_application.h"

#include <QApplication>
#include <QByteArray>

void EnsureQtApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    static int argc = 1;
    static char name[] = "veltrane-tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}
