/*
 * Sorts the voucher list's view of entry pointers by a list of column keys, and turns header
 * clicks and stored text into such key lists. SortDenView wraps each pointer in an RSortItem and
 * fills only the costly keys some sort key uses. It then sorts the items with CompareBy, one key
 * after another, and copies the pointers back. HeaderClickKeys, SortedCaption and the text pair
 * SortKeysText/ParseSortKeys all work on the same TSortKeys value, whose order is the key
 * priority.
 */
#include "vouchers/list_sort.h"

#include <algorithm>
#include <array>

#include "vouchers/list_columns.h"

namespace {
// Each status flag adds its own weight: 1, 2 and 8 for the first three, and just one of 16, 32 or
// 64 for the image flags, the first one present winning. So sds未登録 with sds伝票イメ有 ranks 17 and
// sorts after an entry with only sds未読出 (2).
int StateRank(const RIDDenpyo& e) {
  const SDLStat s = e.msDLStat;
  int rank = (s.has(sds未登録) ? 1 : 0) + (s.has(sds未読出) ? 2 : 0) + (s.has(sds未仕訳フ削除) ? 8 : 0);
  if (s.has(sds伝票イメ有))
    rank += 16;
  else if (s.has(sds伝票イ有_全確定削可))
    rank += 32;
  else if (s.has(sds伝票イ有_未確定含削可))
    rank += 64;
  return rank;
}

int FlagRank(const RIDDenpyo& e) {
  // Neither flag gives 0, one gives 1, both give 3.
  const int n = (e.mbFlag[0] ? 1 : 0) + (e.mbFlag[1] ? 1 : 0);
  return n == 2 ? 3 : n;
}

template <typename T>
int Cmp(const T& a, const T& b) {
  // Three-way result from operator< alone: -1, 0 or 1.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// One row of the sort with the keys that cost something to compute, each
// computed once and only when a key asks for it.
struct RSortItem {
  PIDDenpyo p;
  double noKey;
  TwoSides<QString> names;  // debit and credit display names
};

// Codes without a case compare equal, so such a key leaves the order to the later keys and the
// identifier.
int CompareBy(int code, const RSortItem& a, const RSortItem& b) {
  const RIDDenpyo& x = *a.p;
  const RIDDenpyo& y = *b.p;
  switch (code) {
    case edlcState: return Cmp(StateRank(x), StateRank(y));
    case edlcFlag: return Cmp(FlagRank(y), FlagRank(x));  // the larger rank first
    case edlcKind: return Cmp(static_cast<int>(x.meLI_DenSyu), static_cast<int>(y.meLI_DenSyu));
    case edlcDate: return Cmp(x.mtLI_ToriBi, y.mtLI_ToriBi);
    case edlcNo: return Cmp(a.noKey, b.noKey);
    case edlcSeiTeki: return x.msLI_SeiTeki.compare(y.msLI_SeiTeki);
    case edlcUser: return x.msLI_UpdUName.compare(y.msLI_UpdUName);
    case edlcTotal: return Cmp(x.myLI_合計, y.myLI_合計);
    case edlcDebit:
    case edlcCredit: {
      // Debit and credit share one branch; the side picks which precomputed name is compared.
      const ESide side = DenListColumnSide(code);
      return a.names[side].compare(b.names[side]);
    }
    default: return 0;
  }
}
}  // namespace

void SortDenView(std::vector<PIDDenpyo>& view, const TSortKeys& keys, int dupMode, const QString& redPrefix) {
  // With fewer than two entries nothing is sorted and no key is computed.
  if (view.size() < 2) return;
  auto uses = [&keys](int code) {
    return std::any_of(keys.begin(), keys.end(), [code](const RIniSortInf& k) { return k.miCLC == code; });
  };
  // Each costly key is computed only when some sort key names its column; otherwise the number key
  // stays 0.0 and the names stay empty.
  const bool byNumber = uses(edlcNo);
  const TwoSides<bool> byName{uses(edlcDebit), uses(edlcCredit)};
  std::vector<RSortItem> items;
  items.reserve(view.size());
  for (PIDDenpyo p : view) {
    RSortItem item{p, byNumber ? DenNoSortKey(p->msLI_DenNo, redPrefix) : 0.0, {}};
    for (ESide side : kBothSides) {
      if (byName[side]) item.names[side] = KamokuDispName(p->msLI_SKamokuLst[side], dupMode);
    }
    items.push_back(std::move(item));
  }
  std::sort(items.begin(), items.end(), [&](const RSortItem& a, const RSortItem& b) {
    const bool aNew = a.p->msDLStat.has(sds新入力行);
    const bool bNew = b.p->msDLStat.has(sds新入力行);
    // When exactly one of the two is the new-input row, a sorts first only if b is that row, so
    // the new-input row always ends last.
    if (aNew != bNew) return bNew;
    for (const RIniSortInf& k : keys) {
      const int c = CompareBy(k.miCLC, a, b);
      // A descending key turns the sign around: c > 0 then puts a first.
      if (c != 0) return k.meOrdr == esoDesc ? c > 0 : c < 0;
    }
    // Entries equal on every key still come out in one fixed order, by identifier.
    return a.p->miDenID < b.p->miDenID;
  });
  for (size_t i = 0; i < items.size(); ++i) view[i] = items[i].p;
}

TSortKeys HeaderClickKeys(const TSortKeys& keys, int code, bool ctrl) {
  auto flip = [](ESOrdr o) { return o == esoAsc ? esoDesc : esoAsc; };
  const auto it = std::find_if(keys.begin(), keys.end(), [code](const RIniSortInf& k) { return k.miCLC == code; });
  // Without ctrl the result holds this single key. Clicking No on [(Date,asc),(No,desc)] gives
  // [(No,asc)]; with ctrl it gives [(Date,asc),(No,asc)].
  if (!ctrl) return {{code, it == keys.end() ? esoAsc : flip(it->meOrdr)}};
  TSortKeys next = keys;
  if (it == keys.end())
    next.push_back({code, esoAsc});
  else
    next[it - keys.begin()].meOrdr = flip(it->meOrdr);
  return next;
}

// Only the first key with this code decides the mark.
QString SortedCaption(const QString& caption, int code, const TSortKeys& keys) {
  for (const RIniSortInf& k : keys) {
    if (k.miCLC == code) return caption + (k.meOrdr == esoAsc ? QStringLiteral("▲") : QStringLiteral("▼"));
  }
  return caption;
}

QString SortKeysText(const TSortKeys& keys) {
  QStringList parts;
  for (const RIniSortInf& k : keys) parts << QString::number(k.miCLC) << QString::number(k.meOrdr);
  return parts.join(QLatin1Char(','));
}

// Reads pairs; a trailing unpaired field is dropped. A pair is skipped when either part is not a
// number, the code is outside 0..kDenListCols-1, or the order is not 0 or 1. "3,0,x,1,5" keeps
// only (3,0). Empty fields vanish before pairing, so "3,,0" reads as "3,0". Duplicate codes are
// kept.
TSortKeys ParseSortKeys(const QString& text) {
  TSortKeys keys;
  const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    bool okCode = false, okOrder = false;
    const int code = parts[i].trimmed().toInt(&okCode);
    const int order = parts[i + 1].trimmed().toInt(&okOrder);
    if (!okCode || !okOrder || code < 0 || code >= kDenListCols || (order != 0 && order != 1)) continue;
    keys.push_back({code, static_cast<ESOrdr>(order)});
  }
  return keys;
}
