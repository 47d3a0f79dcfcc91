// tallyo-cli calc: one line per expression as a cell shows it, variables
// kept from one expression to the next, limits from the options.
#include <gtest/gtest.h>

#include "cli_runner.h"

namespace {

// Splits stdout on newlines and drops only the empty piece after the final newline, so the empty
// line printed for !reset stays in the list.
QStringList OutputLines(const CliResult& r) {
  QStringList lines = r.out.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// All expressions run in one session: x keeps 1/3, so x*3 gives 1. !reset prints an empty line and
// clears x, so x is then undefined. The bad 1+ gives an error line, yet the exit code stays 0.
TEST(CliCalcTest, PrintsOneLinePerExpressionInOneSession) {
  const CliResult r =
      RunCli({QStringLiteral("calc"), QStringLiteral("x:=1/3"), QStringLiteral("x*3"), QStringLiteral("!reset"),
              QStringLiteral("x"), QStringLiteral("2km{m}"), QStringLiteral("255{16}"), QStringLiteral("1+")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList expected{QStringLiteral("0.`3"),          QStringLiteral("1"),        QString(),
                             QStringLiteral("未定義変数: x"), QStringLiteral("2000 {m}"), QStringLiteral("($FF)16"),
                             QStringLiteral("構文不正")};
  EXPECT_EQ(OutputLines(r), expected);
}

// With --timeout-ms 0 and --digits 12, a result that does not end is cut at 12 digits after the
// point and gets "...". For example, 1/9967 shows 0.000100331092..., while 1/8 ends and is printed
// whole.
TEST(CliCalcTest, DigitLimitCutsNonTerminatingResults) {
  const CliResult r = RunCli({QStringLiteral("calc"), QStringLiteral("--timeout-ms"), QStringLiteral("0"),
                              QStringLiteral("--digits"), QStringLiteral("12"), QStringLiteral("2^0.5"),
                              QStringLiteral("-(2^0.5)"), QStringLiteral("1/9967"), QStringLiteral("1/8")});
  EXPECT_EQ(r.exitCode, 0);
  const QStringList expected{QStringLiteral("1.414213562373..."), QStringLiteral("-1.414213562373..."),
                             QStringLiteral("0.000100331092..."), QStringLiteral("0.125")};
  EXPECT_EQ(OutputLines(r), expected);
}

// Without options the default limit still ends the irrational result with "...". How far it gets
// may vary, so only its first 42 characters are checked against the known digits of the square
// root of 2.
TEST(CliCalcTest, DefaultCellLimitEndsEveryResult) {
  const CliResult r =
      RunCli({QStringLiteral("calc"), QStringLiteral("2^0.5"), QStringLiteral("2^0.5+1"), QStringLiteral("9^9^9")});
  EXPECT_EQ(r.exitCode, 0);
  const QStringList lines = OutputLines(r);
  ASSERT_EQ(lines.size(), 3);
  // However busy the machine, what is shown is the start of the true value.
  ASSERT_TRUE(lines[0].endsWith(QStringLiteral("...")));
  const QString digits = lines[0].chopped(3);
  EXPECT_TRUE(QStringLiteral("1.4142135623730950488016887242096980785696").startsWith(digits.left(42)))
      << lines[0].left(50).toStdString();
  // Adding to an irrational number, and a power beyond the 100000-digit cap, give these messages
  // as ordinary result lines.
  EXPECT_EQ(lines[1], QStringLiteral("駄目だこりゃ! 無理数の足し算引き算はまだ対応してないのよ～ん!"));
  EXPECT_EQ(lines[2], QStringLiteral("駄目だこりゃ! 桁数が多すぎて計算できな～い! (上限100000桁)"));
}

// calc with no expression, a non-numeric --digits and a negative --timeout-ms are each exit 2.
TEST(CliCalcTest, BadOptionsAreUserErrors) {
  EXPECT_EQ(RunCli({QStringLiteral("calc")}).exitCode, 2);
  EXPECT_EQ(RunCli({QStringLiteral("calc"), QStringLiteral("--digits"), QStringLiteral("many"), QStringLiteral("1")})
                .exitCode,
            2);
  EXPECT_EQ(RunCli({QStringLiteral("calc"), QStringLiteral("--timeout-ms"), QStringLiteral("-5"), QStringLiteral("1")})
                .exitCode,
            2);
}

}  // namespace
