// The expression parser: grammar, symbol table, commands, references to
// the balance list, substitution, radixes, errors and their positions.
#include <gtest/gtest.h>

#include <QMap>

#include "calc_test_helpers.h"

namespace {

struct LineCase {
  const char* expression;
  const char* shown;
};

class ParserLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParserLineTest, EvaluatesLine) {
  ClsParser parser;
  // Caps fraction digits at 30, so 2^0.5{16} shows 30 hexadecimal fraction digits followed by
  // "...".
  LimitDigits(parser, 30);
  EXPECT_EQ(Shown(parser, QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().shown))
      << GetParam().expression;
}

// ^ is right-associative, so 2^3^2 = 2^9 = 512, and unary minus binds looser than ^, so −2^2 = −4.
// "-" and "/" group from the left: 10−4−3 = 3. "(digits)r" reads a numeral in radix r, while "{r}"
// after a value shows the result in that radix. Commands show nothing.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParserLineTest,
    ::testing::Values(LineCase{"2^10", "1024"}, LineCase{"1+2*3", "7"}, LineCase{"(1+2)*3", "9"},
                      LineCase{"2^3^2", "512"}, LineCase{"-2^2", "-4"}, LineCase{"2^-1", "0.5"},
                      LineCase{"10-4-3", "3"}, LineCase{"100/10/5", "2"}, LineCase{"--3", "3"},
                      LineCase{"  7 *\t6 ", "42"}, LineCase{"", ""}, LineCase{"(ff)16", "255"},
                      LineCase{"($FF)16", "255"}, LineCase{"(11)2", "3"}, LineCase{"(0.1)2", "0.5"},
                      LineCase{"(fg)16", "基数変換値不正: fg"}, LineCase{"(12)37", "基数値不正: )37"},
                      LineCase{"(12)1", "基数値不正: )1"}, LineCase{"255{16}", "($FF)16"},
                      LineCase{"255{37}", "基数値不正: [37]"}, LineCase{"5{2}", "(101)2"},
                      LineCase{"-255{16}", "-($FF)16"}, LineCase{"1/3{3}", "(0.1)3"}, LineCase{"1/3{2}", "(0.`01)2"},
                      LineCase{"$12+1", "13"}, LineCase{"$FF", "数値不正: : FF"}, LineCase{"1:02:05", "1:02:05"},
                      LineCase{"1:30", "1:30:00"}, LineCase{"1:00:00*2", "2:00:00"},
                      LineCase{"1:00:00+30min", "1:30:00"}, LineCase{"0:00:01.5", "0:00:01.5"}, LineCase{"!reset", ""},
                      LineCase{"!help", ""}, LineCase{"?", ""}, LineCase{"!VERSION", ""}, LineCase{"!res_frac", ""},
                      LineCase{"!foo", "未定義コマンド"}, LineCase{"!reset 1", "構文不正"}, LineCase{"1+", "構文不正"},
                      LineCase{"(1", "構文不正"}, LineCase{"1)", "構文不正"}, LineCase{"2{furlong}", "未定義単位"},
                      LineCase{"y+1", "未定義変数: y"}, LineCase{"(1+2)3", "構文不正"},
                      LineCase{"2^0.5{16}", "1.6A09E667F3BCC908B2FB1366EA957D..."}));

// Variables persist across lines of one parser until !reset. The value is stored exactly, as a
// rational with numerator 6.
TEST(ParserTest, VariablesLiveUntilReset) {
  ClsParser parser;
  EXPECT_EQ(Shown(parser, QStringLiteral("x:=5")), QStringLiteral("5"));
  EXPECT_EQ(Shown(parser, QStringLiteral("x*2")), QStringLiteral("10"));
  EXPECT_EQ(Shown(parser, QStringLiteral("x:=x+1")), QStringLiteral("6"));
  EXPECT_EQ(Shown(parser, QStringLiteral("税率:=8/100")), QStringLiteral("0.08"));
  EXPECT_EQ(Shown(parser, QStringLiteral("1000*(1+税率)")), QStringLiteral("1080"));
  T単位数型 v;
  ASSERT_TRUE(parser.fSym値取得(QStringLiteral("x"), v));
  EXPECT_TRUE(v.t数.IsRational());
  EXPECT_EQ(v.t数.t底.s分子, BigInt(6));
  EXPECT_EQ(Shown(parser, QStringLiteral("!reset")), QString());
  EXPECT_EQ(Shown(parser, QStringLiteral("x")), QStringLiteral("未定義変数: x"));
  EXPECT_FALSE(parser.fSym値取得(QStringLiteral("x"), v));
}

// Setting "a" a second time replaces its entry, so the count stays 2 and the newer value is
// returned.
TEST(ParserTest, SymbolTableLooksUpNewestFirstAndReplaces) {
  ClsSymTab tab;
  T単位数型 one, two;
  one.iTag = 1;
  two.iTag = 2;
  tab.fSym値設定(QStringLiteral("a"), kTokenVariable, one);
  tab.fSym値設定(QStringLiteral("b"), kTokenVariable, one);
  tab.fSym値設定(QStringLiteral("a"), kTokenVariable, two);
  EXPECT_EQ(tab.Count(), 2);
  T単位数型 got;
  ASSERT_TRUE(tab.fSym値取得(QStringLiteral("a"), got));
  EXPECT_EQ(got.iTag, 2);
  EXPECT_FALSE(tab.fSym値取得(QStringLiteral("A"), got));  // names are case-sensitive
}

// pos and len index into the expression, while subPos and subLen index into the substitution text
// when the fault lies in what @ stands for; the unused position is −1. For "1+", pos 2 with len 0
// marks the end of input, and "{xyz}" is covered from 1 for 5 characters.
TEST(ParserTest, ErrorPositionsPointAtTheToken) {
  const struct {
    const char* expression;
    const char* substitution;
    const char* error;
    int pos, len, subPos, subLen;
  } cases[] = {
      {"1+*2", "", "構文不正", 2, 1, -1, 0},
      {"1+", "", "構文不正", 2, 0, -1, 0},
      {"2{xyz}+1", "", "未定義単位", 1, 5, -1, 0},
      {"3 abc", "", "未定義単位", 2, 3, -1, 0},
      {"10+zz*2", "", "未定義変数: zz", 3, 2, -1, 0},
      {"1+@", "y", "未定義変数: y", -1, 0, 0, 1},
      {"@*2", "1+*", "構文不正", -1, 0, 2, 1},
      {"!nope", "", "未定義コマンド", 0, 5, -1, 0},
      {"2^0.5+1", "", "駄目だこりゃ! 無理数の足し算引き算はまだ対応してないのよ～ん!", 0, 7, -1, 0},
      {"255{99}", "", "基数値不正: [99]", 0, 7, -1, 0},
  };
  for (const auto& c : cases) {
    ClsParser parser;
    const TEvalOutcome o = EvalLine(parser, QString::fromUtf8(c.expression), QString::fromUtf8(c.substitution));
    EXPECT_EQ(o.error, QString::fromUtf8(c.error)) << c.expression;
    EXPECT_EQ(o.pos, c.pos) << c.expression;
    EXPECT_EQ(o.len, c.len) << c.expression;
    EXPECT_EQ(o.subPos, c.subPos) << c.expression;
    EXPECT_EQ(o.subLen, c.subLen) << c.expression;
    EXPECT_TRUE(o.result.isEmpty()) << c.expression;
  }
}

TEST(ParserTest, SubstitutionStandsForAt) {
  ClsParser parser;
  // @ is replaced as text rather than as a value: @*3 becomes 1+1*3 = 4, while (@)*3 gives 6.
  EXPECT_EQ(EvalLine(parser, QStringLiteral("@*3"), QStringLiteral("1+1")).result, QStringLiteral("4"));
  EXPECT_EQ(EvalLine(parser, QStringLiteral("(@)*3"), QStringLiteral("1+1")).result, QStringLiteral("6"));
}

TEST(ParserTest, DeepNestingIsRefused) {
  ClsParser parser;
  // 300 nesting levels overflow the parser stack and the error covers the whole line, while 150
  // levels still evaluate.
  const QString deep = QString(300, u'(') + u'1' + QString(300, u')');
  const TEvalOutcome o = EvalLine(parser, deep);
  EXPECT_EQ(o.error, QStringLiteral("パーサースタックオーバーフロー"));
  EXPECT_EQ(o.pos, 0);
  EXPECT_EQ(o.len, deep.size());
  EXPECT_EQ(Shown(parser, QString(150, u'(') + u'1' + QString(150, u')')), QStringLiteral("1"));
}

class FakeBalances : public ICalcBalanceSource {
 public:
  // Returns false and leaves amount untouched for any caption not in the map.
  bool FindBalance(const QString& caption, Money& amount) override {
    if (!amounts.contains(caption)) return false;
    amount = amounts.value(caption);
    return true;
  }
  QMap<QString, Money> amounts;
};

TEST(ParserTest, BalanceLinesByCaption) {
  FakeBalances balances;
  balances.amounts.insert(QStringLiteral("現金"), 123456789);  // 12345.6789
  ClsParser parser;
  parser.SetBalanceSource(&balances);
  // A bracketed caption reads that balance, and updateDen is set only for a line that used one. An
  // unknown caption is reported under the name "@@" plus the caption, with the error spanning
  // "[普通預金]", which is 6 characters.
  TEvalOutcome o = EvalLine(parser, QStringLiteral("[現金]*2"));
  EXPECT_EQ(o.result, QStringLiteral("24691.3578"));
  EXPECT_TRUE(o.updateDen);
  o = EvalLine(parser, QStringLiteral("1+1"));
  EXPECT_FALSE(o.updateDen);
  o = EvalLine(parser, QStringLiteral("[普通預金]"));
  EXPECT_EQ(o.error, QStringLiteral("未定義変数: @@普通預金"));
  EXPECT_EQ(o.pos, 0);
  EXPECT_EQ(o.len, 6);
}

}  // namespace

namespace {

// A fuzz test: 2000 lines, each made of 1 to 14 random pieces, must each yield either a result or
// an error but never both. Every error must point into the line or into the substitution "2".
TEST(ParserTest, RandomLinesAlwaysGiveAResultOrAnError) {
  const QStringList pieces = QString::fromUtf8(
                                 "0 1 2 5 9 + - * / ^ ( ) [ ] { } $ : = ? ! @ . ` x y m k K s h ° C 畳 km "
                                 "min 16 0.5 1/0 !reset x:= {16} )2 \t")
                                 .split(u' ');
  std::uint32_t seed = 12345;
  // A linear congruential generator whose uint32 arithmetic wraps modulo 2^32. Bits 16 to 30 give
  // values 0 to 32767, and the fixed seed makes every run identical.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  ClsParser parser;
  TCalcLimit limit;
  // Limits fraction digits to 50 so that non-terminating results stay short.
  limit.maxFractionDigits = 50;
  parser.SetLimit(limit);
  for (int i = 0; i < 2000; ++i) {
    QString line;
    const int n = 1 + static_cast<int>(next() % 14);
    for (int k = 0; k < n; ++k) line += pieces[static_cast<int>(next() % pieces.size())];
    const TEvalOutcome o = EvalLine(parser, line, QStringLiteral("2"));
    EXPECT_TRUE(o.error.isEmpty() || o.result.isEmpty()) << line.toStdString();
    if (!o.error.isEmpty()) {
      EXPECT_TRUE(o.pos >= 0 || o.subPos >= 0) << line.toStdString();
    }
  }
}

}  // namespace
