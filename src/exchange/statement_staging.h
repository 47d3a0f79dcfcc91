// A statement file shown on the staging rows of web paste: its heading
// row as their heading, its rows oldest first in the fixed roles (取引日 —
// for a card statement the payment date —, 支出, 収入, 残高, 摘要), the
// movements ticked, the other rows shown unticked, and the balance box
// holding the last balance. The columns remember which file column they
// show, so a layout the user rearranged can be remembered.
//
// Threads: user-interface thread (the staging rows are the window's).
#pragma once

#include "exchange/statement_csv.h"
#include "exchange/web_paste.h"

// shown: when given, the statement row each staged row shows.
void StageStatement(const RStatement& statement, TTmpDenLst& lst, QVector<int>* shown = nullptr);
// The layout the staging rows show now, in file columns.
RStatementLayout StagedLayout(const TTmpDenLst& lst, const RStatement& statement);
