#include "app/recent_compositions.h"

#include <QSettings>

namespace {

const QString RecentKey = QStringLiteral("recentCompositions");

QSettings programSettings()
{
    return QSettings(QStringLiteral("veltrane"), QStringLiteral("veltrane"));
}

}  // namespace

QStringList RecentCompositions::paths() const
{
    QStringList paths = programSettings().value(RecentKey).toStringList();
    // A settings file edited by hand may name a file twice; it is one entry.
    paths.removeDuplicates();
    if (paths.size() > Limit)
        paths.resize(Limit);
    return paths;
}

void RecentCompositions::add(const QString& path)
{
    QStringList updated = paths();
    updated.removeAll(path);
    updated.prepend(path);
    if (updated.size() > Limit)
        updated.resize(Limit);
    programSettings().setValue(RecentKey, updated);
}

void RecentCompositions::clear()
{
    programSettings().remove(RecentKey);
}
