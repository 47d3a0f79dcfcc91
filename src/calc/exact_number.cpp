/*
 * Exact arithmetic on reduced fractions, where n/0 stands for a signed infinity, and on radicals
 * of the form sign × base^(1/degree). The fraction operations return false for combinations of
 * infinity that have no meaning. The radical operations bring both operands to a common degree,
 * combine the radicands as fractions, and renormalize with f累乗根正規化, which pulls exact roots out
 * one prime at a time. A value that cannot be computed exactly throws TCalcError, and long loops
 * call CalcCheckpoint so the running budget can cancel. f仮数金額変換 rounds any finite value to four
 * decimals.
 */
#include "calc/exact_number.h"

#include <cmath>

#include "calc/calc_limit.h"

const QString kMsgImaginary = QStringLiteral("駄目だこりゃ! 虚数はまだ対応してないのよ～ん!");
const QString kMsgInfiniteRoot = QStringLiteral("駄目だこりゃ! 勘弁してね～ん。これ以上計算続けられな～い!");
const QString kMsgTooManyDigits =
    QStringLiteral("駄目だこりゃ! 桁数が多すぎて計算できな～い! (上限%1桁)").arg(kMaxResultDigits);
const QString kMsgIrrationalSum = QStringLiteral("駄目だこりゃ! 無理数の足し算引き算はまだ対応してないのよ～ん!");
const QString kMsgIrrationalPower = QStringLiteral("駄目だこりゃ! 無理数乗はまだ対応してないのよ～ん!");

namespace {

// Numerator ±1 over a zero denominator; a sign of 0 gives +∞.
T分数型 Infinity(int sign) { return T分数型{BigInt(sign < 0 ? -1 : 1), BigInt(0)}; }

[[noreturn]] void Fail(const QString& text) { throw TCalcError{text}; }

T分数型 AbsFraction(const T分数型& x) { return T分数型{x.s分子.Abs(), x.s分母}; }

}  // namespace

T分数型 f分数(const BigInt& numerator, const BigInt& denominator) {
  T分数型 f{numerator, denominator};
  f分数正規化(f);
  return f;
}

// A zero denominator turns any nonzero numerator into its sign, and 0/0 is reported as false and
// left as it is. Otherwise the signs are moved so the denominator is positive, zero gets
// denominator 1, and the gcd is divided out; for example 6/-4 becomes -6/4 and then -3/2.
bool f分数正規化(T分数型& x) {
  if (x.s分母.IsZero()) {
    if (x.s分子.IsZero()) return false;
    x.s分子 = BigInt(x.s分子.Sign());
    return true;
  }
  if (x.s分母.IsNegative()) {
    x.s分子 = x.s分子.Negated();
    x.s分母 = x.s分母.Negated();
  }
  if (x.s分子.IsZero()) {
    x.s分母 = BigInt(1);
    return true;
  }
  if (x.s分母.IsOne()) return true;
  const BigInt g = BigInt::Gcd(x.s分子, x.s分母);
  if (!g.IsOne()) {
    x.s分子 = x.s分子 / g;
    x.s分母 = x.s分母 / g;
  }
  return true;
}

int f分数比較(const T分数型& a, const T分数型& b) {
  // Infinities rank as 2×sign, so -∞ < every finite value < +∞, and two infinities of the same
  // sign are equal. For finite values, cross-multiplying is valid because both denominators are
  // positive.
  if (a.IsInfinite() || b.IsInfinite()) {
    const int sa = a.IsInfinite() ? 2 * a.Sign() : 0;
    const int sb = b.IsInfinite() ? 2 * b.Sign() : 0;
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa != 0) return 0;
  }
  return Compare(a.s分子 * b.s分母, b.s分子 * a.s分母);
}

bool f分数加算(const T分数型& a, const T分数型& b, T分数型& out) {
  if (a.IsInfinite() || b.IsInfinite()) {
    // ∞ + (−∞) has no meaning. In every other case the infinite operand is the result, which also
    // covers ∞ + ∞ of one sign.
    if (a.IsInfinite() && b.IsInfinite() && a.Sign() != b.Sign()) return false;
    out = a.IsInfinite() ? a : b;
    return true;
  }
  // Equal denominators skip the cross products, and normalization still reduces the sum.
  if (a.s分母 == b.s分母) {
    out = T分数型{a.s分子 + b.s分子, a.s分母};
  } else {
    out = T分数型{a.s分子 * b.s分母 + b.s分子 * a.s分母, a.s分母 * b.s分母};
  }
  return f分数正規化(out);
}

bool f分数減算(const T分数型& a, const T分数型& b, T分数型& out) {
  return f分数加算(a, T分数型{b.s分子.Negated(), b.s分母}, out);
}

bool f分数乗算(const T分数型& a, const T分数型& b, T分数型& out) {
  if (a.IsInfinite() || b.IsInfinite()) {
    // 0 × ∞ has no meaning.
    if (a.IsZero() || b.IsZero()) return false;
    out = Infinity(a.Sign() * b.Sign());
    return true;
  }
  out = T分数型{a.s分子 * b.s分子, a.s分母 * b.s分母};
  return f分数正規化(out);
}

bool f分数除算(const T分数型& a, const T分数型& b, T分数型& out) {
  // Zero is checked first, so a/0 gives an infinity signed like a (even when a is infinite), and
  // only 0/0 fails. After that, finite/∞ is 0 and ∞/∞ fails.
  if (b.IsZero()) {
    if (a.IsZero()) return false;
    out = Infinity(a.Sign());
    return true;
  }
  if (b.IsInfinite()) {
    if (a.IsInfinite()) return false;
    out = T分数型{};
    return true;
  }
  if (a.IsInfinite()) {
    out = Infinity(a.Sign() * b.Sign());
    return true;
  }
  out = T分数型{a.s分子 * b.s分母, a.s分母 * b.s分子};
  return f分数正規化(out);
}

void CheckPowerSize(const T分数型& x, std::uint64_t n) {
  // The size is estimated from the larger Log10Abs of numerator and denominator times n, before
  // any power is actually computed.
  const double digits = std::max(x.s分子.Log10Abs(), x.s分母.Log10Abs()) * static_cast<double>(n);
  if (digits > static_cast<double>(kMaxResultDigits)) Fail(kMsgTooManyDigits);
}

bool f分数整数累乗(const T分数型& x, std::int64_t n, T分数型& out) {
  // ∞^0 = 1 and ∞^-n = 0; a negative infinity stays negative only for an odd n.
  if (x.IsInfinite()) {
    if (n == 0)
      out = f分数(BigInt(1));
    else if (n < 0)
      out = T分数型{};
    else
      out = Infinity((x.Sign() < 0 && (n & 1)) ? -1 : 1);
    return true;
  }
  if (x.IsZero()) {
    // 0^n is 0 for positive n, 1 for n = 0 and +∞ for negative n.
    out = n > 0 ? T分数型{} : (n == 0 ? f分数(BigInt(1)) : Infinity(1));
    return true;
  }
  // A zero exponent or the base 1 needs neither a size check nor any multiplication.
  if (n == 0 || (x.s分子.IsOne() && x.s分母.IsOne())) {
    out = f分数(BigInt(1));
    return true;
  }
  // The magnitude is taken in unsigned arithmetic, so negating INT64_MIN does not overflow.
  const std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  CheckPowerSize(x, m);
  // The powers of a reduced fraction are reduced already.
  BigInt num = x.s分子.Pow(m);
  BigInt den = x.s分母.Pow(m);
  // A negative exponent swaps numerator and denominator, which can leave a negative base's sign
  // below the line: (-2/3)^-3 gives 27/-8, which is turned into -27/8.
  out = n > 0 ? T分数型{num, den} : T分数型{den, num};
  if (out.s分母.IsNegative()) {
    out.s分子 = out.s分子.Negated();
    out.s分母 = out.s分母.Negated();
  }
  return true;
}

namespace {

// Takes the root of degree p of a positive fraction when it is exact.
bool ExactRoot(const T分数型& x, std::uint32_t p, T分数型& out) {
  bool exactN = false, exactD = false;
  // Both floor roots must be exact. Roots of a reduced fraction's coprime parts stay coprime, so
  // the result needs no reduction.
  BigInt n = x.s分子.FloorRoot(p, exactN);
  if (!exactN) return false;
  BigInt d = x.s分母.FloorRoot(p, exactD);
  if (!exactD) return false;
  out = T分数型{n, d};
  return true;
}

std::uint64_t GcdU(std::uint64_t a, std::uint64_t b) {
  while (b) {
    const std::uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Raises the positive base of a radical of degree q to the common degree L.
T分数型 ToDegree(const T仮数型& x, std::uint64_t L) {
  // Only the magnitude is raised, to the power L/degree; the caller carries the sign. For example,
  // √2 at L = 6 becomes 2^3 = 8.
  T分数型 base = AbsFraction(x.t底);
  T分数型 out;
  f分数整数累乗(base, static_cast<std::int64_t>(L / x.i次数), out);
  return out;
}

std::uint64_t CommonDegree(const T仮数型& a, const T仮数型& b) {
  // The lcm is computed as a / gcd × b, so the intermediate value never exceeds the result.
  // Degrees 4 and 6 give gcd 2 and L = 4/2×6 = 12.
  const std::uint64_t L = static_cast<std::uint64_t>(a.i次数) / GcdU(a.i次数, b.i次数) * b.i次数;
  if (L > kMaxRootDegree) Fail(kMsgTooManyDigits);
  return L;
}

bool IsInfiniteValue(const T仮数型& x) { return x.IsRational() && x.t底.IsInfinite(); }

}  // namespace

T仮数型 f累乗根正規化(bool negative, const T分数型& base, std::uint32_t degree) {
  if (degree > kMaxRootDegree) Fail(kMsgTooManyDigits);
  T分数型 b = base;
  std::uint32_t q = degree;
  // Take out every prime factor of the degree whose root is exact, so that
  // a rational value always ends up as a fraction and a radical has its
  // smallest degree. A base that is no perfect p-th power never becomes
  // one by taking other roots, so each prime is tried until it fails.
  if (!b.IsZero()) {
    std::uint32_t rest = degree;
    // Trial division runs only while p² ≤ rest; past that point rest itself is prime and p jumps
    // to it. Example: 64^(1/12). For p = 2, √64 = 8 is exact (rest 6, q 6), but √8 is not, so the
    // remaining 2s are stripped (rest 3). Then p jumps to 3, ∛8 = 2 is exact, and q ends at 2,
    // giving √2.
    for (std::uint32_t p = 2; rest > 1; ++p) {
      if (static_cast<std::uint64_t>(p) * p > rest) p = rest;
      if (rest % p != 0) continue;
      while (rest % p == 0) {
        rest /= p;
        T分数型 r;
        if (!ExactRoot(b, p, r)) {
          while (rest % p == 0) rest /= p;
          break;
        }
        b = r;
        q /= p;
      }
      CalcCheckpoint();
    }
  }
  T仮数型 v;
  // A plain fraction carries its sign in the numerator rather than in b負.
  if (q == 1 || b.IsZero()) {
    v.t底 = b;
    if (negative) v.t底.s分子 = v.t底.s分子.Negated();
    return v;
  }
  v.t底 = b;
  v.i次数 = q;
  v.b負 = negative;
  return v;
}

T仮数型 f仮数符号反転(const T仮数型& a) {
  T仮数型 r = a;
  // Undefined stays undefined. A fraction, including an infinity, negates its numerator, and a
  // radical toggles b負.
  if (r.b未定義) return r;
  if (r.i次数 == 1)
    r.t底.s分子 = r.t底.s分子.Negated();
  else
    r.b負 = !r.b負;
  return r;
}

T仮数型 f仮数乗算(const T仮数型& a, const T仮数型& b) {
  if (a.b未定義 || b.b未定義) return T仮数型::Undefined();
  if (a.IsRational() && b.IsRational()) {
    T分数型 out;
    return f分数乗算(a.t底, b.t底, out) ? T仮数型::Rational(out) : T仮数型::Undefined();
  }
  const int sign = a.Sign() * b.Sign();
  // An infinite factor dominates a radical unless the other factor is zero, which makes the
  // product undefined.
  if (IsInfiniteValue(a) || IsInfiniteValue(b)) {
    return sign == 0 ? T仮数型::Undefined() : T仮数型::Rational(Infinity(sign));
  }
  if (sign == 0) return T仮数型::Rational(T分数型{});
  // Both brought to the common degree, the radicands multiply exactly.
  const std::uint64_t L = CommonDegree(a, b);
  T分数型 product;
  f分数乗算(ToDegree(a, L), ToDegree(b, L), product);
  return f累乗根正規化(sign < 0, product, static_cast<std::uint32_t>(L));
}

T仮数型 f仮数除算(const T仮数型& a, const T仮数型& b) {
  if (a.b未定義 || b.b未定義) return T仮数型::Undefined();
  if (a.IsRational() && b.IsRational()) {
    T分数型 out;
    return f分数除算(a.t底, b.t底, out) ? T仮数型::Rational(out) : T仮数型::Undefined();
  }
  const int sign = a.Sign() * b.Sign();
  // Division by zero yields an infinity signed like a, never undefined, because a is a nonzero
  // radical here.
  if (b.Sign() == 0) return T仮数型::Rational(Infinity(a.Sign()));  // a is a radical here
  if (IsInfiniteValue(b)) return T仮数型::Rational(T分数型{});      // a is finite here
  if (IsInfiniteValue(a)) return T仮数型::Rational(Infinity(sign));
  if (a.Sign() == 0) return T仮数型::Rational(T分数型{});
  const std::uint64_t L = CommonDegree(a, b);
  T分数型 quotient;
  f分数除算(ToDegree(a, L), ToDegree(b, L), quotient);
  return f累乗根正規化(sign < 0, quotient, static_cast<std::uint32_t>(L));
}

T仮数型 f仮数加算(const T仮数型& a, const T仮数型& b) {
  if (a.b未定義 || b.b未定義) return T仮数型::Undefined();
  if (a.IsRational() && b.IsRational()) {
    T分数型 out;
    return f分数加算(a.t底, b.t底, out) ? T仮数型::Rational(out) : T仮数型::Undefined();
  }
  if (IsInfiniteValue(a)) return a;
  if (IsInfiniteValue(b)) return b;
  if (a.Sign() == 0) return b;
  if (b.Sign() == 0) return a;
  // Like roots add up exactly: a + b = a × (1 + b/a) when b/a is rational.
  const T仮数型 ratio = f仮数除算(b, a);
  if (!ratio.IsRational()) Fail(kMsgIrrationalSum);
  T分数型 factor;
  f分数加算(f分数(BigInt(1)), ratio.t底, factor);
  return f仮数乗算(a, T仮数型::Rational(factor));
}

T仮数型 f仮数減算(const T仮数型& a, const T仮数型& b) { return f仮数加算(a, f仮数符号反転(b)); }

namespace {

bool FitsInt32(const BigInt& v) {
  std::int64_t x = 0;
  return v.ToInt64(x) && x >= INT32_MIN && x <= INT32_MAX;
}

// x^(p/q) for a rational x. An even q of a negative base is imaginary, including for an infinite
// base with p > 0. Otherwise |x|^p goes under a root of degree q, and the sign survives only for
// an odd p. Example: (-8)^(1/3) gives base 8, ∛8 = 2, so the result is -2.
T仮数型 PowerOfRational(const T分数型& x, std::int64_t p, std::uint32_t q) {
  if (x.IsInfinite()) {
    if (p == 0) return T仮数型::Rational(f分数(BigInt(1)));
    if (p < 0) return T仮数型::Rational(T分数型{});
    if (x.Sign() < 0 && q % 2 == 0) Fail(kMsgImaginary);
    return T仮数型::Rational(Infinity((x.Sign() < 0 && (p & 1)) ? -1 : 1));
  }
  if (x.Sign() < 0 && q % 2 == 0) Fail(kMsgImaginary);
  if (x.IsZero() || q == 1) {
    T分数型 out;
    f分数整数累乗(x, p, out);
    return T仮数型::Rational(out);
  }
  const bool negative = x.Sign() < 0 && (p & 1);
  T分数型 base;
  f分数整数累乗(AbsFraction(x), p, base);
  return f累乗根正規化(negative, base, q);
}

// x^(±∞): grows without end above one, vanishes below; a negative base
// has no sign left, which is undefined here.
T仮数型 PowerToInfinity(const T仮数型& x, int sign) {
  if (x.Sign() < 0) return T仮数型::Undefined();
  if (x.Sign() == 0) return T仮数型::Rational(sign > 0 ? T分数型{} : Infinity(1));
  // A positive radical is above one exactly when its radicand is.
  const int cmp = f分数比較(x.t底, f分数(BigInt(1)));
  if (cmp == 0) return T仮数型::Rational(f分数(BigInt(1)));
  return T仮数型::Rational((cmp > 0) == (sign > 0) ? Infinity(1) : T分数型{});
}

}  // namespace

T仮数型 f仮数累乗(const T仮数型& x, const T仮数型& y) {
  if (x.b未定義 || y.b未定義) return T仮数型::Undefined();
  if (!y.IsRational()) Fail(kMsgIrrationalPower);
  if (y.t底.IsInfinite()) return PowerToInfinity(x, y.t底.Sign());
  const T分数型& e = y.t底;
  // Powers of 0, 1 and -1 need no size check, whatever the exponent.
  const bool unitMagnitude = x.IsRational() && x.t底.s分子.Abs().IsOne() && x.t底.s分母.IsOne();
  if (x.IsRational() && (x.t底.IsZero() || unitMagnitude)) {
    // 0^e depends only on the sign of e, so the exponent is reduced to it.
    if (x.t底.IsZero()) return PowerOfRational(x.t底, e.Sign(), 1);
    // An even exponent denominator of -1 is imaginary; otherwise the result is -1 only for an odd
    // numerator, so (-1)^(2/3) = 1.
    const bool even = !e.s分母.IsOne() && !e.s分母.IsOdd();
    if (x.t底.Sign() < 0 && even) Fail(kMsgImaginary);
    return T仮数型::Rational(f分数(BigInt((x.t底.Sign() < 0 && e.s分子.IsOdd()) ? -1 : 1)));
  }
  // The exponent is refused before any work unless both its parts fit int32 and its denominator is
  // at most kMaxRootDegree.
  if (!FitsInt32(e.s分子) || !FitsInt32(e.s分母) || e.s分母.LowLimb() > kMaxRootDegree || !e.s分母.FitsLimb()) {
    Fail(kMsgTooManyDigits);
  }
  std::int64_t p = 0, q = 0;
  e.s分子.ToInt64(p);
  e.s分母.ToInt64(q);
  if (x.IsRational()) return PowerOfRational(x.t底, p, static_cast<std::uint32_t>(q));
  // A radical: (b^(1/d))^(p/q) = (b^p)^(1/(d·q)); the sign needs an odd q.
  if (x.b負 && q % 2 == 0) Fail(kMsgImaginary);
  // The product of the degrees is taken in 64 bits before the limit check. (√2)^(3/4) becomes 2^3
  // = 8 under a root of degree 8.
  const std::uint64_t degree = static_cast<std::uint64_t>(x.i次数) * static_cast<std::uint64_t>(q);
  if (degree > kMaxRootDegree) Fail(kMsgTooManyDigits);
  T分数型 base;
  // A negative p inverts the radicand, because f分数整数累乗 accepts any integer exponent.
  f分数整数累乗(x.t底, p, base);
  return f累乗根正規化(x.b負 && (p & 1), base, static_cast<std::uint32_t>(degree));
}

bool f仮数金額変換(const T仮数型& x, std::int64_t& money) {
  if (x.b未定義 || (x.IsRational() && x.t底.IsInfinite())) return false;
  BigInt scaled;
  if (x.IsRational()) {
    BigInt q, r;
    // The magnitude is scaled by 10000 and divided. A remainder of at least half the denominator
    // rounds up, and the sign is applied last, which gives rounding half away from zero. 2/3:
    // 20000/3 = 6666 with remainder 2, and 4 ≥ 3 gives 6667.
    BigInt::DivMod(x.t底.s分子.Abs() * BigInt(10000), x.t底.s分母, q, r);
    if (BigInt::CompareAbs(r.MulSmall(2), x.t底.s分母) >= 0) q += BigInt(1);
    scaled = q;
  } else {
    // An irrational value is never exactly half way, so the fifth decimal
    // decides the rounding.
    const BigInt shifted = x.t底.s分子 * BigInt::PowerOf(10, 5ull * x.i次数) / x.t底.s分母;
    bool exact = false;
    BigInt v = shifted.FloorRoot(x.i次数, exact);
    v = v + BigInt(5);
    v.DivSmallInPlace(10);
    scaled = v;
  }
  std::int64_t m = 0;
  // A magnitude beyond int64 counts as out of range.
  if (!scaled.ToInt64(m)) return false;
  money = x.Sign() < 0 ? -m : m;
  return true;
}
