/*
 * Writes the blue-return workbook: CreQZAOIRO collects the year's figures, then drives one writer
 * per sheet through the Sheet wrapper, which turns an exception into a shown error and sets the
 * shared rbErrBrk flag. Once that flag is set, every later sheet, the publish step and the
 * extra-file copy are skipped, and the run ends as escaped or failed depending on whether Esc is
 * held. The fixed-asset sheet works on sorted copies of the ledger entries made by CopyVwKsisList.
 * CopyQZExtraFiles runs last and copies template forms byte for byte into the output folder.
 */
#include "workbook/cre_qz_aoiro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "assets/ks_list.h"
#include "assets/ks_list_order.h"
#include "assets/ks_list_row.h"
#include "book/book.h"
#include "core/file_util.h"
#include "workbook/qz_statement_writer.h"
#include "workbook/statement_info.h"
#include "workbook/xlsx_month_charts.h"

namespace {

// The ledger entries as the ledger's list shows them, in its order (the
// saved sequence sortSeq), each a copy with its statement row filled for
// the year.
std::vector<RKsis> CopyVwKsisList(TBook& book, int year, int decFract, const QString& sortSeq) {
  NullPrompt quiet;
  TDaichoOps ops(book, quiet, decFract);
  std::vector<RKsis*> shown;
  for (auto& k : book.LedgerItems()) {
    // Deleted entries are left out, and EnsureRead runs on each kept entry before sorting, so the
    // sort works on read entries.
    if (k->mbDelFlg) continue;
    ops.EnsureRead(*k);
    shown.push_back(k.get());
  }
  SortKsisInListOrder(shown, KsSortSeqNames(sortSeq));
  std::vector<RKsis> copies;
  copies.reserve(shown.size());
  for (const RKsis* k : shown) {
    // Only the copies are filled for the year, so the entries held by the book keep their state.
    copies.push_back(*k);
    SetKsisListRow(copies.back(), year, decFract);
  }
  return copies;
}

// Runs one sheet writer; a failure is shown with the file and the reason
// and stops the run.
template <typename Body>
void Sheet(TQZOutput& output, bool& rbErrBrk, QString& rsFName, Body body) {
  // Once one body has failed, no later body runs, so a single failure ends the chain of writes.
  if (rbErrBrk) return;
  try {
    body();
  } catch (const TQZEscaped&) {
    // The caller tells the user: Esc is still pressed.
    rbErrBrk = true;
  } catch (const TQZWriteError& e) {
    output.ShowError(QZWriteFailedText(e.File(), e.Reason()));
    rbErrBrk = true;
  } catch (const std::exception& e) {
    // rsFName is passed by reference to the writers, so the message names whatever file it holds
    // when the exception arrives.
    output.ShowError(QZWriteFailedText(rsFName, QString::fromUtf8(e.what())));
    rbErrBrk = true;
  }
}

}  // namespace

void CopyQZExtraFiles(TQZOutput& output, const QString& folder, EKKType type, const QString& userName) {
  const QString pattern = output.WorkbookMode() ? QStringLiteral("QZ*.xml") : QStringLiteral("QZ*.XLS");
  const QString tpl = output.TemplateFolder();
  const QStringList found = QDir(tpl).entryList({pattern}, QDir::Files, QDir::Name);
  const QString general = QStringLiteral("(一般用)");
  const QString farm = QStringLiteral("(農業所得用)");
  for (const QString& name : found) {
    QString target = name;
    // Names with neither marker are copied for every book type. For example, a farm book copies
    // "QZ表(農業所得用).xml" as "QZ表.xml" and skips each "(一般用)" form.
    if (name.contains(farm)) {
      if (type != ekk農業所得用) continue;
      target.remove(farm);
    } else if (name.contains(general)) {
      if (type == ekk農業所得用) continue;
      target.remove(general);
    }
    const QString userCopy = tpl + QLatin1Char('[') + userName + QLatin1Char(']') + name;
    const QString source = QFileInfo::exists(userCopy) ? userCopy : tpl + name;
    const QString path = folder + target;
    const QByteArray bytes = ReadTemplateFile(source);
    // A byte copy: the form is not ours to re-encode.
    TQZFileWriter out(path, output.Settings().miDirOpt == kXlDirFixed, false);
    out.WriteBytes(bytes);
    out.Commit();
    output.AddCreateQZFLst(path);
  }
}

EQZRunResult CreQZAOIRO(TBook& book, TQZOutput& output, const RAoiroRun& run) {
  output.Status().ClearStatus();
  RAoiroData data;
  // A false from CollectAoiroData means Esc, so nothing is written.
  if (!CollectAoiroData(book, run.denSettings, output.Progress(), data)) return QZRunEscaped(output);
  const QString folder = output.OutputFolder();
  if (folder.isEmpty()) return QZRunFailed(output);
  // Where the writers fill the workbook: folder, or a folder of its own
  // when the workbook becomes an .xlsx.
  const QString sheets = output.SheetFolder(folder);
  if (sheets.isEmpty()) return QZRunFailed(output);
  bool rbErrBrk = false;
  // rsFName starts as the source workbook and is shared with every writer for error texts.
  QString rsFName = sheets + TAOReadWrite::kSrcFName;
  const RQZPeriod& p = run.period;
  const bool book_ = output.WorkbookMode();
  Sheet(output, rbErrBrk, rsFName, [&] { TAOReadWrite::PreRW(output, sheets, rbErrBrk); });
  // Esc is checked before each sheet as well as inside the writers, so a press stops the run at
  // the next sheet at the latest.
  auto sheet = [&](auto&& makeWriter, const QString& name, bool sectioned) {
    if (rbErrBrk) return;
    if (output.EscPressed()) {
      rbErrBrk = true;
      return;
    }
    Sheet(output, rbErrBrk, rsFName, [&] {
      auto writer = makeWriter();
      const QString tpl = QLatin1Char('$') + name + QStringLiteral(".XLS");
      // Sectioned sheets outside workbook mode use ReadNext, with no output file name. All others
      // use ReadWrite from the "$name.XLS" template into "name.XLS".
      if (sectioned && !book_) {
        writer->ReadNext(tpl, name, rbErrBrk, rsFName);
      } else {
        writer->ReadWrite(tpl, name + QStringLiteral(".XLS"), name, rbErrBrk, rsFName);
      }
    });
  };
  sheet([&] { return std::make_unique<TAORW期首期末資産表>(output, sheets, data, p); },
        QStringLiteral("期首期末資産表"), false);
  sheet([&] { return std::make_unique<TAORW月別売上集計表>(output, sheets, data, p); }, MonthlySalesSheetName(), false);
  // The .xlsx draws a chart of that sheet's cells.
  if (!rbErrBrk) output.AddXlsxCharts(sheets + TAOReadWrite::kSrcFName, MonthlySalesCharts(p.msNenDo));
  sheet([&] { return std::make_unique<TAORW収入金額棚卸高内訳>(output, sheets, data, p); },
        QStringLiteral("収入金額棚卸高内訳"), false);
  sheet([&] { return std::make_unique<TAORW経費帳>(output, sheets, data, p); }, QStringLiteral("経費帳"), true);
  sheet([&] { return std::make_unique<TAORW事業主帳>(output, sheets, data, p); }, QStringLiteral("事業主帳"), true);
  // After a break the ledger is not read at all; the empty list is never written, because sheet
  // returns early.
  const std::vector<RKsis> ledger =
      rbErrBrk ? std::vector<RKsis>{} : CopyVwKsisList(book, run.miYear, run.miDecFract, run.msKLSortSeq);
  const RQZSettings& s = output.Settings();
  const RKsPrintRule rule{s.mbPackKLin, s.mbSpcInvLin, s.mbSpcSyoLin};
  sheet([&] { return std::make_unique<TAORW固定資産台帳>(output, sheets, ledger, rule, p); },
        QStringLiteral("固定資産台帳"), false);
  sheet([&] { return std::make_unique<TAORW貸倒引当金計算表>(output, sheets, data, p, book.Accounts()); },
        QStringLiteral("貸倒引当金計算表"), false);
  if (book_) {
    const RRentFigures rent = RentFiguresOf(data, TAORWRentBreakdown::kAccount);
    sheet([&] { return std::make_unique<TAORWRentBreakdown>(output, sheets, rent); }, TAORWRentBreakdown::kSheet,
          false);
    TStatementInfo info;
    QString infoError;
    // A failed statement-info load is shown but does not set rbErrBrk, so the statement pages are
    // still built from info as it stands.
    if (!info.Load(TStatementInfo::PathIn(book.Folders().msDenpyoDir), &infoError)) {
      output.ShowError(QZWriteFailedText(TStatementInfo::PathIn(book.Folders().msDenpyoDir), infoError));
    }
    const RStatementFill fill = rbErrBrk ? RStatementFill{} : BuildStatementFill(data, info);
    sheet([&] { return std::make_unique<TAORWStatementPages>(output, sheets, fill); }, TAORWStatementPages::kSheet,
          false);
  }
  // Esc held with no break is reported as escaped before anything is published.
  if (!rbErrBrk && output.EscPressed()) return QZRunEscaped(output);
  Sheet(output, rbErrBrk, rsFName, [&] { output.PublishWorkbooks(folder); });
  Sheet(output, rbErrBrk, rsFName, [&] { CopyQZExtraFiles(output, folder, data.meType, run.msUserName); });
  // A break that came with Esc held is reported as escaped; any other break is reported as failed.
  if (rbErrBrk) {
    if (output.EscPressed()) return QZRunEscaped(output);
    return QZRunFailed(output);
  }
  output.Progress().End(ersProcessEnd);
  output.Status().ShowStatus(QZDoneStatusText(folder), EStatusStyle::Normal);
  return EQZRunResult::Done;
}
