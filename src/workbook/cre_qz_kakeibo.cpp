/*
 * Runs the household-book command. It gathers one voucher list per chosen entry, resolves the
 * output and sheet folders, then drives one TQZK家計簿 writer through the template in workbook or
 * file mode. Workbooks are published only when nothing failed. Every failure path returns through
 * QZRunFailed or QZRunEscaped; success ends progress and shows the done status.
 */
#include "workbook/cre_qz_kakeibo.h"

#include "book/book.h"
#include "core/tallyo_error.h"
#include "workbook/cre_qz_kakeibo_writer.h"

// The whole-book entry comes first, and the balance user at index 0 is not offered.
QStringList KakeiboEntriesOffered(const TBook& book) {
  QStringList out{KakeiboWholeBookEntry()};
  const QStringList& users = book.Balances().Users();
  for (qsizetype i = 1; i < users.size(); ++i) out << users[i];
  return out;
}

EQZRunResult CreQZKakeibo(TBook& book, TQZOutput& output, const RKakeiboRun& run) {
  output.Status().ClearStatus();
  output.Progress().Start(ersProcessinESC, 0);
  std::vector<std::vector<RIDDenpyo*>> lists;
  try {
    // Throws when the voucher list lacks its closing new-input row; the error is shown and the run
    // ends before any folder is asked for.
    lists = KakeiboVoucherLists(book, run.entries);
  } catch (const ETallyoError& e) {
    output.ShowError(e.message());
    return QZRunFailed(output);
  }
  const QString folder = output.OutputFolder();
  if (folder.isEmpty()) return QZRunFailed(output);
  // Where the writer fills the workbook: folder, or a folder of its own
  // when the workbook becomes an .xlsx.
  const QString sheets = output.SheetFolder(folder);
  if (sheets.isEmpty()) return QZRunFailed(output);
  // The period's year and closing texts replace whatever run.params carried.
  RKakeiboParams params = run.params;
  params.msNenDo = run.period.msNenDo;
  params.msKimatsu = run.period.msKimatsu;
  params.msKmMatsuBi = run.period.msKmMatsuBi;
  bool rbErrBrk = false;
  QString rsFName = sheets + TQZKReadWrite::kSrcFName;
  try {
    TQZKReadWrite::PreRW(output, sheets, rbErrBrk);
    if (rbErrBrk) return QZRunFailed(output);
    TQZK家計簿 writer(output, sheets, book, run.entries, lists, params);
    if (output.WorkbookMode()) {
      writer.ReadWrite(TQZK家計簿::TemplateName(), QString(), TQZK家計簿::SheetName(), rbErrBrk, rsFName);
    } else {
      writer.ReadNext(TQZK家計簿::TemplateName(), TQZK家計簿::SheetName(), rbErrBrk, rsFName);
    }
    // Any entry the writer could not write turns the run into a failure, so the workbooks are not
    // published.
    if (!writer.Failed().isEmpty()) rbErrBrk = true;
    if (!rbErrBrk) output.PublishWorkbooks(folder);
  } catch (const TQZEscaped&) {
    return QZRunEscaped(output);
  } catch (const TQZWriteError& e) {
    output.ShowError(QZWriteFailedText(e.File(), e.Reason()));
    rbErrBrk = true;
  } catch (const std::exception& e) {
    output.ShowError(QZWriteFailedText(rsFName, QString::fromUtf8(e.what())));
    rbErrBrk = true;
  }
  // Checked after the writer even when nothing was thrown, so an Esc ends as escaped rather than
  // done.
  if (output.EscPressed()) return QZRunEscaped(output);
  if (rbErrBrk) return QZRunFailed(output);
  output.Progress().End(ersProcessEnd);
  output.Status().ShowStatus(QZDoneStatusText(folder), EStatusStyle::Normal);
  return EQZRunResult::Done;
}
