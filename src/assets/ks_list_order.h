// The order the ledger list shows its entries in (KLSORT_SEQ): the entries
// whose file names the saved sequence holds come first, in its order; the
// others follow in the order they were loaded or made (miSortSeq), and
// empty entries without a file go last. The linkage workbook's 固定資産台帳
// prints in the same order. QtCore only.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/types.h"

// The file names of a KLSORT_SEQ setting, and the setting of a list of
// file names ("|" separates them: file names never hold one).
QStringList KsSortSeqNames(const QString& setting);
QString KsSortSeqSetting(const QStringList& names);

// Sorts entries into the list's order for the saved sequence seq.
void SortKsisInListOrder(std::vector<RKsis*>& entries, const QStringList& seq);
