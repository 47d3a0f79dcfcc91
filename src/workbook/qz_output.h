// One workbook command's services, GUI-free: the settings the engine reads,
// the template folder, the output folder of the command (a new "QZA_"
// folder under the work folder, or the fixed folder of the settings), the
// list of files written, and the user's side (messages, progress and Esc).
// The main window and tallyo-cli each own one per command. Single thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/ui_interfaces.h"
#include "workbook/qz_text.h"

// Values of XLDIR_OPT.
constexpr int kXlDirAuto = 0;   // a new folder under the work folder per command
constexpr int kXlDirFixed = 1;  // XLDIR_PATH

struct RQZSettings {
  EQZMode meMode = EQZMode::Workbook;  // XLXML_2003
  int miDirOpt = kXlDirAuto;           // XLDIR_OPT
  QString msDirPath;                   // XLDIR_PATH
  int miAfterCreate = 1;               // AFTER_CREATE_QZ
  bool mbPackKLin = false;             // XL_PACK_KLIN
  bool mbSpcInvLin = true;             // XL_SPC_INV_LIN
  bool mbSpcSyoLin = true;             // XL_SPC_SYO_LIN
};

// The program's own template folder: "QZTemplate/" beside the executable,
// else the installed share folder. With a trailing "/".
QString DefaultTemplateFolder();

class TQZOutput {
 public:
  TQZOutput(const RQZSettings& settings, const QString& templateFolder, const QString& workFolder, IPrompt& prompt,
            IStatus& status, IProgress& progress);

  const RQZSettings& Settings() const { return settings_; }
  EQZMode Mode() const { return settings_.meMode; }
  bool WorkbookMode() const { return settings_.meMode == EQZMode::Workbook; }
  // lsTallyoTPLPath, with a trailing "/".
  const QString& TemplateFolder() const { return templateFolder_; }

  // lcCreateQZFLst: full paths in the order first written, no duplicates.
  void AddCreateQZFLst(const QString& path);
  const QStringList& CreateQZFLst() const { return created_; }
  // A command starts: the file list and the automatic folder are cleared.
  void StartCommand();

  // The output folder of the command with a trailing "/": XLDIR_PATH, or
  // (MakeAutoWorkDName) the folder made by the first output of the command,
  // else work folder + "QZA_" + the local time to the millisecond, created
  // here (the next free millisecond when that folder exists). On failure
  // shows "出力フォルダ作成に失敗しました:" + path and answers empty.
  QString OutputFolder();
  // The automatic folder for a given time (for tests).
  QString MakeAutoWorkDName(const QDateTime& now, bool& pbErrBrk);

  IPrompt& Prompt() { return prompt_; }
  IStatus& Status() { return status_; }
  IProgress& Progress() { return progress_; }
  bool EscPressed() { return progress_.CancelRequested(); }
  void ShowError(const QString& text);

 private:
  RQZSettings settings_;
  QString templateFolder_;
  QString workFolder_;
  IPrompt& prompt_;
  IStatus& status_;
  IProgress& progress_;
  QStringList created_;
  QString lsHojyoDName;
};

// The messages of the engine.
QString QZTemplateMissingText(const QString& path);  // "テンプレートファイルが見つかりません:" + path
QString QZFolderFailedText(const QString& path);     // "出力フォルダ作成に失敗しました:" + path
QString QZWriteFailedText(const QString& file, const QString& reason);
QString QZEscText();
QString QZDoneStatusText(const QString& folder);
