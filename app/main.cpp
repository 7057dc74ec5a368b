#include "app/application_title.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/qt_dialogs.h"
#include "app/tform1.h"
#include "model/composition_state.h"
#include "program/command_line.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

const ProgramDescription WindowProgram{"veltrane", "[options] [COMPOSITION]", WindowUsage};

}  // namespace

int main(int argc, char* argv[])
{
    const auto commandLine = ReadCommandLine<WindowOptions>(WindowProgram, argc, argv, ParseWindowOptions);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    const WindowOptions& options = commandLine.options;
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
    QApplication::setDesktopFileName(QStringLiteral("org.veltrane.veltrane"));

    CompositionState state;
    QtDialogs dialogs;
    TForm1 Form1(state, dialogs);
    Form1.show();
    // Once the window is up, so that a file that cannot be read is reported over it.
    if (options.composition)
        QTimer::singleShot(0, &Form1, [&] { Form1.openCompositionFile(*options.composition); });
    return application.exec();
}
