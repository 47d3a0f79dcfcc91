// Signed integers of unlimited length for the calculator. The digits are
// kept in blocks of nine decimal digits (base 10^9), so that the decimal
// text of a value is cheap to write and to read while the arithmetic still
// works on machine words. Long loops call CalcCheckpoint() so that a time
// limit or a cancel request can stop them.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class BigInt {
 public:
  static constexpr std::uint32_t kBase = 1000000000u;

  BigInt() = default;
  BigInt(long long value);  // NOLINT: implicit on purpose, small constants

  // "-123" or "123"; no blanks, no leading "+". False on anything else.
  static bool FromDecimal(QStringView text, BigInt& out);
  QString ToDecimal() const;
  // Digits in radix 2..36, upper-case letters; sign in front.
  QString ToRadix(int radix) const;

  bool IsZero() const { return limbs_.empty(); }
  bool IsNegative() const { return negative_; }
  int Sign() const { return IsZero() ? 0 : (negative_ ? -1 : 1); }
  bool IsOne() const { return !negative_ && limbs_.size() == 1 && limbs_[0] == 1; }
  bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1u); }
  bool FitsLimb() const { return limbs_.size() <= 1; }
  std::uint32_t LowLimb() const { return limbs_.empty() ? 0 : limbs_[0]; }
  // Value when it fits a signed 64-bit integer.
  bool ToInt64(std::int64_t& out) const;
  // Number of decimal digits of the magnitude ("0" has one).
  qsizetype DecimalDigits() const;

  BigInt Abs() const;
  BigInt Negated() const;

  static int CompareAbs(const BigInt& a, const BigInt& b);
  friend int Compare(const BigInt& a, const BigInt& b);
  friend bool operator==(const BigInt& a, const BigInt& b) {
    return a.negative_ == b.negative_ && a.limbs_ == b.limbs_;
  }
  friend bool operator!=(const BigInt& a, const BigInt& b) { return !(a == b); }
  friend bool operator<(const BigInt& a, const BigInt& b) { return Compare(a, b) < 0; }
  friend bool operator<=(const BigInt& a, const BigInt& b) { return Compare(a, b) <= 0; }
  friend bool operator>(const BigInt& a, const BigInt& b) { return Compare(a, b) > 0; }
  friend bool operator>=(const BigInt& a, const BigInt& b) { return Compare(a, b) >= 0; }

  friend BigInt operator+(const BigInt& a, const BigInt& b);
  friend BigInt operator-(const BigInt& a, const BigInt& b);
  friend BigInt operator*(const BigInt& a, const BigInt& b);
  BigInt& operator+=(const BigInt& b) { return *this = *this + b; }
  BigInt& operator-=(const BigInt& b) { return *this = *this - b; }

  // Quotient truncated toward zero; the remainder takes the dividend's
  // sign. The divisor must not be zero.
  static void DivMod(const BigInt& a, const BigInt& b, BigInt& quotient, BigInt& remainder);
  friend BigInt operator/(const BigInt& a, const BigInt& b);
  friend BigInt operator%(const BigInt& a, const BigInt& b);

  BigInt MulSmall(std::uint32_t factor) const;
  // Divides the magnitude in place by a small divisor, returns the remainder.
  std::uint32_t DivSmallInPlace(std::uint32_t divisor);
  BigInt Pow(std::uint64_t exponent) const;
  static BigInt PowerOf(std::uint32_t base, std::uint64_t exponent);

  static BigInt Gcd(BigInt a, BigInt b);
  // Largest r with r^degree <= |this|; exact tells whether r^degree == |this|.
  BigInt FloorRoot(std::uint32_t degree, bool& exact) const;
  // How many times a prime divides the value (the value must not be zero).
  int CountFactor(std::uint32_t prime) const;
  // Bits of the magnitude (0 for zero), an estimate of size.
  qsizetype BitLength() const;
  // log10 of the magnitude from its leading blocks (0 for zero).
  double Log10Abs() const;
  // The magnitude as mantissa × (10^9)^blockShift, from the leading blocks.
  double LeadingValue(qsizetype& blockShift) const;

 private:
  void Trim();
  static std::vector<std::uint32_t> AddMag(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
  // a >= b in magnitude
  static std::vector<std::uint32_t> SubMag(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
  static std::vector<std::uint32_t> MulMag(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
  static void DivModMag(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                        std::vector<std::uint32_t>& q, std::vector<std::uint32_t>& r);

  std::vector<std::uint32_t> limbs_;  // least significant block first
  bool negative_ = false;
};
