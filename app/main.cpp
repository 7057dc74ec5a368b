#include "app/application_title.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/qt_dialogs.h"
#include "app/tform1.h"
#include "model/composition_state.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char* argv[])
{
    WindowOptions options;
    try {
        options = ParseWindowOptions(argumentsOf(argc, argv));
    } catch (const CommandLineError& error) {
        std::fprintf(stderr, "veltrane: %s\nUsage: veltrane [options] [COMPOSITION]  (--help for more)\n",
                     error.what());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(WindowUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::puts("veltrane " VELTRANE_VERSION);
        return 0;
    }
    if (const QString problem = MissingDisplayReason(); !problem.isEmpty()) {
        std::fprintf(stderr, "veltrane: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    ExitInsteadOfAbortingOnFatalErrors();

    QApplication application(argc, argv);
    // No display name: Qt would append it to the title of every box and dialog
    // the desktop shows. The desktop file name lets desktops find the icon and
    // group the windows.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("veltrane"));

    CompositionState state;
    QtDialogs dialogs;
    TForm1 Form1(state, dialogs);
    Form1.show();
    // Once the window is up, so that a file that cannot be read is reported over it.
    if (options.composition)
        QTimer::singleShot(0, &Form1, [&] { Form1.openCompositionFile(*options.composition); });
    return application.exec();
}
