#pragma once

#include "graphics/color.h"
#include "graphics/picture.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>
#include <string>

// What one save did: nothing when the file was written, else the window's
// error message.
using SaveResult = std::optional<std::string>;

// Saves through SavePictureFile and words a failure as the window does.
SaveResult saveInThisProcess(const Picture& picture, const QString& path);

// The window's message for a file that cannot be created.
std::string cannotCreate(const QString& path);

// Runs saves of a picture in Colour in the helper program, a process of its
// own, so that a save that would block fails the test instead of hanging it.
// Root writes where file permissions forbid it, so refused writes of an
// unprivileged user are tried as nobody, under setpriv; a process that is not
// root is such a user itself.
class SaveHelper {
public:
    static constexpr TColor Color = 0x345678;

    SaveHelper();

    // Empty when saves can run unprivileged here.
    const std::string& unavailable() const { return unavailable_; }
    uid_t unprivilegedUser() const { return uid_; }
    gid_t unprivilegedGroup() const { return gid_; }

    // Hands a file or folder to the unprivileged user.
    void own(const QString& path) const;

    // Saves as the unprivileged user. Sets `unavailable` when setpriv itself fails.
    SaveResult saveUnprivileged(const QString& path);
    SaveResult saveAsThisUser(const QString& path);

private:
    SaveResult run(const QString& program, const QStringList& arguments);

    QString setpriv_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string unavailable_;
};
