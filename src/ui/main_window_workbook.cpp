// The workbook commands of the main window: the checks before output, the
// period dialog (with the accounts of a subsidiary book, remembered while
// the program runs), the output itself with the commands off, progress in
// the status line and Esc, and the action after output.
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

#include "assets/ks_kinds.h"
#include "storage/app_settings.h"
#include "ui/bllon_msg.h"
#include "ui/command_table.h"
#include "ui/cre_qz_nenki.h"
#include "ui/main_window.h"
#include "ui/statement_info_window.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kashi_hikate.h"
#include "workbook/cre_qz_aoiro.h"
#include "workbook/cre_qz_kakeibo.h"
#include "workbook/qz_command.h"

namespace {

// AFTER_CREATE_QZ.
constexpr int kAfterOpenFolder = 1;
// AfterCreateQZ compares the settings' after-create value with these three; any other value falls
// to the default case and nothing is opened.
constexpr int kAfterOpenFiles = 2;
constexpr int kAfterSpreadsheet = 3;

// The spreadsheet programs a desktop may have, in the order tried.
const char* const kSpreadsheets[] = {"localc", "libreoffice", "soffice", "gnumeric"};

// The subsidiary-book commands and the book each writes.
struct RHojyoCommand {
  // The command bound to CreQZHojyoExecute for one book; a command missing from the table, such as
  // CreQZHOJYO, makes that method write every book.
  ECmd id;
  // Also the index into lcQZKmLst where the accounts last chosen for this book are kept.
  EHojyoBook book;
};
const RHojyoCommand kHojyoCommands[] = {
    {ECmd::CreQZGENKINSUI, EHojyoBook::Cash},
    {ECmd::CreQZYOKINSUI, EHojyoBook::Deposit},
    {ECmd::CreQZURIKAKE, EHojyoBook::Receivable},
    {ECmd::CreQZKAIKAKE, EHojyoBook::Payable},
    {ECmd::CreQZUKETORITE, EHojyoBook::BillsReceivable},
    {ECmd::CreQZSHIHARAITE, EHojyoBook::BillsPayable},
};
// Passed to CreQZHojyoBooks by the all-books command; the single-book commands pass a one-element
// vector instead.
const std::vector<EHojyoBook> kAllHojyoBooks = {
    EHojyoBook::Cash,    EHojyoBook::Deposit,         EHojyoBook::Receivable,
    EHojyoBook::Payable, EHojyoBook::BillsReceivable, EHojyoBook::BillsPayable};

QString NoAccountsText() { return QStringLiteral("対象科目が有りません"); }
// The heading of the household book's list of entries.
QString KakeiboListHeading() { return QStringLiteral("出力項目"); }

// An empty list gives false, so FinishQZCommand then skips the after-output action.
bool AnyExists(const QStringList& files) {
  return std::any_of(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); });
}

}  // namespace

// Each binding ignores the RCommandCall and only runs its closure; the combined CreQZHOJYO command
// reaches the same CreQZHojyoExecute as the six single-book commands.
void TfrmTallyo::BindWorkbookCommands() {
  const auto bind = [this](ECmd id, std::function<void()> run) {
    commands_.Bind(id, [run = std::move(run)](const RCommandCall&) { run(); });
  };
  bind(ECmd::CreQZAOIRO, [this] { CreQZAOIROExecute(); });
  bind(ECmd::CreQZSHIWAKE, [this] { CreQZSHIWAKEExecute(); });
  bind(ECmd::CreQZKakeibo, [this] { CreQZKakeiboExecute(); });
  for (const RHojyoCommand& c : kHojyoCommands) bind(c.id, [this, id = c.id] { CreQZHojyoExecute(id); });
  bind(ECmd::CreQZHOJYO, [this] { CreQZHojyoExecute(ECmd::CreQZHOJYO); });
}

// The enum value is the array index, so it must stay within the size of lcQZKmLst.
const QStringList& TfrmTallyo::RememberedQZAccounts(EHojyoBook book) const {
  return lcQZKmLst[static_cast<size_t>(book)];
}

// Fills the period only while lsNenDo is empty, so later commands reuse what the last accepted
// dialog stored; the default spans months 1 to 12 of the year DefaultQZNenDo picks.
void TfrmTallyo::DefaultQZPeriod() {
  if (!lsNenDo.isEmpty()) return;
  lsNenDo = DefaultQZNenDo(*book_, lbRefMode, folders_.miNendoYear);
  lsKisyu = QStringLiteral("1");
  lsKimatsu = QStringLiteral("12");
}

// The dialog is built once and reused, so its list and info button are reset before fillList adds
// this command's own rows. Cancelling returns false and leaves the remembered period as it was;
// accepting stores it in the members for the next command.
bool TfrmTallyo::AskQZPeriod(ECmd action, const std::function<void(TfrmCreQZNenki&)>& fillList) {
  if (!creQZNenki_) creQZNenki_ = new TfrmCreQZNenki(this);
  TfrmCreQZNenki& dialog = *creQZNenki_;
  dialog.ClearLst();
  dialog.SetInfoAction(nullptr);
  if (fillList) fillList(dialog);
  dialog.setWindowTitle(CommandHint(CommandOf(action)));
  dialog.SetNenDo(lsNenDo);
  dialog.SetKisyu(lsKisyu);
  dialog.SetKimatsu(lsKimatsu);
  const int format = QZFileFormatOf(ReadQZSettings(settings_));
  dialog.SetFileFormat(format);
  if (dialog.exec() != QDialog::Accepted) return false;
  lsNenDo = dialog.NenDo();
  lsKisyu = dialog.Kisyu();
  lsKimatsu = dialog.Kimatsu();
  // The format is written back only when the user changed it, so an unchanged dialog never touches
  // the settings.
  if (dialog.FileFormat() != format) KeepQZFileFormat(dialog.FileFormat());
  return true;
}

// kXlFormatFiles stores just XLXML_2003 as false; any other format stores it as true plus the
// format number in XLFILE_FORMAT.
void TfrmTallyo::KeepQZFileFormat(int format) {
  // The settings window shows the same two keys.
  bool ok = settings_.SetBool(QStringLiteral("XLXML_2003"), format != kXlFormatFiles);
  // SetInt runs before the && so it is attempted even when the first write failed; one error
  // message covers a failure of either.
  if (format != kXlFormatFiles) ok = settings_.SetInt(QStringLiteral("XLFILE_FORMAT"), format) && ok;
  if (!ok) prompt_.ShowMessage(settings_.WriteErrorText(), mb::OK | mb::IconError);
}

// Acts only when the run finished as Done and at least one listed file exists; the folder comes
// from the first listed file.
void TfrmTallyo::FinishQZCommand(EQZRunResult result, const TQZOutput& output) {
  if (result != EQZRunResult::Done || !AnyExists(output.CreateQZFLst())) return;
  const QString folder = QFileInfo(output.CreateQZFLst().first()).absolutePath();
  AfterCreateQZ(output.Settings().miAfterCreate, folder, output.CreateQZFLst());
}

// decFract feeds both the pre-output check and the run itself; the check uses the year of the
// period remembered or defaulted before the dialog opens.
void TfrmTallyo::CreQZAOIROExecute() {
  DefaultQZPeriod();
  const int decFract = settings_.Int(QStringLiteral("ASS_DEC_FRACT"), kDefaultDecFract);
  const Money rate = ParseHikKuriireWari(settings_.Str(QStringLiteral("HIK_KURIIRE_WARI")));
  if (!QZCheckBeforeOutput(*book_, *ops_, QZNenDoYear(lsNenDo), decFract, rate, true, prompt_, *this)) return;
  // Only this command gives the period dialog an info button, opening the statement info window
  // over it; capturing the dialog by reference works because it is the reused member.
  const auto offerInfo = [this](TfrmCreQZNenki& dialog) {
    dialog.SetInfoAction([this, &dialog] {
      TfrmStatementInfo info(book_->Folders().msDenpyoDir, lbRefMode, &dialog);
      info.exec();
    });
  };
  if (!AskQZPeriod(ECmd::CreQZAOIRO, offerInfo)) return;

  TQZOutput output(ReadQZSettings(settings_), lsTallyoTPLPath, book_->Folders().msWorkDir, prompt_, *this, *this);
  output.StartCommand();
  RAoiroRun run;
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  run.miYear = QZNenDoYear(lsNenDo);
  run.miDecFract = decFract;
  run.msUserName = book_->InputUserName();
  ApplyQZBookSettings(ReadQZBookSettings(settings_), run);
  run.denSettings = ops_->Settings();
  EQZRunResult result = EQZRunResult::Failed;
  // Cleared before each run so an Esc pressed during an earlier run does not count against this
  // one.
  lbPressEscKey = false;
  // result starts as Failed and changes only if the locked closure actually runs.
  WhileLocked([&] { result = CreQZAOIRO(*book_, output, run); });
  FinishQZCommand(result, output);
}

void TfrmTallyo::CreQZSHIWAKEExecute() {
  DefaultQZPeriod();
  const int decFract = settings_.Int(QStringLiteral("ASS_DEC_FRACT"), kDefaultDecFract);
  const Money rate = ParseHikKuriireWari(settings_.Str(QStringLiteral("HIK_KURIIRE_WARI")));
  if (!QZCheckBeforeOutput(*book_, *ops_, QZNenDoYear(lsNenDo), decFract, rate, true, prompt_, *this)) return;
  if (!AskQZPeriod(ECmd::CreQZSHIWAKE, nullptr)) return;

  TQZOutput output(ReadQZSettings(settings_), lsTallyoTPLPath, book_->Folders().msWorkDir, prompt_, *this, *this);
  output.StartCommand();
  RShiwakeRun run;
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  ApplyQZBookSettings(ReadQZBookSettings(settings_), run.params);
  run.params.denSettings = ops_->Settings();
  EQZRunResult result = EQZRunResult::Failed;
  lbPressEscKey = false;
  WhileLocked([&] { result = CreQZSHIWAKE(*book_, output, run); });
  FinishQZCommand(result, output);
}

// An action found in kHojyoCommands writes that one book; any other action writes all six, with
// which left at Cash so that no account list is offered.
void TfrmTallyo::CreQZHojyoExecute(ECmd action) {
  const auto one = std::find_if(std::begin(kHojyoCommands), std::end(kHojyoCommands),
                                [&](const RHojyoCommand& c) { return action == c.id; });
  const bool all = one == std::end(kHojyoCommands);
  const EHojyoBook which = all ? EHojyoBook::Cash : one->book;
  DefaultQZPeriod();
  // Output goes ahead only when the book's check answers idYes; any other answer ends the command
  // silently.
  if (book_->CheckBeforeSave(1) != idYes) return;
  // The per-account books offer the accounts of their kinds; an account is
  // ticked when it was chosen last time, or when nothing was chosen yet.
  const bool perAccount = !all && which != EHojyoBook::Cash;
  // A reference, so the choices written below persist in the member for the next run of the same
  // book.
  QStringList& remembered = lcQZKmLst[static_cast<size_t>(which)];
  const QStringList offered = perAccount ? HojyoAccountsOffered(book_->Accounts(), which) : QStringList();
  if (perAccount && offered.isEmpty()) {
    ShowBllonMsg(this, NoAccountsText(), mb::OK | mb::IconWarning | mb::NonModal);
    return;
  }
  auto fill = [&](TfrmCreQZNenki& dialog) {
    for (int i = 0; i < offered.size(); ++i) {
      dialog.SetLst(i, offered[i]);
      // For example, with A and B offered: nothing remembered ticks both, while a remembered list
      // holding only A ticks A alone.
      dialog.SetLstVal(i, remembered.isEmpty() || remembered.contains(offered[i]));
    }
  };
  if (!AskQZPeriod(action, perAccount ? std::function<void(TfrmCreQZNenki&)>(fill) : nullptr)) return;
  if (perAccount) {
    // Replaced by the ticked rows in dialog order; if nothing is ticked the list becomes empty,
    // which ticks every account next time.
    remembered.clear();
    for (int i = 0; i < creQZNenki_->LstCnt(); ++i) {
      if (creQZNenki_->LstVal(i)) remembered << creQZNenki_->Lst(i);
    }
  }

  TQZOutput output(ReadQZSettings(settings_), lsTallyoTPLPath, book_->Folders().msWorkDir, prompt_, *this, *this);
  output.StartCommand();
  RHojyoRun run;
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  ApplyQZBookSettings(ReadQZBookSettings(settings_), run);
  run.denSettings = ops_->Settings();
  // Every book gets its last remembered accounts, so the all-books run follows each book's own
  // earlier choice; the cash entry is emptied because cash never offers a list.
  for (size_t i = 0; i < lcQZKmLst.size(); ++i) run.chosen[i] = lcQZKmLst[i];
  run.chosen[static_cast<size_t>(EHojyoBook::Cash)].clear();
  EQZRunResult result = EQZRunResult::Failed;
  lbPressEscKey = false;
  WhileLocked([&] { result = CreQZHojyoBooks(*book_, output, run, all ? kAllHojyoBooks : std::vector{which}); });
  // A finished run that wrote no file shows the no-data notice instead of running the after-output
  // action.
  if (result == EQZRunResult::Done && !AnyExists(output.CreateQZFLst())) {
    ShowBllonMsg(this, HojyoNoDataText(), mb::OK | mb::IconInformation | mb::NonModal);
    return;
  }
  FinishQZCommand(result, output);
}

void TfrmTallyo::CreQZKakeiboExecute() {
  DefaultQZPeriod();
  if (book_->CheckBeforeSave(1) != idYes) return;
  // "(総合)" ticked first, then the input users, the current one ticked.
  const QStringList offered = KakeiboEntriesOffered(*book_);
  const QString current = book_->InputUserName();
  auto fill = [&](TfrmCreQZNenki& dialog) {
    dialog.SetHeading(KakeiboListHeading());
    for (int i = 0; i < offered.size(); ++i) {
      dialog.SetLst(i, offered[i]);
      // Row 0 is always ticked, and so is any row equal to the current input user; unticked rows
      // are left out of run.entries.
      dialog.SetLstVal(i, i == 0 || offered[i] == current);
    }
  };
  if (!AskQZPeriod(ECmd::CreQZKakeibo, fill)) return;
  RKakeiboRun run;
  for (int i = 0; i < creQZNenki_->LstCnt(); ++i) {
    if (creQZNenki_->LstVal(i)) run.entries << creQZNenki_->Lst(i);
  }

  TQZOutput output(ReadQZSettings(settings_), lsTallyoTPLPath, book_->Folders().msWorkDir, prompt_, *this, *this);
  output.StartCommand();
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  ApplyQZBookSettings(ReadQZBookSettings(settings_), run.params);
  run.params.denSettings = ops_->Settings();
  EQZRunResult result = EQZRunResult::Failed;
  lbPressEscKey = false;
  WhileLocked([&] { result = CreQZKakeibo(*book_, output, run); });
  FinishQZCommand(result, output);
}

// Opening a folder requires it to exist as a directory; opening files hands each one to the
// desktop separately.
void TfrmTallyo::AfterCreateQZ(int action, const QString& folder, const QStringList& files) {
  switch (action) {
    case kAfterOpenFolder:
      if (QFileInfo(folder).isDir()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
      break;
    case kAfterOpenFiles:
      for (const QString& f : files) QDesktopServices::openUrl(QUrl::fromLocalFile(f));
      break;
    case kAfterSpreadsheet: {
      QString program;
      // The first program found in kSpreadsheets order wins, and all created files go to one
      // process as its arguments.
      for (const char* name : kSpreadsheets) {
        program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) break;
      }
      // The same message covers both no program found and a failed start, pointing the user at the
      // output folder.
      if (program.isEmpty() || !QProcess::startDetached(program, files)) {
        prompt_.ShowMessage(QStringLiteral("表計算ソフトが見つからないため、作成したファイルを開けませんでした。\r\n") +
                                QStringLiteral("フォルダ「") + QDir::toNativeSeparators(folder) +
                                QStringLiteral("」のファイルを表計算ソフトで開いてください。"),
                            mb::OK | mb::IconWarning);
      }
      break;
    }
    default: break;
  }
}
