// A plain Qt Widgets window of the main window's size and nothing else: what
// scripts/measure_startup.sh compares the program's start-up and memory with.
// With the argument "label" it shows one line of text as well, so that the
// script can tell Qt's text machinery (fonts, shaping) from the program's own.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    // The client size of TForm1.
    window.resize(651, 513);
    window.setWindowTitle(QStringLiteral("Bare window"));
    if (argc > 1 && QByteArrayView(argv[1]) == "label")
        (new QLabel(QStringLiteral("Veltrane V1.0"), &window))->move(8, 8);
    window.show();
    return application.exec();
}
