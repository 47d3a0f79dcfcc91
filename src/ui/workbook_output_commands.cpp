/*
 * Runs the main window's workbook output commands. Each command sets a default period only when
 * none is stored, checks the book, and asks for the period in one shared dialog; some commands
 * also show a ticked list in that dialog. It then builds a TQZOutput from the current settings,
 * runs the book writer while the frame is locked, and performs the configured follow-up on the
 * files written. The period and the per-book account choices stay in members between runs, so the
 * dialog reopens with the last values. BindCommands must run once so that the frame's command
 * registry reaches these handlers.
 */
#include "ui/workbook_output_commands.h"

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
// Any miAfterCreate value other than these three, 0 included, makes AfterCreateQZ do nothing after
// output.
constexpr int kAfterOpenFiles = 2;
constexpr int kAfterSpreadsheet = 3;

// The spreadsheet programs a desktop may have, in the order tried.
const char* const kSpreadsheets[] = {"localc", "libreoffice", "soffice", "gnumeric"};

// The subsidiary-book commands and the book each writes.
struct RHojyoCommand {
  ECmd id;
  EHojyoBook book;
};
// CreQZHojyoExecute looks an action up here; an action with no row, such as CreQZHOJYO, means all
// six books.
const RHojyoCommand kHojyoCommands[] = {
    {ECmd::CreQZGENKINSUI, EHojyoBook::Cash},
    {ECmd::CreQZYOKINSUI, EHojyoBook::Deposit},
    {ECmd::CreQZURIKAKE, EHojyoBook::Receivable},
    {ECmd::CreQZKAIKAKE, EHojyoBook::Payable},
    {ECmd::CreQZUKETORITE, EHojyoBook::BillsReceivable},
    {ECmd::CreQZSHIHARAITE, EHojyoBook::BillsPayable},
};
// The list passed to CreQZHojyoBooks when all books are chosen.
const std::vector<EHojyoBook> kAllHojyoBooks = {
    EHojyoBook::Cash,    EHojyoBook::Deposit,         EHojyoBook::Receivable,
    EHojyoBook::Payable, EHojyoBook::BillsReceivable, EHojyoBook::BillsPayable};

// Shown when a per-account book has no account to offer.
QString NoAccountsText() { return QStringLiteral("対象科目が有りません"); }
// The heading of the household book's list of entries.
QString KakeiboListHeading() { return QStringLiteral("出力項目"); }

// False for an empty list, so a run that wrote nothing skips the follow-up.
bool AnyExists(const QStringList& files) {
  return std::any_of(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); });
}

}  // namespace

TWorkbookOutputCommands::TWorkbookOutputCommands(TfrmTallyo& frame) : frame_(frame) {}

// Each subsidiary-book handler captures its own id by value, so the shared handler can tell which
// book was asked for. CreQZHOJYO is bound separately because it has no table row, and that is what
// selects all books.
void TWorkbookOutputCommands::BindCommands() {
  frame_.BindCommand(ECmd::CreQZAOIRO, [this] { CreQZAOIROExecute(); });
  frame_.BindCommand(ECmd::CreQZSHIWAKE, [this] { CreQZSHIWAKEExecute(); });
  frame_.BindCommand(ECmd::CreQZKakeibo, [this] { CreQZKakeiboExecute(); });
  for (const RHojyoCommand& c : kHojyoCommands) frame_.BindCommand(c.id, [this, id = c.id] { CreQZHojyoExecute(id); });
  frame_.BindCommand(ECmd::CreQZHOJYO, [this] { CreQZHojyoExecute(ECmd::CreQZHOJYO); });
}

// Indexes by the enum's integer value, the same way CreQZHojyoExecute does when it stores the
// lists.
const QStringList& TWorkbookOutputCommands::RememberedAccounts(EHojyoBook book) const {
  return lcQZKmLst[static_cast<size_t>(book)];
}

// Only the first call sets anything. Once lsNenDo holds a year, from here or from the dialog, the
// last chosen period is kept. The months are kept as text because the dialog takes and returns
// text.
void TWorkbookOutputCommands::DefaultQZPeriod() {
  if (!lsNenDo.isEmpty()) return;
  lsNenDo = DefaultQZNenDo(frame_.Book(), frame_.lbRefMode, frame_.Folders().miNendoYear);
  lsKisyu = QStringLiteral("1");
  lsKimatsu = QStringLiteral("12");
}

// The dialog is reused, so its list and info action are cleared before fillList adds this
// command's entries; otherwise a previous command's accounts or info button would remain. On
// cancel the members keep their old values. On accept they take the dialog's values, and a changed
// format is written to the settings.
bool TWorkbookOutputCommands::AskQZPeriod(ECmd action, const std::function<void(TfrmCreQZNenki&)>& fillList) {
  if (!creQZNenki_) creQZNenki_ = new TfrmCreQZNenki(&frame_);
  TfrmCreQZNenki& dialog = *creQZNenki_;
  dialog.ClearLst();
  dialog.SetInfoAction(nullptr);
  if (fillList) fillList(dialog);
  dialog.setWindowTitle(CommandHint(CommandOf(action)));
  dialog.SetNenDo(lsNenDo);
  dialog.SetKisyu(lsKisyu);
  dialog.SetKimatsu(lsKimatsu);
  const int format = QZFileFormatOf(ReadQZSettings(frame_.Settings()));
  dialog.SetFileFormat(format);
  if (dialog.exec() != QDialog::Accepted) return false;
  lsNenDo = dialog.NenDo();
  lsKisyu = dialog.Kisyu();
  lsKimatsu = dialog.Kimatsu();
  if (dialog.FileFormat() != format) KeepQZFileFormat(dialog.FileFormat());
  return true;
}

// Choosing kXlFormatFiles writes XLXML_2003 as false and leaves XLFILE_FORMAT unchanged. Any other
// format writes true and stores the format number. SetInt is evaluated before "&& ok", so the
// second write runs even when the first one failed, and one error message covers both.
void TWorkbookOutputCommands::KeepQZFileFormat(int format) {
  // The settings window shows the same two keys.
  bool ok = frame_.Settings().SetBool(QStringLiteral("XLXML_2003"), format != kXlFormatFiles);
  if (format != kXlFormatFiles) ok = frame_.Settings().SetInt(QStringLiteral("XLFILE_FORMAT"), format) && ok;
  if (!ok) frame_.Prompt().ShowMessage(frame_.Settings().WriteErrorText(), mb::OK | mb::IconError);
}

// A cancelled or failed run, or a run that left no file on disk, ends here. The folder to open
// comes from the first listed file.
void TWorkbookOutputCommands::FinishQZCommand(EQZRunResult result, const TQZOutput& output) {
  if (result != EQZRunResult::Done || !AnyExists(output.CreateQZFLst())) return;
  const QString folder = QFileInfo(output.CreateQZFLst().first()).absolutePath();
  AfterCreateQZ(output.Settings().miAfterCreate, folder, output.CreateQZFLst());
}

void TWorkbookOutputCommands::CreQZAOIROExecute() {
  // The check before output uses the year of the stored or default period, because the dialog has
  // not been shown yet.
  DefaultQZPeriod();
  const int decFract = frame_.Settings().Int(QStringLiteral("ASS_DEC_FRACT"), kDefaultDecFract);
  const Money rate = ParseHikKuriireWari(frame_.Settings().Str(QStringLiteral("HIK_KURIIRE_WARI")));
  if (!QZCheckBeforeOutput(frame_.Book(), frame_.Ops(), QZNenDoYear(lsNenDo), decFract, rate, true, frame_.Prompt(),
                           frame_))
    return;
  // Gives the dialog an info action that opens the statement information window over the voucher
  // folder. The window's parent is the dialog, so it shows above it. The next AskQZPeriod clears
  // the action.
  const auto offerInfo = [this](TfrmCreQZNenki& dialog) {
    dialog.SetInfoAction([this, &dialog] {
      TfrmStatementInfo info(frame_.Book().Folders().msDenpyoDir, frame_.lbRefMode, &dialog);
      info.exec();
    });
  };
  if (!AskQZPeriod(ECmd::CreQZAOIRO, offerInfo)) return;

  TQZOutput output(ReadQZSettings(frame_.Settings()), templateFolder_, frame_.Book().Folders().msWorkDir,
                   frame_.Prompt(), frame_, frame_);
  output.StartCommand();
  RAoiroRun run;
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  run.miYear = QZNenDoYear(lsNenDo);
  run.miDecFract = decFract;
  run.msUserName = frame_.Book().InputUserName();
  ApplyQZBookSettings(ReadQZBookSettings(frame_.Settings()), run);
  run.denSettings = frame_.Ops().Settings();
  // Stays Failed unless the locked lambda assigns it, and FinishQZCommand then does nothing.
  EQZRunResult result = EQZRunResult::Failed;
  // Reset just before the locked run, so that only an Esc during this run counts.
  frame_.lbPressEscKey = false;
  frame_.WhileLocked([&] { result = CreQZAOIRO(frame_.Book(), output, run); });
  FinishQZCommand(result, output);
}

// Follows the 青色申告 command's sequence, without the info action, and the book settings go into
// run.params.
void TWorkbookOutputCommands::CreQZSHIWAKEExecute() {
  DefaultQZPeriod();
  const int decFract = frame_.Settings().Int(QStringLiteral("ASS_DEC_FRACT"), kDefaultDecFract);
  const Money rate = ParseHikKuriireWari(frame_.Settings().Str(QStringLiteral("HIK_KURIIRE_WARI")));
  if (!QZCheckBeforeOutput(frame_.Book(), frame_.Ops(), QZNenDoYear(lsNenDo), decFract, rate, true, frame_.Prompt(),
                           frame_))
    return;
  if (!AskQZPeriod(ECmd::CreQZSHIWAKE, nullptr)) return;

  TQZOutput output(ReadQZSettings(frame_.Settings()), templateFolder_, frame_.Book().Folders().msWorkDir,
                   frame_.Prompt(), frame_, frame_);
  output.StartCommand();
  RShiwakeRun run;
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  ApplyQZBookSettings(ReadQZBookSettings(frame_.Settings()), run.params);
  run.params.denSettings = frame_.Ops().Settings();
  EQZRunResult result = EQZRunResult::Failed;
  frame_.lbPressEscKey = false;
  frame_.WhileLocked([&] { result = CreQZSHIWAKE(frame_.Book(), output, run); });
  FinishQZCommand(result, output);
}

void TWorkbookOutputCommands::CreQZHojyoExecute(ECmd action) {
  // For example, CreQZURIKAKE finds its row and writes only the Receivable book. CreQZHOJYO finds
  // no row, so all is true and which falls back to Cash, which is never a per-account book.
  const auto one = std::find_if(std::begin(kHojyoCommands), std::end(kHojyoCommands),
                                [&](const RHojyoCommand& c) { return action == c.id; });
  const bool all = one == std::end(kHojyoCommands);
  const EHojyoBook which = all ? EHojyoBook::Cash : one->book;
  DefaultQZPeriod();
  // Any answer other than idYes from CheckBeforeSave cancels the command before the dialog
  // appears.
  if (frame_.Book().CheckBeforeSave(1) != idYes) return;
  // The per-account books offer the accounts of their kinds; an account is
  // ticked when it was chosen last time, or when nothing was chosen yet.
  const bool perAccount = !all && which != EHojyoBook::Cash;
  QStringList& remembered = lcQZKmLst[static_cast<size_t>(which)];
  const QStringList offered = perAccount ? HojyoAccountsOffered(frame_.Book().Accounts(), which) : QStringList();
  // Only a per-account book with nothing to offer stops here, with a non-modal warning balloon.
  if (perAccount && offered.isEmpty()) {
    ShowBllonMsg(&frame_, NoAccountsText(), mb::OK | mb::IconWarning | mb::NonModal);
    return;
  }
  auto fill = [&](TfrmCreQZNenki& dialog) {
    for (int i = 0; i < offered.size(); ++i) {
      dialog.SetLst(i, offered[i]);
      // With nothing remembered, every offered account is ticked. With {A} remembered and A and B
      // offered, only A is ticked.
      dialog.SetLstVal(i, remembered.isEmpty() || remembered.contains(offered[i]));
    }
  };
  if (!AskQZPeriod(action, perAccount ? std::function<void(TfrmCreQZNenki&)>(fill) : nullptr)) return;
  // After accept, the ticks read back from the dialog replace the remembered list. An empty choice
  // therefore makes the next dialog tick everything again.
  if (perAccount) {
    remembered.clear();
    for (int i = 0; i < creQZNenki_->LstCnt(); ++i) {
      if (creQZNenki_->LstVal(i)) remembered << creQZNenki_->Lst(i);
    }
  }

  TQZOutput output(ReadQZSettings(frame_.Settings()), templateFolder_, frame_.Book().Folders().msWorkDir,
                   frame_.Prompt(), frame_, frame_);
  output.StartCommand();
  RHojyoRun run;
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  ApplyQZBookSettings(ReadQZBookSettings(frame_.Settings()), run);
  run.denSettings = frame_.Ops().Settings();
  // Every remembered list is passed, not only this book's, so the all-books run uses the choice
  // made for each book. The cash slot is emptied.
  for (size_t i = 0; i < lcQZKmLst.size(); ++i) run.chosen[i] = lcQZKmLst[i];
  run.chosen[static_cast<size_t>(EHojyoBook::Cash)].clear();
  EQZRunResult result = EQZRunResult::Failed;
  frame_.lbPressEscKey = false;
  frame_.WhileLocked(
      [&] { result = CreQZHojyoBooks(frame_.Book(), output, run, all ? kAllHojyoBooks : std::vector{which}); });
  // A finished run that left no file means there was no data for the period. An information
  // balloon then replaces the follow-up.
  if (result == EQZRunResult::Done && !AnyExists(output.CreateQZFLst())) {
    ShowBllonMsg(&frame_, HojyoNoDataText(), mb::OK | mb::IconInformation | mb::NonModal);
    return;
  }
  FinishQZCommand(result, output);
}

void TWorkbookOutputCommands::CreQZKakeiboExecute() {
  DefaultQZPeriod();
  if (frame_.Book().CheckBeforeSave(1) != idYes) return;
  // "(総合)" ticked first, then the input users, the current one ticked.
  const QStringList offered = KakeiboEntriesOffered(frame_.Book());
  const QString current = frame_.Book().InputUserName();
  auto fill = [&](TfrmCreQZNenki& dialog) {
    dialog.SetHeading(KakeiboListHeading());
    for (int i = 0; i < offered.size(); ++i) {
      dialog.SetLst(i, offered[i]);
      // Entry 0 is always ticked, and so is any entry equal to the current input user's name; all
      // other entries start unticked.
      dialog.SetLstVal(i, i == 0 || offered[i] == current);
    }
  };
  if (!AskQZPeriod(ECmd::CreQZKakeibo, fill)) return;
  RKakeiboRun run;
  // Read from the dialog right after accept. An empty selection is passed on unchanged.
  for (int i = 0; i < creQZNenki_->LstCnt(); ++i) {
    if (creQZNenki_->LstVal(i)) run.entries << creQZNenki_->Lst(i);
  }

  TQZOutput output(ReadQZSettings(frame_.Settings()), templateFolder_, frame_.Book().Folders().msWorkDir,
                   frame_.Prompt(), frame_, frame_);
  output.StartCommand();
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  ApplyQZBookSettings(ReadQZBookSettings(frame_.Settings()), run.params);
  run.params.denSettings = frame_.Ops().Settings();
  EQZRunResult result = EQZRunResult::Failed;
  frame_.lbPressEscKey = false;
  frame_.WhileLocked([&] { result = CreQZKakeibo(frame_.Book(), output, run); });
  FinishQZCommand(result, output);
}

// action is the miAfterCreate setting, compared with the kAfter constants.
void TWorkbookOutputCommands::AfterCreateQZ(int action, const QString& folder, const QStringList& files) {
  switch (action) {
    case kAfterOpenFolder:
      if (QFileInfo(folder).isDir()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
      break;
    case kAfterOpenFiles:
      for (const QString& f : files) QDesktopServices::openUrl(QUrl::fromLocalFile(f));
      break;
    case kAfterSpreadsheet: {
      QString program;
      // The first name found on PATH wins; a later name is tried only when the earlier ones are
      // missing.
      for (const char* name : kSpreadsheets) {
        program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) break;
      }
      // Also reached when a program was found but could not be started. The message names the
      // folder so the user can open the files by hand.
      if (program.isEmpty() || !QProcess::startDetached(program, files)) {
        frame_.Prompt().ShowMessage(
            QStringLiteral("表計算ソフトが見つからないため、作成したファイルを開けませんでした。\r\n") +
                QStringLiteral("フォルダ「") + QDir::toNativeSeparators(folder) +
                QStringLiteral("」のファイルを表計算ソフトで開いてください。"),
            mb::OK | mb::IconWarning);
      }
      break;
    }
    default: break;
  }
}
