#include "app/recent_compositions.h"

#include "app/program_settings.h"

namespace {

const QString RecentKey = QStringLiteral("recentCompositions");

}  // namespace

QStringList RecentCompositions::paths() const
{
    QStringList paths = ProgramSettings().value(RecentKey).toStringList();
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
    ProgramSettings().setValue(RecentKey, updated);
}

void RecentCompositions::clear()
{
    ProgramSettings().remove(RecentKey);
}
