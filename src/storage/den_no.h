// The voucher number counter of a book: key "SEC_DEN_NO" in section
// "GENERAL" of the book settings file "DEN.INI" in the voucher folder, the
// decimal text of the next number to hand out ("1" when missing).
//
// Several users of a shared voucher folder draw numbers from the same
// counter. Each draw (read, increment, write) is made while holding a lock
// file beside the settings file ("%DEN.INI.LOCK", created exclusively and
// holding the host and process id), so two processes never receive the same
// number. A lock left by a process that died is taken over at once on the
// same computer, and so is an empty or unreadable lock file (a process
// killed between creating and writing it) once it is a moment old; a lock
// of another computer is taken over when its file is older than the stale
// time (the lock is held only for the few milliseconds
// of a draw, so an old lock file is an abandoned one; clocks of the computers
// sharing the folder must not differ by more than the stale time). When the
// lock cannot be had at all (a folder where no file can be created, or a
// lock that stays fresh past the wait), the user is told and the draw is
// made without it, as before locks existed.
//
// A counter that is there but is not a number, below 1 or at the end of
// the range, at or below the highest number the book holds, or a missing
// counter in a book that already holds numbered vouchers, would hand out
// numbers already in use. The next number is then the highest numeric voucher number of the
// book + 1 (the caller's highest known number and the headers of the
// folder's voucher files), the user is told, and the counter is written
// again.
//
// In reference mode the counter is read, never advanced, and no lock file is
// created.
#pragma once

#include <QLockFile>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "core/ui_interfaces.h"

inline const QString kDenNoKey = QStringLiteral("SEC_DEN_NO");

// The lock file beside the book settings file: "%DEN.INI.LOCK".
QString BookSettingsLockPath(const QString& voucherFolder);

// Holds the book settings file's lock for its lifetime. Every rewrite of
// the book settings file should be made under it: a rewrite that read the
// file just before someone's draw would otherwise write the old counter
// back. Locked() is false when the lock could not be had within wait (a
// lock of another process that stays fresh) or not at all (no file can be
// created there); Reason() then says which.
class TBookSettingsLock {
 public:
  static constexpr std::chrono::milliseconds kDefaultStaleTime{10000};
  static constexpr std::chrono::milliseconds kDefaultWait{15000};

  explicit TBookSettingsLock(const QString& voucherFolder, std::chrono::milliseconds staleTime = kDefaultStaleTime,
                             std::chrono::milliseconds wait = kDefaultWait);
  bool Locked() const { return locked_; }
  QString Reason() const;
  // When an abandoned lock file was taken over: a note for the user naming
  // it and why it was abandoned; empty otherwise.
  const QString& TakeOverNote() const { return takeOverNote_; }

 private:
  void TakeOverAbandoned(const QString& path, std::chrono::milliseconds staleTime);

  QLockFile lock_;  // unlocks when destroyed
  bool locked_ = false;
  QString takeOverNote_;
};

// The number of a voucher number made of decimal digits only; none for
// any other (red vouchers carry a prefix).
std::optional<qint64> PlainDenNo(const QString& text);
// Voucher-number order: plain numbers first by value, then the others by
// their text.
bool DenNoLess(const QString& a, const QString& b);

// The highest voucher number that is a plain decimal number among the
// headers of the voucher files (*.DEN) of folder; none when there is none.
std::optional<qint64> HighestDenNoInFolder(const QString& folder);

class TIniDenNo {
 public:
  // The highest voucher number the caller knows (vouchers in memory, drawn
  // but not saved yet); none when it knows none.
  using THighestNoSource = std::function<std::optional<qint64>()>;

  // iniDir: the voucher folder (empty: no folder, every number is "1").
  TIniDenNo(const QString& iniDir, IPrompt& prompt, bool referenceMode = false);
  ~TIniDenNo() = default;
  TIniDenNo(const TIniDenNo&) = delete;
  TIniDenNo& operator=(const TIniDenNo&) = delete;

  // Gives back a held number (CancelNo), then uses the new folder.
  void Reset(const QString& iniDir);
  void SetReferenceMode(bool referenceMode) { referenceMode_ = referenceMode; }
  // A preview (vouchers shown, not saved): the counter is read at the first
  // draw and never written; later draws count on from it in memory.
  void SetPreview(bool preview) { preview_ = preview; }
  // The source is asked once, at the first draw; later draws add the
  // numbers they hand out themselves.
  void SetHighestNoSource(THighestNoSource source);
  // How old another computer's lock file must be to be taken over, and how
  // long a draw waits for the lock.
  void SetLockTimes(std::chrono::milliseconds staleTime, std::chrono::milliseconds wait);

  QString IniDir() const { return lsIniDir; }
  QString HeldNo() const { return lsKeepDenNo; }
  // The path of the lock file of the current folder.
  QString LockPath() const;

  // The next voucher number: a held number first (the hold is released),
  // else a fresh draw from the counter.
  QString GetNo();
  // Holds a number for the voucher being typed (drawing one when none is
  // held) and returns it.
  QString KeepNo();
  // Forgets the held number without giving it back.
  void FlushNo();
  // Gives the held number back when nobody drew a number since: the counter
  // is set back only while it still equals held + 1. Releases the hold.
  void CancelNo();
  // The settings window stores a new counter value: the hold is dropped and
  // "SEC_DEN_NO" is written. false (with the message shown) on failure.
  bool SetCounter(qint64 next);

 private:
  QString SettingsPath() const;
  QString Draw();
  // The highest of the folder's and the known numbers + 1; none when there
  // is none (or no number after it).
  std::optional<qint64> RecoveredNext(std::optional<qint64> folderHighest);
  std::optional<qint64> KnownHighest();
  void ShowWriteError(const QString& detail);
  // Tells the user, without stopping, that an abandoned lock was taken over.
  void ShowLockNote(const QString& note);

  QString lsIniDir;
  QString lsKeepDenNo;
  IPrompt& prompt_;
  bool referenceMode_;
  bool preview_ = false;
  std::optional<qint64> previewNext_;  // a preview's next number, once read
  THighestNoSource highestNo_;
  std::optional<qint64> knownHighest_;
  bool knownHighestRead_ = false;
  std::chrono::milliseconds staleTime_ = TBookSettingsLock::kDefaultStaleTime;
  std::chrono::milliseconds lockWait_ = TBookSettingsLock::kDefaultWait;
};
