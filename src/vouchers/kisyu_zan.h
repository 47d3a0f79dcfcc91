// The opening vouchers of a table of opening balances, entered into the book.
#pragma once

#include <functional>

#include "balances/opening_balances.h"
#include "vouchers/denpyo_ops.h"

// The book's whole-book balance rows as the opening-balance window shows
// them: account TAB "0" TAB opening TAB current (the provisional copy
// while the book is in provisional-closing mode).
QStringList KisyuZanBalanceLines(const TBook& book);

// Enters the opening vouchers of the table as new unsaved vouchers, leaves
// the provisional-closing mode and recalculates the balances. Raises
// ETallyoError #036 (no new-input row), #0361 (no balance user), #037 and
// #038 (a table of other rows). Answers the number of vouchers entered.
int KisyuZanSyoriEnter(TDenpyoOps& ops, const RKisyuZanInput& input, IPrompt& prompt);

// The check the book runs before a save (TBook::SetOpeningBalanceCheck):
// the capital mismatch message, empty when the capitals agree.
std::function<QString()> KisyuZanSaveCheck(TBook& book);
