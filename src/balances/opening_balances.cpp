// The capital computation, the capital check and the opening vouchers.
#include "balances/opening_balances.h"

#include <cstdlib>

#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"

TCalcShihon::TCalcShihon(TCalcShihon2Event pfMin, TCalcShihon2Event pfMax, TCalcShihon1Event pflc,
                         TCalcShihon4Event pfknd, TCalcShihon5Event pfval, TCalcShihon6Event pfsShihonkin,
                         TCalcShihon6Event pfsJigyoNMotoire)
    : FOnMinIdx(std::move(pfMin)),
      FOnMaxIdx(std::move(pfMax)),
      FOnLoopCond(std::move(pflc)),
      FOnGetKKind(std::move(pfknd)),
      FOnGetVal(std::move(pfval)),
      FOnSetShihonkin(std::move(pfsShihonkin)),
      FOnSetJigyoNMotoire(std::move(pfsJigyoNMotoire)) {}

// Walks rows from FOnMinIdx to FOnMaxIdx inclusive, skipping rows FOnLoopCond rejects. Assets add
// to and liabilities subtract from a business or household sum, chosen by each row's own kind. The
// setters are called after the loop, only when a row of that capital kind was found and the setter
// is set. Example: business assets 500 and liabilities 200 hand 300 to FOnSetShihonkin.
void TCalcShihon::Exec() {
  Money business = 0, household = 0;
  int capitalRow = -1, householdCapitalRow = -1;
  const int last = FOnMaxIdx();
  for (int i = FOnMinIdx(); i <= last; ++i) {
    if (!FOnLoopCond(i)) continue;
    const EKKind kind = FOnGetKKind(i);
    Money& sum = TKamokuLst::IsKakeiKamoku(kind) ? household : business;
    switch (BalanceClassOf(kind)) {
      case EBalanceClass::Asset: sum += FOnGetVal(i); break;
      case EBalanceClass::Liability: sum -= FOnGetVal(i); break;
      case EBalanceClass::Capital:
        // A later row of the same kind overwrites an earlier one, so the last such row is the one
        // reported.
        if (kind == ekk資本金) capitalRow = i;
        if (kind == ekk事業主元入金) householdCapitalRow = i;
        break;
      case EBalanceClass::None: break;
    }
  }
  if (capitalRow != -1 && FOnSetShihonkin) FOnSetShihonkin(capitalRow, business);
  if (householdCapitalRow != -1 && FOnSetJigyoNMotoire) FOnSetJigyoNMotoire(householdCapitalRow, household);
}

QString KisyuZanMismatchText(const TBalanceLists& balances, const TKamokuLst& accounts) {
  const QVector<RZandakaAl>& rows = balances.List(0);
  QString message;
  auto compare = [&](const QString& label) {
    // The label is captured by value because the returned lambda outlives the call to compare;
    // message and rows are captured by reference.
    return [&, label](int row, Money derived) {
      if (!message.isEmpty()) return;  // only the first mismatch is told
      const Money stored = rows[row].mrZ.myKisyuZan;
      if (stored == derived) return;
      // The shown difference is the absolute gap divided by kMoneyScale with integer division, so
      // a fraction of a unit is cut off.
      message = label + QStringLiteral("の期首残高が一致していません。\r\n  (差額 ") +
                FormatCount(std::llabs(stored - derived) / kMoneyScale) + QStringLiteral(")");
    };
  };
  // Every whole-book row takes part, and both capital rows are checked against their opening
  // balances through the setter callbacks.
  TCalcShihon calc([] { return 0; }, [&] { return static_cast<int>(rows.size()) - 1; }, [](int) { return true; },
                   [&](int i) { return accounts.GetKKind(rows[i].mrZ.msSKamoku); },
                   [&](int i) { return rows[i].mrZ.myKisyuZan; }, compare(QStringLiteral("元入金")),
                   compare(QStringLiteral("事業主元入金")));
  calc.Exec();
  return message;
}

bool ChkAndDspKisyuZanMsg(const TBalanceLists& balances, const TKamokuLst& accounts, IPrompt& prompt, bool pbMsgButOK) {
  const QString message = KisyuZanMismatchText(balances, accounts);
  if (message.isEmpty()) return true;
  prompt.ShowMessage(message, pbMsgButOK ? (mb::OK | mb::IconWarning) : (mb::NonModal | mb::IconWarning));
  return false;
}

namespace {

const QString kKurikoshi = QStringLiteral("前期繰越");
const QString kMotoire = QStringLiteral("元入金");
const QString kJigyoNMotoire = QStringLiteral("事業主元入金");
const QString kSummary = QStringLiteral("期首の伝票作成");

// Every opening voucher has voucher number "0", the start date, the input user and a single line.
RDenpyo Template(const RKisyuZanInput& in, EDenSyu kind) {
  RDenpyo v;
  v.meDenSyu = kind;
  v.mtToriBi = in.mtToriKaishiBi;
  v.msDenNo = QStringLiteral("0");
  v.msUpdUName = in.msNyuuryokuSya;
  v.mrMsi.resize(1);
  return v;
}

RDenpyo OneLine(const RKisyuZanInput& in, EDenSyu kind, const QString& summary, const QString& debit,
                const QString& credit, Money amount) {
  RDenpyo v = Template(in, kind);
  v.mrMsi[0].msTekiyo = summary;
  v.mrMsi[0].mrK.Debit() = {debit, amount};
  v.mrMsi[0].mrK.Credit() = {credit, amount};
  return v;
}

// The capital voucher of a net: 前期繰越 against the capital account.
RDenpyo CapitalVoucher(const RKisyuZanInput& in, EDenSyu kind, const QString& capital, Money net) {
  // A net of zero or more debits 前期繰越 and credits the capital account; a negative net swaps the
  // sides and uses its absolute value. Example: net −300 debits the capital account 300 and
  // credits 前期繰越 300.
  const Money amount = std::llabs(net);
  return net >= 0 ? OneLine(in, kind, kSummary, kKurikoshi, capital, amount)
                  : OneLine(in, kind, kSummary, capital, kKurikoshi, amount);
}

}  // namespace

QVector<RDenpyo> MakeKisyuZanDenpyo(const RKisyuZanInput& in, const TBalanceLists& balances, const TKamokuLst& accounts,
                                    IPrompt& prompt) {
  const QVector<RZandakaAl>& rows = balances.List(0);
  // Both the account and amount columns must have one entry per whole-book row, otherwise #037 is
  // raised before anything is built.
  if (in.msAccounts.size() != rows.size() || in.myAmounts.size() != rows.size()) {
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("037"));
  }
  QVector<RDenpyo> out;
  Money businessNet = 0, householdNet = 0;
  bool anyBusiness = false, anyHousehold = false;
  const int users = balances.UserCount();
  for (int r = 0; r < rows.size(); ++r) {
    const QString account = rows[r].mrZ.msSKamoku;
    // Rows are matched by short name; a mismatch raises #038 partway through, and no vouchers are
    // returned.
    if (accounts.SLS(in.msAccounts[r]) != accounts.SLS(account)) {
      throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("038"));
    }
    const Money w = in.myAmounts[r];
    QVector<Money> perUser(users, 0);
    bool anyUser = false;
    for (int u = 1; u < users; ++u) {
      const RZandaka& z = balances.List(u)[r].mrZ;
      // Per-user amounts are the opening balances on a first setting and the current balances on a
      // carry-forward.
      perUser[u] = in.mbInit ? z.myKisyuZan : z.myGenZan;
      anyUser = anyUser || perUser[u] != 0;
    }
    if (w == 0 && !anyUser) continue;

    const bool household = accounts.IsKakeiKamoku(account);
    const EDenSyu kind = household ? eds家計 : eds振替;
    // The counter account is 前期繰越 when starting from it; otherwise it is 事業主元入金 for household
    // accounts and 元入金 for business ones.
    const QString counter = in.mbZenkiKurikoshi ? kKurikoshi : household ? kJigyoNMotoire : kMotoire;
    const EBalanceClass cls = BalanceClassOf(accounts.GetKKind(account));
    // Only asset and liability rows add to the net, and a row whose table amount is zero still
    // marks its side as used when some user had an amount.
    if (cls != EBalanceClass::Asset && cls != EBalanceClass::Liability) continue;
    Money& net = household ? householdNet : businessNet;
    net += cls == EBalanceClass::Asset ? w : -w;
    (household ? anyHousehold : anyBusiness) = true;

    Money sum = 0;
    for (int u = 1; u < users; ++u) sum += perUser[u];
    // When the user amounts do not add up to the table amount, the whole amount goes to user 1 and
    // the others are zeroed; only a carry-forward warns. Example: table 1000 against users 600 and
    // 300 gives user 1 1000 and user 2 0. With no input users the loops do nothing and the row
    // yields no voucher.
    if (sum != w) {
      if (!in.mbInit) {
        const QString head = cls == EBalanceClass::Asset
                                 ? QStringLiteral("入力者別期首残高合計が一致しませんでした。(S:No.=")
                                 : QStringLiteral("入力者別期首残高合計が一致しませんでした。(F:No.=");
        prompt.ShowMessage(head + QStringLiteral("0") + QStringLiteral(" 科目=") + account + QStringLiteral(")") +
                               QStringLiteral("\r\n") + QStringLiteral("期首残高を入力者[") +
                               balances.Users().value(1) + QStringLiteral("]にのみ再設定し直します。"),
                           mb::OK | mb::IconWarning);
      }
      for (int u = 1; u < users; ++u) perUser[u] = u == 1 ? w : 0;
    }
    // Each user with a non-zero amount gets a voucher whose summary starts with "[user]". The
    // account is debited for assets and credited for liabilities.
    for (int u = 1; u < users; ++u) {
      if (perUser[u] == 0) continue;
      const QString summary = QStringLiteral("[") + balances.Users()[u] + QStringLiteral("]") + kSummary;
      const QString name = accounts.SLS(account);
      out << (cls == EBalanceClass::Asset ? OneLine(in, kind, summary, name, counter, perUser[u])
                                          : OneLine(in, kind, summary, counter, name, perUser[u]));
    }
  }
  // Capital vouchers are made only when starting from 前期繰越, and only for the sides that had rows.
  if (in.mbZenkiKurikoshi) {
    if (anyBusiness) out << CapitalVoucher(in, eds振替, kMotoire, businessNet);
    if (anyHousehold) out << CapitalVoucher(in, eds家計, kJigyoNMotoire, householdNet);
    // Each inventory voucher is carried over reversed as a 振替 voucher built from its first line
    // only, with the sides and their amounts swapped. A voucher without lines is skipped.
    for (const RDenpyo& inv : in.mrInventory) {
      if (inv.mrMsi.isEmpty()) continue;
      const RDMeisai& m = inv.mrMsi[0];
      RDenpyo v = Template(in, eds振替);
      v.mrMsi[0].msTekiyo = m.msTekiyo;
      v.mrMsi[0].mrK.Debit() = {accounts.SLS(m.mrK.Credit().msSKamoku), m.mrK.Credit().myKingaku};
      v.mrMsi[0].mrK.Credit() = {accounts.SLS(m.mrK.Debit().msSKamoku), m.mrK.Debit().myKingaku};
      out << v;
    }
  }
  return out;
}
