// The book's lock: a lock file beside the voucher folder
// ("D:/Books/DENPYO.lock"), held by one process at a time for a run that
// must not meet another process's changes to the same book: the
// carry-forward for its whole run, the finishing or rolling back of a
// stopped one, and the commands that look at what the book holds before
// they save (so that two of them cannot both find a voucher missing and
// both add it). It lies beside the folder, not in it, because the
// carry-forward renames the folder.
//
// The lock is a QLockFile (host and process id inside): a lock of a
// process of this computer that no longer runs is taken over, and so is an
// empty or cut short lock file (a process killed while writing it) once it
// is older than kUnwrittenLockGrace; a lock of a live process, or of
// another computer, is never taken over by age, as a carry-forward may
// hold it for minutes. Within one process the lock is
// shared: a second TBookLock of the same folder is granted at once and the
// file is removed when the last one ends, so a command holding it may call
// routines that take it again.
//
// Locks are taken on the calling thread.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

// "D:/Books/DENPYO.lock" for the voucher folder "D:/Books/DENPYO/".
QString BookLockPath(const QString& voucherDir);
// What a process waiting for the lock shows: the seconds waited of the
// most it waits.
QString BookLockWaitText(int seconds, int most);

class TBookLock {
 public:
  // Called about once a second while waiting with the seconds waited;
  // answering false gives up the wait.
  using TWaitTick = std::function<bool(int seconds)>;

  TBookLock(const QString& voucherDir, std::chrono::milliseconds wait, const TWaitTick& tick = {});
  ~TBookLock();
  TBookLock(const TBookLock&) = delete;
  TBookLock& operator=(const TBookLock&) = delete;

  bool Locked() const { return locked_; }
  // Whether this process holds the lock of some book: a carry-forward
  // holding its book's lock also writes the new year's folder under it.
  static bool AnyHeldHere();
  // Not had because another live process holds it (rather than because no
  // lock file can be made beside the folder).
  bool HeldElsewhere() const { return heldElsewhere_; }
  // Why the lock was not had, naming the lock file and its holder.
  QString Refusal() const { return refusal_; }

 private:
  QString path_;
  bool locked_ = false;
  bool heldElsewhere_ = false;
  QString refusal_;
};
