// Exact arithmetic: digit strings, fractions, radicals, the step-wise long
// division and root, and radix conversion.
#include <gtest/gtest.h>

#include "calc/big_int.h"
#include "calc/calc_limit.h"
#include "calc/kalkuleto.h"
#include "calc/radix.h"
#include "calc/stepwise.h"
#include "calc_test_helpers.h"

namespace {

// One expression and the exact text expected for it; where evaluation fails, the expected text is
// the error message, because Shown returns an error's text in place of a result.
struct TextCase {
  const char* expression;
  const char* shown;
};

class ResultTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ResultTextTest, ShowsExactText) {
  ClsParser parser;
  // Caps fraction digits at 60, so 2^0.5+8^0.5 = 3·2^0.5 stops after 60 digits and ends in "...".
  // Repeating decimals still show their whole period, with a backquote in front of the repeating
  // block.
  LimitDigits(parser, 60);
  EXPECT_EQ(Shown(parser, QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().shown))
      << GetParam().expression;
}

// A backquote starts the period, so 1/6 = 0.1666... shows as "0.1`6". Input with a period reads
// back exactly: 0.`9 is 1 and 0.1`6*6 is 1. Radicals whose product is rational print without
// digits, as 2^(1/2)·8^(1/2) = 16^(1/2) = 4. Division by zero gives a signed infinity.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ResultTextTest,
    ::testing::Values(
        TextCase{"1/3", "0.`3"}, TextCase{"1/7", "0.`142857"}, TextCase{"1/6", "0.1`6"}, TextCase{"1/4", "0.25"},
        TextCase{"0.1`6", "0.1`6"}, TextCase{"0.1`6*6", "1"}, TextCase{"0.`9", "1"}, TextCase{"0.`3`", "0.`3"},
        TextCase{"2^(1/2)*8^(1/2)", "4"}, TextCase{"4^(1/2)", "2"}, TextCase{"(1/4)^0.5", "0.5"},
        TextCase{"(1/9)^0.5", "0.`3"}, TextCase{"27^(1/3)", "3"}, TextCase{"(-8)^(1/3)", "-2"},
        TextCase{"16^0.25", "2"}, TextCase{"4^(1/4)*2^(1/2)", "2"},
        TextCase{"2^0.5+8^0.5", "4.242640687119285146405066172629094235709015626130844219530039..."},
        TextCase{"2^0.5-2^0.5", "0"}, TextCase{"2^0.5/2^0.5", "1"}, TextCase{"1/0", "∞"}, TextCase{"-1/0", "-∞"},
        TextCase{"1.5", "1.5"}, TextCase{"10/4", "2.5"}, TextCase{"22/7", "3.`142857"}, TextCase{"1/12", "0.08`3"},
        TextCase{"1/9973*9973", "1"}, TextCase{"123456789012345678901234567890*10", "1234567890123456789012345678900"},
        TextCase{"2^-2", "0.25"}, TextCase{"(-2)^3", "-8"}, TextCase{"(2/3)^-2", "2.25"},
        TextCase{"(-4)^0.5", "駄目だこりゃ! 虚数はまだ対応してないのよ～ん!"}, TextCase{"1000000007/1000000007", "1"}));

TEST(ExactNumberTest, HundredDigitProductIsExact) {
  // a is 10^100 − 1 written as 100 nines, and b is 10^99.
  const QString a = QString(100, u'9');
  const QString b = QStringLiteral("1") + QString(99, u'0');
  ClsParser parser;
  // (10^100 - 1) × 10^99 = 10^199 - 10^99
  EXPECT_EQ(Shown(parser, a + u'*' + b), QString(100, u'9') + QString(99, u'0'));
  BigInt x, y;
  ASSERT_TRUE(BigInt::FromDecimal(QString(100, u'7'), x));
  ASSERT_TRUE(BigInt::FromDecimal(QStringLiteral("3") + QString(99, u'1'), y));
  BigInt q, r;
  // 12345 is smaller than the 100-digit divisor y, so DivMod must return exactly x as the quotient
  // and 12345 as the remainder.
  BigInt::DivMod(x * y + BigInt(12345), y, q, r);
  EXPECT_EQ(q, x);
  EXPECT_EQ(r, BigInt(12345));
}

// Runs DivMod on every ordered pair from the list, including each number against itself; no
// divisor is zero.
TEST(ExactNumberTest, BigIntDivisionMatchesDefinition) {
  // Operands around the block boundary exercise the estimate corrections.
  const char* const numbers[] = {"1000000000000000000",  "999999999999999999999999999",
                                 "18446744073709551617", "-123456789123456789123456789",
                                 "1000000000",           "999999999"};
  for (const char* na : numbers) {
    for (const char* nb : numbers) {
      BigInt a, b, q, r;
      ASSERT_TRUE(BigInt::FromDecimal(QString::fromLatin1(na), a));
      ASSERT_TRUE(BigInt::FromDecimal(QString::fromLatin1(nb), b));
      BigInt::DivMod(a, b, q, r);
      // Together these three checks pin the quotient to truncation toward zero. For −7 / 2, r must
      // be negative with |r| < 2, which forces q = −3 and r = −1.
      EXPECT_EQ(q * b + r, a) << na << " / " << nb;
      EXPECT_LT(BigInt::CompareAbs(r, b), 0);
      EXPECT_TRUE(r.IsZero() || r.IsNegative() == a.IsNegative());
    }
  }
}

// FloorRoot returns the floor of the k-th root and sets exact only when the root is whole. 10^30
// has the exact cube root 10^10, while √99 gives 9 because 81 ≤ 99 < 100.
TEST(ExactNumberTest, FloorRootAndPerfectPowers) {
  bool exact = false;
  BigInt n;
  ASSERT_TRUE(BigInt::FromDecimal(QStringLiteral("1000000000000000000000000000000"), n));
  EXPECT_EQ(n.FloorRoot(3, exact), BigInt(10000000000LL));
  EXPECT_TRUE(exact);
  EXPECT_EQ(BigInt(99).FloorRoot(2, exact), BigInt(9));
  EXPECT_FALSE(exact);
}

struct RadixCase {
  const char* numeral;
  int radix;
  bool ok;
  const char* decimal;
};

// Each numeral is parsed into a fraction, then turned back into decimal text by stepwise division.
// A digit outside the radix (G in base 16, 2 in base 2) makes the parse return false. "0.`1" in
// base 2 equals 1, as 0.`9 does in base 10. "-0.8" in base 16 is −8/16 = −0.5.
TEST(RadixTest, NumeralsInOtherRadixes) {
  const RadixCase cases[] = {{"FF", 16, true, "255"},   {"ff", 16, true, "255"}, {"G", 16, false, ""},
                             {"101", 2, true, "5"},     {"102", 2, false, ""},   {"Z", 36, true, "35"},
                             {"0.1", 2, true, "0.5"},   {"0.`1", 2, true, "1"},  {"0.`3", 10, true, "0.`3"},
                             {"-0.8", 16, true, "-0.5"}};
  ClsParser parser;
  for (const RadixCase& c : cases) {
    T分数型 f;
    ASSERT_EQ(f基数10進変換(QString::fromLatin1(c.numeral), c.radix, f), c.ok) << c.numeral;
    if (!c.ok) continue;
    T整数順次除算コンテキスト型 ctx;
    f整数順次除算初期化(ctx, f);
    // Each call performs one step and returns true once finished; the empty body just repeats the
    // call, and the result is read only after that.
    while (!f整数順次除算(ctx)) {
    }
    EXPECT_EQ(f整数順次除算結果(ctx), QString::fromLatin1(c.decimal)) << c.numeral;
  }
}

// Converts decimal text to another radix one step at a time. For example, 0.1 is 1/10, which in
// base 2 is 0.0`0011. Likewise 1.25 is 1 + 9/36 and shows as "1.9" in base 36.
TEST(RadixTest, StepwiseConversionToAnotherRadix) {
  const struct {
    const char* decimal;
    int radix;
    const char* shown;
  } cases[] = {{"255", 16, "FF"}, {"0.5", 2, "0.1"}, {"0.1", 2, "0.0`0011"}, {"-10", 3, "-101"}, {"1.25", 36, "1.9"}};
  for (const auto& c : cases) {
    T順次基数変換コンテキスト型 ctx;
    ClsKalkuleto::f順次基数変換初期化(ctx, QString::fromLatin1(c.decimal), c.radix);
    while (!ClsKalkuleto::f順次基数変換(ctx)) {
    }
    EXPECT_EQ(ClsKalkuleto::f順次基数変換終了(ctx), QString::fromLatin1(c.shown)) << c.decimal;
  }
}

TEST(StepwiseRootTest, DigitsOfSquareAndCubeRoots) {
  const struct {
    const char* radicand;
    unsigned degree;
    int digits;
    const char* shown;
  } cases[] = {{"2", 2, 20, "1.41421356237309504880"},
               {"2", 3, 15, "1.259921049894873"},
               {"1000000", 2, 5, "1000"},
               {"1/3", 2, 10, "0.5773502691"},
               {"12345678901234567890", 2, 3, "3513641828.820"},
               {"5", 2, 0, "2"}};
  for (const auto& c : cases) {
    T分数型 x;
    const QString text = QString::fromLatin1(c.radicand);
    // The radicand may be written "n/d"; without a slash the denominator stays 1.
    const qsizetype slash = text.indexOf(u'/');
    BigInt n, d(1);
    ASSERT_TRUE(BigInt::FromDecimal(slash < 0 ? text : text.left(slash), n));
    if (slash >= 0) {
      ASSERT_TRUE(BigInt::FromDecimal(text.mid(slash + 1), d));
    }
    x = f分数(n, d);
    T分数累乗根順次計算コンテキスト型 ctx;
    f分数累乗根順次計算初期化(ctx, false, x, c.degree);
    bool done = false;
    while (!done && !(ctx.l小数桁数 >= c.digits && !ctx.s累乗根計算途中.isEmpty())) done = f分数累乗根順次計算(ctx);
    EXPECT_EQ(ctx.s累乗根計算途中, QString::fromLatin1(c.shown)) << c.radicand;
  }
}

TEST(StepwiseRootTest, CancelledRootKeepsItsDigits) {
  ClsParser parser;
  TCalcLimit limit;
  // Cancel as the user would, once some digits are on the screen.
  limit.processInput = [&parser] {
    if (parser.f単位数文字列変換途中結果().size() > 12) parser.yyキャンセル指示();
  };
  parser.SetLimit(limit);
  const TEvalOutcome o = EvalLine(parser, QStringLiteral("2^0.5"));
  EXPECT_TRUE(o.error.isEmpty());
  // Cancelling is not an error: the digits already produced are kept and followed by "...".
  EXPECT_TRUE(o.result.startsWith(QStringLiteral("1.41421356237"))) << o.result.left(40).toStdString();
  EXPECT_TRUE(o.result.endsWith(QStringLiteral("..."))) << o.result.right(10).toStdString();
  // The next evaluation starts without the old request.
  EXPECT_EQ(Shown(parser, QStringLiteral("1+1")), QStringLiteral("2"));
}

// No digit cap is set on this parser, so each result holds exactly one full period after its
// prefix.
TEST(StepwiseDivisionTest, LongPeriodsAreFoundWhole) {
  // 10 has order 554 modulo 9973 and the full order 9966 modulo 9967.
  ClsParser parser;
  const QString text = Shown(parser, QStringLiteral("1/9973"));
  ASSERT_TRUE(text.startsWith(QStringLiteral("0.`0001002707")));
  // The 3 is the prefix "0.`", followed by the 554 digits of one period.
  EXPECT_EQ(text.size(), 3 + 554);
  const QString full = Shown(parser, QStringLiteral("1/9967"));
  ASSERT_TRUE(full.startsWith(QStringLiteral("0.`0001003310")));
  EXPECT_EQ(full.size(), 3 + 9966);
  // A block after a non-repeating part: 1/(8·9967)
  const QString mixed = Shown(parser, QStringLiteral("1/79736"));
  EXPECT_TRUE(mixed.startsWith(QStringLiteral("0.000`0125413")));
  EXPECT_EQ(mixed.size(), 6 + 9966);
}

}  // namespace

namespace {

// Degenerate roots end on the first step without digits. A radicand of 0 or 1 returns itself, with
// the sign flag applied. Degree 0 gives ∞, or ±∞ when the negative flag is set. Degree 1 is
// rejected with TCalcError during initialization.
TEST(StepwiseRootTest, CasesWithoutDigits) {
  const struct {
    bool negative;
    long long n;
    unsigned degree;
    const char* shown;
  } cases[] = {{false, 0, 2, "0"}, {false, 1, 5, "1"}, {true, 1, 3, "-1"}, {false, 7, 0, "∞"}, {true, 7, 0, "±∞"}};
  for (const auto& c : cases) {
    T分数累乗根順次計算コンテキスト型 ctx;
    f分数累乗根順次計算初期化(ctx, c.negative, f分数(BigInt(c.n)), c.degree);
    EXPECT_TRUE(f分数累乗根順次計算(ctx));
    EXPECT_EQ(ctx.s累乗根計算途中, QString::fromUtf8(c.shown));
  }
  T分数累乗根順次計算コンテキスト型 ctx;
  EXPECT_THROW(f分数累乗根順次計算初期化(ctx, false, f分数(BigInt(4)), 1), TCalcError);
}

}  // namespace

namespace {

TEST(BigIntTest, ProductsOfManySizesAgreeWithDivisionAndDistribution) {
  // Sizes on both sides of the 16-row carry batches of the product.
  const int sizes[] = {1, 2, 9, 15, 16, 17, 33, 150, 400};
  for (int na : sizes) {
    for (int nb : sizes) {
      QString da, db;
      // Both digit patterns start with 9 (i = 0 gives 9 in each), so no operand has a leading zero
      // and each has exactly n·9 digits.
      for (int i = 0; i < na * 9; ++i) da += QChar(u'0' + (i * 7 + 9) % 10);
      for (int i = 0; i < nb * 9; ++i) db += QChar(u'9' - (i * 3) % 10);
      BigInt a, b;
      ASSERT_TRUE(BigInt::FromDecimal(da, a));
      ASSERT_TRUE(BigInt::FromDecimal(db, b));
      const BigInt p = a * b;
      EXPECT_EQ(p, b * a);
      EXPECT_EQ(p / b, a) << na << "x" << nb;
      EXPECT_TRUE((p % a).IsZero());
      EXPECT_EQ((a + BigInt(1)) * b, p + b);
      EXPECT_EQ(BigInt(-1) * p, p.Negated());
    }
  }
  // All nines squared: the carries run through every block.
  BigInt nines;
  ASSERT_TRUE(BigInt::FromDecimal(QString(900, u'9'), nines));
  // (10^900 − 1)² = 10^1800 − 2·10^900 + 1, written as 899 nines, an 8, 899 zeros and a 1.
  EXPECT_EQ((nines * nines).ToDecimal(), QString(899, u'9') + u'8' + QString(899, u'0') + u'1');
}

}  // namespace
