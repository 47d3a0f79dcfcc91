/*
 * Produces the journal, the general ledger and the trial balance from one in-memory TShiwakeLayout
 * built before anything is written. The writers then run through step in a fixed order: PreRW, the
 * journal, the ledger form chosen in params, and the trial balance. The workbooks are published
 * last. In workbook mode the sheet of the unused ledger form is removed from the workbook.
 * rbErrBrk is shared by every step: once set, later steps do nothing. The end result separates Esc
 * from failure.
 */
#include "workbook/cre_qz_shiwake.h"

#include <memory>

#include "book/book.h"
#include "core/tallyo_error.h"
#include "workbook/cre_qz_shiwake_writers.h"

namespace {

// Sheet names; each also names its template, "$<sheet>.XLS".
const QString kJournal = QStringLiteral("仕訳帳");
const QString kStandard = QStringLiteral("総勘定元帳");
const QString kBalance = QStringLiteral("総勘定元帳(残高式)");
const QString kTrial = QStringLiteral("合計残高試算表");

QString Template(const QString& sheet) { return QLatin1Char('$') + sheet + QStringLiteral(".XLS"); }

}  // namespace

EQZRunResult CreQZSHIWAKE(TBook& book, TQZOutput& output, const RShiwakeRun& run) {
  output.Status().ClearStatus();
  // A copy, because run is const and the closing month and day come from the period.
  RShiwakeParams params = run.params;
  params.msKimatsu = run.period.msKimatsu;
  params.msKmMatsuBi = run.period.msKmMatsuBi;
  // Freed once the sheets are written, before the workbook is converted.
  auto layoutHolder = std::make_unique<TShiwakeLayout>(book.Accounts(), params);
  TShiwakeLayout& layout = *layoutHolder;
  try {
    // Build answers false when Esc was pressed.
    if (!layout.Build(book, output.Progress())) return QZRunEscaped(output);
  } catch (const ETallyoError& e) {
    output.ShowError(e.message());
    return QZRunFailed(output);
  }
  const QString folder = output.OutputFolder();
  // Without an output folder the run fails before any writer starts.
  if (folder.isEmpty()) return QZRunFailed(output);
  // Where the writers fill the workbook: folder, or a folder of its own
  // when the workbook becomes an .xlsx.
  const QString sheets = output.SheetFolder(folder);
  if (sheets.isEmpty()) return QZRunFailed(output);
  bool rbErrBrk = false;
  // The initial file name used when a standard exception is reported before a writer has set its
  // own.
  QString rsFName = sheets + TSWKReadWrite::kSrcFName;
  const bool workbook = output.WorkbookMode();
  // Runs one writer; a failure is shown with the file and the reason and
  // stops the run. An inconsistency inside a writer ends it silently.
  auto step = [&](auto body) {
    // After a failure or Esc, the remaining steps are skipped.
    if (rbErrBrk) return;
    if (output.EscPressed()) {
      rbErrBrk = true;
      return;
    }
    try {
      body();
    } catch (const TQZEscaped&) {
      // Reported below: Esc is still pressed.
      rbErrBrk = true;
    } catch (const TQZWriteError& e) {
      output.ShowError(QZWriteFailedText(e.File(), e.Reason()));
      rbErrBrk = true;
    } catch (const ETallyoError&) {
      rbErrBrk = true;
    } catch (const std::exception& e) {
      output.ShowError(QZWriteFailedText(rsFName, QString::fromUtf8(e.what())));
      rbErrBrk = true;
    }
  };
  // In workbook mode the writer fills its sheet in the workbook; in file mode it writes its own
  // file.
  auto sectioned = [&](TSWKSectioned& writer, const QString& sheet) {
    if (workbook) {
      writer.ReadWrite(Template(sheet), sheet + QStringLiteral(".XLS"), sheet, rbErrBrk, rsFName);
    } else {
      writer.ReadNext(Template(sheet), sheet, rbErrBrk, rsFName);
    }
  };
  // Only a workbook holds both ledger sheets, so only there is the unused form's sheet removed.
  auto remove = [&](const QString& sheet) {
    if (!workbook) return;
    step([&] {
      TSWKRWシート削除 writer(output, sheets);
      writer.ReadWrite(Template(sheet), sheet + QStringLiteral(".XLS"), sheet, rbErrBrk, rsFName);
    });
  };
  step([&] { TSWKReadWrite::PreRW(output, sheets, rbErrBrk); });
  step([&] {
    TSWKRW仕訳帳 writer(output, sheets, layout, run.period);
    sectioned(writer, kJournal);
  });
  // The chosen ledger form is written and the other form's sheet is removed; the order of the two
  // differs by form.
  if (params.form == ELedgerForm::Standard) {
    step([&] {
      TSWKRW総勘定標準式 writer(output, sheets, layout, run.period);
      sectioned(writer, kStandard);
    });
    remove(kBalance);
  } else {
    remove(kStandard);
    step([&] {
      TSWKRW総勘定残高式 writer(output, sheets, layout, run.period);
      sectioned(writer, kBalance);
    });
  }
  step([&] {
    TSWKRW合計残高試算表 writer(output, sheets, layout, run.period);
    sectioned(writer, kTrial);
  });
  layoutHolder.reset();
  // Run as a step, so a publishing failure is reported like a writer's.
  step([&] { output.PublishWorkbooks(folder); });
  if (rbErrBrk) {
    // Esc is still pressed after a TQZEscaped, so that case ends as escaped rather than failed.
    if (output.EscPressed()) return QZRunEscaped(output);
    return QZRunFailed(output);
  }
  output.Progress().End(ersProcessEnd);
  output.Status().ShowStatus(QZDoneStatusText(folder), EStatusStyle::Normal);
  return EQZRunResult::Done;
}
