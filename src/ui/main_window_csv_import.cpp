// CSVファイルから伝票データを取込: a bank or card statement file is read
// (encoding, heading row, dates and amounts; a file that cannot be read is
// refused whole with the line and column named) and shown in the web
// paste's staging window with the layout and account remembered for its
// heading row. The balance check adds the rows to the account's balance at
// the statement's end and names balances that do not follow in the file;
// the rows the book already holds are marked and unticked. The rows kept
// become vouchers as web paste makes them, and the layout as the window
// shows it is remembered for the heading row.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "exchange/statement_book.h"
#include "exchange/statement_headings.h"
#include "exchange/statement_profile.h"
#include "exchange/statement_staging.h"
#include "ui/bllon_msg.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/tmp_den_lst_window.h"

namespace {

const QString kProfilesKey = QStringLiteral("CSV_IMPORT_PROFILES");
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
  QVector<RStatementProfile> profiles = ReadStatementProfiles(settings_.Str(kProfilesKey));
  const QString defYear = denpyo_->Assist().msDefYear;
  RStatement statement;
  const RStatementProfile* used = nullptr;
  if (!ReadStatementRemembered(bytes, defYear, profiles, ignoreRemembered, used, statement)) {
    ShowBllonMsg(denList_, statement.msError + QStringLiteral("\n何も取り込みませんでした。"), mb::IconWarning);
    return;
  }

  TfrmTmpDenLst& dialog = TmpDenLstForm();
  TTmpDenLst& lst = dialog.Lst();
  StageStatement(statement, lst);
  lst.lsDefYear = defYear;
  lst.lsEntSKamoku = used && book_->Accounts().IsVldKamoku(used->msAccount) ? used->msAccount : QString();
  const int broken = FirstBalanceBreak(statement);
  dialog.SetStatementBase(
      [this, &statement](const QString& account) { return StatementBalanceBase(*book_, account, statement).myBase; },
      broken < 0
          ? QString()
          : QStringLiteral("%1行目の残高が前の残高と入出金から続きません。").arg(statement.mcRows[broken].miLine));
  const QString title = dialog.windowTitle();
  dialog.setWindowTitle(kTitle + QStringLiteral(" - ") + QFileInfo(path).fileName());
  const int answer = dialog.exec();
  dialog.setWindowTitle(title);
  if (answer != QDialog::Accepted) return;
  MakeStagedVouchers(dialog);
  // The layout as the window shows it now, for the next file of this bank.
  RStatementProfile profile;
  profile.msKey = HeadingRowKey(statement.KeyText());
  profile.msAccount = dialog.Account();
  profile.msName = used ? used->msName : (profile.msAccount.isEmpty() ? QFileInfo(path).baseName() : profile.msAccount);
  profile.mrLayout = StagedLayout(lst, statement);
  RememberStatementProfile(profiles, profile);
  settings_.SetStr(kProfilesKey, StatementProfilesText(profiles));
}
