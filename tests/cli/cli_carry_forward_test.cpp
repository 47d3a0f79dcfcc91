#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "cli/cli_runner.h"

namespace {

// Account -> {opening, current} as balances prints them.
QMap<QString, std::pair<qint64, qint64>> Balances(const QStringList& args) {
  const CliResult r = RunCli(QStringList{"balances"} + args);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  QMap<QString, std::pair<qint64, qint64>> out;
  for (const QString& line : r.lines()) {
    out[line.section('\t', 0, 0)] = {line.section('\t', 1, 1).toLongLong(), line.section('\t', 2, 2).toLongLong()};
  }
  return out;
}

TEST(CliCarryForward, EveryBalanceSheetAccountOpensAtItsClosingAndTheCapitalAbsorbsTheProfit) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString book = tmp.filePath("den"), work = tmp.filePath("work");
  ASSERT_EQ(RunCli({"new-book", book}).exitCode, 0);
  const struct {
    const char* kind;
    const char* date;
    const char* line;
  } year[] = {
      {"振", "2024/01/01", "元入,現金,850000,元入金,850000"},
      {"振", "2024/02/10", "借入,現金,300000,借入金,300000"},
      {"振", "2024/02/15", "仕入,仕入,120000,支払手形,120000"},
      {"振", "2024/03/15", "売上,受取手形,300000,売上,300000"},
      {"出", "2024/04/20", "文具,消耗品費,4800,,"},
      {"振", "2024/05/31", "手形,現金,200000,受取手形,200000"},
      {"振", "2024/06/30", "支払,支払手形,100000,現金,100000"},
      {"入", "2024/07/01", "売上,現金,,売上,15000"},
      {"振", "2024/08/01", "貸付,貸付金,50000,現金,50000"},
  };
  for (const auto& v : year) {
    const CliResult r = RunCli({"add", book, "--work", work, "--kind", v.kind, "--date", v.date, "--line", v.line});
    ASSERT_EQ(r.exitCode, 0) << v.line << r.err.toStdString();
  }
  const auto closing = Balances({book, "--work", work});
  const QString archive = tmp.filePath("den.old");
  const CliResult carried =
      RunCli({"carry-forward", book, "--work", work, "--archive", archive, "--year", QString::fromUtf8("令和6")});
  ASSERT_EQ(carried.exitCode, 0) << carried.err.toStdString();
  ASSERT_FALSE(carried.lines().isEmpty());
  EXPECT_EQ(QDir::fromNativeSeparators(carried.lines()[0]), archive);
  for (const QString& line : carried.lines().mid(1)) EXPECT_TRUE(line.contains("2025/01/01")) << line.toStdString();

  EXPECT_EQ(Balances({archive, "--work", archive + "/WorkDir"}), closing);
  const auto opening = Balances({book, "--work", work});
  const QStringList assets{"現金", "受取手形", "貸付金"};
  qint64 net = 0;
  for (const QString& a : assets) {
    EXPECT_EQ(opening[a].first, closing[a].second) << a.toStdString();
    net += closing[a].second;
  }
  for (const QString l : {"支払手形", "借入金"}) {
    EXPECT_EQ(opening[l].first, closing[l].second) << l.toStdString();
    net -= closing[l].second;
  }
  for (const QString a : {"売上", "仕入", "消耗品費"}) {
    EXPECT_EQ(opening.value(a).first, 0) << a.toStdString();
    EXPECT_EQ(opening.value(a).second, 0) << a.toStdString();
  }
  // The profit 300000 + 15000 - 120000 - 4800 goes into the capital.
  EXPECT_EQ(opening["元入金"].first, net);
  EXPECT_EQ(opening["元入金"].first, closing["元入金"].second + 300000 + 15000 - 120000 - 4800);

  // A second carry-forward to the same archive is refused; nothing moves.
  const CliResult again = RunCli({"carry-forward", book, "--work", work, "--archive", tmp.filePath("DEN.OLD")});
  EXPECT_NE(again.exitCode, 0);
  EXPECT_EQ(Balances({book, "--work", work}), opening);
}

}  // namespace
