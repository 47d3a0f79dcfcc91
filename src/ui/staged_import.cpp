/*
 * Runs the main window's two staging imports, web paste from the clipboard and CSV statement
 * files, through one shared staging dialog. Each Execute method shows the voucher list and runs
 * its import inside the frame's WhileLocked, passing whether Shift was held so that remembered
 * choices are skipped. The import fills the dialog's TTmpDenLst and runs the dialog modally. On
 * acceptance, MakeStagedVouchers turns the kept rows into vouchers and refreshes the list,
 * balances and status. Afterwards each path stores what the user chose in the settings: web paste
 * keeps an account per page key, and CSV keeps a layout profile per heading row.
 */
#include "ui/staged_import.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <optional>

#include "core/numbers.h"
#include "exchange/statement_book.h"
#include "exchange/statement_choice.h"
#include "exchange/statement_headings.h"
#include "exchange/statement_profile.h"
#include "exchange/statement_staging.h"
#include "exchange/web_paste.h"
#include "ui/bllon_msg.h"
#include "ui/desktop_clip.h"
#include "ui/entry_window.h"
#include "ui/gen_zan_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/tmp_den_lst_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

// Settings key under which web paste stores, as text, its list pairing page key texts with
// accounts.
const QString kRememberedKey = QStringLiteral("WEBPASTE_SKAMOKU_LST");
const QString kCsvTitle = QStringLiteral("CSVファイルから伝票データを取込");

QString PickCsvFile(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, kCsvTitle, QString(),
                                      QStringLiteral("CSVファイル (*.csv *.CSV *.txt);;すべてのファイル (*)"));
}

}  // namespace

TStagedImport::TStagedImport(TfrmTallyo& frame) : frame_(frame) {}

// Made once with the frame as its Qt parent; the after-scan callback repaints the voucher list
// after each balance check the dialog runs.
TfrmTmpDenLst& TStagedImport::Window() {
  if (!window_) {
    window_ = new TfrmTmpDenLst(frame_.Book(), &frame_);
    window_->SetAfterScan([this] { frame_.DenList()->DenListRepaint(); });
  }
  return *window_;
}

// --- Webブラウザから伝票テキストを取込 ------------------------------------------

void TStagedImport::WebPasteExecute(Qt::KeyboardModifiers mods) {
  frame_.ShowVoucherList();
  frame_.WhileLocked([this, mods] { WebPaste(mods.testFlag(Qt::ShiftModifier)); });
}

void TStagedImport::WebPaste(bool ignoreRemembered) {
  TfrmSubDenList* denList = frame_.DenList();
  TAppSettings& settings = frame_.Settings();
  const TKamokuLst& accounts = frame_.Book().Accounts();
  TDesktopClipHTML clip;
  // Two separate failures stop the paste, each with its own non-modal warning: no HTML on the
  // clipboard at all, or HTML whose bytes are empty.
  if (!clip.HasHtml()) {
    ShowBllonMsg(denList, QStringLiteral("Webブラウザからの伝票データ取得に失敗しました"),
                 mb::NonModal | mb::IconWarning);
    return;
  }
  const QByteArray bytes = clip.HtmlBytes();
  if (bytes.isEmpty()) {
    ShowBllonMsg(denList, QStringLiteral("クリップボードからのWebデータ取得に失敗しました"),
                 mb::NonModal | mb::IconWarning);
    return;
  }
  const RWebPastePage page = ReadWebPastePage(bytes, settings.Bool(QStringLiteral("WEB_PASTE_KEY_VAL_RMTAG")));
  // Accounts deleted since they were remembered are dropped on reading.
  QVector<RWebPasteSKamokuLst> remembered = ReadWebPasteSKamokuLst(settings.Str(kRememberedKey), accounts);

  TfrmTmpDenLst& dialog = Window();
  TTmpDenLst& lst = dialog.Lst();
  // Rows left from the dialog's previous use are cleared first, and each non-empty page row is
  // then stored under its own page index i.
  lst.ClearLst();
  for (int i = 0; i < page.mcRows.size(); ++i) {
    if (!page.mcRows[i].isEmpty()) lst.SetLst(i, page.mcRows[i]);
  }
  lst.lsDefYear = frame_.Denpyo()->Assist().msDefYear;
  lst.lsEntSKamoku.clear();
  lst.lbSetFirstLineMidashi = false;
  // The remembered account is looked up only when Shift was not held and the page has a key text;
  // finding one also sets the first line as the heading.
  if (!ignoreRemembered && !page.msKeyText.isEmpty()) {
    lst.lsEntSKamoku = GetWebPasteSKamoku(remembered, page.msKeyText, accounts);
    lst.lbSetFirstLineMidashi = !lst.lsEntSKamoku.isEmpty();
  }
  if (dialog.exec() != QDialog::Accepted) return;
  const RWebPasteResult made = MakeStagedVouchers(dialog);
  // A card statement remembers no account for the page.
  if (dialog.IsCardStatement()) return;
  // The page's account is stored only when both the page key and the chosen account are non-empty,
  // and the whole list is then written back to the settings.
  if (!page.msKeyText.isEmpty() && !dialog.Account().isEmpty()) {
    SetWebPasteSKamoku(remembered, page.msKeyText, dialog.Account());
    settings.SetStr(kRememberedKey, WebPasteSKamokuLstText(remembered));
  }
}

RWebPasteResult TStagedImport::MakeStagedVouchers(TfrmTmpDenLst& dialog) {
  TfrmSubDenList* denList = frame_.DenList();
  TfrmSubDenpyo* denpyo = frame_.Denpyo();
  TDenpyoOps& ops = frame_.Ops();
  const TTmpDenLst& lst = dialog.Lst();
  denList->Grid()->setFocus();
  const bool card = dialog.IsCardStatement();
  // A card statement may replace the lines of the one-line voucher open
  // in the entry window (MakeWebPasteVouchers checks its total).
  PIDDenpyo merge = nullptr;
  // Only an unmodified entry window qualifies, and only if its current voucher is found and marked
  // sds編集中; otherwise merge stays nullptr.
  if (card && !denpyo->IsModified()) {
    PIDDenpyo open = ops.FindDenpyo(denpyo->Model().CurrDenID());
    if (open && open->msDLStat.has(sds編集中)) merge = open;
  }
  const RWebPasteResult made = MakeWebPasteVouchers(ops, lst, dialog.Account(), merge);
  // Sorting is cancelled and the list rebuilt without keeping its cursor, so the cursor can then
  // be put on the last row.
  denList->CancelSortDenList(true);
  denList->RebuildList(false);
  denList->SetListCursorLast();
  frame_.GenZanList()->ReCalc();
  // For a card statement the first voucher made is opened for editing; otherwise an untouched
  // new-input entry window is restarted with a fresh voucher.
  if (card && !made.mcMade.isEmpty()) {
    ops.EditDenpyo(made.mcMade.first()->miDenID, false);
  } else if (denpyo->ShowsNewInput() && !denpyo->IsModified()) {
    ops.NewDenpyoExecute();
  }
  frame_.DispStatus(made.msStatus, made.mcMade.isEmpty(), false);
  // The mismatch warning appears only when all of these hold: the import is not a card, a balance
  // check ran, the difference is non-zero, and the rows did not come from a statement file.
  if (!card && made.mbBalanceChecked && made.myDifference != 0 && !lst.lbFromStatement) {
    ShowBllonMsg(denList, WebBalanceMismatch(made.myDifference), mb::NonModal | mb::IconWarning);
  }
  return made;
}

// --- CSVファイルから伝票データを取込 --------------------------------------------

void TStagedImport::CsvImportExecute(Qt::KeyboardModifiers mods) {
  // When the test hook is set it replaces the file dialog; an empty path (cancel) ends here,
  // before the list is shown or the frame locked.
  const QString path = csvFilePick_ ? csvFilePick_(&frame_) : PickCsvFile(&frame_);
  if (path.isEmpty()) return;
  frame_.ShowVoucherList();
  frame_.WhileLocked([this, path, mods] { CsvImport(path, mods.testFlag(Qt::ShiftModifier)); });
}

void TStagedImport::CsvImport(const QString& path, bool ignoreRemembered) {
  TfrmSubDenList* denList = frame_.DenList();
  TAppSettings& settings = frame_.Settings();
  TBook& book = frame_.Book();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowBllonMsg(denList, QStringLiteral("ファイルを読めません: ") + path, mb::NonModal | mb::IconWarning);
    return;
  }
  const QByteArray bytes = file.readAll();
  QVector<RStatementProfile> profiles = ReadStatementProfiles(settings.Str(kStatementProfilesKey));
  const QString defYear = frame_.Denpyo()->Assist().msDefYear;
  RStatement read;
  const RStatementProfile* used = nullptr;
  // The function fills read, may point used at one of profiles, and returns whether the file was
  // laid out without the user's help.
  const bool readAlone = ReadStatementRemembered(bytes, defYear, profiles, ignoreRemembered, used, read);
  // A file the reader cannot lay out by itself: the user chooses its
  // heading row and the columns' roles in the staging window.
  std::optional<TStatementChoice> choice;
  if (!readAlone && read.mbChoiceNeeded) choice.emplace(bytes, defYear, read);
  // A file that was not read alone and either needs no choice or cannot be split by the choice is
  // refused with the reader's error, and nothing is staged.
  if (!readAlone && (!choice || !choice->Split())) {
    ShowBllonMsg(denList, read.msError + QStringLiteral("\n何も取り込みませんでした。"), mb::IconWarning);
    return;
  }
  // While choosing, the user's heading choice keeps changing the choice's statement, so the
  // statement is fetched through this accessor instead of being copied once.
  auto statement = [&]() -> const RStatement& { return choice ? choice->Statement() : read; };

  TfrmTmpDenLst& dialog = Window();
  TTmpDenLst& lst = dialog.Lst();
  if (choice) {
    choice->Begin(lst);
    // The lambda holds the local choice by reference; this works because exec runs inside this
    // function and clears the callback when the dialog closes.
    dialog.SetStatementChoice([&choice](int row, TTmpDenLst& l) { return choice->Choose(row, l); },
                              read.msError + QStringLiteral(" 見出しの行を選んで「見出し行に設定」を押して下さい。"));
  } else {
    StageStatement(read, lst);
  }
  lst.lsDefYear = defYear;
  lst.lsEntSKamoku = used ? book.Accounts().SLS(used->msAccount) : QString();
  // The break check runs only on a statement already laid out; -1 means no row breaks the balance
  // chain and gives an empty note.
  const int broken = choice ? -1 : FirstBalanceBreak(read);
  // Holds book and statement by reference; exec drops this callback when the dialog closes.
  dialog.SetStatementBase(
      [&book, &statement](const QString& account) { return StatementBalanceBase(book, account, statement()).myBase; },
      broken < 0 ? QString()
                 : QStringLiteral("%1行目の残高が前の残高と入出金から続きません。").arg(read.mcRows[broken].miLine));
  // The shared window's title is swapped for one naming the file during this run and restored
  // afterwards, because web paste uses the same window.
  const QString title = dialog.windowTitle();
  dialog.setWindowTitle(kCsvTitle + QStringLiteral(" - ") + QFileInfo(path).fileName());
  const int answer = dialog.exec();
  dialog.setWindowTitle(title);
  if (answer != QDialog::Accepted) return;
  MakeStagedVouchers(dialog);
  // The layout as the window shows it now, for the next file of this bank.
  RStatementProfile profile;
  profile.msKey = HeadingRowKey(statement().KeyText());
  profile.msAccount = dialog.Account();
  // The profile is named from the used profile when there was one, otherwise from the chosen
  // account, otherwise from the file's base name.
  profile.msName = used ? used->msName : (profile.msAccount.isEmpty() ? QFileInfo(path).baseName() : profile.msAccount);
  profile.mrLayout = StagedLayout(lst, statement());
  RememberStatementProfile(profiles, profile);
  settings.SetStr(kStatementProfilesKey, StatementProfilesText(profiles));
}
