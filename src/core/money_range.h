// The money range: every amount and every total of money lies within
// ±kMoneyMax (922,337,203,685,477.5807), so that a sign change never leaves
// it, and sums are checked rather than left to wrap round.
#pragma once

#include <limits>

#include "core/types.h"

constexpr Money kMoneyMax = std::numeric_limits<Money>::max();
constexpr Money kMoneyMin = -kMoneyMax;
constexpr bool IsMoneyInRange(Money value) { return value >= kMoneyMin; }

// Adds value to sum; false, with sum unchanged, when the value or the total
// would lie outside the money range. Every sum of typed or pasted amounts
// goes through it.
bool AddMoney(Money& sum, Money value);
// Adds value to sum, stopping at the end of the money range instead of
// wrapping round: for running balances, which add up amounts of many
// vouchers that are each within the range.
void AddMoneyClamped(Money& sum, Money value);
