#include "files/native_name.h"

#include "files/message_text.h"
#include "files/utf8_text.h"

#include <climits>
#include <string_view>
#include <unistd.h>

namespace {

// As many symlinks as Linux follows in one lookup before it reports a loop.
constexpr int MaxSymlinks = 40;

}  // namespace

QString NativeNameText(QByteArrayView name)
{
    QString text;
    std::string_view rest(name.data(), static_cast<std::size_t>(name.size()));
    while (!rest.empty()) {
        const std::size_t valid = FindInvalidUtf8(rest).value_or(rest.size());
        text += QString::fromUtf8(rest.data(), static_cast<qsizetype>(valid));
        if (valid == rest.size())
            break;
        const auto byte = static_cast<unsigned char>(rest[valid]);
        text += QStringLiteral("\\x") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        rest.remove_prefix(valid + 1);
    }
    return MessageText(text);
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray JoinedPath(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray FollowSymlinks(const QByteArray& path)
{
    QByteArray followed = path;
    char target[PATH_MAX];
    for (int link = 0; link < MaxSymlinks; ++link) {
        // Anything but a symlink (or nothing at all) ends the way.
        const ssize_t length = ::readlink(followed.constData(), target, sizeof target);
        if (length < 0 || static_cast<std::size_t>(length) == sizeof target)
            return followed;
        const QByteArray next(target, length);
        followed = next.startsWith('/') ? next : JoinedPath(FolderOf(followed), next);
    }
    return followed;
}
