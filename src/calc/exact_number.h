// Exact numbers of the calculator: reduced fractions (with 1/0 for
// infinity) and radicals, a root of a positive fraction with a sign in
// front. Nothing is rounded; a value that cannot be computed exactly is an
// error, a value without meaning (0/0, ∞−∞, 0×∞) is undefined.
#pragma once

#include <QString>
#include <cstdint>

#include "calc/big_int.h"

// A reduced fraction. The denominator is positive, or 0 for infinity, in
// which case the numerator is 1 or -1.
struct T分数型 {
  BigInt s分子{0};
  BigInt s分母{1};

  bool IsZero() const { return s分子.IsZero() && !s分母.IsZero(); }
  bool IsInfinite() const { return s分母.IsZero(); }
  bool IsInteger() const { return s分母.IsOne(); }
  int Sign() const { return s分子.Sign(); }
};

// The limits beyond which a computation is refused instead of running for
// ever or exhausting memory: digits of a power or product of roots, and the
// degree of a root.
constexpr qsizetype kMaxResultDigits = 100000;
constexpr std::uint32_t kMaxRootDegree = 100000;

extern const QString kMsgImaginary;        // even root of a negative number
extern const QString kMsgInfiniteRoot;     // root of an infinite radicand
extern const QString kMsgTooManyDigits;    // result too large to compute
extern const QString kMsgIrrationalSum;    // sum of unlike roots
extern const QString kMsgIrrationalPower;  // irrational exponent

// Fractions. The operations of infinity that have no meaning return false.
T分数型 f分数(const BigInt& numerator, const BigInt& denominator = BigInt(1));
bool f分数正規化(T分数型& x);  // false for 0/0
int f分数比較(const T分数型& a, const T分数型& b);
bool f分数加算(const T分数型& a, const T分数型& b, T分数型& out);
bool f分数減算(const T分数型& a, const T分数型& b, T分数型& out);
bool f分数乗算(const T分数型& a, const T分数型& b, T分数型& out);
bool f分数除算(const T分数型& a, const T分数型& b, T分数型& out);
// x^n for any integer n; 0^0 is 1 and 0^-n is ∞. Throws TCalcError when the
// result would exceed kMaxResultDigits.
bool f分数整数累乗(const T分数型& x, std::int64_t n, T分数型& out);

// Throws TCalcError when |x|^n would have more than kMaxResultDigits digits.
void CheckPowerSize(const T分数型& x, std::uint64_t n);

// A value: undefined, a fraction, or sign × t底^(1/i次数) with i次数 >= 2
// and t底 a positive fraction that is no perfect power of that degree.
struct T仮数型 {
  bool b未定義 = false;
  T分数型 t底;  // the value itself while i次数 == 1
  std::uint32_t i次数 = 1;
  bool b負 = false;  // sign of a radical

  bool IsRational() const { return !b未定義 && i次数 == 1; }
  int Sign() const { return b未定義 ? 0 : (i次数 == 1 ? t底.Sign() : (b負 ? -1 : 1)); }
  static T仮数型 Undefined() {
    T仮数型 v;
    v.b未定義 = true;
    return v;
  }
  static T仮数型 Rational(const T分数型& f) {
    T仮数型 v;
    v.t底 = f;
    return v;
  }
};

// Builds sign × base^(1/degree) in its normal form: a rational when the
// root is exact, else the smallest degree. base must be positive and finite.
T仮数型 f累乗根正規化(bool negative, const T分数型& base, std::uint32_t degree);

T仮数型 f仮数加算(const T仮数型& a, const T仮数型& b);
T仮数型 f仮数減算(const T仮数型& a, const T仮数型& b);
T仮数型 f仮数乗算(const T仮数型& a, const T仮数型& b);
T仮数型 f仮数除算(const T仮数型& a, const T仮数型& b);
T仮数型 f仮数符号反転(const T仮数型& a);
T仮数型 f仮数累乗(const T仮数型& x, const T仮数型& y);

// The value rounded half away from zero to four decimals, as money
// (amount × 10000). False when undefined, infinite or out of range.
bool f仮数金額変換(const T仮数型& x, std::int64_t& money);
