/*
 * Implements TQZOutput, the per-command service object. StartCommand resets the state.
 * OutputFolder returns the fixed folder, or makes one "QZA_" folder per command and caches it in
 * lsHojyoDName. For .xlsx, SheetFolder makes a temporary staging folder inside the output folder;
 * the writers fill XML workbooks there and list them through AddCreateQZFLst, while AsideRowsOf
 * and AddXlsxCharts attach extra data to each workbook. PublishWorkbooks then converts each staged
 * XML into an .xlsx, replaces its list entry and drops all staging state. The message texts and
 * the three-way format mapping close the file.
 */
#include "workbook/qz_output.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "workbook/tallyo_read_write.h"
#include "workbook/xlsx_convert.h"

#ifndef TALLYO_TEMPLATE_SHARE_DIR
#define TALLYO_TEMPLATE_SHARE_DIR "/usr/local/share/tallyo/QZTemplate"
#endif

namespace {

QString WithSlash(const QString& folder) {
  // Empty stays empty so that callers can still detect failure. Either kind of slash counts as
  // trailing.
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
  return folder + QLatin1Char('/');
}

// Gives up looking for a free automatic folder name after this many
// milliseconds.
constexpr int kAutoFolderTries = 1000;

}  // namespace

QString DefaultTemplateFolder() {
  // The folder beside the executable takes precedence over the installed share folder.
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/QZTemplate/");
  if (QFileInfo(beside).isDir()) return beside;
  return WithSlash(QStringLiteral(TALLYO_TEMPLATE_SHARE_DIR));
}

TQZOutput::TQZOutput(const RQZSettings& settings, const QString& templateFolder, const QString& workFolder,
                     IPrompt& prompt, IStatus& status, IProgress& progress)
    : settings_(settings),
      templateFolder_(WithSlash(templateFolder)),
      workFolder_(WithSlash(workFolder)),
      prompt_(prompt),
      status_(status),
      progress_(progress) {}

void TQZOutput::AddCreateQZFLst(const QString& path) {
  // A linear check keeps the list free of duplicates and in first-written order.
  if (!created_.contains(path)) created_ << path;
}

void TQZOutput::StartCommand() {
  // Clearing lsHojyoDName makes the next OutputFolder create a fresh automatic folder. Resetting
  // staging_ removes the previous temporary folder.
  created_.clear();
  lsHojyoDName.clear();
  aside_.clear();
  staging_.reset();
  stagingFor_.clear();
  charts_.clear();
}

void TQZOutput::AddXlsxCharts(const QString& xmlPath, const RXlsxCharts& charts) {
  // Charts are keyed by file name only, not by the full path.
  if (Xlsx()) charts_[QFileInfo(xmlPath).fileName()].Append(charts);
}

TAsideRows& TQZOutput::AsideRowsOf(const QString& workbookPath) {
  // operator[] inserts a null entry on the first call, so each workbook path gets one aside file
  // until the staging folder changes or publishing ends.
  std::unique_ptr<TAsideRows>& rows = aside_[workbookPath];
  if (!rows) rows = std::make_unique<TAsideRows>(AsideRowsPath(workbookPath));
  return *rows;
}

QString TQZOutput::SheetFolder(const QString& folder) {
  if (!Xlsx() || folder.isEmpty()) return folder;
  // Asking for the same output folder again reuses the current staging folder.
  if (staging_ && stagingFor_ == folder) return WithSlash(staging_->path());
  stagingFor_ = folder;
  // The aside files lie in the old staging folder, so they are closed before the replacement on
  // the next line deletes it.
  aside_.clear();
  staging_ = std::make_unique<QTemporaryDir>(folder + QStringLiteral(".tallyo-xml-XXXXXX"));
  // The message names the attempted path, or the folder when Qt gave no path. The reset lets a
  // later call try again.
  if (!staging_->isValid()) {
    ShowError(QZFolderFailedText(staging_->path().isEmpty() ? folder : staging_->path()));
    staging_.reset();
    return QString();
  }
  return WithSlash(staging_->path());
}

void TQZOutput::PublishWorkbooks(const QString& folder) {
  if (!Xlsx() || !staging_) return;
  const QString staged = WithSlash(staging_->path());
  int rows = 0;
  RXlsxOptions options;
  options.tempFolder = staging_->path();
  // Each conversion step advances the progress by kXlsxStepRows. Esc throws TQZEscaped out of
  // WriteXlsxFile.
  options.step = [this, &rows] {
    progress_.Step(rows += kXlsxStepRows);
    if (progress_.CancelRequested()) throw TQZEscaped();
  };
  for (qsizetype i = 0; i < created_.size(); ++i) {
    const QString xml = created_[i];
    // Only the XML files lying in the staging folder are converted.
    if (!xml.startsWith(staged) || !xml.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) continue;
    if (!QFileInfo::exists(xml)) {
      // A family that wrote nothing removed its workbook.
      created_.removeAt(i--);
      continue;
    }
    // For example, a staged "book.xml" becomes folder + "book.xlsx"; completeBaseName drops only
    // the last suffix.
    const QString xlsx = folder + QFileInfo(xml).completeBaseName() + QStringLiteral(".xlsx");
    progress_.Start(ersSavinESC, 0);
    options.charts = charts_.value(QFileInfo(xml).fileName());
    try {
      const auto aside = aside_.find(xml);
      options.asideRows.clear();
      if (aside != aside_.end()) {
        // The rows are flushed so that the converter reads all of them from the file.
        aside->second->Flush();
        options.asideRows = aside->second->Path();
      }
      WriteXlsxFile(xml, xlsx, settings_.miDirOpt == kXlDirFixed, options);
    } catch (...) {
      // Nothing of the failed command stays in the output folder.
      aside_.clear();
      // On any failure the staging folder is deleted with its XML before the exception propagates.
      staging_.reset();
      stagingFor_.clear();
      throw;
    }
    // The XML is removed only after its conversion has returned.
    QFile::remove(xml);
    created_[i] = xlsx;
    // When the same .xlsx is already listed earlier, this entry is dropped to keep the list free
    // of duplicates.
    if (created_.indexOf(xlsx) < i) created_.removeAt(i--);
  }
  aside_.clear();
  staging_.reset();
  stagingFor_.clear();
  charts_.clear();
}

QString TQZOutput::OutputFolder() {
  if (settings_.miDirOpt == kXlDirFixed) {
    const QString folder = WithSlash(settings_.msDirPath);
    // An empty XLDIR_PATH, or one that mkpath cannot create, shows the error and returns empty.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
      ShowError(QZFolderFailedText(settings_.msDirPath));
      return QString();
    }
    return folder;
  }
  bool failed = false;
  const QString folder = MakeAutoWorkDName(QDateTime::currentDateTime(), failed);
  return failed ? QString() : folder;
}

QString TQZOutput::MakeAutoWorkDName(const QDateTime& now, bool& pbErrBrk) {
  // Once made, the folder is reused by every later output of the command.
  if (!lsHojyoDName.isEmpty()) return lsHojyoDName;
  QString path;
  QDateTime at = now;
  for (int i = 0; i < kAutoFolderTries; ++i, at = at.addMSecs(1)) {
    path = workFolder_ + QStringLiteral("QZA_") + at.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // An existing name moves the attempt on to the stamp one millisecond later.
    if (QFileInfo::exists(path)) continue;
    // mkpath makes the missing parents; mkdir of the last part tells us
    // that this command, and no other, made the folder.
    const QFileInfo info(path);
    if (QDir().mkpath(info.absolutePath()) && QDir().mkdir(path)) {
      lsHojyoDName = WithSlash(path);
      return lsHojyoDName;
    }
    // The first failure to create a folder ends the search instead of trying the next stamp.
    break;
  }
  ShowError(QZFolderFailedText(path));
  // The message names the last path tried.
  pbErrBrk = true;
  return QString();
}

void TQZOutput::ShowError(const QString& text) { prompt_.ShowMessage(text, mb::OK | mb::IconError); }

QString QZTemplateMissingText(const QString& path) {
  return QStringLiteral("テンプレートファイルが見つかりません:") + QDir::toNativeSeparators(path);
}

QString QZFolderFailedText(const QString& path) {
  return QStringLiteral("出力フォルダ作成に失敗しました:") + QDir::toNativeSeparators(path);
}

QString QZWriteFailedText(const QString& file, const QString& reason) {
  return QStringLiteral("ファイル出力に失敗しました:") + QDir::toNativeSeparators(file) + QStringLiteral("\r\n(") +
         reason + QLatin1Char(')');
}

EQZRunResult QZRunEscaped(TQZOutput& output) {
  output.Prompt().ShowMessage(QZEscText(), mb::OK | mb::IconWarning);
  output.Status().ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Highlighted);
  output.Progress().End(ersAbort);
  return EQZRunResult::Escaped;
}

EQZRunResult QZRunFailed(TQZOutput& output) {
  output.Progress().End(ersErr);
  return EQZRunResult::Failed;
}

QString QZEscText() {
  return QStringLiteral(
      "Escキーにより書き込み処理を中断しました。\r\n(書き込み途中ファイルが壊れている可能性があります)");
}

// File mode wins whatever meFormat holds.
int QZFileFormatOf(const RQZSettings& settings) {
  if (settings.meMode == EQZMode::File) return kXlFormatFiles;
  return settings.meFormat == EQZWorkbookFormat::Xml2003 ? kXlFormatXml : kXlFormatXlsx;
}

void ApplyQZFileFormat(int format, RQZSettings& settings) {
  // kXlFormatFiles also sets the Xlsx format, since any value other than kXlFormatXml does.
  settings.meMode = format == kXlFormatFiles ? EQZMode::File : EQZMode::Workbook;
  settings.meFormat = format == kXlFormatXml ? EQZWorkbookFormat::Xml2003 : EQZWorkbookFormat::Xlsx;
}

QString QZDoneStatusText(const QString& folder) {
  return QStringLiteral("フォルダ「") + QDir::toNativeSeparators(folder) + QStringLiteral("」に作成しました。");
}
