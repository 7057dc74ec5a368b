#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole contents of a file, or "<unreadable>".
QByteArray contentsOf(const QString& path);

// Creates or truncates a file with these contents; a failure is a fatal test failure.
void writeFile(const QString& path, const QByteArray& contents);

// Every name in the folder, hidden ones and leftovers of a save included.
QStringList namesIn(const QString& folder);
