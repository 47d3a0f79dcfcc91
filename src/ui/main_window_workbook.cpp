// The workbook commands of the main window: the checks before output, the
// period dialog, the output itself with the commands off, progress in the
// status line and Esc, and the action after output.
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "assets/ks_kinds.h"
#include "storage/app_settings.h"
#include "ui/command_table.h"
#include "ui/cre_qz_nenki.h"
#include "ui/main_window.h"
#include "vouchers/kashi_hikate.h"
#include "workbook/cre_qz_aoiro.h"
#include "workbook/qz_command.h"

namespace {

// AFTER_CREATE_QZ.
constexpr int kAfterOpenFolder = 1;
constexpr int kAfterOpenFiles = 2;
constexpr int kAfterSpreadsheet = 3;

// The spreadsheet programs a desktop may have, in the order tried.
const char* const kSpreadsheets[] = {"localc", "libreoffice", "soffice", "gnumeric"};

}  // namespace

void TfrmTallyo::CreQZAOIROExecute() {
  if (!creQZNenki_) creQZNenki_ = new TfrmCreQZNenki(this);
  if (lsNenDo.isEmpty()) {
    lsNenDo = DefaultQZNenDo(*book_);
    lsKisyu = QStringLiteral("1");
    lsKimatsu = QStringLiteral("12");
  }
  const int decFract = settings_.Int(QStringLiteral("ASS_DEC_FRACT"), kDefaultDecFract);
  const Money rate = ParseHikKuriireWari(settings_.Str(QStringLiteral("HIK_KURIIRE_WARI")));
  if (!QZCheckBeforeOutput(*book_, *ops_, QZNenDoYear(lsNenDo), decFract, rate, true, prompt_, *this)) return;
  TfrmCreQZNenki& dialog = *creQZNenki_;
  dialog.ClearLst();
  dialog.setWindowTitle(CommandHint(*FindCommand(QStringLiteral("CreQZAOIRO"))));
  dialog.SetNenDo(lsNenDo);
  dialog.SetKisyu(lsKisyu);
  dialog.SetKimatsu(lsKimatsu);
  if (dialog.exec() != QDialog::Accepted) return;
  lsNenDo = dialog.NenDo();
  lsKisyu = dialog.Kisyu();
  lsKimatsu = dialog.Kimatsu();

  TQZOutput output(ReadQZSettings(settings_), lsTallyoTPLPath, book_->Folders().msWorkDir, prompt_, *this, *this);
  output.StartCommand();
  RAoiroRun run;
  run.period = QZPeriodOf(lsNenDo, lsKisyu, lsKimatsu);
  run.miYear = QZNenDoYear(lsNenDo);
  run.miDecFract = decFract;
  run.msUserName = book_->InputUserName();
  EQZRunResult result = EQZRunResult::Failed;
  lbPressEscKey = false;
  WhileLocked([&] { result = CreQZAOIRO(*book_, output, run); });
  if (result != EQZRunResult::Done || output.CreateQZFLst().isEmpty()) return;
  const QString folder = QFileInfo(output.CreateQZFLst().first()).absolutePath();
  AfterCreateQZ(output.Settings().miAfterCreate, folder, output.CreateQZFLst());
}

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
      for (const char* name : kSpreadsheets) {
        program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) break;
      }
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
