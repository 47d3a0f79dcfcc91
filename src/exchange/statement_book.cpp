/*
 * Works out the book-side balance a statement is compared with: the account's current balance less
 * every live voucher line of the account dated after the statement's last movement. It also notes
 * whether the book already covers the time before the statement, and adds the statement's opening
 * balance to the base only when it does not.
 */
#include "exchange/statement_book.h"

#include "accounts/kamoku_lst.h"
#include "balances/balance_lists.h"
#include "book/book.h"
#include "core/dates.h"
#include "exchange/statement_csv.h"

RStatementBase StatementBalanceBase(TBook& book, const QString& account, const RStatement& statement) {
  RStatementBase base;
  Money opening = 0;
  base.mbHasBalances = StatementOpeningBalance(statement, opening);
  const TKamokuLst& accounts = book.Accounts();
  const QString name = accounts.SLS(account);
  const int row = book.Balances().ScanZandakaLst(account);
  Money current = 0;
  if (row >= 0) {
    const RZandaka& z = book.Balances().List(0)[row].mrZ;
    current = z.myGenZan;
    base.mbBookHoldsEarlier = z.myKisyuZan != 0;
  }
  // A debit raises an asset's balance and lowers the others'.
  const int sign = BalanceClassOf(accounts.GetKKind(name)) == EBalanceClass::Asset ? 1 : -1;
  const TDateTime first = DateOf(FirstMovementDate(statement));
  const TDateTime last = DateOf(LastMovementDate(statement));
  Money later = 0;
  for (auto& e : book.Vouchers()) {
    // New input rows, deleted and invalidated vouchers are skipped.
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->mbInvFlg) continue;
    book.EnsureRead(*e);
    const TDateTime day = DateOf(e->mrDp.mtToriBi);
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      Money effect = 0;
      if (accounts.SLS(m.mrK.Debit().msSKamoku) == name) effect += m.mrK.Debit().myKingaku;
      if (accounts.SLS(m.mrK.Credit().msSKamoku) == name) effect -= m.mrK.Credit().myKingaku;
      if (effect == 0) continue;
      if (day < first) base.mbBookHoldsEarlier = true;
      if (day > last) later += sign * effect;
    }
  }
  // Example: current 10000 and a later debit of 3000 to an asset (sign 1) make later 3000, so the
  // balance at the last day is 7000.
  base.myBookBalance = current - later;
  base.myBase = base.myBookBalance + (base.mbBookHoldsEarlier ? 0 : opening);
  return base;
}
