// Files that processes which no longer run left behind: lock files they
// held and temporary files of writes they did not finish.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

// Whether a process of this computer with that id is running (or cannot be
// told apart from one that is).
bool ProcessIsRunning(qint64 pid);

// An empty lock file younger than this may be one being written.
inline constexpr std::chrono::milliseconds kUnwrittenLockGrace{1000};

// Why the QLockFile at path was abandoned, or empty when it is held (or
// absent): an empty, unreadable or cut short file (no process id or no
// computer name) older than kUnwrittenLockGrace, a
// process of this computer that no longer runs, or a file of another
// computer older than staleTime (none when staleTime is 0).
QString AbandonedLockReason(const QString& path, std::chrono::milliseconds staleTime);

// Removes the lock file at path when it is abandoned and says why (empty
// when it was left alone). The removal is serialised through a second lock
// (path + ".rmlock") and the file judged again under it: two processes
// that both found the same abandoned file must not have the second remove
// the fresh lock the first has made meanwhile.
QString RemoveAbandonedLock(const QString& path, std::chrono::milliseconds staleTime);

// A temporary file of an atomic write (TempNameFor: the target's name +
// "." + process id + "-" + counter + ".TMP") whose target ownKind accepts
// and whose process no longer runs on this computer. A file younger than
// minAgeMs is left: on a shared folder its process may run on another
// computer.
bool IsAbandonedTempFile(const QString& name, qint64 ageMs, const std::function<bool(const QString&)>& ownKind,
                         qint64 minAgeMs);

// Removes those of names (files directly in folder) that are abandoned
// temporary files (IsAbandonedTempFile); a link is never followed. Returns
// how many were removed.
int RemoveAbandonedTempFiles(const QString& folder, const QStringList& names,
                             const std::function<bool(const QString&)>& ownKind, std::chrono::milliseconds minAge);

// How old an abandoned temporary file of this program must be before it is
// removed: its write ends within moments of making it.
inline constexpr std::chrono::milliseconds kAbandonedTempAge{30000};
