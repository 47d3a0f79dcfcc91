/*
 * Describes the fixed-asset ledger's search targets and tests one ledger entry against a set of
 * search conditions. KLSchTarget maps a target code to its caption, value type and comparison, and
 * KLSchTargets lists the targets in dialog order. MatchKLSchInf hands MatchEveryRow two visitors.
 * AnyNumber offers the numeric cells of the entry's list row. AnyText offers its text cells plus
 * the item's account, location and detail-line texts. Each visitor stops at the first candidate
 * the callback accepts.
 */
#include "vouchers/ks_search_match.h"

namespace {

constexpr int kFirstTextColumn = klcBango;

// List column codes run from klcBango up to, but not including, KLC_COUNT.
bool IsListColumn(int id) { return id >= kFirstTextColumn && id < KLC_COUNT; }

// The columns that hold numbers (the acquisition date reads as yyyymmdd).
bool IsNumberColumn(int col) {
  switch (col) {
    case klcQuantity:
    case klcAcquired:
    case klcCost:
    case klcGuarantee:
    case klcBasis:
    case klcLife:
    case klcMonths:
    case klcOrdinary:
    case klcExtra:
    case klcTotal:
    case klcShare:
    case klcExpense:
    case klcBalance: return true;
    default: return false;
  }
}

// A list row shorter than the column code yields an empty cell rather than an error.
QString Cell(const RKsis& e, int col) { return col < e.maTmpKL.size() ? e.maTmpKL[col] : QString(); }

// Visits the candidate numbers of a target in order until f answers true.
template <typename F>
bool AnyNumber(int id, const RKsis& e, const TOpeCond& c, F f) {
  // Both (全て) and (一覧) visit every number column; any other code visits only its own column.
  const bool wide = id == estAll || id == kstList;
  for (int col = kFirstTextColumn; col < KLC_COUNT; ++col) {
    if (!IsNumberColumn(col) || (!wide && id != col)) continue;
    const QString text = Cell(e, col);
    // The callback receives the column, the cell as converted by the condition, and the c.f0字走査
    // result for the text, which is always false for the acquisition date column.
    if (f(col, c.FrcStrToExt(text), col != klcAcquired && c.f0字走査(text))) return true;
  }
  return false;
}

// Visits the candidate texts of a target in order until f answers true.
template <typename F>
bool AnyText(int id, const RKsis& e, F f) {
  const bool all = id == estAll;
  const bool wide = all || id == kstList;
  for (int col = kFirstTextColumn; col < KLC_COUNT; ++col) {
    if ((wide || id == col) && f(col, -1, Cell(e, col))) return true;
  }
  // Account and location have no list column of their own, so they are reported at the name column
  // with index -1.
  if ((all || id == kstKamoku) && f(klcName, -1, e.mrKs.msSKamSyurui)) return true;
  if ((all || id == kstSyozai) && f(klcName, -1, e.mrKs.msSyozai)) return true;
  // Detail-line texts are searched only under (全て); each line reports its own index.
  if (!all) return false;
  const QVector<RKMeisai>& lines = e.mrKs.mrKMsi;
  for (int i = 0; i < lines.size(); ++i) {
    if (f(klcName, i, lines[i].msTekiyo) || f(klcName, i, lines[i].msBkoSonota)) return true;
  }
  return false;
}

}  // namespace

RTarget KLSchTarget(int id, const QStringList& listHeaders) {
  const auto caption = [&listHeaders](int col) {
    return QString(listHeaders.value(col)).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  };
  switch (id) {
    case estAll: return {estAll, QStringLiteral("(全て)"), eptStr, ecdMatch};
    case kstList: return {kstList, QStringLiteral("(一覧)"), eptStr, ecdMatch};
    case kstKamoku: return {kstKamoku, QStringLiteral("科目"), ept科目文字, ecdFit};
    case kstSyozai: return {kstSyozai, QStringLiteral("所在"), eptStr, ecdMatch};
    // The number and the acquisition date use a fit comparison; the other number columns compare
    // for equality, and the remaining text columns by match.
    case klcBango: return {id, caption(id), eptStr, ecdFit};
    case klcAcquired: return {id, caption(id), ept日付文字, ecdFit};
    default: break;
  }
  if (!IsListColumn(id)) return BlankTarget();
  if (IsNumberColumn(id)) return {id, caption(id), eptNum, ecdEqu};
  return {id, caption(id), eptStr, ecdMatch};
}

QVector<RTarget> KLSchTargets(const QStringList& listHeaders) {
  QVector<RTarget> out;
  // The name column is placed early, between (一覧) and the account, which is why the column loop
  // below skips it.
  for (int id : {int(estAll), int(kstList), int(klcName), int(kstKamoku)}) out.append(KLSchTarget(id, listHeaders));
  for (int col = kFirstTextColumn; col < KLC_COUNT; ++col) {
    if (col != klcName) out.append(KLSchTarget(col, listHeaders));
  }
  out.append(KLSchTarget(kstSyozai, listHeaders));
  return out;
}

bool MatchKLSchInf(const TSchInfSet& set, const RKsis& e, RFoundPlace* place) {
  return MatchEveryRow(
      set, place, [&e](int id, const TOpeCond& c, auto visit) { return AnyNumber(id, e, c, visit); },
      [&e](int id, auto visit) { return AnyText(id, e, visit); });
}
