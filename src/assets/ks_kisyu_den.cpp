/*
 * Builds opening vouchers from the ledger. KisyuDenSums totals each asset account's book values
 * before the year over the selected live items. CreateKisyuDen turns one total into one or two 振替
 * vouchers through the caller's maker. CreateKisyuDenFromKLExecute drives both after a
 * confirmation and undoes everything made if any step fails. The vouchers written here are found
 * again by their remark ending "]期首の伝票作成". Every search skips the new-input row and deleted or
 * invalid vouchers, and loads a voucher with EnsureRead before reading its lines.
 */
#include "assets/ks_kisyu_den.h"

#include <algorithm>

#include "assets/ks_list.h"
#include "core/dates.h"
#include "core/sides.h"
#include "core/tallyo_error.h"

namespace {

const QString kZenkiKurikoshi = QStringLiteral("前期繰越");
const QString kMotoireKin = QStringLiteral("元入金");
const QString kKisyuRemark = QStringLiteral("期首の伝票作成");

bool HasAccount(const RIDDenpyo& e, const QString& name) {
  for (const RDMeisai& m : e.mrDp.mrMsi) {
    for (const RKariKashi& s : m.mrK) {
      if (s.msSKamoku.trimmed() == name) return true;
    }
  }
  return false;
}

// The first counting voucher of the list with a line on name.
const RIDDenpyo* FirstWith(TBook& book, const QString& name) {
  // Vouchers are scanned in list order, so "first" means first in the voucher list, not earliest
  // by date.
  for (auto& e : book.Vouchers()) {
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->mbInvFlg) continue;
    book.EnsureRead(*e);
    if (HasAccount(*e, name)) return e.get();
  }
  return nullptr;
}

RDenpyo OpeningVoucher(TDateTime date, const QString& remark, const QString& debit, const QString& credit,
                       Money amount) {
  RDenpyo v;
  v.meDenSyu = eds振替;
  v.mtToriBi = date;
  RDMeisai m;
  m.msTekiyo = remark;
  m.mrK.Debit() = {debit, amount};
  m.mrK.Credit() = {credit, amount};
  v.mrMsi = {m};
  return v;
}

bool ListEndsInNewInputRow(const TBook& book) {
  const auto& list = book.Vouchers();
  return !list.empty() && list.back()->msDLStat.has(sds新入力行);
}

}  // namespace

QVector<RKisyuDenSum> KisyuDenSums(TBook& book, int year) {
  QVector<RKisyuDenSum> out;
  for (const auto& k : book.LedgerItems()) {
    if (!k->mbSelItem || !IsLiveDaicho(*k)) continue;
    const QString& account = k->mrKs.msSKamSyurui;
    // One entry is kept per account, added at zero when the account is first seen; two items on
    // one account worth 300 and 200 give a single entry of 500.
    auto it = std::find_if(out.begin(), out.end(), [&](const RKisyuDenSum& s) { return s.msSKamSyurui == account; });
    if (it == out.end()) it = out.insert(out.end(), RKisyuDenSum{account, 0});
    it->myKin += GetKSNendoMatsuGenKin(*k, year, true);
  }
  // Zero sums are dropped so that accounts whose items have no value left get no voucher.
  out.erase(std::remove_if(out.begin(), out.end(), [](const RKisyuDenSum& s) { return s.myKin == 0; }), out.end());
  const TKamokuLst& accounts = book.Accounts();
  // stable_sort keeps accounts that compare equal in the order their items first appeared.
  std::stable_sort(out.begin(), out.end(), [&](const RKisyuDenSum& a, const RKisyuDenSum& b) {
    return accounts.CmpOrdKamokuLst(a.msSKamSyurui, b.msSKamSyurui) < 0;
  });
  return out;
}

void CreateKisyuDen(TBook& book, const QString& psSKamSyurui, Money pyKin, const KSDenMaker& maker,
                    const std::function<void(PIDDenpyo)>& undo, QVector<PIDDenpyo>& pcSelLst) {
  const RIDDenpyo* zenki = FirstWith(book, kZenkiKurikoshi);
  const RIDDenpyo* dated = zenki ? zenki : FirstWith(book, kMotoireKin);
  const TDateTime date = dated ? dated->mrDp.mtToriBi : DateOf(AppNow());
  const QString remark = QLatin1Char('[') + book.InputUserName() + QLatin1Char(']') + kKisyuRemark;
  // Without a 前期繰越 voucher, the single voucher credits 元入金 directly. With one, the first voucher
  // credits 前期繰越 and the second moves the same amount on to 元入金, so either way the asset is
  // balanced against 元入金.
  QVector<RDenpyo> vouchers{OpeningVoucher(date, remark, psSKamSyurui, zenki ? kZenkiKurikoshi : kMotoireKin, pyKin)};
  if (zenki) vouchers << OpeningVoucher(date, remark, kZenkiKurikoshi, kMotoireKin, pyKin);
  QVector<PIDDenpyo> made;
  for (const RDenpyo& v : vouchers) {
    const PIDDenpyo e = maker(v);
    if (!e) {
      // Only this call's vouchers are undone, newest first. pcSelLst stays unchanged because made
      // is appended to it only after every voucher succeeds.
      for (auto it = made.rbegin(); it != made.rend(); ++it) undo(*it);
      throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("045"));
    }
    made << e;
  }
  pcSelLst += made;
}

namespace {

bool IsKisyuDenLine(const RDMeisai& m) {
  const QString remark = m.msTekiyo.trimmed();
  // Any user name fits between the brackets, so a voucher made by another user is still
  // recognised.
  return remark.startsWith(QLatin1Char('[')) && remark.endsWith(QStringLiteral("]") + kKisyuRemark);
}

}  // namespace

Money KisyuDenAmount(const RIDDenpyo& e, const QString& psSKamSyurui) {
  Money sum = 0;
  for (const RDMeisai& m : e.mrDp.mrMsi) {
    if (IsKisyuDenLine(m) && m.mrK.Debit().msSKamoku.trimmed() == psSKamSyurui) sum += m.mrK.Debit().myKingaku;
  }
  return sum;
}

PIDDenpyo ExistingKisyuDen(TBook& book, const QString& psSKamSyurui) {
  const QString account = book.Accounts().SLS(psSKamSyurui);
  for (auto& e : book.Vouchers()) {
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->mbInvFlg) continue;
    book.EnsureRead(*e);
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      const QString debit = m.mrK.Debit().msSKamoku.trimmed();
      if (IsKisyuDenLine(m) && !debit.isEmpty() && book.Accounts().SLS(debit) == account) return e.get();
    }
  }
  return nullptr;
}

PIDDenpyo SelKisyuDenLatest(TBook& book, const QString& psSKamSyurui) {
  const QString account = book.Accounts().SLS(psSKamSyurui);
  PIDDenpyo latest = nullptr;
  for (auto& e : book.Vouchers()) {
    e->mbSelItem = false;
    // Every voucher's selection is cleared, including the ones skipped here, and only vouchers
    // flagged mbLI_KisyuFlg are considered. Because the date test below uses >=, a voucher later
    // in the list wins a tie of dates.
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->mbInvFlg || !e->mbLI_KisyuFlg) continue;
    book.EnsureRead(*e);
    bool on = false;
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      for (const RKariKashi& s : m.mrK)
        on = on || (!s.msSKamoku.isEmpty() && book.Accounts().SLS(s.msSKamoku) == account);
    }
    if (on && (!latest || e->mrDp.mtToriBi >= latest->mrDp.mtToriBi)) latest = e.get();
  }
  if (latest) latest->mbSelItem = true;
  return latest;
}

QVector<PIDDenpyo> CreateKisyuDenFromKLExecute(TBook& book, int year, IPrompt& prompt, IStatus& status,
                                               const KSDenMaker& maker, const std::function<void(PIDDenpyo)>& undo) {
  QVector<PIDDenpyo> made;
  const QVector<RKisyuDenSum> sums = KisyuDenSums(book, year);
  if (sums.isEmpty()) return made;
  if (prompt.ShowMessage(QStringLiteral("期首伝票を作成します。\r\n宜しいですか?"), mb::YesNo) != idYes) {
    status.ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Normal);
    return made;
  }
  // This is checked after the question but before anything is made, so this error leaves the book
  // untouched.
  if (!ListEndsInNewInputRow(book)) throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("043"));
  try {
    for (const RKisyuDenSum& s : sums) CreateKisyuDen(book, s.msSKamSyurui, s.myKin, maker, undo, made);
  } catch (const ETallyoError&) {
    // CreateKisyuDen undoes only the vouchers of its own call; this undoes those of earlier
    // accounts, newest first, before passing the error on.
    for (auto it = made.rbegin(); it != made.rend(); ++it) undo(*it);
    throw;
  }
  for (auto& e : book.Vouchers()) e->mbSelItem = false;
  for (PIDDenpyo e : made) e->mbSelItem = true;
  status.ShowStatus(QString::number(made.size()) + QStringLiteral("件の期首伝票を作成"), EStatusStyle::Normal);
  return made;
}
