// The statement row of a ledger item for a chosen year (the columns [イ] to
// [ヌ] of the blue-return depreciation statement), its headers, the derived
// sold/completed flags, the selection totals and the missing-depreciation
// check.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/ks_list_columns.h"
#include "core/types.h"

extern const QString kKanryoShisan;    // "償却完了資産"
extern const QString kBaikyakuShisan;  // "売却、損失資産"

// The list headers of columns 0 to 19 (line breaks as "\r\n").
const QStringList& KsisListHeaders();
// The one-line headers of the clipboard columns.
const QStringList& KsisListOneLineHeaders();
QStringList EmptyKsisListRow();

// Fills entry.maTmpKL and the flags mbKanFlg / mbBaiFlg for year. A
// 少額減価償却資産 item shows its amount in the year it is expensed (no life,
// months or book value) and is 償却完了資産 afterwards; 一括償却資産 and
// 少額減価償却資産 items are 売却、損失資産 only when a line other than their
// depreciation took them to 0.
void SetKsisListRow(RKsis& entry, int year, int decFract);

// Sums over the entries that count (not deleted, empty or invalid):
// " 償却費合計:…  必要経費参入額:…  未償却残高:…  年度より前の最末行現在金額:…",
// amounts "#,##0". The rows must have been filled for year.
QString KsisSelectionTotalsText(const std::vector<const RKsis*>& entries, int year);

// The items missing their depreciation of year: counting, not sold or
// completed, with a book value above 0 at the end of year and no
// 本年分減価償却費 or 割増償却費 line dated in year. The rows must have been
// filled for year.
std::vector<RKsis*> FindMissingDepreciation(const std::vector<std::unique_ptr<RKsis>>& list, int year);
// The check itself: the selection becomes exactly the missing items; true
// when nothing is missing.
bool ChkKLGenkaSyokyaku(const std::vector<std::unique_ptr<RKsis>>& list, int year);
