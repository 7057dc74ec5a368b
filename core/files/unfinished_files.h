#pragma once

#include <QByteArray>

#include <functional>

// The temporaries of the saves in progress, so that a program ending on a
// signal leaves none behind. Every step that gives a temporary a name, puts
// a file in place under its target's name or removes a temporary runs under
// one lock, so once StopSaving has run no such step runs any more.

// Runs `create`, which makes the temporary `name` in `folder` and returns its
// descriptor, and remembers the temporary when it was made. Returns -1 with
// errno ECANCELED once saving has stopped.
int CreateTemporary(int folder, const QByteArray& name, const std::function<int()>& create);

// Runs `place`, which renames the temporary `name` in `folder` (empty for one
// that has no name yet) over its target and returns false with errno set when
// it could not, and forgets the temporary. Returns false with errno ECANCELED
// once saving has stopped.
bool PlaceTemporary(int folder, const QByteArray& name, const std::function<bool()>& place);

// Removes a temporary that was not put in place, unless StopSaving already did.
void RemoveTemporary(int folder, const QByteArray& name);

// Removes every temporary that has a name and lets no save go on. Returns how
// many files took their target's names before.
long long StopSaving();
