// CSVファイルから伝票データを取込: a bank or card statement file is read
// (encoding, heading row, dates and amounts; a file that cannot be read is
// refused whole with the line and column named) and shown in the web
// paste's staging window with the layout and account remembered for its
// heading row; a file whose heading row or roles it cannot tell is shown
// as it stands for the user to choose them. The balance check adds the rows to the account's balance at
// the statement's end and names balances that do not follow in the file;
// the rows the book already holds are marked and unticked. The rows kept
// become vouchers as web paste makes them, and the layout as the window
// shows it is remembered for the heading row.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <optional>

#include "exchange/statement_book.h"
#include "exchange/statement_choice.h"
#include "exchange/statement_headings.h"
#include "exchange/statement_profile.h"
#include "exchange/statement_staging.h"
#include "ui/bllon_msg.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/tmp_den_lst_window.h"

namespace {

const QString kTitle = QStringLiteral("CSVファイルから伝票データを取込");

QString PickCsvFile(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, kTitle, QString(),
                                      QStringLiteral("CSVファイル (*.csv *.CSV *.txt);;すべてのファイル (*)"));
}

}  // namespace

void TfrmTallyo::DenCsvImportExecute(Qt::KeyboardModifiers mods) {
  const QString path = csvFilePick_ ? csvFilePick_(this) : PickCsvFile(this);
  if (path.isEmpty()) return;
  ShowVoucherList();
  WhileLocked([this, path, mods] { DenpyoCsvImport(path, mods.testFlag(Qt::ShiftModifier)); });
}

void TfrmTallyo::DenpyoCsvImport(const QString& path, bool ignoreRemembered) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowBllonMsg(denList_, QStringLiteral("ファイルを読めません: ") + path, mb::NonModal | mb::IconWarning);
    return;
  }
  const QByteArray bytes = file.readAll();
  QVector<RStatementProfile> profiles = ReadStatementProfiles(settings_.Str(kStatementProfilesKey));
  const QString defYear = denpyo_->Assist().msDefYear;
  RStatement read;
  const RStatementProfile* used = nullptr;
  const bool readAlone = ReadStatementRemembered(bytes, defYear, profiles, ignoreRemembered, used, read);
  // A file the reader cannot lay out by itself: the user chooses its
  // heading row and the columns' roles in the staging window.
  std::optional<TStatementChoice> choice;
  if (!readAlone && read.mbChoiceNeeded) choice.emplace(bytes, defYear, read);
  if (!readAlone && (!choice || !choice->Split())) {
    ShowBllonMsg(denList_, read.msError + QStringLiteral("\n何も取り込みませんでした。"), mb::IconWarning);
    return;
  }
  auto statement = [&]() -> const RStatement& { return choice ? choice->Statement() : read; };

  TfrmTmpDenLst& dialog = TmpDenLstForm();
  TTmpDenLst& lst = dialog.Lst();
  if (choice) {
    choice->Begin(lst);
    dialog.SetStatementChoice([&choice](int row, TTmpDenLst& l) { return choice->Choose(row, l); },
                              read.msError + QStringLiteral(" 見出しの行を選んで「見出し行に設定」を押して下さい。"));
  } else {
    StageStatement(read, lst);
  }
  lst.lsDefYear = defYear;
  lst.lsEntSKamoku = used ? book_->Accounts().SLS(used->msAccount) : QString();
  const int broken = choice ? -1 : FirstBalanceBreak(read);
  dialog.SetStatementBase(
      [this, &statement](const QString& account) { return StatementBalanceBase(*book_, account, statement()).myBase; },
      broken < 0 ? QString()
                 : QStringLiteral("%1行目の残高が前の残高と入出金から続きません。").arg(read.mcRows[broken].miLine));
  const QString title = dialog.windowTitle();
  dialog.setWindowTitle(kTitle + QStringLiteral(" - ") + QFileInfo(path).fileName());
  const int answer = dialog.exec();
  dialog.setWindowTitle(title);
  if (answer != QDialog::Accepted) return;
  MakeStagedVouchers(dialog);
  // The layout as the window shows it now, for the next file of this bank.
  RStatementProfile profile;
  profile.msKey = HeadingRowKey(statement().KeyText());
  profile.msAccount = dialog.Account();
  profile.msName = used ? used->msName : (profile.msAccount.isEmpty() ? QFileInfo(path).baseName() : profile.msAccount);
  profile.mrLayout = StagedLayout(lst, statement());
  RememberStatementProfile(profiles, profile);
  settings_.SetStr(kStatementProfilesKey, StatementProfilesText(profiles));
}
