/*
 * Saves pictures for tests, either in this process or through a separate helper program, and turns
 * each outcome into the window's error text or into nothing. When the process runs as root,
 * SaveHelper's constructor looks up nobody, nogroup and setpriv. own then hands files to that user
 * and saveUnprivileged runs the helper under setpriv. run reads the helper's exit code and records
 * in unavailable_ why a run could not do what was asked.
 */
#include "support/save_helper.h"

#include "app/handler_guard.h"
#include "files/atomic_file.h"
#include "files/picture_file.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

SaveResult saveInThisProcess(const Picture& picture, const QString& path)
{
    try {
        SavePictureFile(picture, path);
    } catch (const FileWriteError& error) {
        // Only FileWriteError is turned into window text; any other exception passes through to
        // the test.
        return WindowErrorText(error).toStdString();
    }
    return std::nullopt;
}

std::string cannotCreate(const QString& path)
{
    return "Datei " + path.toStdString() + " kann nicht erstellt werden";
}

SaveHelper::SaveHelper()
{
    // When the process is not root, unavailable_ stays empty and uid_ and gid_ stay 0, because
    // saves then run as this user.
    if (::geteuid() != 0)
        return;
    const passwd* user = ::getpwnam("nobody");
    const group* userGroup = ::getgrnam("nogroup");
    setpriv_ = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // The missing user or group is reported before a missing setpriv.
    if (user == nullptr || userGroup == nullptr)
        unavailable_ = "there is no user nobody or no group nogroup";
    else if (setpriv_.isEmpty())
        unavailable_ = "setpriv is not installed";
    else {
        uid_ = user->pw_uid;
        gid_ = userGroup->gr_gid;
    }
}

void SaveHelper::own(const QString& path) const
{
    if (::geteuid() == 0) {
        // On failure ASSERT_EQ returns from own and adds the errno text to the message.
        ASSERT_EQ(::chown(path.toLocal8Bit().constData(), uid_, gid_), 0) << std::strerror(errno);
    }
}

SaveResult SaveHelper::saveUnprivileged(const QString& path)
{
    if (::geteuid() != 0)
        return saveAsThisUser(path);
    // setpriv switches the real and effective user and group and clears the extra groups before it
    // starts the helper. The colour goes as hex, so Color becomes "345678".
    return run(setpriv_, {QStringLiteral("--reuid=%1").arg(uid_), QStringLiteral("--regid=%1").arg(gid_),
                          QStringLiteral("--clear-groups"), QStringLiteral(SAVE_PICTURE_HELPER), path,
                          QString::number(Color, 16)});
}

SaveResult SaveHelper::saveAsThisUser(const QString& path)
{
    return run(QStringLiteral(SAVE_PICTURE_HELPER), {path, QString::number(Color, 16)});
}

SaveResult SaveHelper::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout after 60 seconds or a crash adds a failure and returns a message, so the save
    // still counts as failed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "the helper did not finish: " << process.readAllStandardError().toStdString();
        return "helper did not finish";
    }
    // Exit code 0 means the file was written and 1 means the error text is on standard output. Any
    // other code means the helper did not run as asked, which is kept in unavailable_.
    switch (process.exitCode()) {
    case 0: return std::nullopt;
    case 1: return process.readAllStandardOutput().toStdString();
    default:
        unavailable_ = "the helper did not run as asked (exit code " + std::to_string(process.exitCode()) +
                       "): " + process.readAllStandardError().toStdString();
        return "unavailable";
    }
}
