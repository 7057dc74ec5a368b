// Saves a 500 x 500 picture of one colour through SavePictureFile, so a test
// can run a save as another user or in a process of its own. Usage:
// save_picture_helper <path> <colour> with the colour as a hexadecimal TColor.
// Exit code 0 when saved, 1 with the error message on standard output when the
// save failed, 2 on bad arguments.
#include "app/handler_guard.h"
#include "files/atomic_file.h"
#include "files/picture_file.h"

#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    bool valid = false;
    const TColor color = QString::fromLatin1(argv[2]).toUInt(&valid, 16);
    if (!valid || color > 0xFFFFFF)
        return 2;
    Picture picture(500, 500);
    picture.fill(color);
    try {
        SavePictureFile(picture, QString::fromLocal8Bit(argv[1]));
    } catch (const FileWriteError& error) {
        std::fputs(WindowErrorText(error).toStdString().c_str(), stdout);
        return 1;
    }
    return 0;
}
