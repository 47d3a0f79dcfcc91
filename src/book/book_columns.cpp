// The list columns cached in each voucher list entry, so that the list can
// be shown without reading the voucher files.
#include <QDir>

#include "balances/balance_lists.h"
#include "book/book.h"
#include "core/den_kind.h"
#include "core/file_util.h"
#include "core/money_range.h"
#include "core/sides.h"
#include "core/types.h"

namespace {

// Adds one side's amount to the entry's expense, revenue or household total, chosen by account
// kind. Example: a debit of -500 to an expense account becomes a credit of 500, so 500 is
// subtracted from the expense total.
void AddTotals(RIDDenpyo& e, EKKind kind, ESide side, Money amount) {
  // A negative amount counts as its absolute value on the other side.
  if (amount < 0) {
    side = Other(side);
    amount = -amount;
  }
  const bool debit = side == ESide::Debit;
  switch (kind) {
    // 事業主貸 grows with debits and 事業主借 with credits, while 事業主現金, 事業主預金 and 事業主負債 count toward no
    // total.
    case ekk事業主貸: AddMoneyClamped(e.myLI_家計支出, debit ? amount : -amount); break;
    case ekk事業主借: AddMoneyClamped(e.myLI_家計収入, debit ? -amount : amount); break;
    case ekk事業主現金:
    case ekk事業主預金:
    case ekk事業主負債: break;
    case ekk仕入:
    case ekk経費: AddMoneyClamped(e.myLI_費用, debit ? amount : -amount); break;
    case ekk売上:
    case ekk雑収入:
    case ekk家事消費: AddMoneyClamped(e.myLI_収益, debit ? -amount : amount); break;
    default: break;
  }
}

}  // namespace

// Returns the account's position, or -1 for an empty or unlisted name. On a match, the name is
// replaced by the equal string held in the list's mcSAKamoku so that every line shares it. It only
// reads the account list.
int TBook::ShareAccountName(QString& name) const {
  if (name.isEmpty()) return -1;
  const int pos = accounts_.Find(name);
  if (pos < 0) return -1;
  // Share the account list's own copy of the name: no extra memory per line.
  for (const QString& known : accounts_.At(pos).mcSAKamoku) {
    if (known == name) {
      name = known;
      break;
    }
  }
  return pos;
}

// Unlike ShareAccountName, this writes unlisted names into the book's own pool, so reading threads
// must not call it.
int TBook::ResolveAccount(QString& name) {
  const int pos = ShareAccountName(name);
  if (pos < 0) names_.Intern(name);
  return pos;
}

void TBook::ShareNames(RDenpyo& v, TNamePool& pool) const {
  pool.Intern(v.msEntUName);
  pool.Intern(v.msUpdUName);
  for (RDMeisai& m : v.mrMsi) {
    for (RKariKashi& k : m.mrK) {
      if (ShareAccountName(k.msSKamoku) < 0) pool.Intern(k.msSKamoku);
    }
  }
}

void TBook::RefreshListColumns(RIDDenpyo& e) {
  RDenpyo& v = e.mrDp;
  names_.Intern(v.msEntUName);
  names_.Intern(v.msUpdUName);
  e.meLI_DenSyu = v.meDenSyu;
  e.mtLI_ToriBi = v.mtToriBi;
  e.msLI_DenNo = v.msDenNo;
  e.msLI_UpdUName = v.msUpdUName;

  QString seiTeki;
  // For kinds with a cash side, the first line's account on the entry side looks up the
  // counterparty name, which leads the summary text before each line's 摘要.
  if (const RDenKind& kind = DenKind(v.meDenSyu); !v.mrMsi.isEmpty() && kind.HasCashSide()) {
    const QString& counter = v.mrMsi[0].mrK[kind.EntrySide()].msSKamoku;
    seiTeki = aite_.value(KamokuAiteKey(v.meDenSyu, accounts_.SLS(counter)));
  }
  for (const RDMeisai& m : v.mrMsi) seiTeki += QLatin1Char(' ') + m.msTekiyo;
  e.msLI_SeiTeki = seiTeki;

  for (QStringList& names : e.msLI_SKamokuLst) names.clear();
  e.mbLI_KisyuFlg = false;
  e.myLI_費用 = e.myLI_収益 = e.myLI_家計支出 = e.myLI_家計収入 = 0;
  Money total = 0;
  for (RDMeisai& m : v.mrMsi) {
    for (ESide side : kBothSides) {
      const int pos = ResolveAccount(m.mrK[side].msSKamoku);
      const QString name = m.mrK[side].msSKamoku.trimmed();
      if (!name.isEmpty()) e.msLI_SKamokuLst[side] << name;
      if (IsCapitalLikeName(name)) e.mbLI_KisyuFlg = true;
      // An unlisted account passes EKK_BTM, which falls to AddTotals' default case and adds
      // nothing.
      AddTotals(e, pos < 0 ? EKK_BTM : accounts_.At(pos).mr.meKKind, side, m.mrK[side].myKingaku);
    }
    AddMoneyClamped(total, m.mrK.Debit().myKingaku);
  }
  // The total sums the debit amounts with clamping. A household voucher with a negative total
  // shows its absolute value, so -1200 shows as 1200.
  e.myLI_合計 = (v.meDenSyu == eds家計 && total < 0) ? -total : total;

  e.mbLI_伝票イメFlg = e.msDLStat.has(sds伝票イメ有) || e.msDLStat.has(sds伝票イ有_全確定削可) ||
                       e.msDLStat.has(sds伝票イ有_未確定含削可);
  e.msLI_伝票イメ名Lst.clear();
  if (e.mbLI_伝票イメFlg && !e.msFName.isEmpty()) {
    const QDir images(JoinPath(folders_.msDenpyoDir, ChangeFileExt(e.msFName, QStringLiteral(".FLDR"))));
    QStringList names = images.entryList(QDir::Files, QDir::Name);
    for (QString& n : names) {
      // The three-character prefix [仮] is dropped so that provisional images are listed under
      // their plain names, joined by tabs.
      if (n.startsWith(QStringLiteral("[仮]"))) n.remove(0, 3);
    }
    e.msLI_伝票イメ名Lst = names.join(u'\t');
  }
  e.mbLI_CanDeleteFlg = IsLI_CanDeleteDenpyo(e);
}
