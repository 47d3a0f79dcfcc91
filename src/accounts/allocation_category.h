// Which household account takes the private share of an expense account at
// the year end (家事按分), and of the depreciation the fixed-asset ledger
// books: the account chosen for it in the business-share table when that is
// an account of kind 事業主貸, else a default by the expense: 住居･光熱 for
// rent and utilities, 交通･通信 for travel and communication, else
// 家計その他 (a system account every book has).
#pragma once

#include <QString>

#include "accounts/kamoku_lst.h"
#include "storage/allocation_file.h"

// The default household account of an expense account (current name).
QString DefaultAllocationCategory(const TKamokuLst& accounts, const QString& expense);
// The household account that takes expense's private share (current name).
QString AllocationCategoryOf(const RAllocations& table, const TKamokuLst& accounts, const QString& expense);
// The household accounts one may choose: every account of kind 事業主貸, in
// list order.
QStringList AllocationCategories(const TKamokuLst& accounts);
