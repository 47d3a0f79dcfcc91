/*
 * Rounds an exact fraction once, using floor, ceiling and two half rules. All of them are built on
 * an integer division that floors toward negative infinity.
 */
#include "assets/ks_round.h"

#include "assets/ks_kinds.h"

namespace {

// C++ division truncates toward zero, so a nonzero remainder with opposite signs steps the
// quotient down: -7/2 gives -3, corrected to -4.
WideInt FloorDiv(WideInt a, WideInt b) {
  WideInt q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

WideInt CeilDiv(WideInt a, WideInt b) { return -FloorDiv(-a, b); }

// To four decimals, a tie going to the even neighbour.
WideInt HalfEven(WideInt num, WideInt den) {
  const WideInt q = FloorDiv(num, den);
  const WideInt twiceRest = 2 * (num - q * den);
  if (twiceRest > den) return q + 1;
  if (twiceRest < den) return q;
  return (q % 2 == 0) ? q : q + 1;
}

// To whole yen, a half going away from zero.
WideInt HalfAwayYen(WideInt num, WideInt den) {
  // Works on the magnitude so that halves go away from zero. With den 1, 15000 units (1.5 yen)
  // gives (30000+10000)/20000 = 2, and -15000 gives -2.
  const WideInt unit = den * kMoneyScale;
  const WideInt magnitude = num < 0 ? -num : num;
  const WideInt yen = (2 * magnitude + unit) / (2 * unit);
  return num < 0 ? -yen : yen;
}

}  // namespace

Money RoundByDecFract(const RExactAmount& x, int mode) {
  const WideInt unit = x.den * kMoneyScale;
  switch (mode) {
    case edfRoundUp: return Money(CeilDiv(x.num, unit) * kMoneyScale);
    case edfHalfUp: return Money(HalfAwayYen(x.num, x.den) * kMoneyScale);
    case edfRoundDown: return Money(FloorDiv(x.num, unit) * kMoneyScale);
    // The default case returns money units directly and keeps four decimals, while the other modes
    // scale whole yen back up by kMoneyScale.
    default: return Money(HalfEven(x.num, x.den));
  }
}

// Cross-multiplying keeps the order correct only because both denominators are positive.
int CompareExact(const RExactAmount& a, const RExactAmount& b) {
  const WideInt left = a.num * b.den;
  const WideInt right = b.num * a.den;
  return left < right ? -1 : (left > right ? 1 : 0);
}
