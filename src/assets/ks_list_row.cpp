/*
 * Builds the statement row of one ledger entry for a chosen year and derives its completed and
 * sold flags. SetKsisListRow wraps the item's lines in a TKSMeisaiGrid and picks the purchase,
 * ordinary and extra lines. It then fills the item columns, the year's columns and the balance. It
 * sets the flags before the remarks are chosen. The finished row goes into entry.maTmpKL.
 * KsisSelectionTotalsText and FindMissingDepreciation read that row and those flags, so
 * SetKsisListRow must have run for the same year first. ChkKLGenkaSyokyaku turns the missing items
 * into the list selection.
 */
#include "assets/ks_list_row.h"

#include "assets/ks_depreciation.h"
#include "assets/ks_kinds.h"
#include "assets/ks_list.h"
#include "assets/ks_meisai.h"
#include "assets/ks_rates.h"
#include "assets/ks_round.h"
#include "core/dates.h"
#include "core/numbers.h"

// Remarks text of an entry whose mbKanFlg is set; it takes priority over everything else in the
// remarks column.
const QString kKanryoShisan = QStringLiteral("償却完了資産");
// Remarks text of an entry whose mbBaiFlg is set and whose mbKanFlg is not.
const QString kBaikyakuShisan = QStringLiteral("売却、損失資産");

namespace {

// Put in front of a 少額 item's remarks only in the year its last line brings the amount to 0.
const QString kSyogakuNote = QStringLiteral("措法28の2 ");
// Shown in the basis column of a 少額 item instead of an amount.
const QString kDetailsKeptApart = QStringLiteral("(明細は別途保管)");

QString Amount(Money value) { return FormatMoneyGrid(value); }
// With no value the cell stays blank rather than showing 0.
QString Amount(const std::optional<Money>& value) { return value ? FormatMoneyGrid(*value) : QString(); }

// The lines of the item that the row reads.
struct RRowLines {
  // Each index stays -1 when no line matches; SetKsisListRow turns -1 into a null pointer.
  int purchase = -1;  // the last 新規購入 line
  int ordinary = -1;  // the last 本年分減価償却費 line of the year
  int extra = -1;     // the first 割増償却費 line of the year
};

// One pass, top down. Purchases are taken from any year and the later one wins. Ordinary lines are
// limited to the year and the later one wins. Extra lines are limited to the year and the first
// one wins. Example: purchase(0), ordinary 2023(1), ordinary 2024(2), extra 2024(3), extra 2024(4)
// gives purchase 0, ordinary 2, extra 3 for 2024.
RRowLines FindRowLines(const TKSMeisaiGrid& grid, int year) {
  RRowLines l;
  for (int r = 0; r < grid.RowCount(); ++r) {
    const EKTKnd kind = grid.Kind(r);
    // A line without a date has year 0, so it never matches a real year.
    const bool inYear = KSLineYear(grid.Line(r)) == year;
    if (kind == EKTKounyuu) l.purchase = r;
    if (kind == EKTSyokyaku && inYear) l.ordinary = r;
    if (kind == EKTWarimashi && inYear && l.extra < 0) l.extra = r;
  }
  return l;
}

// The months the year's line depreciates: a declining-balance asset and an
// old-rule straight-line one go on with whole years after the first.
int DepreciatedMonths(const RKoteiShisan& item, int method, int year) {
  const QDate acquired = DecodeDate(item.mtSyutokuBi);
  if (!acquired.isValid()) return 0;
  const int a = acquired.year();
  const int m = acquired.month();
  const bool wholeYears = method == ESHTeiritsu || (method == ESHTeigaku && IsOldRuleAsset(item.mtSyutokuBi));
  if (wholeYears && year > a) return 12;
  return GetSyokyakuKikan(a, m, item.miTaiyoNensu, 12, year);
}

// Both flags are cleared first, so an item with no lines has neither flag.
void SetFlags(RKsis& entry, int method, int year) {
  entry.mbKanFlg = entry.mbBaiFlg = false;
  const auto& lines = entry.mrKs.mrKMsi;
  if (lines.isEmpty()) return;
  const RKMeisai& last = lines.last();
  const int lastYear = KSLineYear(last);
  const Money lastValue = KSMoney(last.msyGenKingaku);
  // Completed means the last line lies in an earlier year and leaves exactly one yen (kOneYen);
  // this can be overwritten just below for 一括 and 少額 items.
  entry.mbKanFlg = lastYear < year && lastValue == kOneYen;
  if (method == ESHIkkatsu || method == ESHSyogaku) {
    // These go down to 0: written off by their depreciation they are
    // complete, gone by any other line they were sold or lost.
    if (lastValue != 0 || lastYear >= year) return;
    // The kind of the last line decides: a depreciation line means the item was written off, any
    // other line means it was sold or lost.
    const EKTKnd kind = FindKTKndInStr(last.msTekiyo);
    const bool writtenOff = kind == EKTSyokyaku || kind == EKTWarimashi;
    entry.mbKanFlg = writtenOff;
    entry.mbBaiFlg = !writtenOff;
    return;
  }
  bool otherOrdinary = false;
  // r + 1 leaves out the last line itself, so only earlier lines of the year are looked at.
  for (int r = 0; r + 1 < lines.size(); ++r) {
    if (FindKTKndInStr(lines[r].msTekiyo) == EKTSyokyaku && KSLineYear(lines[r]) == year) otherOrdinary = true;
  }
  // Sold means the last line is at 0 and dated in or before the year. A last line in the year
  // itself is not enough when an earlier ordinary line of that year exists. Example: ordinary 2024
  // then a 2024 line at 0 is not sold for 2024, but it is for 2025.
  entry.mbBaiFlg = year >= lastYear && lastValue == 0 && !(lastYear == year && otherOrdinary);
}

// Straight-line and declining-balance methods get "旧" in front for old-rule assets. 一括 and 少額 use
// their kind name. Any other method shows the stored method text unchanged.
QString MethodText(const RKoteiShisan& item, int method) {
  if (method == ESHTeigaku || method == ESHTeiritsu) {
    const QString base = method == ESHTeigaku ? QStringLiteral("定額") : QStringLiteral("定率");
    return IsOldRuleAsset(item.mtSyutokuBi) ? QStringLiteral("旧") + base : base;
  }
  return method == ESHIkkatsu || method == ESHSyogaku ? SHKndToStr(method) : item.msSyokayuHouhou;
}

}  // namespace

const QStringList& KsisListHeaders() {
  // Built once; one entry per list column, with column 0 empty for the row header.
  static const QStringList headers{
      QString(),
      QStringLiteral("状態"),
      QStringLiteral("番\r\n号"),
      QStringLiteral("減価償却資産\r\nの名称等\r\n(繰延資産を含む)"),
      QStringLiteral("面積\r\n又は\r\n数量"),
      QStringLiteral("取得\r\n(成熟)\r\n年月"),
      QStringLiteral("[イ]\r\n取得価格"),
      QStringLiteral("\r\n(償却保証額)"),
      QStringLiteral("[ロ]\r\n償却の基礎\r\nになる金額"),
      QStringLiteral("償却\r\n方法"),
      QStringLiteral("耐用\r\n年数"),
      QStringLiteral("[ハ]\r\n償却率又は\r\n改訂償却率"),
      QStringLiteral("[ニ]\r\n本年中\r\nの償却\r\n期間"),
      QStringLiteral("[ホ]\r\n本年分の\r\n普通償却費\r\n([ロ]x[ハ]x[ニ])"),
      QStringLiteral("[ヘ]\r\n割増(特別)\r\n償却費"),
      QStringLiteral("[ト]\r\n本年分の\r\n償却費合計\r\n([ホ]+[ヘ])"),
      QStringLiteral("[チ]\r\n事業専\r\n用割合"),
      QStringLiteral("[リ]\r\n本年分の必要\r\n経費参入額\r\n([ト]x[チ])"),
      QStringLiteral("[ヌ]\r\n未償却残高\r\n(期末残高)"),
      QStringLiteral("(K)摘要"),
  };
  return headers;
}

const QStringList& KsisListOneLineHeaders() {
  // Built once; it starts at the name column and adds two ratio headers the list row does not
  // have.
  static const QStringList headers{
      QStringLiteral("減価償却資産の名称等(繰延資産を含む)"),
      QStringLiteral("面積又は数量"),
      QStringLiteral("取得(成熟)年月"),
      QStringLiteral("[イ]取得価格(償却保証額)"),
      QStringLiteral("[ロ]償却の基礎になる金額"),
      QStringLiteral("償却方法"),
      QStringLiteral("耐用年数"),
      QStringLiteral("[ハ]償却率又は改訂償却率"),
      QStringLiteral("[ニ]本年中の償却期間"),
      QStringLiteral("[ホ]本年分の普通償却費([ロ]×[ハ]×[ニ])"),
      QStringLiteral("[ヘ]割増(特別)償却費"),
      QStringLiteral("[ト]本年分の償却費合計([ホ]＋[ヘ])"),
      QStringLiteral("[チ]事業専用割合"),
      QStringLiteral("[リ]本年分の必要経費参入額([ト]×[チ])"),
      QStringLiteral("[ヌ]未償却残高(期末残高)"),
      QStringLiteral("摘要"),
      QStringLiteral("残存割合"),
      QStringLiteral("償却可能限度額割合"),
  };
  return headers;
}

QStringList EmptyKsisListRow() {
  QStringList row;
  // KLC_COUNT blank cells, so every klc index can be assigned directly.
  for (int c = 0; c < KLC_COUNT; ++c) row << QString();
  return row;
}

namespace {

// Columns 3 to 10: what the item is and what it cost.
void FillItemColumns(const TKSMeisaiGrid& grid, int method, int purchase, QStringList& row) {
  const RKoteiShisan& item = grid.Item();
  std::optional<Money> cost;
  row[klcName] = item.msShisanMei;
  // A 少額 item can have several purchases, so its cost is their sum rather than one line's amount.
  if (method == ESHSyogaku) {
    // Every purchase counts; the quantity only when all purchases agree.
    Money sum = 0;
    bool first = true;
    for (int r = 0; r < grid.RowCount(); ++r) {
      if (grid.Kind(r) != EKTKounyuu) continue;
      const QString quantity = grid.Line(r).msySytSuryo;
      // Once quantities differ the cell becomes a single blank and stays so. Example: "1", "1",
      // "2" gives " ".
      if (first)
        row[klcQuantity] = quantity;
      else if (quantity != row[klcQuantity])
        row[klcQuantity] = QStringLiteral(" ");
      first = false;
      sum += KSMoney(grid.Line(r).msySytKingaku);
    }
    cost = sum;
  } else if (purchase >= 0) {
    row[klcQuantity] = grid.Line(purchase).msySytSuryo;
    // A blank amount cell leaves cost empty, and the guarantee and basis helpers then get no
    // value.
    if (IsFilledCell(grid.Line(purchase).msySytKingaku)) cost = KSMoney(grid.Line(purchase).msySytKingaku);
  }
  row[klcAcquired] = DateToStrYMD(item.mtSyutokuBi);
  row[klcCost] = Amount(cost);
  if (method == ESHTeigaku || method == ESHTeiritsu) {
    row[klcGuarantee] = Amount(GetHosyoGaku(method, item.miTaiyoNensu, item.mtSyutokuBi, cost));
  }
  // For 一括 the basis is the cost text itself.
  if (method == ESHIkkatsu)
    row[klcBasis] = row[klcCost];
  else if (method == ESHSyogaku)
    row[klcBasis] = kDetailsKeptApart;
  else
    row[klcBasis] = Amount(GetSyokyakuKisoGaku(method, item.miZanzonWariai, item.mtSyutokuBi, cost));
  row[klcMethod] = MethodText(item, method);
  row[klcLife] = QString::number(item.miTaiyoNensu);
}

// Columns 11 to 17: the year's depreciation and extra depreciation.
void FillYearColumns(const RKoteiShisan& item, int method, int year, const RKMeisai* ordinary, const RKMeisai* extra,
                     int decFract, QStringList& row) {
  // Rate and months appear only with an ordinary line of the year.
  if (ordinary) {
    row[klcRate] = ordinary->msdSyoRitsuOrKai;
    row[klcMonths] = QString::number(DepreciatedMonths(item, method, year));
    if (IsFilledCell(ordinary->msySyokyakuGaku)) row[klcOrdinary] = Amount(KSMoney(ordinary->msySyokyakuGaku));
  }
  if (extra && IsFilledCell(extra->msySyokyakuGaku)) row[klcExtra] = Amount(KSMoney(extra->msySyokyakuGaku));
  // With neither amount filled, total, share and expense stay blank instead of showing 0.
  if (row[klcOrdinary].isEmpty() && row[klcExtra].isEmpty()) return;
  // A blank amount cell reads as 0 here.
  const Money ordinaryAmount = ordinary ? KSMoney(ordinary->msySyokyakuGaku) : 0;
  const Money extraAmount = extra ? KSMoney(extra->msySyokyakuGaku) : 0;
  row[klcTotal] = Amount(ordinaryAmount + extraAmount);
  // The share comes from the ordinary line, or is 100 without one.
  const QString share = ordinary && IsFilledCell(ordinary->msiBkoSenWariai) ? ordinary->msiBkoSenWariai.trimmed()
                                                                            : QString::number(kFullShare);
  row[klcShare] = share;
  const Money ordinaryExpense = ordinary ? KSMoney(ordinary->msyBkoHitsuyoGaku) : 0;
  // The extra amount's expense is worked out here from the share rather than read from the extra
  // line. Example: extra 30,000 at share 60 gives 18,000, rounded by decFract.
  const Money extraExpense = RoundByDecFract(Scaled(extraAmount, LenientStrToInt(share), kFullShare), decFract);
  row[klcExpense] = Amount(ordinaryExpense + extraExpense);
}

// Apart from the flag texts, the remarks are the その他 cells of the ordinary and then the extra
// line, each followed by a space.
QString Remarks(const RKsis& entry, const RKMeisai* ordinary, const RKMeisai* extra) {
  if (entry.mbKanFlg) return kKanryoShisan;
  if (entry.mbBaiFlg) return kBaikyakuShisan;
  QString remarks;
  for (const RKMeisai* m : {ordinary, extra}) {
    if (m && IsFilledCell(m->msBkoSonota)) remarks += m->msBkoSonota + QLatin1Char(' ');
  }
  return remarks;
}

}  // namespace

// The number column is always filled. An empty entry, or one without lines, keeps a row holding
// only that number.
void SetKsisListRow(RKsis& entry, int year, int decFract) {
  QStringList row = EmptyKsisListRow();
  RKoteiShisan& item = entry.mrKs;
  row[klcBango] = item.msBango;
  // Cleared here so the early return leaves no stale flag from an earlier year.
  entry.mbKanFlg = entry.mbBaiFlg = false;
  if (entry.mbEmptyFlg || item.mrKMsi.isEmpty()) {
    entry.maTmpKL = row;
    return;
  }
  TKSMeisaiGrid grid(item, decFract);
  const int method = grid.Method();
  const RRowLines l = FindRowLines(grid, year);
  const RKMeisai* ordinary = l.ordinary >= 0 ? &grid.Line(l.ordinary) : nullptr;
  const RKMeisai* extra = l.extra >= 0 ? &grid.Line(l.extra) : nullptr;
  FillItemColumns(grid, method, l.purchase, row);
  FillYearColumns(item, method, year, ordinary, extra, decFract, row);
  row[klcBalance] = Amount(GetKSNendoMatsuGenKin(entry, year, false));
  // Must run before Remarks, which reads the flags it sets.
  SetFlags(entry, method, year);
  QString remarks = Remarks(entry, ordinary, extra);
  if (method == ESHSyogaku) {
    // Expensed at once: no life, months or book value to show; the year's
    // amount stays in [ホ], [ト] and [リ] so that every total of the list
    // counts the same rows.
    for (const int c : {klcLife, klcMonths, klcBalance}) row[c].clear();
    const RKMeisai& last = item.mrKMsi.last();
    // The note marks only the year the last line brings a 少額 item to 0.
    if (KSLineYear(last) == year && KSMoney(last.msyGenKingaku) == 0) remarks = kSyogakuNote + remarks;
  }
  row[klcRemarks] = remarks;
  entry.maTmpKL = row;
}

// Sums the row texts read back leniently, so blank cells add 0. Entries that do not count, or
// whose row was never filled, are skipped. The last amount comes from GetKSNendoMatsuGenKin with
// true, not from the row.
QString KsisSelectionTotalsText(const std::vector<const RKsis*>& entries, int year) {
  Money total = 0, expense = 0, balance = 0, before = 0;
  for (const RKsis* e : entries) {
    if (!IsLiveDaicho(*e) || e->maTmpKL.size() < KLC_COUNT) continue;
    total += LenientStrToCurr(e->maTmpKL[klcTotal]);
    expense += LenientStrToCurr(e->maTmpKL[klcExpense]);
    balance += LenientStrToCurr(e->maTmpKL[klcBalance]);
    before += GetKSNendoMatsuGenKin(*e, year, true);
  }
  return QStringLiteral(" 償却費合計:") + FormatMoneyInt(total) + QStringLiteral("  必要経費参入額:") +
         FormatMoneyInt(expense) + QStringLiteral("  未償却残高:") + FormatMoneyInt(balance) +
         QStringLiteral("  年度より前の最末行現在金額:") + FormatMoneyInt(before);
}

std::vector<RKsis*> FindMissingDepreciation(const std::vector<std::unique_ptr<RKsis>>& list, int year) {
  std::vector<RKsis*> missing;
  for (const auto& k : list) {
    // Relies on the flags SetKsisListRow left for this year.
    if (!IsLiveDaicho(*k) || k->mbBaiFlg || k->mbKanFlg) continue;
    if (GetKSNendoMatsuGenKin(*k, year, false) <= 0) continue;
    bool has = false;
    for (const RKMeisai& m : k->mrKs.mrKMsi) {
      const EKTKnd kind = FindKTKndInStr(m.msTekiyo);
      // The kind is read from the line's 摘要 text; one matching line of the year is enough.
      if ((kind == EKTSyokyaku || kind == EKTWarimashi) && KSLineYear(m) == year) has = true;
    }
    if (!has) missing.push_back(k.get());
  }
  return missing;
}

bool ChkKLGenkaSyokyaku(const std::vector<std::unique_ptr<RKsis>>& list, int year) {
  const std::vector<RKsis*> missing = FindMissingDepreciation(list, year);
  if (missing.empty()) return true;
  // Only when something is missing is the old selection replaced; otherwise it is left as it was.
  for (const auto& k : list) k->mbSelItem = false;
  for (RKsis* k : missing) k->mbSelItem = true;
  return false;
}
