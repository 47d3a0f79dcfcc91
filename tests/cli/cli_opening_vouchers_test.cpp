/*
 * Registers a desk under 工具器具備品 with a 500000 cost and depreciates it through 2024.
 * opening-vouchers for 2025 must then list one line: that account with a value below the cost.
 * With --save, that same value becomes the account's figure in balances.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cli/cli_runner.h"

TEST(CliOpeningVouchers, TheLedgerValuesAtTheStartOfTheYearBecomeTheAccountsOpeningBalance) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString book = tmp.filePath("book");
  ASSERT_EQ(RunCli({"new-book", book}).exitCode, 0);
  ASSERT_EQ(RunCli({"asset-add", book, "--account", "工具器具備品", "--name", "机", "--acquired", "2024/01/10",
                    "--life", "5", "--method", "定額法", "--cost", "500000"})
                .exitCode,
            0);
  ASSERT_EQ(RunCli({"depreciate", book, "--name", "机", "--through", "2024"}).exitCode, 0);
  const CliResult shown = RunCli({"opening-vouchers", book, "--year", "2025"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
  ASSERT_EQ(shown.lines().size(), 1);
  // section('\t', 1) keeps everything after the first tab, which is the value column.
  const QString value = shown.lines()[0].section('\t', 1);
  EXPECT_EQ(shown.lines()[0].section('\t', 0, 0), "工具器具備品");
  EXPECT_LT(value.toLongLong(), 500000);

  const CliResult saved = RunCli({"opening-vouchers", book, "--year", "2025", "--save"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  EXPECT_EQ(saved.lines().last(), "1件の期首伝票を作成");
  QString opening;
  for (const QString& line : RunCli({"balances", book}).lines()) {
    if (line.startsWith("工具器具備品\t")) opening = line.section('\t', 1, 1);
  }
  EXPECT_EQ(opening, value);
}
