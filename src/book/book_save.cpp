// Saving the book: changed voucher and item files with backups, renames on
// a change of validity, deleted files moved aside, then fresh work files.
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "balances/balance_lists.h"
#include "book/book.h"
#include "book/work_files.h"
#include "core/file_util.h"
#include "core/link_guard.h"
#include "core/tallyo_error.h"
#include "core/text_util.h"
#include "storage/abandoned_files.h"
#include "storage/book_lock.h"
#include "storage/data_files.h"
#include "storage/den_file.h"
#include "storage/den_img_folder.h"
#include "storage/dir_search.h"
#include "storage/history_step.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

const QString kStopTexts[][2] = {
    {QStringLiteral("保存処理を続行しますか"), QStringLiteral("伝票保存処理の中断")},
    {QStringLiteral("ファイル生成処理を続行しますか"), QStringLiteral("ファイル生成処理の中断")},
    {QString(), QStringLiteral("伝票作成処理の中断")},
    {QStringLiteral("貸倒引当金繰戻、繰入伝票を作成しますか?"), QStringLiteral("伝票作成処理の中断")},
};

bool Unfinished(SDLStat s) { return s.has(sds未仕訳フ削除) || s.has(sds未チェック); }

// Moves the image folder of a file name to the new name's folder. A folder
// already there (left by an earlier run) takes the images in beside its
// own: no image is lost to the rename.
void MoveImageFolder(const QString& folder, const QString& oldName, const QString& newName) {
  const QString from = PathInFolder(folder, DenImgFolderName(oldName));
  const QString to = PathInFolder(folder, DenImgFolderName(newName));
  if (from.isEmpty() || to.isEmpty() || from == to || !QFileInfo(from).isDir()) return;
  if (QFileInfo::exists(to))
    MergeDenImgFolder(from, to);
  else
    QDir().rename(from, to);
}

bool FitsAnsi(const QString& text) {
  return DecodeText(EncodeText(text, ETextEncoding::Ansi), ETextEncoding::Ansi) == text;
}

// The UTF-8 name of an older file name: "#" becomes "$", "I" becomes "J".
QString Utf8NameOf(const QString& name) {
  switch (DenFileKind(name)) {
    case EDenFileKind::ValidAnsi: return QLatin1Char('$') + name.mid(1);
    case EDenFileKind::InvalidAnsi: return QLatin1Char('J') + name.mid(1);
    default: return QLatin1Char('$') + name;
  }
}

// Temporary files of a save that was killed: only the holder of the work
// folder's lock writes there, so under the lock any left are abandoned.
void RemoveLeftTempFiles(const QString& workDir) {
  static const QRegularExpression kTempName(QStringLiteral("\\.[0-9]+-[0-9]+\\.TMP$"));
  for (const QString& name : QDir(workDir).entryList({QStringLiteral("*.TMP")}, QDir::Files)) {
    if (kTempName.match(name).hasMatch()) QFile::remove(JoinPath(workDir, name));
  }
}

// Takes the work folder's lock within wait. A lock file that a killed
// save left empty or unreadable, or whose process no longer runs, is
// abandoned: it is removed at once instead of being waited for.
bool LockWorkFolder(QLockFile& lock, const QString& path, std::chrono::milliseconds wait) {
  constexpr qint64 kPollMs = 50;
  const QDeadlineTimer deadline(wait);
  for (;;) {
    RemoveAbandonedLock(path, std::chrono::milliseconds(0));
    if (lock.tryLock(0)) return true;
    if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired()) return false;
    QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 1, kPollMs)));
  }
}

}  // namespace

int TBook::CheckBeforeSave(int purpose, const QString& ledgerYear) {
  RequireNewInputRow(QStringLiteral("005"));
  const int p = std::clamp(purpose, 0, 3);
  const QString question =
      p == 2 ? QStringLiteral("固定資産台帳 ") + ledgerYear + QStringLiteral("年度分内容を元に伝票を作成しますか?")
             : kStopTexts[p][0];
  const QString& stop = kStopTexts[p][1];
  for (size_t i = 0; i + 1 < vouchers_.size(); ++i) {
    RIDDenpyo& e = *vouchers_[i];
    if (e.mbDelFlg || !Unfinished(e.msDLStat)) continue;
    observer_->ShowUnfinishedVoucher(e);
    prompt_.ShowMessage(QStringLiteral("編集の完了していない伝票が存在します。"), mb::IconWarning);
    status_.ShowStatus(stop, EStatusStyle::Highlighted);
    return idNo;
  }
  for (auto& k : ledger_) {
    if (k->mbDelFlg || !Unfinished(k->msKLStat)) continue;
    observer_->ShowUnfinishedLedgerItem(*k);
    prompt_.ShowMessage(QStringLiteral("編集の完了していない台帳項目が存在します。"), mb::IconWarning);
    status_.ShowStatus(stop, EStatusStyle::Highlighted);
    return idNo;
  }
  const QString mismatch = openingCheck_ ? openingCheck_() : QString();
  if (mismatch.isEmpty()) return idYes;
  prompt_.ShowMessage(mismatch, mb::OK | mb::IconWarning);
  if (prompt_.ShowMessage(question, mb::YesNo | mb::IconWarning) == idYes) return idYes;
  observer_->ShowVoucherList();
  status_.ShowStatus(stop, EStatusStyle::Normal);
  return idNo;
}

namespace {
// A voucher that changes class (valid <-> invalid) in the same encoding
// moves to its new name in one rename, so that at every moment exactly one
// of the two names exists; its previous content stays as the old name's
// ".BAK". The new text then replaces the moved file whole when it differs.
// On failure the file is back under its old name where that can be done.
bool MoveToClassName(const QString& oldPath, const QString& newPath, ETextEncoding enc, const QString& text,
                     QString& error) {
  KeepBackupOf(oldPath);
  if (!RenameOver(oldPath, newPath, &error)) return false;
  SyncFolderOf(newPath);
  const QByteArray bytes = EncodeText(text, enc, true);
  QByteArray present;
  if (ReadFileBytes(newPath, present) && present == bytes) return true;
  if (WriteFileAtomic(newPath, bytes, &error)) return true;
  if (RenameOver(newPath, oldPath)) SyncFolderOf(oldPath);
  return false;
}
}  // namespace

bool TBook::WriteVoucherEntry(RIDDenpyo& e, QString& failedPath, QString& error) {
  const QString folder = folders_.msDenpyoDir;
  const QString oldName = e.msFName;
  const bool classMismatch = !oldName.isEmpty() && IsInvalidDenName(oldName) != e.mbInvFlg;
  if (classMismatch && !e.mbInvFlg)
    prompt_.ShowMessage(QStringLiteral("[frmMain]なんかすっげーえらー#00511"), mb::IconError);
  if (oldName.isEmpty() || classMismatch) e.msFName = MakeDenFileName(folder, e.msLI_DenNo, e.mbInvFlg);
  ETextEncoding enc;
  const QString text = DenpyoToText(e.mrDp);
  // The older encoding cannot hold the text: keep every character by
  // moving the voucher to the UTF-8 form of its name.
  if (DenFileEncoding(e.msFName) == ETextEncoding::Ansi && !FitsAnsi(text)) e.msFName = Utf8NameOf(e.msFName);
  const QString path = PathInFolder(folder, e.msFName).isEmpty() ? QString() : DenFileForWrite(folder, e.msFName, enc);
  if (path.isEmpty()) {
    failedPath = JoinPath(folder, SafeText(e.msFName));
    error = QStringLiteral("伝票ファイル名が正しくありません");
    e.msFName = oldName;
    return false;
  }
  // The record goes to the history's pending file before the file changes.
  THistoryStep history(folder, inputUser_);
  const QString action = oldName.isEmpty() ? hist::kAdd
                         : !classMismatch  ? hist::kChange
                         : e.mbInvFlg      ? hist::kInvalidate
                                           : hist::kRestore;
  if (!history.Intend(FileWriteRecord(action, folder, oldName, e.msFName, EncodeText(text, enc, true), text), &error)) {
    failedPath = HistoryPath(folder);
    e.msFName = oldName;
    return false;
  }
  const QString oldPath = PathInFolder(folder, oldName);
  if (classMismatch && !oldPath.isEmpty() && QFileInfo(oldPath).isFile() &&
      DenFileEncoding(oldName) == DenFileEncoding(e.msFName)) {
    if (!MoveToClassName(oldPath, path, enc, text, error)) {
      failedPath = path;
      e.msFName = oldName;
      return false;
    }
  } else {
    // The new file is whole before the old one is moved aside: a kill in
    // between leaves both, never only the backup.
    if (!WriteTextFile(path, enc, text, &error, EKeepBackup::Yes)) {
      failedPath = path;
      e.msFName = oldName;
      return false;
    }
    if (e.msFName != oldName && !oldPath.isEmpty()) BackupExisting(oldPath);
  }
  e.msDLStat.exclude(sds未登録);
  const RFileStamp stamp = FileStampOf(path);
  e.miLI_FileSize = stamp.miSize;
  e.miLI_FileTime = stamp.miTime;
  RefreshListColumns(e);
  if (e.msFName != oldName) MoveImageFolder(folder, oldName, e.msFName);
  return true;
}

// The work files are written under temporary names and renamed into place
// only when the whole save succeeded, the voucher list last: a save stopped
// midway leaves no voucher list file, so the next start rebuilds from the
// voucher files instead of trusting work files that disagree with them.
bool TBook::WriteWorkFiles(bool provisional, QString& failedPath, QString& error, bool& escaped) {
  const QString dir = folders_.msWorkDir;
  QVector<QPair<QString, QString>> pending;  // temporary path -> final path
  auto discard = [&pending] {
    for (const auto& p : pending) QFile::remove(p.first);
  };
  auto write = [&](const QString& name, const QString& text) {
    ETextEncoding enc;
    const QString path = DataFileForWrite(dir, name, enc, folders_.mbRefMode);
    QString temp;
    if (WriteTempFileFor(path, EncodeText(text, enc, true), temp, &error)) {
      pending.push_back({temp, path});
      return true;
    }
    failedPath = path;
    return false;
  };
  auto fail = [&] {
    discard();
    return false;
  };

  QString users;
  for (int u = 1; u < balances_.UserCount(); ++u) users += BalanceUserLine(balances_.Users()[u]) + kCrLf;
  if (!write(WorkFileName(kZanUserName, provisional), users)) return fail();

  // Balances left half-computed by a stopped recalculation are not stored:
  // without them the next start recalculates from the voucher list.
  for (int u = 0; u < balances_.UserCount() && !balancesStale_; ++u) {
    if (EscPressed()) return escaped = true, fail();
    QString text;
    for (RZandakaAl& row : balances_.List(u)) {
      row.mrZ.msSKamoku = accounts_.SLS(row.mrZ.msSKamoku);
      RZandaka z = provisional ? row.mrKariZ : row.mrZ;
      z.msSKamoku = row.mrZ.msSKamoku;
      text += BalanceLineOf(z) + kCrLf;
    }
    if (!write(BalanceFileName(u, provisional), text)) return fail();
  }

  QString list;
  list.reserve(static_cast<qsizetype>(vouchers_.size()) * 200);  // about a list line each
  if (vouchers_.size() > 1) {
    status_.ShowStatus(QStringLiteral("データ保存中 (Escキーで処理中断)"), EStatusStyle::Normal);
    progress_.Start(ersSaving, static_cast<int>(vouchers_.size()) - 1);
  }
  for (size_t i = 0; i + 1 < vouchers_.size(); ++i) {
    progress_.Step(static_cast<int>(i) + 1);
    if (EscPressed()) return escaped = true, fail();
    RIDDenpyo& e = *vouchers_[i];
    if (e.mbDelFlg) {
      if (!provisional) MoveDeletedAside(e);
      continue;
    }
    if (!provisional && e.msDLStat.has(sds未登録)) {
      if (!WriteVoucherEntry(e, failedPath, error)) return fail();
    }
    if (!provisional && !e.msFName.isEmpty()) imageHooks_->VoucherSaved(e);
    if (!provisional || e.mbKariJime) {
      AppendDenLstLine(list, e);
      list += kCrLf;
    }
  }
  if (vouchers_.size() > 1 && !write(WorkFileName(kDenLstName, provisional), list)) return fail();
  if (!provisional && !SaveLedgerItems(failedPath, error, escaped)) return fail();

  for (const auto& p : pending) {
    if (!RenameOver(p.first, p.second, &error)) {
      failedPath = p.second;
      return fail();
    }
  }
  if (!pending.isEmpty()) SyncFolderOf(pending.first().second);
  return true;
}

void TBook::MoveDeletedAside(RIDDenpyo& e) {
  imageHooks_->VoucherDeleting(e);
  const QString path = PathInFolder(folders_.msDenpyoDir, e.msFName);
  if (!path.isEmpty() && QFileInfo::exists(path)) {
    // Without its record in the history the file stays: the next save
    // tries again.
    THistoryStep history(folders_.msDenpyoDir, inputUser_);
    QString error;
    if (!history.Intend(FileRemoveRecord(hist::kDelete, folders_.msDenpyoDir, e.msFName), &error)) {
      prompt_.ShowMessage(QStringLiteral("ファイルの書き込みに失敗しました:") + HistoryPath(folders_.msDenpyoDir) +
                              kCrLf + QLatin1Char('(') + error + QLatin1Char(')'),
                          mb::IconError);
      return;
    }
  }
  e.msFName.clear();
  if (path.isEmpty()) return;
  BackupExisting(path);
  // The images go aside with their voucher. An older aside folder of the
  // same name (a voucher deleted before under the reused name) keeps its
  // images: the new ones join them.
  const QString images = ChangeFileExt(path, kDenImgFolderExt);
  if (QFileInfo(images).isDir()) {
    const QString aside = ChangeFileExt(path, kDenImgFolderBakExt);
    // Nothing moves through a symbolic link that leads out of the voucher
    // folder: the folders stay as they are and the user is told.
    for (const QString& folder : {images, aside}) {
      if ((QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) && !StaysInside(folder, folders_.msDenpyoDir)) {
        prompt_.ShowMessage(LinkOutsideRefusal(folder), mb::OK | mb::IconWarning);
        return;
      }
    }
    if (QFileInfo::exists(aside))
      MergeDenImgFolder(images, aside);
    else
      QDir().rename(images, aside);
  }
}

bool TBook::SaveLedgerItems(QString& failedPath, QString& error, bool& escaped) {
  if (ledger_.empty()) return true;
  const QString folder = folders_.msDenpyoDir;
  progress_.Start(ersSaving, static_cast<int>(ledger_.size()));
  int done = 0;
  for (auto& k : ledger_) {
    progress_.Step(++done);
    if (EscPressed()) return escaped = true, false;
    THistoryStep history(folder, inputUser_);
    if (k->mbDelFlg) {
      const QString path = PathInFolder(folder, k->msFName);
      if (!path.isEmpty() && QFileInfo::exists(path)) {
        if (!history.Intend(FileRemoveRecord(hist::kItemDelete, folder, k->msFName), &error)) {
          failedPath = HistoryPath(folder);
          return false;
        }
        BackupExisting(path);
      }
      k->msFName.clear();
      continue;
    }
    // The empty rows that pad the list have no file.
    if (k->mbEmptyFlg || !k->msKLStat.has(sds未登録)) continue;
    const bool mismatch = !k->msFName.isEmpty() && IsInvalidDenName(k->msFName) != k->mbInvFlg;
    if (mismatch && !k->mbInvFlg)
      prompt_.ShowMessage(QStringLiteral("[frmMain]なんかすっげーえらー#005111"), mb::IconError);
    const QString mismatchedName = mismatch ? k->msFName : QString();
    const QString oldName = k->msFName;
    if (k->msFName.isEmpty() || mismatch) k->msFName = MakeKSFileName(folder, k->mrKs.msBango, k->mbInvFlg);
    // The name the item is written under (an older ANSI name becomes UTF-8).
    const QString newName =
        (IsInvalidDenName(k->msFName) ? QStringLiteral("J") : QStringLiteral("$")) + k->msFName.mid(1);
    const QString text = KoteiShisanToText(k->mrKs);
    if (!history.Intend(FileWriteRecord(oldName.isEmpty() ? hist::kItemAdd : hist::kItemChange, folder, oldName,
                                        newName, EncodeText(text, ETextEncoding::Utf8, true), text),
                        &error)) {
      failedPath = HistoryPath(folder);
      k->msFName = oldName;
      return false;
    }
    ETextEncoding enc;
    const QString path = KsFileForWrite(folder, k->msFName, enc, folders_.mbRefMode);
    if (!WriteTextFile(path, enc, text, &error, EKeepBackup::Yes)) {
      failedPath = path;
      return false;
    }
    const QString mismatchedPath = PathInFolder(folder, mismatchedName);
    if (!mismatchedPath.isEmpty()) BackupExisting(mismatchedPath);
    k->msKLStat.exclude(sds未登録);
  }
  return true;
}

bool TBook::LockForSave(std::unique_ptr<TBookLock>& lock) {
  // A command or a carry-forward saves under the lock it holds (the
  // carry-forward writes the new year in a folder of another name).
  if (TBookLock::AnyHeldHere()) return true;
  // How often a waiting save looks again.
  constexpr std::chrono::milliseconds kPoll{100};
  QElapsedTimer waited;
  waited.start();
  for (bool waiting = false;;) {
    lock = std::make_unique<TBookLock>(folders_.msDenpyoDir, std::chrono::milliseconds(0));
    if (lock->Locked() || !lock->HeldElsewhere()) {
      if (waiting) progress_.End(ersEnd);
      return true;
    }
    // A new wait: Esc starts unpressed; the bar counts the seconds.
    if (!waiting) progress_.Start(ersComm, int(kSaveLockWait.count()));
    waiting = true;
    const int seconds = int(waited.elapsed() / 1000);
    status_.ShowStatus(BookLockWaitText(seconds, int(kSaveLockWait.count())), EStatusStyle::Normal);
    progress_.Step(seconds);
    if (progress_.CancelRequested() || waited.hasExpired(std::chrono::milliseconds(kSaveLockWait).count())) {
      progress_.End(ersAbort);
      prompt_.ShowMessage(lock->Refusal() + kCrLf + QStringLiteral("保存しませんでした。"), mb::OK | mb::IconWarning);
      status_.ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Highlighted);
      lock.reset();
      return false;
    }
    QThread::msleep(static_cast<unsigned long>(kPoll.count()));
  }
}

bool TBook::SaveBook(bool provisional) {
  RequireNewInputRow(QStringLiteral("0051"));
  if (folders_.mbRefMode) return false;  // nothing is ever written in reference mode
  std::unique_ptr<TBookLock> bookLock;
  if (!LockForSave(bookLock)) return false;
  // The whole save is one step of the history: its records are chained
  // when it ends. Without the history nothing is written.
  std::optional<THistoryStep> history;
  if (!provisional) {
    history.emplace(folders_.msDenpyoDir, inputUser_);
    if (!history->Ok()) {
      prompt_.ShowMessage(history->Refusal(), mb::IconError);
      return false;
    }
  }
  if (!provisional) observer_->SuspendFolderWatch();
  status_.ShowStatus(QStringLiteral("データ処理中 (Escキーで処理中断)"), EStatusStyle::Normal);
  progress_.Start(ersSaving, 0);  // a new long operation: Esc starts unpressed

  bool ok = false;
  bool escaped = false;
  QString failedPath, error;
  try {
    if (!QDir().mkpath(folders_.msWorkDir)) {
      prompt_.ShowMessage(QStringLiteral("フォルダ作成に失敗しました:") + folders_.msWorkDir, mb::IconError);
    } else {
      // Several processes may share the work folder: one at a time moves
      // the old work files aside and puts the new ones in place.
      QLockFile lock(JoinPath(folders_.msWorkDir, kWorkLockName));
      if (!LockWorkFolder(lock, JoinPath(folders_.msWorkDir, kWorkLockName), workLockWait_)) {
        prompt_.ShowMessage(
            QStringLiteral("作業ファイルのロックを確保できません:") + JoinPath(folders_.msWorkDir, kWorkLockName),
            mb::IconError);
      } else {
        RemoveLeftTempFiles(folders_.msWorkDir);
        ClearWorkFiles(provisional, false);
        if (EscPressed()) {
          escaped = true;
        } else {
          ok = WriteWorkFiles(provisional, failedPath, error, escaped);
        }
      }
    }
  } catch (const ETallyoError&) {
    progress_.End(ersErr);
    if (!provisional) observer_->ResumeFolderWatch();
    throw;
  } catch (const std::exception& ex) {
    ok = false;
    error = QString::fromUtf8(ex.what());
  }

  if (escaped) {
    prompt_.ShowMessage(
        QStringLiteral("Escキーにより書き込み処理を中断しました。\r\n書き込みファイルが壊れている可能性があります。"
                       "必ず再書き込みして下さい。"),
        mb::IconWarning);
    status_.ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Highlighted);
    ok = false;
  } else if (!ok && !failedPath.isEmpty()) {
    prompt_.ShowMessage(QStringLiteral("ファイルの書き込みに失敗しました:") + failedPath + kCrLf + QLatin1Char('(') +
                            error + QLatin1Char(')'),
                        mb::IconError);
  }
  if (ok) {
    if (!provisional) observer_->WriteWindowSettings();
    balances_.ClearPendingCounters(provisional);
    modified_ = false;
    imagesCopied_ = false;
    observer_->BalancesChanged();
  }
  // What was written needs no recovery copy any more.
  if (!provisional) KeepRecoveryCopies();
  observer_->VoucherListChanged();
  progress_.End(ok ? ersSaved : ersErr);
  if (!provisional) observer_->ResumeFolderWatch();
  return ok;
}

bool TBook::WriteDataExecute() {
  const int answer = CheckBeforeSave(0);
  bool ok = false;
  // The save redraws the list itself; a stopped check leaves the list as
  // it was and its stop text on the status line.
  if (answer == idYes && !folders_.mbRefMode) ok = SaveBook(false);
  if (ok) status_.ShowStatus(QStringLiteral("データを保存しました。"), EStatusStyle::Highlighted);
  return ok;
}

bool TBook::SaveVoucherFiles() {
  RequireNewInputRow(QStringLiteral("0051"));
  if (folders_.mbRefMode) return false;
  std::unique_ptr<TBookLock> bookLock;
  if (!LockForSave(bookLock)) return false;
  THistoryStep history(folders_.msDenpyoDir, inputUser_);
  if (!history.Ok()) {
    prompt_.ShowMessage(history.Refusal(), mb::IconError);
    return false;
  }
  for (size_t i = 0; i + 1 < vouchers_.size(); ++i) {
    RIDDenpyo& e = *vouchers_[i];
    if (e.mbDelFlg) {
      MoveDeletedAside(e);
      continue;
    }
    if (e.msDLStat.has(sds未登録)) {
      QString failedPath, error;
      if (!WriteVoucherEntry(e, failedPath, error)) {
        prompt_.ShowMessage(QStringLiteral("ファイルの書き込みに失敗しました:") + failedPath + kCrLf +
                                QLatin1Char('(') + error + QLatin1Char(')'),
                            mb::IconError);
        KeepRecoveryCopies();
        return false;
      }
    }
    if (!e.msFName.isEmpty()) imageHooks_->VoucherSaved(e);
  }
  QString failedPath, error;
  bool escaped = false;
  if (!SaveLedgerItems(failedPath, error, escaped)) {
    if (!escaped) {
      prompt_.ShowMessage(QStringLiteral("ファイルの書き込みに失敗しました:") + failedPath + kCrLf + QLatin1Char('(') +
                              error + QLatin1Char(')'),
                          mb::IconError);
    }
    KeepRecoveryCopies();
    return false;
  }
  modified_ = false;
  KeepRecoveryCopies();
  return true;
}
