/*
 * Keeps the list of recently opened folders in a settings section as numbered keys, at most
 * kReopenMax of them. Reading skips empty slots. Writing fills every slot so that stale entries
 * are cleared. Pushing puts a folder first and drops other spellings of the same path.
 * StartRefFolder checks a folder, brings an already running process for it to the front, or else
 * records it in the list and starts a new process.
 */
#include "storage/reopen_list.h"

#include <QDir>

#include "platform/profile_file.h"
#include "storage/data_files.h"

namespace {

// Keys are numbered from one: index 0 gives the prefix followed by "1".
QString ReopenKey(int index) { return kReopenKeyPrefix + QString::number(index + 1); }

// The same folder whether written with or without a trailing separator or
// with doubled ones.
QString FolderKey(const QString& folder) { return QDir::cleanPath(QDir::fromNativeSeparators(folder)); }

}  // namespace

QStringList ReadReopenList(const TProfileFile& settings, const QString& section) {
  QStringList out;
  for (int i = 0; i < kReopenMax; ++i) {
    QString folder = settings.ReadString(section, ReopenKey(i));
    // Empty slots are skipped, so a gap in the saved keys closes up in the list.
    if (!folder.isEmpty()) out << folder;
  }
  return out;
}

bool WriteReopenList(TProfileFile& settings, const QString& section, const QStringList& list) {
  for (int i = 0; i < kReopenMax; ++i) {
    // Slots past the list's end are written empty so entries from a longer earlier list disappear.
    // Writing stops at the first failed write.
    if (!settings.WriteString(section, ReopenKey(i), i < list.size() ? list[i] : QString())) return false;
  }
  return true;
}

QStringList PushReopen(const QStringList& list, const QString& folder) {
  // The folder is kept as given. An older entry that cleans to the same path is dropped: pushing
  // "A" onto ["A/", "B"] gives ["A", "B"]. The result is then cut to kReopenMax entries.
  QStringList out{folder};
  for (const QString& f : list) {
    if (FolderKey(f) != FolderKey(folder)) out << f;
  }
  return out.mid(0, kReopenMax);
}

QString ReopenMenuCaption(int index, const QString& folder) {
  // The "&" before the number makes that digit the menu item's keyboard shortcut.
  return u'&' + QString::number(index + 1) + QStringLiteral(" - ") + folder;
}

bool IsVoucherFolder(const QString& folder) {
  ETextEncoding encoding;
  // A folder counts as a voucher folder when a data file named KAMOKU.DAT is found in it for
  // reading.
  return !DataFileForRead(folder, QStringLiteral("KAMOKU.DAT"), encoding).isEmpty();
}

QString InvalidRefFolderMsg(const QString& folder) {
  return QStringLiteral("無効な伝票フォルダです。\r\n[") + folder + u']';
}

QString RefCaption(const QString& defaultCaption, const QString& folder) {
  return defaultCaption + QStringLiteral(" - 参照[") + folder + u']';
}

QString StartRefFailedMsg(const QString& folder) {
  return QStringLiteral("伝票の参照を開始できません。\r\n[") + folder + u']';
}

EStartRefResult StartRefFolder(const QString& folder, QStringList& reopenList, const RStartRef& how,
                               const TRefProcessRegistry& registry, IPrompt& prompt,
                               const std::function<std::optional<qint64>(const RProcessStart&)>& start) {
  if (!IsVoucherFolder(folder)) {
    prompt.ShowMessage(InvalidRefFolderMsg(folder), mb::OK | mb::IconWarning);
    return EStartRefResult::Refused;
  }
  if (std::optional<RRefProcess> running = registry.FindByFolder(folder)) {
    if (registry.Send(running->miPid, ERefCommand::BringToFront)) return EStartRefResult::BroughtToFront;
    // It did not answer (ending, or hung): a new process is started instead.
  }
  // The folder enters the reopen list only on this path, before the start is tried, so it is
  // remembered even if the start fails. A refused folder or one brought to the front leaves the
  // list unchanged.
  reopenList = PushReopen(reopenList, folder);
  if (start(RunSelfCommand(how.msOwnProgram, folder, how.mbSkipSettings, how.msSettingsDir))) {
    return EStartRefResult::Started;
  }
  // Not starting without a word: the user would wait for a window that
  // never comes.
  prompt.ShowMessage(StartRefFailedMsg(folder), mb::OK | mb::IconError);
  return EStartRefResult::StartFailed;
}
