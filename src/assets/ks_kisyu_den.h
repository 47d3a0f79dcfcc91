// The opening vouchers made from the ledger (CreateKisyuDenFromKLExecute):
// one opening voucher per asset account from the book values, at the end
// of the year before, of the selected ledger items.
#pragma once

#include <QString>
#include <QVector>

#include "assets/ks_den_create.h"
#include "book/book.h"
#include "core/types.h"

struct RKisyuDenSum {
  QString msSKamSyurui;
  Money myKin = 0;
};

// Per asset account, in the order of the account list, the sum of
// GetKSNendoMatsuGenKin(item, year, before) over the selected items that
// count; accounts whose sum is zero are left out.
QVector<RKisyuDenSum> KisyuDenSums(TBook& book, int year);

// The opening voucher(s) of one account, made through maker (which makes
// them outside the provisional-closing mode) and appended to pcSelLst. The
// date is that of the first voucher with a "前期繰越" line, else of the first
// with a "元入金" line, else today. One 振替 line "[user]期首の伝票作成":
// debit the account, credit "前期繰越" when such a voucher was found, else
// "元入金"; after a "前期繰越" one, a second voucher moves it to "元入金".
// Raises ETallyoError #045 when the maker fails (the vouchers made by this
// call are undone first).
void CreateKisyuDen(TBook& book, const QString& psSKamSyurui, Money pyKin, const KSDenMaker& maker,
                    const std::function<void(PIDDenpyo)>& undo, QVector<PIDDenpyo>& pcSelLst);

// The opening voucher made earlier for the account by CreateKisyuDen: a
// counting voucher (neither deleted nor invalid) with a line debiting the
// account whose remark is "[user]期首の伝票作成" (any user); nullptr when
// there is none. A rerun matches against it instead of doubling the opening
// value.
PIDDenpyo ExistingKisyuDen(TBook& book, const QString& psSKamSyurui);
// The amount that voucher's lines debit the account.
Money KisyuDenAmount(const RIDDenpyo& e, const QString& psSKamSyurui);

// Selects (only) the latest opening voucher with a line on that account;
// nullptr when there is none.
PIDDenpyo SelKisyuDenLatest(TBook& book, const QString& psSKamSyurui);

// The command: asks "期首伝票を作成します。\r\n宜しいですか?" when some sum
// is not zero (No: status "処理中断!"), creates the vouchers, selects them
// and shows "N件の期首伝票を作成". Answers the vouchers made. The voucher
// list must end in its new-input row (else ETallyoError #043, nothing made).
QVector<PIDDenpyo> CreateKisyuDenFromKLExecute(TBook& book, int year, IPrompt& prompt, IStatus& status,
                                               const KSDenMaker& maker, const std::function<void(PIDDenpyo)>& undo);
