// The selection totals of the voucher list, with the farm quantities
// gathered from "{name:quantity}" in the line summaries.
#include <QVector>
#include <utility>

#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/text_util.h"
#include "vouchers/list_model.h"

namespace {
// +1 or -1: how a quantity counts, by the accounts of its line.
int QuantitySign(const TKamokuLst& accounts, const RDMeisai& line) {
  const EKKind debit = accounts.GetKKind(line.mrK.Debit().msSKamoku);
  if (debit >= 0 && debit < EKK_BTM) {
    switch (debit) {
      case ekk売上: return -1;
      case ekk仕入:
      case ekk経費: return 1;
      case ekk家事消費: return -1;
      default: return 1;
    }
  }
  const EKKind credit = accounts.GetKKind(line.mrK.Credit().msSKamoku);
  if (credit >= 0 && credit < EKK_BTM) {
    switch (credit) {
      case ekk売上: return 1;
      case ekk仕入:
      case ekk経費: return -1;
      case ekk家事消費: return 1;
      default: return 1;
    }
  }
  return 1;
}

QString FarmQuantities(TBook& book, const QList<PIDDenpyo>& selected) {
  QVector<std::pair<QString, Money>> totals;
  for (PIDDenpyo e : selected) {
    if (!e->msLI_SeiTeki.contains(QLatin1Char('{'))) continue;
    book.EnsureRead(*e);
    for (const RDMeisai& line : e->mrDp.mrMsi) {
      QStringList params;
      QString rest;
      GetBracketParams(QLatin1Char('{'), line.msTekiyo, QStringLiteral(":"), 1, params, rest);
      if (params.size() < 2 || params[1].isEmpty()) continue;
      const Money q = LenientStrToCurr(params[1]) * QuantitySign(book.Accounts(), line);
      auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return t.first == params[0]; });
      if (it == totals.end())
        totals.push_back({params[0], q});
      else
        it->second += q;
    }
  }
  QString text;
  for (const auto& [name, total] : totals)
    text += QStringLiteral("{") + name + QStringLiteral(":") + CurrToStr(total) + QStringLiteral("} ");
  return text;
}
}  // namespace

QString TDenListModel::SelectionTotals(bool sumNouSu) const {
  Money sum = 0, cost = 0, revenue = 0, homeOut = 0, homeIn = 0;
  const QList<PIDDenpyo> selected = Selected();
  for (PIDDenpyo e : selected) {
    sum += e->myLI_合計;
    cost += e->myLI_費用;
    revenue += e->myLI_収益;
    homeOut += e->myLI_家計支出;
    homeIn += e->myLI_家計収入;
  }
  // The cached totals other than the sum are known only once the list file
  // was of the newer form, every voucher was read, or the balances recomputed.
  if (book_.OlderListForm() && !book_.FullListRead()) return FormatMoneyInt(sum);
  QString text = QStringLiteral(" 合計:") + FormatMoneyInt(sum) + QStringLiteral("  費用:") + FormatMoneyInt(cost) +
                 QStringLiteral("  収益:") + FormatMoneyInt(revenue) + QStringLiteral("  損益:") +
                 FormatMoneyInt(revenue - cost) + QStringLiteral("  家計支出:") + FormatMoneyInt(homeOut) +
                 QStringLiteral("  家計収入:") + FormatMoneyInt(homeIn) + QStringLiteral("  家計損益:") +
                 FormatMoneyInt(homeIn - homeOut) + QStringLiteral("  ");
  if (sumNouSu) text += FarmQuantities(book_, selected);
  return text;
}
