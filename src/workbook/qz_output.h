// One workbook command's services, GUI-free: the settings the engine reads,
// the template folder, the output folder of the command (a new "QZA_"
// folder under the work folder, or the fixed folder of the settings), the
// list of files written, and the user's side (messages, progress and Esc).
//
// Workbooks written as .xlsx: the engine fills its XML workbooks in a
// hidden folder of its own inside the output folder (SheetFolder); once
// every sheet is written, PublishWorkbooks converts each into an .xlsx of
// the output folder, under a temporary name renamed last, and the hidden
// folder goes with the command.
// The main window and tallyo-cli each own one per command. Single thread.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "core/ui_interfaces.h"
#include "workbook/qz_text.h"
#include "workbook/xlsx_aside_rows.h"
#include "workbook/xlsx_chart.h"

// Values of XLDIR_OPT.
constexpr int kXlDirAuto = 0;   // a new folder under the work folder per command
constexpr int kXlDirFixed = 1;  // XLDIR_PATH

// The file format of workbook mode.
enum class EQZWorkbookFormat { Xlsx, Xml2003 };

// The three ways a workbook command can write, as the output dialog and
// tallyo-cli name them: XLXML_2003 chooses a workbook per family of books
// or one file per sheet, XLFILE_FORMAT the workbook's format.
constexpr int kXlFormatXlsx = 0;   // one .xlsx per family of books
constexpr int kXlFormatXml = 1;    // one XML Spreadsheet 2003 per family
constexpr int kXlFormatFiles = 2;  // one HTML-table .XLS per sheet

struct RQZSettings {
  EQZMode meMode = EQZMode::Workbook;  // XLXML_2003
  // XLFILE_FORMAT (0 .xlsx, 1 XML). The settings file's default is .xlsx
  // (ReadQZSettings); a run set up in code writes XML unless it says so.
  EQZWorkbookFormat meFormat = EQZWorkbookFormat::Xml2003;
  int miDirOpt = kXlDirAuto;  // XLDIR_OPT
  QString msDirPath;          // XLDIR_PATH
  int miAfterCreate = 1;      // AFTER_CREATE_QZ
  bool mbPackKLin = false;    // XL_PACK_KLIN
  bool mbSpcInvLin = true;    // XL_SPC_INV_LIN
  bool mbSpcSyoLin = true;    // XL_SPC_SYO_LIN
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
  // Workbook mode writing .xlsx.
  bool Xlsx() const { return WorkbookMode() && settings_.meFormat == EQZWorkbookFormat::Xlsx; }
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

  // The folder the writers fill their workbooks in, with a trailing "/":
  // folder itself, or for .xlsx a hidden folder made inside it (once per
  // command; empty when it cannot be made, after the message).
  QString SheetFolder(const QString& folder);
  // .xlsx: every XML workbook the command wrote into SheetFolder becomes
  // an .xlsx of folder (listed in place of the XML, which is removed);
  // with a fixed output folder a file already there is kept as ".BAK".
  // Nothing to do in the other formats. Throws TQZWriteError naming the
  // file, TQZEscaped on Esc; a file not finished is never left under its
  // final name.
  void PublishWorkbooks(const QString& folder);
  // .xlsx: charts the workbook written as xmlPath (a file of SheetFolder)
  // gets when it is converted, after those already asked for. Ignored in
  // the other formats; forgotten when the command starts.
  void AddXlsxCharts(const QString& xmlPath, const RXlsxCharts& charts);
  // .xlsx: the file the rows of the workbook at workbookPath (a file of
  // SheetFolder) are put aside in, made at the first call of the command
  // (xlsx_aside_rows.h). Throws TQZWriteError when it cannot be made.
  TAsideRows& AsideRowsOf(const QString& workbookPath);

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
  std::unique_ptr<QTemporaryDir> staging_;  // .xlsx: where the XML workbooks are filled
  QString stagingFor_;                      // the output folder staging_ lies in
  QHash<QString, RXlsxCharts> charts_;      // by the XML workbook's file name
  // By the XML workbook's path; files of staging_, so closed before it goes.
  std::map<QString, std::unique_ptr<TAsideRows>> aside_;
};

// How a workbook command ended.
enum class EQZRunResult { Done, Escaped, Failed };
// A command stopped by Esc: tells the user (QZEscText, the status
// "処理中断!") and ends the progress as stopped; answers Escaped.
EQZRunResult QZRunEscaped(TQZOutput& output);
// A command that failed, its reason already shown: ends the progress in
// error; answers Failed.
EQZRunResult QZRunFailed(TQZOutput& output);

// The messages of the engine.
QString QZTemplateMissingText(const QString& path);  // "テンプレートファイルが見つかりません:" + path
QString QZFolderFailedText(const QString& path);     // "出力フォルダ作成に失敗しました:" + path
QString QZWriteFailedText(const QString& file, const QString& reason);
QString QZEscText();
QString QZDoneStatusText(const QString& folder);

// One of the three ways (kXlFormatXlsx ..) as mode and format, and back.
void ApplyQZFileFormat(int format, RQZSettings& settings);
int QZFileFormatOf(const RQZSettings& settings);
