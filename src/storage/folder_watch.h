// The watch on the voucher folder: tells the user when someone else's save
// changed the folder and offers to rebuild the work files.
//
// The folder is polled: a snapshot of its files (name, size, time stamp) is
// taken on a timer and compared with the last one. Change notifications of
// the operating system do not see writes made by other computers to a
// network share, which is what the watch is for. Files that appear,
// disappear, or are replaced (a save renames a new file over the old name)
// all count; sub-folders (image folders) do not.
//
// The book settings file is not watched: every number draw rewrites it
// through a temporary file and a rename, and its lock file comes and goes.
// Nor is the book's history ("$HISTORY.LOG", "$HISTORY.PENDING"): it grows
// with every change, which the watch sees in the files changed.
//
// This process's own writes are not reported. Around a save the book either
// suspends the watch and resumes it afterwards (the folder as it then is
// becomes the known state, so a change by someone else during the save is
// not reported either), or tells the watch which names it wrote, renamed or
// deleted (ResumeNoting, NoteOwnChanges): then only those names are taken as
// known and changes by others in the meantime are still reported.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>

#include "core/ui_interfaces.h"

inline const QString kDenDirUpdatedMsg = QStringLiteral("伝票フォルダが更新されました。");
QString WatchStartFailedMsg(const QString& folder);

// The check interval for the setting "WATCH_INTERVAL_DEN_DIR". The settings
// window offers it in seconds, and 1 to 60 are seconds (below 1: one
// second). A larger value was stored in the older form, milliseconds added
// to a base second, and is read so: 1000 + the value in milliseconds, at
// most one minute. A value meant in milliseconds thus never becomes a poll
// of minutes or hours.
inline constexpr int kWatchIntervalMostSeconds = 60;
std::chrono::milliseconds WatchInterval(int intervalSetting);

// Files of the folder that are not watched: the book settings file and the
// business-share table in both forms, their backup, temporary and lock files.
bool IsUnwatchedName(const QString& fileName);

class TFolderWatch {
 public:
  // What follows the notice: the book offers the rebuild of the work files
  // with its question. changed: the names that differ, sorted.
  using TOfferRebuild = std::function<void(const QStringList& changed)>;

  explicit TFolderWatch(IPrompt& prompt);
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // --- configuration (stops the watch when it may no longer run) ----------
  void SetFolder(const QString& folder);
  void SetWatchSetting(bool watch);  // "WATCH_DEN_DIR"
  void SetReferenceMode(bool referenceMode);
  void SetInterval(std::chrono::milliseconds interval);
  void SetOfferRebuild(TOfferRebuild offer) { offer_ = std::move(offer); }

  // --- running -------------------------------------------------------------
  // Starts with the folder as it is now as the known state. Does nothing
  // (false) with the setting off or in reference mode; a folder that cannot
  // be listed shows the start failure and leaves the watch off.
  bool Start();
  // Stops and forgets the known state.
  void Stop();
  // Pauses polling (all commands disabled, a save running).
  void Suspend();
  // Polls again from the folder as it is now.
  bool Resume() { return Start(); }
  // Polls again from the state known before the suspension, with the given
  // names (written, renamed or deleted by this process) taken as they are
  // now.
  bool ResumeNoting(const QStringList& ownNames);
  // Takes the given names as they are now, while running or suspended.
  void NoteOwnChanges(const QStringList& ownNames);
  // The spelling of the main window: on starts (Resume), off suspends.
  void EnabledWatchDenDirTimer(bool enabled);

  bool Active() const { return timer_.isActive(); }
  std::chrono::milliseconds Interval() const { return timer_.intervalAsDuration(); }
  // One poll now; true when a change was found (and reported).
  bool CheckNow();

 private:
  struct RFileStamp {
    qint64 size = -1;
    qint64 modified = 0;
    bool operator==(const RFileStamp&) const = default;
  };
  using TSnapshot = QHash<QString, RFileStamp>;

  bool MayRun() const;
  bool FolderReadable() const;
  TSnapshot Scan() const;
  void Report(const QStringList& changed);

  IPrompt& prompt_;
  QString folder_;
  bool watchSetting_ = true;
  bool referenceMode_ = false;
  bool wanted_ = false;  // started and not suspended or stopped since
  bool haveSnapshot_ = false;
  TSnapshot snapshot_;
  TOfferRebuild offer_;
  QTimer timer_;
};
