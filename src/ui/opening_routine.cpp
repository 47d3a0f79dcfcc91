// The opening-balance routines around the window.
#include "core/tallyo_error.h"
#include "ui/opening_window.h"
#include "vouchers/kisyu_zan.h"

// Each grid row, hidden per-user rows included, is parsed back in row order, and only its account
// and opening amount are kept.
RKisyuZanInput KisyuZanInputOf(const TfrmKisyuZan& w, bool init) {
  RKisyuZanInput in;
  in.mbInit = init;
  in.mtToriKaishiBi = w.ToriKaishiBi();
  in.msNyuuryokuSya = w.NyuuryokuSya();
  in.mbZenkiKurikoshi = w.ZenkiKurikoshi();
  for (int i = 0; i < w.LstCnt(); ++i) {
    RZandaka z;
    ParseBalanceLine(w.Lst(i), z);
    in.msAccounts << z.msSKamoku;
    in.myAmounts << z.myKisyuZan;
  }
  return in;
}

bool KisyuZanSyoriInit(TfrmKisyuZan& w, TDenpyoOps& ops, IPrompt& prompt) {
  TBook& book = ops.Book();
  const auto& list = book.Vouchers();
  // The book's last voucher must be the new-entry line; an empty book or any other last voucher
  // raises an error.
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("036"));
  }
  // Fewer than two balance lists raises the second error.
  if (book.Balances().UserCount() < 2) throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("0361"));
  w.SetMode(kzmInit);
  w.ClearLst();
  w.SetNyuuryokuSya(book.InputUserName());
  const QStringList lines = KisyuZanBalanceLines(book);
  for (int i = 0; i < lines.size(); ++i) w.SetLst(i, lines[i]);
  if (w.exec() != QDialog::Accepted) return false;
  KisyuZanSyoriEnter(ops, KisyuZanInputOf(w, true), prompt);
  return true;
}

void DspKisyuZan(TfrmKisyuZan& w, const TBalanceLists& balances, bool kariJime) {
  w.SetMode(kzmDsp);
  w.ClearLst();
  w.SetKariJime(kariJime);
  int k = 0;
  const QVector<RZandakaAl>& whole = balances.List(0);
  for (int r = 0; r < whole.size(); ++r) {
    for (int u = 0; u < balances.UserCount(); ++u) {
      RZandaka z = kariJime ? balances.List(u)[r].mrKariZ : balances.List(u)[r].mrZ;
      z.msSKamoku = whole[r].mrZ.msSKamoku + (u == 0 ? QString() : QStringLiteral(":") + balances.Users()[u]);
      w.SetLst(k++, BalanceLineOf(z));
    }
  }
}
