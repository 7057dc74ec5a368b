#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as Linux holds them: any bytes but NUL, UTF-8 or not, used
// exactly as given.

// `name` made fit for one line of a message: well-formed UTF-8 shows as text,
// every other byte as "\xFF", and control characters are escaped as
// MessageText escapes them.
QString NativeNameText(QByteArrayView name);

// The folder part of `path` ("." for a bare name) and the last component.
QByteArray FolderOf(const QByteArray& path);
QByteArray NameOf(const QByteArray& path);
// `name` in `folder`, with one slash between them.
QByteArray JoinedPath(const QByteArray& folder, const QByteArray& name);

// `path` with the symlinks of its last component followed, also one that
// leads nowhere yet: the file that writing to `path` creates or replaces.
// Gives up after as many links as the kernel follows; a loop is then left for
// the write to report.
QByteArray FollowSymlinks(const QByteArray& path);
