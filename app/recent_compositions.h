#pragma once

#include <QString>
#include <QStringList>

// The composition files opened or saved last (and PNG pictures opened for
// the composition they carry), newest first, kept between runs
// in the user's settings of this program ("veltrane" in the desktop's
// configuration folder). Paths are absolute.
class RecentCompositions {
public:
    static constexpr int Limit = 8;

    QStringList paths() const;
    // Puts `path` first, dropping an older mention of it and what falls past the limit.
    void add(const QString& path);
    void clear();
};
