/*
 * Gathers a book's vouchers and puts them in the order the books list them. BookVouchers checks
 * the list's trailing new-input row and applies the filter. SortInBookOrder orders the result.
 * ForEachBusinessVoucher chains both, drives the progress display and hands each voucher it keeps
 * to the visitor.
 */
#include "workbook/voucher_order.h"

#include <algorithm>

#include "book/book.h"
#include "core/den_kind.h"
#include "core/tallyo_error.h"
#include "core/ui_interfaces.h"
#include "storage/den_no.h"
#include "vouchers/kari_jime.h"

void SortInBookOrder(std::vector<RIDDenpyo*>& vouchers) {
  // stable_sort keeps the list order of vouchers that compare equal on all three keys.
  std::stable_sort(vouchers.begin(), vouchers.end(), [](const RIDDenpyo* a, const RIDDenpyo* b) {
    if (a->mtLI_ToriBi != b->mtLI_ToriBi) return a->mtLI_ToriBi < b->mtLI_ToriBi;
    if (a->msLI_DenNo != b->msLI_DenNo) return DenNoLess(a->msLI_DenNo, b->msLI_DenNo);
    return a->miDenID < b->miDenID;
  });
}

std::vector<RIDDenpyo*> BookVouchers(TBook& book, const QString& unit, const QString& code,
                                     const TVoucherFilter& takes) {
  auto& list = book.Vouchers();
  // The emptiness test comes first, because back() on an empty list is undefined.
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) throw ETallyoError(unit, code);
  std::vector<RIDDenpyo*> out;
  out.reserve(list.size());
  // i + 1 < size stops before the last entry, the new-input row: with three entries only indices 0
  // and 1 are looked at.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    if (!takes || takes(*list[i])) out.push_back(list[i].get());
  }
  return out;
}

bool IsBusinessVoucher(EDenSyu kind) { return DenKind(kind).IsBusiness(); }

bool ForEachBusinessVoucher(TBook& book, IProgress& progress, const QString& unit, const QString& code,
                            const std::function<void(RIDDenpyo&)>& visit) {
  std::vector<RIDDenpyo*> sorted = BookVouchers(book, unit, code);
  SortInBookOrder(sorted);
  progress.Start(ersProcessinESC, static_cast<int>(sorted.size()));
  int done = 0;
  for (RIDDenpyo* e : sorted) {
    // The step is counted before the cancel check, so the display has already advanced for the
    // voucher at which the user stops.
    progress.Step(++done);
    if (progress.CancelRequested()) return false;
    // Deleted and non-target vouchers are passed over before EnsureRead, so only the remaining
    // ones are read.
    if (e->mbDelFlg || !IsCreateTargetDen(book, *e)) continue;
    book.EnsureRead(*e);
    if (!IsBusinessVoucher(e->mrDp.meDenSyu)) continue;
    visit(*e);
  }
  return true;
}
