// What a statement's balances are checked against in the book: the
// account's balance at the end of the statement's last day (the current
// balance less the vouchers dated later), and whether the book holds the
// months before the statement (an opening balance, or a voucher of the
// account dated before its first day). When it does not, the statement's
// own opening balance stands in for them.
//
// Threads: user-interface thread; reads (and may read in) the book's vouchers.
#pragma once

#include <QString>

#include "core/types.h"

class TBook;
struct RStatement;

struct RStatementBase {
  Money myBookBalance = 0;  // the account in the book at the end of the last day
  bool mbBookHoldsEarlier = false;
  Money myBase = 0;            // what the staged rows are added to (see above)
  bool mbHasBalances = false;  // the statement prints balances at all
};
RStatementBase StatementBalanceBase(TBook& book, const QString& account, const RStatement& statement);
