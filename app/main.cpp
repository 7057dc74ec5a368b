#include "app/application_title.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/qt_dialogs.h"
#include "app/tform1.h"
#include "program/command_line.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

const ProgramDescription WindowProgram{"veltrane", "[options] [COMPOSITION]", WindowUsage};

}  // namespace

int main(int argc, char* argv[])
{
    const auto commandLine = ReadCommandLine<WindowOptions>(WindowProgram, argc, argv, ParseWindowOptions);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    const WindowOptions& options = commandLine.options;
    if (const QString problem = MissingDisplayReason(); !problem.isEmpty() && !options.choosesDisplay) {
        std::fprintf(stderr, "veltrane: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    ExitInsteadOfAbortingOnFatalErrors();

    // Qt reads its own options only: a composition named "-style" after "--"
    // stays a file name.
    QByteArrayList qtArguments = QByteArrayList{argv[0]} + options.qtArguments;
    std::vector<char*> qtArgv;
    for (QByteArray& argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());
    QApplication application(qtArgc, qtArgv.data());
    // No display name: Qt would append it to the title of every box and dialog
    // the desktop shows. The desktop file name lets desktops find the icon and
    // group the windows.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("org.veltrane.veltrane"));

    QtDialogs dialogs;
    TForm1 Form1(dialogs);
    Form1.show();
    // Once the window is up, so that a file that cannot be read is reported over it.
    if (options.composition)
        QTimer::singleShot(0, &Form1, [&] { Form1.openCompositionFile(*options.composition); });
    return application.exec();
}
