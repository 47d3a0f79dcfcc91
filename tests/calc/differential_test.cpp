// Random sums, differences, products, quotients and integer powers checked
// against a small independent rational reference on 128-bit integers,
// comparing whole result texts.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "calc_test_helpers.h"

namespace {

using i128 = __int128;

// Works on absolute values; Gcd(0, d) is d, so a zero numerator becomes 0/1 when normalised.
i128 Gcd(i128 a, i128 b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b) {
    const i128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Kept in lowest terms with a positive denominator. For example, Of(6, -4) flips the signs to
// -6/4, and dividing by the gcd of 2 gives -3/2.
struct Rational {
  i128 n = 0;
  i128 d = 1;
  static Rational Of(i128 n, i128 d) {
    if (d < 0) n = -n, d = -d;
    const i128 g = Gcd(n, d);
    return g > 1 ? Rational{n / g, d / g} : Rational{n, d};
  }
};

Rational Add(Rational a, Rational b) { return Rational::Of(a.n * b.d + b.n * a.d, a.d * b.d); }
Rational Sub(Rational a, Rational b) { return Rational::Of(a.n * b.d - b.n * a.d, a.d * b.d); }
Rational Mul(Rational a, Rational b) { return Rational::Of(a.n * b.n, a.d * b.d); }
// The divisor must be nonzero; the callers skip zero divisors before calling this.
Rational Div(Rational a, Rational b) { return Rational::Of(a.n * b.d, a.d * b.n); }
// Multiplies |e| times, then inverts when e is negative. For example, (1/2)^-2 gives r = 1/4,
// which inverts to 4/1.
Rational Pow(Rational a, int e) {
  Rational r{1, 1};
  for (int i = 0; i < (e < 0 ? -e : e); ++i) r = Mul(r, a);
  return e < 0 ? Div(Rational{1, 1}, r) : r;
}

std::string ToString(i128 v) {
  if (v == 0) return "0";
  std::string s;
  const bool neg = v < 0;
  if (neg) v = -v;
  while (v) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return neg ? "-" + s : s;
}

// Long division remembering every remainder seen behind the point: the
// block starts where the repeated remainder was first met.
std::string DecimalText(Rational r) {
  std::string s = r.n < 0 ? "-" : "";
  const i128 n = r.n < 0 ? -r.n : r.n;
  s += ToString(n / r.d);
  i128 rem = n % r.d;
  if (rem == 0) return s;
  s += '.';
  std::map<i128, std::size_t> seen;
  while (rem != 0) {
    if (auto it = seen.find(rem); it != seen.end()) {
      s.insert(it->second, "`");
      break;
    }
    seen[rem] = s.size();
    rem *= 10;
    s += static_cast<char>('0' + static_cast<int>(rem / r.d));
    rem %= r.d;
  }
  return s;
}

// Denominators whose period would make the reference slow are skipped.
bool Reasonable(Rational r) {
  i128 d = r.d;
  while (d % 2 == 0) d /= 2;
  while (d % 5 == 0) d /= 5;
  return d <= 20000;
}

struct Operand {
  std::string text;
  Rational value;
};

// A whole number from -9999 to 9999; in one case of three it gets two decimal places. For example,
// -12 and 5 give "-12.05", which is -1205/100, or -241/20.
Operand RandomOperand(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> whole(-9999, 9999), frac(0, 99), kind(0, 2);
  const int w = whole(rng);
  if (kind(rng) == 0) {
    const int f = frac(rng);
    const std::string digits = (f < 10 ? "0" : "") + std::to_string(f);
    const i128 n = static_cast<i128>(w < 0 ? -w : w) * 100 + f;
    return {(w < 0 ? "-" : "") + std::to_string(w < 0 ? -w : w) + "." + digits, Rational::Of(w < 0 ? -n : n, 100)};
  }
  return {std::to_string(w), Rational{w, 1}};
}

TEST(DifferentialTest, ArithmeticMatchesRationalReference) {
  // A fixed seed makes a failing expression reproducible.
  std::mt19937_64 rng(20240611);
  std::uniform_int_distribution<int> opPick(0, 3), countPick(2, 3);
  ClsParser parser;
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    Operand acc = RandomOperand(rng);
    std::string expression = "(" + acc.text + ")";
    bool skip = false;
    const int count = countPick(rng);
    for (int i = 1; i < count; ++i) {
      const Operand b = RandomOperand(rng);
      const int op = opPick(rng);
      if (op == 3 && b.value.n == 0) {
        skip = true;
        break;
      }
      const char sym = "+-*/"[op];
      // Each operand is in its own parentheses and the whole expression nests to the left. This
      // way signs and precedence cannot change the order, which matches the left-to-right fold
      // into acc.
      expression = "(" + expression + sym + "(" + b.text + "))";
      acc.value = op == 0   ? Add(acc.value, b.value)
                  : op == 1 ? Sub(acc.value, b.value)
                  : op == 2 ? Mul(acc.value, b.value)
                            : Div(acc.value, b.value);
    }
    if (skip || !Reasonable(acc.value)) continue;
    ++checked;
    ASSERT_EQ(Shown(parser, QString::fromStdString(expression)).toStdString(), DecimalText(acc.value)) << expression;
  }
  // At least half of the 3000 rounds must survive the zero-divisor and period skips.
  EXPECT_GT(checked, 1500);
}

TEST(DifferentialTest, IntegerPowersMatchRationalReference) {
  std::mt19937_64 rng(7);
  // The bases have one decimal digit, from -40.9 to 40.9, and the exponents run from -6 to 6. Zero
  // raised to a negative power is skipped.
  std::uniform_int_distribution<int> base(-40, 40), tenths(0, 9), exponent(-6, 6);
  ClsParser parser;
  int checked = 0;
  for (int round = 0; round < 1500; ++round) {
    const int b = base(rng);
    const int t = tenths(rng);
    const int e = exponent(rng);
    const i128 n = static_cast<i128>(b < 0 ? -b : b) * 10 + t;
    const Rational x = Rational::Of(b < 0 ? -n : n, 10);
    if (x.n == 0 && e < 0) continue;
    const std::string text = std::string(b < 0 ? "-" : "") + std::to_string(b < 0 ? -b : b) + "." + std::to_string(t);
    const Rational r = Pow(x, e);
    if (!Reasonable(r)) continue;
    ++checked;
    // For example, "(-3.5)^(-2)", whose reference value 4/49 gives a repeating text.
    const std::string expression = "(" + text + ")^(" + std::to_string(e) + ")";
    ASSERT_EQ(Shown(parser, QString::fromStdString(expression)).toStdString(), DecimalText(r)) << expression;
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
