/*
 * Runs the chosen subsidiary books one after another. Each book takes its parameters from the run,
 * is laid out by THojyoLayout, and, when it has postings, is written by THCRWriter into the
 * workbook or into its own file. A failing write is recorded and the loop goes on, while Esc or a
 * layout error ends the run at once. In workbook mode a final pass drops sheets (or the whole
 * workbook when no book had data) and publishes only when nothing failed.
 */
#include "workbook/cre_qz_hojyo.h"

#include "book/book.h"
#include "core/tallyo_error.h"
#include "workbook/cre_qz_hojyo_writers.h"

QString HojyoNoDataText() { return QStringLiteral("対象データが1件もありません。"); }

EQZRunResult CreQZHojyoBooks(TBook& book, TQZOutput& output, const RHojyoRun& run,
                             const std::vector<EHojyoBook>& books) {
  output.Status().ClearStatus();
  const QString folder = output.OutputFolder();
  if (folder.isEmpty()) return QZRunFailed(output);
  // Where the writers fill the workbook: folder, or a folder of its own
  // when the workbook becomes an .xlsx.
  const QString sheets = output.SheetFolder(folder);
  if (sheets.isEmpty()) return QZRunFailed(output);
  const bool workbook = output.WorkbookMode();
  bool rbErrBrk = false;
  QString rsFName = sheets + THCRReadWrite::kSrcFName;
  try {
    THCRReadWrite::PreRW(output, sheets, rbErrBrk);
  } catch (const TQZWriteError& e) {
    output.ShowError(QZWriteFailedText(e.File(), e.Reason()));
    rbErrBrk = true;
  }
  // Without the prepared source nothing can be written, so the run stops before any layout.
  if (rbErrBrk) return QZRunFailed(output);
  RQZSavedSections savedPair;
  RQZSavedSections savedBills;
  QStringList failed;
  QString reason;
  int withData = 0;
  for (EHojyoBook which : books) {
    const int i = static_cast<int>(which);
    RHojyoParams params;
    params.rowsPerPage = run.rowsPerPage[i];
    params.addJizengetsu = run.addJizengetsu;
    params.msNenDo = run.period.msNenDo;
    params.msKimatsu = run.period.msKimatsu;
    params.msKmMatsuBi = run.period.msKmMatsuBi;
    params.denSettings = run.denSettings;
    const QStringList chosen = run.chosen[i].isEmpty() ? HojyoAccountsOffered(book.Accounts(), which) : run.chosen[i];
    THojyoLayout layout(book.Accounts(), book.AiteMap(), which, chosen, params);
    try {
      // A false from Build means Esc was pressed while the vouchers were being read.
      if (!layout.Build(book, output.Progress())) return QZRunEscaped(output);
    } catch (const ETallyoError& e) {
      output.ShowError(e.message());
      return QZRunFailed(output);
    }
    // A book with no postings is not written, not counted in withData and not reported as failed.
    if (!layout.HasPostings()) continue;
    ++withData;
    const bool bills = which == EHojyoBook::BillsReceivable || which == EHojyoBook::BillsPayable;
    bool bookBroke = false;
    try {
      // Only the two pairs of books share one template sheet.
      const bool pair = which == EHojyoBook::Receivable || which == EHojyoBook::Payable;
      THCRWriter writer(output, sheets, layout, bills ? &savedBills : pair ? &savedPair : nullptr);
      const QString sheet = THCRWriter::SheetName(which);
      if (workbook) {
        writer.ReadWrite(THCRWriter::TemplateName(which), THCRWriter::FileName(which), sheet, bookBroke, rsFName);
      } else {
        writer.ReadNext(THCRWriter::TemplateName(which), sheet, bookBroke, rsFName);
      }
      // A write that raised nothing but generated no sheet means the template lacks that sheet.
      if (!bookBroke && !writer.Generated()) {
        reason = QZWriteFailedText(rsFName,
                                   QStringLiteral("テンプレートにシート「") + sheet + QStringLiteral("」がありません"));
        bookBroke = true;
      }
    } catch (const TQZEscaped&) {
      return QZRunEscaped(output);
    } catch (const TQZWriteError& e) {
      reason = QZWriteFailedText(e.File(), e.Reason());
      bookBroke = true;
    } catch (const std::exception& e) {
      reason = QZWriteFailedText(rsFName, QString::fromUtf8(e.what()));
      bookBroke = true;
    }
    // failed names every broken book, while reason keeps only the text of the last failure.
    if (bookBroke) failed << HojyoBookTitle(which);
    if (output.EscPressed()) return QZRunEscaped(output);
  }
  if (workbook) {
    TTHCR対象外シート削除 remover(output, sheets);
    try {
      if (withData == 0) {
        // No book had data, so the whole workbook is deleted instead of being left with unused
        // sheets.
        remover.DeleteWorkbook();
      } else {
        bool broke = false;
        remover.ReadWrite(QString(), QString(), QStringLiteral("現金出納帳"), broke, rsFName);
        if (failed.isEmpty()) output.PublishWorkbooks(folder);
      }
    } catch (const TQZEscaped&) {
      return QZRunEscaped(output);
    } catch (const TQZWriteError& e) {
      failed << THCRReadWrite::kSrcFName;
      reason = QZWriteFailedText(e.File(), e.Reason());
    } catch (const std::exception& e) {
      failed << THCRReadWrite::kSrcFName;
      reason = QZWriteFailedText(rsFName, QString::fromUtf8(e.what()));
    }
  }
  if (!failed.isEmpty()) {
    QString text = QStringLiteral("次の帳簿を作成できませんでした: ") + failed.join(QStringLiteral("、"));
    if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
    output.ShowError(text);
    return QZRunFailed(output);
  }
  output.Progress().End(ersProcessEnd);
  if (withData == 0) {
    // Having no data anywhere still counts as Done, shown with a highlighted status.
    output.Status().ShowStatus(HojyoNoDataText(), EStatusStyle::Highlighted);
    return EQZRunResult::Done;
  }
  output.Status().ShowStatus(QZDoneStatusText(folder), EStatusStyle::Normal);
  return EQZRunResult::Done;
}
