// Behaviour that must hold although a literal reading of the old design
// would break it: limits over the whole evaluation, no re-entry, signs of
// roots, undefined forms, and amounts taken from the exact value.
#include <gtest/gtest.h>

#include <atomic>

#include "calc/calc_limit.h"
#include "calc/formula_cell.h"
#include "calc/kalkuleto.h"
#include "calc/radix.h"
#include "calc_test_helpers.h"
#include "core/numbers.h"
#include "support/scripted_prompt.h"

namespace {

// Each expected text is the parser's fixed error message. The exponents and the root degree are
// chosen so the result would exceed the digit cap or be a form the parser refuses, so each must
// fail before any long computation starts.
TEST(FaultTest, ValuesThatCannotFinishEndWithAnErrorEvenWithoutLimit) {
  // No time limit at all: these must still come back at once.
  const struct {
    const char* expression;
    const char* error;
  } cases[] = {
      {"2^0.5+1", "駄目だこりゃ! 無理数の足し算引き算はまだ対応してないのよ～ん!"},
      {"2^(2^0.5)", "駄目だこりゃ! 無理数乗はまだ対応してないのよ～ん!"},
      {"9^9^9", "駄目だこりゃ! 桁数が多すぎて計算できな～い! (上限100000桁)"},
      {"2^(1/1000001)", "駄目だこりゃ! 桁数が多すぎて計算できな～い! (上限100000桁)"},
      {"(2m)^5000", "駄目だこりゃ! この単位の累乗は計算できな～い!"},
      {"2^99999999999", "駄目だこりゃ! 桁数が多すぎて計算できな～い! (上限100000桁)"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh parser, so no state carries over between cases.
    ClsParser parser;
    EXPECT_EQ(Shown(parser, QString::fromUtf8(c.expression)), QString::fromUtf8(c.error)) << c.expression;
  }
  ClsParser parser;
  // Powers of 0, 1 and -1 need no digits whatever the exponent.
  EXPECT_EQ(Shown(parser, QStringLiteral("1^99999999999")), QStringLiteral("1"));
  EXPECT_EQ(Shown(parser, QStringLiteral("(-1)^99999999999")), QStringLiteral("-1"));
}

TEST(FaultTest, CancelStopsTheComputationNotOnlyTheText) {
  // The request arrives with the first processing of input, long before
  // the power is computed: the value is undefined.
  ClsParser parser;
  TCalcLimit limit;
  int calls = 0;
  // Cancellation is requested on the very first processInput call. The result is then only "..."
  // with no error, and calls ≥ 1 proves the callback actually ran.
  limit.processInput = [&] {
    ++calls;
    parser.yyキャンセル指示();
  };
  parser.SetLimit(limit);
  const TEvalOutcome o = EvalLine(parser, QStringLiteral("3^99000*7^99000"));
  EXPECT_EQ(o.result, QStringLiteral("..."));
  EXPECT_TRUE(o.error.isEmpty());
  EXPECT_GE(calls, 1);
}

TEST(FaultTest, TimeLimitCutsNonTerminatingResults) {
  ClsParser parser;
  TCalcLimit limit;
  // A 20 ms limit. Each of the three values never terminates, so each must be cut off with "..."
  // rather than reported as an error.
  limit.timeoutMs = 20;
  parser.SetLimit(limit);
  for (const char* e : {"2^0.5", "1/(2^521-1)", "3^(1/7)"}) {
    const TEvalOutcome o = EvalLine(parser, QString::fromLatin1(e));
    EXPECT_TRUE(o.result.endsWith(QStringLiteral("..."))) << e;
    EXPECT_TRUE(o.error.isEmpty()) << e;
  }
}

TEST(FaultTest, NestedEvaluationIsRefused) {
  ClsParser parser;
  TCalcLimit limit;
  TEvalOutcome inner;
  bool tried = false;
  // The first callback tries to evaluate another line on the same parser. The tried flag keeps
  // later callbacks from retrying. The inner line must be refused and must define nothing, while
  // the outer assignment completes and defines y.
  limit.processInput = [&] {
    if (tried) return;
    tried = true;
    inner = EvalLine(parser, QStringLiteral("x:=1"));
  };
  parser.SetLimit(limit);
  const TEvalOutcome outer = EvalLine(parser, QStringLiteral("y:=2+3"));
  ASSERT_TRUE(tried);
  EXPECT_EQ(inner.error, QStringLiteral("計算中のため新しい計算は実行できません"));
  EXPECT_EQ(outer.result, QStringLiteral("5"));
  EXPECT_TRUE(outer.error.isEmpty());
  T単位数型 v;
  EXPECT_FALSE(parser.fSym値取得(QStringLiteral("x"), v));
  EXPECT_TRUE(parser.fSym値取得(QStringLiteral("y"), v));
}

TEST(FaultTest, RadicalsKeepTheirSign) {
  ClsParser parser;
  // Caps fraction digits at 10. Signs must survive multiplication, division and powers of
  // radicals. An odd root of a negative number stays real, while an even root of a negative
  // radical gives the imaginary-number error.
  LimitDigits(parser, 10);
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {{"-3*2^0.5", "-4.2426406871..."},
               {"-(2^0.5)", "-1.4142135623..."},
               {"2^0.5*-3", "-4.2426406871..."},
               {"(-2)^(1/3)", "-1.2599210498..."},
               {"-(2^0.5)*-(2^0.5)", "2"},
               {"-(2^0.5)*2^0.5", "-2"},
               {"(-(2^0.5))^2", "2"},
               {"(-(2^0.5))^3", "-2.8284271247..."},
               {"1/-(2^0.5)", "-0.7071067811..."},
               {"(-(2^0.5))^0.5", "駄目だこりゃ! 虚数はまだ対応してないのよ～ん!"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(parser, QString::fromUtf8(c.expression)), QString::fromUtf8(c.shown)) << c.expression;
  }
}

TEST(FaultTest, UndefinedFormsAndZero) {
  ClsParser parser;
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {{"0/0", "..."},   {"1/0-1/0", "..."}, {"0*(1/0)", "..."},   {"(1/0)/(1/0)", "..."}, {"0^-1", "∞"},
               {"0^0", "1"},     {"-0", "0"},        {"0/5", "0"},         {"-0/5", "0"},          {"0*-3", "0"},
               {"(-1)/0", "-∞"}, {"1/0+1/0", "∞"},   {"5/(1/0)", "0"},     {"(0/0)+1", "..."},     {"2^0.5*0", "0"},
               {"0/2^0.5", "0"}, {"2^0.5/0", "∞"},   {"-(2^0.5)/0", "-∞"}, {"(1/0)*2^0.5", "∞"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(parser, QString::fromUtf8(c.expression)), QString::fromUtf8(c.shown)) << c.expression;
  }
  // 0/n is reduced, so it compares and prints as zero
  T分数型 zero = f分数(BigInt(0), BigInt(7));
  EXPECT_EQ(zero.s分母, BigInt(1));
}

// Money holds the value times 10000, so 1620 is stored as 16200000. The exact value is rounded to
// 4 places, with halves going away from zero: 1/20000 becomes 1 and −1/20000 becomes −1. The cell
// text is the rounded value, then "==", then the expression.
TEST(FaultTest, AmountCellsStoreTheExactValueRounded) {
  const struct {
    const char* expression;
    Money money;
    const char* cell;
  } cases[] = {{"1/3", 3333, "0.3333==1/3"},
               {"100/3", 333333, "33.3333==100/3"},
               {"2/3", 6667, "0.6667==2/3"},
               {"-2/3", -6667, "-0.6667==-2/3"},
               {"1/20000", 1, "0.0001==1/20000"},
               {"-1/20000", -1, "-0.0001==-1/20000"},
               {"1/8", 1250, "0.125==1/8"},
               {"2^0.5", 14142, "1.4142==2^0.5"},
               {"-(3^0.5)", -17321, "-1.7321==-(3^0.5)"},
               {"1500*1.08", 16200000, "1620==1500*1.08"},
               {"1/9973", 1, "0.0001==1/9973"}};
  for (const auto& c : cases) {
    ClsParser parser;
    TCalcLimit limit;
    // The time limit lets non-terminating values such as 2^0.5 and 1/9973 end; the amount is still
    // taken from the exact value.
    limit.timeoutMs = 50;
    parser.SetLimit(limit);
    Money money = 0;
    QString cell, error;
    ASSERT_TRUE(EvalAmountCell(parser, QString::fromUtf8(c.expression), money, cell, error))
        << c.expression << " " << error.toStdString();
    EXPECT_EQ(money, c.money) << c.expression;
    EXPECT_EQ(cell, QString::fromUtf8(c.cell)) << c.expression;
    // Reading the stored cell back through FormulaValue must give the same amount.
    EXPECT_EQ(FormulaValue(cell), money) << c.expression;
  }
}

TEST(FaultTest, AmountCellsRefuseUnitsRadixesAndUndefinedValues) {
  const struct {
    const char* expression;
    QString error;
  } cases[] = {{"2km", kMsgUnitAmount},      {"255{16}", kMsgRadixAmount}, {"1/0", kMsgUndefinedAmount},
               {"0/0", kMsgUndefinedAmount}, {"10^20", kMsgAmountRange},   {"1+", QStringLiteral("構文不正")},
               {"1:00:00", kMsgUnitAmount}};
  for (const auto& c : cases) {
    ClsParser parser;
    // Money and cell start with sentinel values; a refusal must leave the cell text untouched.
    Money money = 7;
    QString cell = QStringLiteral("unchanged"), error;
    EXPECT_FALSE(EvalAmountCell(parser, QString::fromUtf8(c.expression), money, cell, error)) << c.expression;
    EXPECT_EQ(error, c.error) << c.expression;
    EXPECT_EQ(cell, QStringLiteral("unchanged"));
  }
}

}  // namespace

namespace {

TEST(CellLimitTest, EscThroughProgressCancelsTheEvaluation) {
  ClsParser parser;
  RecordingProgress progress;
  // The progress object cancels after 3 steps, so the result is cut short with "..." and at least
  // 3 steps are recorded.
  progress.cancelAfter = 3;  // Esc while the digits are being written
  parser.SetLimit(MakeCellLimit(0, &progress, parser));
  const TEvalOutcome o = EvalLine(parser, QStringLiteral("2^0.5"));
  EXPECT_TRUE(o.result.endsWith(QStringLiteral("...")));
  EXPECT_GE(progress.steps, 3);
}

TEST(CellLimitTest, PowersOfInfinity) {
  ClsParser parser;
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {{"2^(1/0)", "∞"},  {"0.5^(1/0)", "0"},    {"1^(1/0)", "1"},
               {"2^(-1/0)", "0"}, {"(-2)^(1/0)", "..."}, {"0^(1/0)", "0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(parser, QString::fromUtf8(c.expression)), QString::fromUtf8(c.shown)) << c.expression;
  }
}

}  // namespace

// A long numeral in another radix takes a pass per digit: the conversion
// must stop when the evaluation's time is up or it is cancelled.
TEST(FaultTest, RadixNumeralsStopWhenTheEvaluationIsCancelled) {
  // The flag is raised before the budget is made, and the budget stays alive through both calls.
  // The integer and the fractional conversion of 2000 digits must each throw TCalcCancel instead
  // of finishing.
  std::atomic<bool> cancel{true};
  TCalcBudget budget(TCalcLimit{}, cancel);
  BigInt value;
  EXPECT_THROW(f基数自然数10進変換(QString(2000, u'z'), 36, value), TCalcCancel);
  T分数型 fraction;
  EXPECT_THROW(f基数10進変換(QStringLiteral("0.") + QString(2000, u'z'), 36, fraction), TCalcCancel);
}
