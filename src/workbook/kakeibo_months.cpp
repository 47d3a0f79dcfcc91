/*
 * Walks the layout's money-holder records and then its counterpart records, carrying each row's
 * month down from the last row that shows one. It then sums, per month, the holders' receipts that
 * are not transfers and the outgoings of rows that map to a category column.
 */
#include "workbook/kakeibo_months.h"

namespace {

const QString kOpeningSummary = QStringLiteral("前期繰越");

}  // namespace

void ForEachKakeiboPosting(const TKakeiboLayout& layout,
                           const std::function<void(const RHChoRec& row, int month, bool holder)>& f) {
  auto record = [&f](const RHChoKamokuInfRec& r, bool holder) {
    int month = 0;
    for (const RHChoRec& row : r.mcHCho) {
      if (!row.Tsuki.isEmpty()) month = row.Tsuki.toInt();
      // A skipped row still sets the month, because the month is read above before this check.
      if (row.LineStat != gslNormal || row.Tekiyo == kOpeningSummary) continue;
      if (month >= 1 && month <= kMonths) f(row, month, holder);
    }
  };
  for (const auto& r : layout.Holders()) record(*r, true);
  for (const auto& r : layout.Counterparts()) record(*r, false);
}

RKakeiboMonths KakeiboMonthsOf(const TKakeiboLayout& layout) {
  RKakeiboMonths out;
  const QStringList& columns = layout.Categories();
  ForEachKakeiboPosting(layout, [&](const RHChoRec& row, int month, bool holder) {
    if (holder && !row.transfer) out.income[month - 1] += row.amount[hccIn];
    if (KakeiboColumnOf(columns, row) >= 0) out.spending[month - 1] += row.amount[hccOut];
  });
  return out;
}
