/*
 * Ranks each entry by its position in the saved sequence. Entries outside the sequence get its
 * length, and empty entries without a file get its length plus one. Ties keep miSortSeq order.
 */
#include "assets/ks_list_order.h"

#include <algorithm>

namespace {

// Item file names hold commas ("$,stamp.KS") but never a vertical bar.
constexpr QLatin1Char kSortSeqSeparator('|');

}  // namespace

// SkipEmptyParts drops empty names, so a blank setting gives an empty sequence.
QStringList KsSortSeqNames(const QString& setting) { return setting.split(kSortSeqSeparator, Qt::SkipEmptyParts); }

QString KsSortSeqSetting(const QStringList& names) { return names.join(kSortSeqSeparator); }

void SortKsisInListOrder(std::vector<RKsis*>& entries, const QStringList& seq) {
  const auto rank = [&seq](const RKsis* e) {
    if (e->mbEmptyFlg && e->msFName.isEmpty()) return static_cast<qsizetype>(seq.size()) + 1;
    const qsizetype at = e->msFName.isEmpty() ? -1 : seq.indexOf(e->msFName);
    return at < 0 ? static_cast<qsizetype>(seq.size()) : at;
  };
  std::stable_sort(entries.begin(), entries.end(), [&rank](const RKsis* a, const RKsis* b) {
    const qsizetype ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return a->miSortSeq < b->miSortSeq;
  });
}
