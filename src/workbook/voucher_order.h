// The order the books list the vouchers in, and the gathering of the
// vouchers a book is written from, shared by every workbook family and the
// charts drawn from their figures.
//
// The book's voucher list ends with its new-input row (sds新入力行), which
// is never a voucher; a list without it is broken and refused. Single
// thread; the vouchers stay the book's.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/types.h"

class TBook;
class IProgress;

// Which vouchers of the book are gathered, by their list entry.
using TVoucherFilter = std::function<bool(const RIDDenpyo&)>;

// Sorts vouchers into the order of the books: by date, then by voucher
// number (DenNoLess), then by voucher id; stable.
void SortInBookOrder(std::vector<RIDDenpyo*>& vouchers);

// The vouchers of the book's list in list order, its new-input row left
// out, those `takes` accepts (every one when it is empty). Throws
// ETallyoError(unit, code) when the list does not end with the new-input
// row.
std::vector<RIDDenpyo*> BookVouchers(TBook& book, const QString& unit, const QString& code,
                                     const TVoucherFilter& takes = {});

// The kinds of voucher the journal and the subsidiary books post: 入金,
// 出金, 振替 and 振期末 (not 家計).
bool IsBusinessVoucher(EDenSyu kind);

// Visits, in book order, the vouchers the journal and the subsidiary books
// are written from: the progress steps once per voucher of the list; a
// deleted voucher, one not to be written (IsCreateTargetDen) and one of
// another kind (IsBusinessVoucher) are passed over; each is read before it
// is visited. Answers false once the user cancels. Throws as BookVouchers.
bool ForEachBusinessVoucher(TBook& book, IProgress& progress, const QString& unit, const QString& code,
                            const std::function<void(RIDDenpyo&)>& visit);
