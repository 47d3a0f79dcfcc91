/*
 * Builds the opening-balance view of the book and enters opening vouchers generated from an
 * opening-balance table. KisyuZanSyoriEnter requires the new-input row and a second balance user.
 * It has MakeKisyuZanDenpyo produce the vouchers and enters them one by one through TDenpyoOps. It
 * then leaves provisional mode and recalculates the balances.
 */
#include "vouchers/kisyu_zan.h"

#include "core/tallyo_error.h"
#include "storage/den_file.h"

QStringList KisyuZanBalanceLines(const TBook& book) {
  QStringList lines;
  const bool provisional = book.KariJimeMode();
  for (const RZandakaAl& row : book.Balances().List(0)) {
    RZandaka z = provisional ? row.mrKariZ : row.mrZ;
    // The account name always comes from the ordinary row, whichever copy supplies the amounts.
    z.msSKamoku = row.mrZ.msSKamoku;
    lines << BalanceLineOf(z);
  }
  return lines;
}

int KisyuZanSyoriEnter(TDenpyoOps& ops, const RKisyuZanInput& input, IPrompt& prompt) {
  TBook& book = ops.Book();
  const auto& list = book.Vouchers();
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("036"));
  }
  if (book.Balances().UserCount() < 2) throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("0361"));
  const QVector<RDenpyo> vouchers = MakeKisyuZanDenpyo(input, book.Balances(), book.Accounts(), prompt);
  int entered = 0;
  for (const RDenpyo& v : vouchers) {
    TDenID id = -1;
    // A voucher that EntDenpyo refuses is skipped and not counted.
    if (ops.EntDenpyo(id, DenpyoToText(v), {})) ++entered;
  }
  if (book.KariJimeMode()) book.SetKariJimeMode(false);
  book.RecalcGenZanExecute();
  return entered;
}

std::function<QString()> KisyuZanSaveCheck(TBook& book) {
  // The closure keeps a reference to book, so the book must outlive it.
  return [&book] { return KisyuZanMismatchText(book.Balances(), book.Accounts()); };
}
