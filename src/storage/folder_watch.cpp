#include "storage/folder_watch.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "storage/allocation_file.h"

namespace {
// The share table's name before its extension: its backup ".BAK" and its
// temporary files are unwatched with it.
const QString kAllocationFileBase = kAllocationFileName.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.');
}  // namespace

QString WatchStartFailedMsg(const QString& folder) {
  return QStringLiteral("伝票フォルダの監視が開始出来ません。\r\n[") + folder + u']';
}

std::chrono::milliseconds WatchInterval(int intervalSetting) {
  using namespace std::chrono;
  if (intervalSetting <= kWatchIntervalMostSeconds) return seconds(std::max(intervalSetting, 1));
  const milliseconds older = 1000ms + milliseconds(intervalSetting);
  return std::min<milliseconds>(older, seconds(kWatchIntervalMostSeconds));
}

bool IsUnwatchedName(const QString& fileName) {
  // The history grows with every change, a save's or not; the changes it
  // records are seen in the files they change. The business-share table is
  // read afresh by every use, like the book settings: a change to it needs
  // no rebuild.
  return fileName.startsWith(QStringLiteral("%DEN.INI"), Qt::CaseInsensitive) ||
         fileName.startsWith(QStringLiteral("DEN.INI"), Qt::CaseInsensitive) ||
         fileName.startsWith(QStringLiteral("$HISTORY."), Qt::CaseInsensitive) ||
         fileName.startsWith(QLatin1Char('$') + kAllocationFileBase, Qt::CaseInsensitive) ||
         fileName.startsWith(kAllocationFileBase, Qt::CaseInsensitive);
}

TFolderWatch::TFolderWatch(IPrompt& prompt) : prompt_(prompt) {
  timer_.setInterval(WatchInterval(1));
  QObject::connect(&timer_, &QTimer::timeout, [this] { CheckNow(); });
}

void TFolderWatch::SetFolder(const QString& folder) {
  if (folder == folder_) return;
  Stop();
  folder_ = folder;
}

void TFolderWatch::SetWatchSetting(bool watch) {
  watchSetting_ = watch;
  if (!MayRun()) Stop();
}

void TFolderWatch::SetReferenceMode(bool referenceMode) {
  referenceMode_ = referenceMode;
  if (!MayRun()) Stop();
}

void TFolderWatch::SetInterval(std::chrono::milliseconds interval) { timer_.setInterval(interval); }

bool TFolderWatch::MayRun() const { return watchSetting_ && !referenceMode_ && !folder_.isEmpty(); }

bool TFolderWatch::FolderReadable() const {
  QFileInfo info(folder_);
  return info.isDir() && info.isReadable();
}

TFolderWatch::TSnapshot TFolderWatch::Scan() const {
  TSnapshot out;
  const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& f : files) {
    if (IsUnwatchedName(f.fileName())) continue;
    out.insert(f.fileName(), {f.size(), f.lastModified().toMSecsSinceEpoch()});
  }
  return out;
}

bool TFolderWatch::Start() {
  if (!MayRun()) return false;
  if (!FolderReadable()) {
    Stop();
    prompt_.ShowMessage(WatchStartFailedMsg(folder_), mb::OK | mb::IconError);
    return false;
  }
  snapshot_ = Scan();
  haveSnapshot_ = true;
  wanted_ = true;
  timer_.start();
  return true;
}

void TFolderWatch::Stop() {
  timer_.stop();
  wanted_ = false;
  haveSnapshot_ = false;
  snapshot_.clear();
}

void TFolderWatch::Suspend() {
  timer_.stop();
  wanted_ = false;
}

bool TFolderWatch::ResumeNoting(const QStringList& ownNames) {
  if (!haveSnapshot_) return Start();
  if (!MayRun()) return false;
  NoteOwnChanges(ownNames);
  wanted_ = true;
  timer_.start();
  return true;
}

void TFolderWatch::NoteOwnChanges(const QStringList& ownNames) {
  if (!haveSnapshot_) return;
  for (const QString& name : ownNames) {
    QFileInfo f(QDir(folder_).filePath(name));
    if (f.isFile())
      snapshot_.insert(name, {f.size(), f.lastModified().toMSecsSinceEpoch()});
    else
      snapshot_.remove(name);
  }
}

void TFolderWatch::EnabledWatchDenDirTimer(bool enabled) {
  if (enabled)
    Resume();
  else
    Suspend();
}

bool TFolderWatch::CheckNow() {
  if (!haveSnapshot_) return false;
  // An unreachable share would look like a folder emptied by someone; it is
  // simply checked again next time.
  if (!FolderReadable()) return false;
  const TSnapshot now = Scan();
  QStringList changed;
  for (auto it = now.begin(); it != now.end(); ++it) {
    auto old = snapshot_.constFind(it.key());
    if (old == snapshot_.cend() || !(*old == it.value())) changed << it.key();
  }
  for (auto it = snapshot_.begin(); it != snapshot_.end(); ++it) {
    if (!now.contains(it.key())) changed << it.key();
  }
  if (changed.isEmpty()) return false;
  changed.sort();
  Report(changed);
  return true;
}

void TFolderWatch::Report(const QStringList& changed) {
  // No polling while the notice and the question are open; the rebuild the
  // user may choose suspends and resumes the watch itself.
  timer_.stop();
  prompt_.ShowMessage(kDenDirUpdatedMsg, mb::OK | mb::IconInformation);
  if (offer_) offer_(changed);
  if (!haveSnapshot_) return;  // stopped meanwhile
  snapshot_ = Scan();
  if (wanted_ && MayRun()) timer_.start();
}
