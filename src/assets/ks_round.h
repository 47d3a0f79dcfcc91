// Rounding of depreciation amounts (RoundByDecFract) on exact fractions.
//
// Every amount of the ledger is computed as one fraction of whole money
// units (yen × 10000) — for instance cost × rate × months over
// (rate scale × 12) — and rounded once, here, by the book's rounding mode:
// 切り上げ to the next whole yen, 四捨五入 half away from zero, 切り捨て
// to the whole yen below, (処理無し) to four decimals with half to even.
// The numerator and denominator are 128 bits wide, so no product of a
// money value with rates and months can overflow.
#pragma once

#include <cstdint>

#include "core/types.h"

using WideInt = __int128;

// num / den money units; den must be positive.
struct RExactAmount {
  WideInt num = 0;
  WideInt den = 1;
};

// amount × mul / div as an exact fraction (div > 0).
inline RExactAmount Scaled(Money amount, WideInt mul, WideInt div) { return {WideInt(amount) * mul, div}; }

Money RoundByDecFract(const RExactAmount& x, int mode);
inline Money RoundByDecFract(Money x, int mode) { return RoundByDecFract(RExactAmount{x, 1}, mode); }

// Compares two exact amounts: negative, zero or positive as a < b, a == b, a > b.
int CompareExact(const RExactAmount& a, const RExactAmount& b);
