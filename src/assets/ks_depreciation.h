// Depreciation of a ledger item under the rules for individuals (calendar
// years): the guarantee amount, the depreciation basis, the months of a
// year, and the automatic writing of one 本年分減価償却費 line per year
// (SetGenkaSyoLin).
//
// Every amount is one exact fraction rounded once by the item's rounding
// mode (ks_round.h). The automatic writing derives its state — whether a
// new-rule 定率法 asset has switched to the revised rate and on which
// revised acquisition amount, whether an old-rule asset has reached its
// lower limit — from the book values at the start of each year, so a run
// that continues lines written by an earlier run gives the same figures as
// one run from the start.
//
// Old-rule assets (acquired before April 2007) keep their annual amount
// after the end of their life until they reach the lower limit; from the
// year after (2008 at the earliest) they have equal years of
// (limit − 1 yen) / 5, cut to the yen, until 1 yen is left.
#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "assets/ks_meisai.h"
#include "core/types.h"
#include "core/ui_interfaces.h"

// The remark of an old-rule line in five-year equal depreciation.
extern const QString kKintoSyokyaku;  // "均等償却"
// The message when every year already has its line.
extern const QString kNothingToWrite;  // "自動書込みする項目は有りませんでした。"

// cost × guarantee rate, to four decimals, for a new-rule 定率法 asset
// whose table has a guarantee rate; empty otherwise.
std::optional<Money> GetHosyoGaku(int method, int life, TDateTime acquired, std::optional<Money> cost);
// cost × (100 − residual) / 100 for an old-rule 定額法 asset, the cost
// itself for every other; empty without a cost.
std::optional<Money> GetSyokyakuKisoGaku(int method, int residual, TDateTime acquired, std::optional<Money> cost);
// Months of depreciation in year y of an asset acquired in month m of year
// a with life l (the end month is always 12): 13 − m in the first year, 12
// in the years between, m − 1 in year a + l (the months up to the end of
// the life), 0 after.
int GetSyokyakuKikan(int a, int m, int l, int endMonth, int y);

// The purchase amount asked for when the item has no purchase line:
// "quantity*unit price" or an amount; empty when cancelled.
using PurchaseAmountAsk = std::function<std::optional<QString>()>;

struct RGenkaSyoResult {
  bool mbCancelled = false;
  QVector<int> writtenRows;  // rows of the lines written, in year order
};

// Writes the missing depreciation lines of the years from the acquisition
// year to lastYear. Nothing written: the message kNothingToWrite through
// prompt (unless cancelled).
RGenkaSyoResult SetGenkaSyoLin(TKSMeisaiGrid& grid, int lastYear, IPrompt& prompt,
                               const PurchaseAmountAsk& askPurchase = {});

// The bottom-most 新規購入 or 異動 line; -1 when none.
int FindKounyuuLin(const TKSMeisaiGrid& grid);
// The purchase amounts of the 新規購入 lines from the top to row.
Money SumKounyuuKingaku(const TKSMeisaiGrid& grid, int row);
