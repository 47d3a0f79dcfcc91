/*
 * Checked money addition: AddMoney changes sum only when value and total stay in range;
 * AddMoneyClamped otherwise pins it to one end.
 */
#include "core/money_range.h"

bool AddMoney(Money& sum, Money value) {
  Money total = 0;
  if (!IsMoneyInRange(value) || __builtin_add_overflow(sum, value, &total) || !IsMoneyInRange(total)) return false;
  sum = total;
  return true;
}

void AddMoneyClamped(Money& sum, Money value) {
  if (AddMoney(sum, value)) return;
  sum = value < 0 ? kMoneyMin : kMoneyMax;
}
