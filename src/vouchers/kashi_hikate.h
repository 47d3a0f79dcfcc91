// The year-end allowance for bad debts (KasHikateKeijyoExecute): the
// reversal of last year's allowance ("貸倒引当金繰戻") and the new allowance
// ("貸倒引当金繰入") as period-end vouchers dated 31 December of the book's
// year, and the check-only mode that the output and carry-forward commands
// ask before they run.
//
// An allowance voucher is a counting 振期末 voucher of the book's year with
// exactly one line, that line having "貸倒引当金" on one side and the 繰入 or
// 繰戻 account on the other. A red voucher (the swapped sides, or negative
// amounts, as the book makes red vouchers) cancels one such voucher.
#pragma once

#include <QString>
#include <QVector>

#include "core/types.h"
#include "core/ui_interfaces.h"
#include "vouchers/denpyo_ops.h"

// One receivable class of the new allowance.
struct RKasIre {
  EKKind meKKnd = ekk売掛金;
  Money myGoKin = 0;  // the balances of every account of that kind
};

// The setting HIK_KURIIRE_WARI: a percentage with up to four decimals, as
// money units (5.5 % is 55000); 0 for an empty or unreadable text.
Money ParseHikKuriireWari(const QString& text);
// total × rate / 100, rounded to whole yen half to even.
Money HikKuriireAmount(Money total, Money rate);

struct RKasHikatePlan {
  bool mbKurimodoshiExists = false;
  bool mbKuriireExists = false;
  Money myKurimodoshi = 0;  // the reversal to create; 0: none
  Money myKuriire = 0;      // the new allowance to create; 0: none
  QVector<RKasIre> receivables;
  QVector<RDenpyo> toCreate;
};

// What the run would create for the book's year.
RKasHikatePlan PlanKasHikate(TBook& book, int bookYear, Money rate);

// The run. Check-only: no question, nothing changes; true when both
// vouchers exist or are not needed. Otherwise asks
// "貸倒引当金繰戻、繰入伝票を作成しますか?", creates the vouchers (unchecked,
// provisional in the provisional-closing mode), selects them and shows
// "N件の伝票を追加"; true when it ran. Raises ETallyoError #043 (the list
// does not end in its new-input row) or #046 (a voucher could not be made)
// and leaves no voucher of the run behind.
bool KasHikateKeijyoExecute(TDenpyoOps& ops, int bookYear, Money rate, bool checkOnly, IPrompt& prompt, IStatus& status,
                            QVector<PIDDenpyo>* created = nullptr);

// The check before an output or the carry-forward: when the allowance
// account has a balance, or a new allowance is due while there is an
// opening allowance, and the vouchers are missing, asks
// "本年度分の貸倒引当金繰戻、繰入計上がされていません。\r\n処理を続行しますか?";
// No shows "処理中断" and answers false (the caller stops).
bool KasHikatePreCheck(TDenpyoOps& ops, int bookYear, Money rate, IPrompt& prompt, IStatus& status);
