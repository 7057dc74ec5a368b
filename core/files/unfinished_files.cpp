/*
 * Keeps one list of named temporaries, a count of placed files and a stopped flag, all behind one
 * mutex. CreateTemporary adds a name only after `create` succeeds. PlaceTemporary takes a name off
 * the list and counts it only after `place` succeeds. RemoveTemporary unlinks a name only while it
 * is still listed. StopSaving sets the flag, unlinks every listed name and empties the list. Each
 * of these runs its callback or unlink while holding the lock, so none of them can run between
 * StopSaving's unlinks and its setting of the flag.
 */
#include "files/unfinished_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Temporaries {
    std::mutex mutex;
    // Pairs can repeat, and each forget removes just the first match.
    std::vector<std::pair<int, QByteArray>> named;  // folder, name
    long long placed = 0;
    bool stopped = false;
};

Temporaries& temporaries()
{
    // Built on the first call; C++ makes that first initialisation happen once even when threads
    // race to it.
    static Temporaries all;
    return all;
}

// False when it was not remembered.
bool forget(Temporaries& all, int folder, const QByteArray& name)
{
    const auto found = std::find(all.named.begin(), all.named.end(), std::pair(folder, name));
    if (found == all.named.end())
        return false;
    all.named.erase(found);
    return true;
}

}  // namespace

int CreateTemporary(int folder, const QByteArray& name, const std::function<int()>& create)
{
    Temporaries& all = temporaries();
    const std::lock_guard lock(all.mutex);
    if (all.stopped) {
        errno = ECANCELED;
        return -1;
    }
    // `create` runs under the lock, so StopSaving cannot run between the file being made and its
    // name being listed.
    const int descriptor = create();
    if (descriptor >= 0)
        all.named.emplace_back(folder, name);
    return descriptor;
}

bool PlaceTemporary(int folder, const QByteArray& name, const std::function<bool()>& place)
{
    Temporaries& all = temporaries();
    const std::lock_guard lock(all.mutex);
    if (all.stopped) {
        errno = ECANCELED;
        return false;
    }
    if (!place())
        return false;
    // The result is ignored, so a place for a name never listed, such as an empty one, still
    // counts in `placed`.
    forget(all, folder, name);
    ++all.placed;
    return true;
}

void RemoveTemporary(int folder, const QByteArray& name)
{
    Temporaries& all = temporaries();
    const std::lock_guard lock(all.mutex);
    // A name already placed, or already unlinked by StopSaving, is not found here, and nothing is
    // removed.
    if (forget(all, folder, name))
        ::unlinkat(folder, name.constData(), 0);
}

long long StopSaving()
{
    Temporaries& all = temporaries();
    const std::lock_guard lock(all.mutex);
    all.stopped = true;
    for (const auto& [folder, name] : all.named)
        ::unlinkat(folder, name.constData(), 0);
    all.named.clear();
    // `placed` is never reset, so this counts every place since the program started.
    return all.placed;
}
