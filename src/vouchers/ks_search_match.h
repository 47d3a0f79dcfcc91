// The search of the fixed-asset ledger (固定資産台帳の検索): its targets and
// the matching of a ledger entry against the condition rows, joined by AND.
// The targets are the columns of the ledger list for the year shown, plus
// the item's account and location; "(全て)" covers every text of the item
// (the list row, account, location and the kind texts and remarks of its
// detail lines), "(一覧)" only what the list row shows. Matching reads the
// entry's list row (RKsis::maTmpKL, filled for the year shown) and its item
// record; no file is read.
//
// Single-threaded; the condition objects belong to the rows that hold them.
#pragma once

#include <QStringList>
#include <QVector>

#include "core/ks_list_columns.h"
#include "core/types.h"
#include "vouchers/search_match.h"

// The ledger's search-only target codes after the list's column codes.
enum EKLSchTarget : int {
  kstList = 20,    // (一覧): the columns of the list row
  kstKamoku = 21,  // 科目
  kstSyozai = 22,  // 所在
};

// The target of a code; listHeaders are the list's column headers (line
// breaks are dropped for the caption). The blank target for an unknown code.
RTarget KLSchTarget(int id, const QStringList& listHeaders);
// The targets in dialog order, the blank one excluded: "(全て)", "(一覧)",
// the name, the account, then the list's columns from 番号 on, then 所在.
QVector<RTarget> KLSchTargets(const QStringList& listHeaders);

// Does the entry meet every row? place (when given) gets where the last
// holding row matched: the list column (the name column for the account,
// the location and the detail lines) and, for a detail line, its index.
bool MatchKLSchInf(const TSchInfSet& set, const RKsis& e, RFoundPlace* place = nullptr);
