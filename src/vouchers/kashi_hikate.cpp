/*
 * Plans and creates the year-end bad-debt allowance vouchers: a reversal of the allowance
 * account's balance, and a new allowance computed from receivable balances. PlanKasHikate first
 * counts this year's existing allowance vouchers with FindAllowance, then builds only the missing
 * ones with AllowanceVoucher. KasHikateKeijyoExecute turns the plan into real vouchers through
 * TDenpyoOps, and KasHikatePreCheck uses the same plan to warn before other commands run. Balances
 * come from the provisional copy while the book is in provisional-closing mode, so a plan follows
 * the mode in force at the time of the call.
 */
#include "vouchers/kashi_hikate.h"

#include "accounts/kamoku_kinds.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "storage/den_file.h"

namespace {

const QString kUnit = QStringLiteral("frmMain");
const QString kHikate = QStringLiteral("貸倒引当金");
const QString kKuriire = QStringLiteral("貸倒引当金繰入");
const QString kKurimodoshi = QStringLiteral("貸倒引当金繰戻");
constexpr EKKind kReceivableKinds[] = {ekk売掛金, ekk受取手形, ekk未収金, ekk貸付金};
constexpr Money kPercent = 100;

// The side an allowance account stands on in its own voucher: 繰入 is
// debited, 繰戻 credited.
ESide AllowanceSide(const QString& account) {
  if (account == kKuriire) return ESide::Debit;
  if (account == kKurimodoshi) return ESide::Credit;
  // Only the 繰入 and 繰戻 account names are accepted; any other name raises error 047.
  throw ETallyoError(kUnit, QStringLiteral("047"));
}

Money Balance(const TBook& book, const RZandakaAl& row) {
  return book.KariJimeMode() ? row.mrKariZ.myGenZan : row.mrZ.myGenZan;
}

Money AccountBalance(const TBook& book, const QString& name, Money* opening = nullptr) {
  const int row = book.Balances().ScanZandakaLst(name);
  // An account missing from user 0's list counts as a zero balance and leaves *opening unchanged.
  if (row < 0) return 0;
  const RZandakaAl& z = book.Balances().List(0)[row];
  if (opening) *opening = book.KariJimeMode() ? z.mrKariZ.myKisyuZan : z.mrZ.myKisyuZan;
  return Balance(book, z);
}

struct RFound {
  int count = 0;  // vouchers minus their red vouchers
  Money amount = 0;
};

// The allowance vouchers of the year with account on their one line.
RFound FindAllowance(TBook& book, int bookYear, const QString& account) {
  RFound f;
  const ESide natural = AllowanceSide(account);
  // The book setting decides the form of red vouchers. With adgtマイナス値 they keep the sides and
  // carry negative amounts; otherwise they have swapped sides and positive amounts.
  const bool negate = book.Settings().meAkaDenGenType == adgtマイナス値;
  for (auto& e : book.Vouchers()) {
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->mbInvFlg) continue;
    // Every counting voucher is loaded before its header and lines are examined, not only the
    // allowance ones.
    book.EnsureRead(*e);
    const RDenpyo& v = e->mrDp;
    if (v.meDenSyu != eds振期末 || v.mrMsi.size() != 1 || DecodeDate(v.mtToriBi).year() != bookYear) continue;
    const RDMeisai& m = v.mrMsi.first();
    const bool hikate = m.mrK.Debit().msSKamoku == kHikate || m.mrK.Credit().msSKamoku == kHikate;
    if (!hikate) continue;
    for (ESide side : kBothSides) {
      if (m.mrK[side].msSKamoku != account) continue;
      // Example with swapped-side red vouchers for 繰入, which is naturally a debit. An original
      // with 500 on the debit side adds count 1 and amount 500. Its red voucher has 繰入 on the
      // credit side, so it takes count back to 0 and subtracts 500. With negative amounts, the
      // sign decides and the amount is added as it stands.
      const bool reversal = negate ? m.mrK[side].myKingaku < 0 : side != natural;
      f.count += reversal ? -1 : 1;
      f.amount += reversal && !negate ? -m.mrK[side].myKingaku : m.mrK[side].myKingaku;
    }
  }
  return f;
}

RDenpyo AllowanceVoucher(int bookYear, const QString& remark, const QString& debit, const QString& credit,
                         Money amount) {
  RDenpyo v;
  v.meDenSyu = eds振期末;
  v.mtToriBi = EncodeDate(bookYear, 12, 31);
  RDMeisai m;
  m.msTekiyo = remark;
  m.mrK.Debit() = {debit, amount};
  m.mrK.Credit() = {credit, amount};
  v.mrMsi = {m};
  return v;
}

QString Details(const QVector<RKasIre>& receivables) {
  QString text;
  for (const RKasIre& r : receivables)
    text += QLatin1Char(' ') + KKindDispName(r.meKKnd) + QLatin1Char(':') + CurrToStr(r.myGoKin);
  // Drops the leading space added before the first entry; an empty list gives an empty text.
  return text.mid(1);
}

}  // namespace

Money ParseHikKuriireWari(const QString& text) {
  Money rate = 0;
  // A failed parse gives rate 0, which makes the new allowance 0, so no 繰入 voucher is planned.
  return TryStrToCurr(text.trimmed(), rate) ? rate : 0;
}

Money HikKuriireAmount(Money total, Money rate) {
  // total and rate are both in units of 1/10000; the result is whole yen.
  const __int128 num = static_cast<__int128>(total) * rate;
  // Example: total 1,000,000 yen is 1e10 units and 5.5 % is 55000, so num is 5.5e14, den is 1e10,
  // q is 55000 yen, and the result is 55000 yen in money units.
  const __int128 den = static_cast<__int128>(kPercent) * kMoneyScale * kMoneyScale;
  __int128 q = num / den;
  __int128 r = num % den;
  // C++ division truncates toward zero. This step makes q the floor and r non-negative, so the
  // rounding below also holds for negative totals.
  if (r < 0) {
    r += den;
    --q;
  }
  // Half to even: a remainder of exactly half rounds up only from an odd quotient, so 2.5 yen
  // gives 2 and 3.5 yen gives 4.
  if (2 * r > den || (2 * r == den && (q % 2 != 0))) ++q;
  return static_cast<Money>(q) * kMoneyScale;
}

RKasHikatePlan PlanKasHikate(TBook& book, int bookYear, Money rate) {
  RKasHikatePlan p;
  const RFound kurimodoshi = FindAllowance(book, bookYear, kKurimodoshi);
  const RFound kuriire = FindAllowance(book, bookYear, kKuriire);
  p.mbKurimodoshiExists = kurimodoshi.count > 0;
  p.mbKuriireExists = kuriire.count > 0;
  if (!p.mbKurimodoshiExists) {
    // The reversal is the allowance balance less any 繰入 already booked this year, so that year's
    // own 繰入 is not reversed. Nothing is planned when the result is not positive.
    const Money amount = AccountBalance(book, kHikate) - (p.mbKuriireExists ? kuriire.amount : 0);
    if (amount > 0) {
      p.myKurimodoshi = amount;
      p.toCreate << AllowanceVoucher(bookYear, kKurimodoshi, kHikate, kKurimodoshi, amount);
    }
  }
  Money total = 0;
  for (EKKind kind : kReceivableKinds) {
    RKasIre r{kind, 0};
    // Sums every user-0 row whose account is of this kind. A kind whose sum is zero is left out of
    // the remark details.
    for (const RZandakaAl& z : book.Balances().List(0)) {
      if (book.Accounts().GetKKind(z.mrZ.msSKamoku) == kind) r.myGoKin += Balance(book, z);
    }
    if (r.myGoKin != 0) p.receivables << r;
    total += r.myGoKin;
  }
  if (!p.mbKuriireExists) {
    const Money amount = HikKuriireAmount(total, rate);
    if (amount > 0) {
      p.myKuriire = amount;
      // The remark names each receivable kind with its sum, in the form "<KIND:AMOUNT KIND:AMOUNT>
      // 貸倒引当金繰入".
      const QString remark = QLatin1Char('<') + Details(p.receivables) + QStringLiteral("> ") + kKuriire;
      p.toCreate << AllowanceVoucher(bookYear, remark, kKuriire, kHikate, amount);
    }
  }
  return p;
}

bool KasHikateKeijyoExecute(TDenpyoOps& ops, int bookYear, Money rate, bool checkOnly, IPrompt& prompt, IStatus& status,
                            QVector<PIDDenpyo>* created) {
  TBook& book = ops.Book();
  // The question comes before the plan is built; answering no returns false without reading any
  // voucher.
  if (!checkOnly && prompt.ShowMessage(QStringLiteral("貸倒引当金繰戻、繰入伝票を作成しますか?"), mb::YesNo) != idYes) {
    return false;
  }
  const RKasHikatePlan plan = PlanKasHikate(book, bookYear, rate);
  // Check-only answers true when nothing is left to create.
  if (checkOnly) return plan.toCreate.isEmpty();
  const auto& list = book.Vouchers();
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) throw ETallyoError(kUnit, QStringLiteral("043"));
  QVector<PIDDenpyo> made;
  for (const RDenpyo& v : plan.toCreate) {
    // Each voucher is made from its text form, unchecked, and carries the provisional mark when
    // the book is in that mode.
    const PIDDenpyo e = ops.MakeNewDenpyo(DenpyoToText(v), true, SDLStat{sds未チェック}, book.KariJimeMode());
    if (!e) {
      // On failure, the vouchers this run already made are deleted again, newest first, before the
      // error is raised.
      for (auto it = made.rbegin(); it != made.rend(); ++it) ops.SetDelDenpyo(*it);
      throw ETallyoError(kUnit, QStringLiteral("046"));
    }
    made << e;
  }
  // Only the new vouchers remain selected.
  for (auto& e : book.Vouchers()) e->mbSelItem = false;
  for (PIDDenpyo e : made) e->mbSelItem = true;
  status.ShowStatus(QString::number(made.size()) + QStringLiteral("件の伝票を追加"), EStatusStyle::Normal);
  if (created) *created = made;
  return true;
}

bool KasHikatePreCheck(TDenpyoOps& ops, int bookYear, Money rate, IPrompt& prompt, IStatus& status) {
  TBook& book = ops.Book();
  Money opening = 0;
  const Money balance = AccountBalance(book, kHikate, &opening);
  const RKasHikatePlan plan = PlanKasHikate(book, bookYear, rate);
  // The warning applies only when the allowance account has a balance, or when a 繰入 is planned and
  // the account has an opening balance.
  const bool concerned = balance != 0 || (plan.myKuriire != 0 && opening != 0);
  if (!concerned || plan.toCreate.isEmpty()) return true;
  const int answer = prompt.ShowMessage(
      QStringLiteral("本年度分の貸倒引当金繰戻、繰入計上がされていません。\r\n処理を続行しますか?"), mb::YesNo);
  if (answer == idYes) return true;
  status.ShowStatus(QStringLiteral("処理中断"), EStatusStyle::Normal);
  return false;
}
