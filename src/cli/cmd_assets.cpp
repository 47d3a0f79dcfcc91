// tallyo-cli assets: the ledger as the depreciation statement of a year,
// one row per item, and the totals; --missing lists only the items whose
// depreciation of the year is missing.
#include "assets/ks_kinds.h"
#include "assets/ks_list_row.h"
#include "cli/ledger_cli.h"
#include "cli/open_book.h"

namespace {

const char* const kUsage = "assets DIR [--work W] --year Y [--missing]";

QString HeaderLine() {
  QStringList cells;
  // The header cells run from klcBango to klcRemarks, both ends included, and any CR LF inside a
  // heading is removed so that each heading stays one tab-separated cell on the single header
  // line.
  for (int c = klcBango; c <= klcRemarks; ++c) cells << QString(KsisListHeaders()[c]).remove(QStringLiteral("\r\n"));
  return cells.join(QLatin1Char('\t'));
}

QString RowLine(const RKsis& entry) {
  // Takes the same column range from the row text that SetKsisListRow stored in maTmpKL, so each
  // row lines up with HeaderLine; the count is klcRemarks - klcBango + 1 because both ends are
  // included.
  return entry.maTmpKL.mid(klcBango, klcRemarks - klcBango + 1).join(QLatin1Char('\t'));
}

int Assets(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const bool missingOnly = args.TakeFlag(QStringLiteral("--missing"));
  const QString dir = OneDir(args, kUsage);
  const int year = ParseYear(yearText, kUsage);

  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  TDaichoOps ops(book, cli->prompt, kDefaultDecFract);
  // Every item is read and given its row for the year before any selection, because the missing
  // filter, the rows and the totals all read these rows.
  for (auto& k : book.LedgerItems()) {
    ops.EnsureRead(*k);
    SetKsisListRow(*k, year, ops.DecFract());
  }
  std::vector<const RKsis*> shown;
  if (missingOnly) {
    for (const RKsis* k : FindMissingDepreciation(book.LedgerItems(), year)) shown.push_back(k);
  } else {
    for (const auto& k : book.LedgerItems()) {
      // Without --missing, deleted items, empty items and items with no detail lines are left out.
      if (!k->mbDelFlg && !k->mbEmptyFlg && !k->mrKs.mrKMsi.isEmpty()) shown.push_back(k.get());
    }
  }
  PrintOut(HeaderLine());
  for (const RKsis* k : shown) PrintOut(RowLine(*k));
  // The totals cover only the rows shown, so with --missing they add up just the listed items.
  PrintOut(KsisSelectionTotalsText(shown, year));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "the depreciation statement rows and totals", Assets);
