/*
 * Checks whether an account name is still in use and applies an accepted account edit.
 * ApplyKamokuEdit first updates the list. Outside reference mode, it records the account file's
 * old and new text in the history before writing the file. It writes the account type when that
 * changed, then refreshes the user strings, counterparty map and balance lists, recalculating when
 * names changed, and marks the book modified.
 */
#include "book/book_kamoku.h"

#include <QFileInfo>

#include "accounts/kamoku_file.h"
#include "core/file_util.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "storage/book_settings.h"
#include "storage/history_step.h"

bool UseSKam(TBook& book, const QString& name) {
  const auto& vouchers = book.Vouchers();
  if (vouchers.empty() || !vouchers.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("[frmMain]なんかすっげーえらー#0001"));
  }
  // The loop stops one short of the end, skipping the new-input row checked above. Only cached
  // list names are compared, so unread vouchers count too.
  for (std::size_t i = 0; i + 1 < vouchers.size(); ++i) {
    const RIDDenpyo& e = *vouchers[i];
    if (e.mbDelFlg || e.mbInvFlg) continue;
    if (e.msLI_SKamokuLst.Debit().contains(name) || e.msLI_SKamokuLst.Credit().contains(name)) return true;
  }
  for (const auto& item : book.LedgerItems()) {
    if (!item->mbDelFlg && item->mrKs.msSKamSyurui == name) return true;
  }
  return false;
}

RKamokuApplyResult ApplyKamokuEdit(TBook& book, const TKamokuEdit& edit, KamokuAiteMap& aite) {
  RKamokuApplyResult result;
  TKamokuLst& list = book.Accounts();
  edit.UpdateLst(list);
  const RBookFolders& folders = book.Folders();
  if (!folders.mbRefMode) {
    // The account file's old and new text go to the history first.
    THistoryStep history(folders.msDenpyoDir, book.InputUserName());
    const QString text = KamokuFileText(list);
    const QString utf8Name = QLatin1Char('$') + kKamokuFileName;
    // The history's old name is the $-prefixed file when present, else the plain one, else empty.
    // The new file is always recorded under the $ name.
    const QString oldName = QFileInfo::exists(JoinPath(folders.msDenpyoDir, utf8Name))          ? utf8Name
                            : QFileInfo::exists(JoinPath(folders.msDenpyoDir, kKamokuFileName)) ? kKamokuFileName
                                                                                                : QString();
    QString error;
    if (!history.Ok()) {
      result = {false, history.Refusal(), {}};
    } else if (!history.Intend(FileWriteRecord(hist::kAccounts, folders.msDenpyoDir, oldName, utf8Name,
                                               EncodeText(text, ETextEncoding::Utf8, true), text),
                               &error)) {
      result = {false,
                QStringLiteral("ファイルの書き込みに失敗しました:") + HistoryPath(folders.msDenpyoDir) +
                    QStringLiteral("\r\n(") + error + QLatin1Char(')'),
                {}};
    } else {
      const RKamokuFileResult written = WriteKamokuFile(folders.msDenpyoDir, list, folders.mbRefMode);
      if (!written.mbOk) result = {false, written.msMessage, {}};
    }
  }
  if (edit.KKType() != book.Settings().meKKType) {
    QString error;
    // A failed type write becomes the result only when no earlier error was kept, yet the settings
    // take the new type either way.
    if (!WriteBookKKType(folders.msDenpyoDir, edit.KKType(), folders.mbRefMode, &error) && result.mbOk) {
      result = {false, error, {}};
    }
    RBookSettings settings = book.Settings();
    settings.meKKType = edit.KKType();
    book.SetSettings(settings);
  }
  result.mrUserStrs = KamokuUserStrsOf(list);
  book.SetKamokuUserStrs(result.mrUserStrs);
  aite = BuildKamokuAiteMap(list);
  book.Balances().SyncBalanceLists(false);
  if (edit.ModifySKamoku()) book.RecalcGenZanExecute();
  book.SetModified();
  return result;
}
