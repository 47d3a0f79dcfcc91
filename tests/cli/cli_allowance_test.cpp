/*
 * Checks the allowance command's year-end run: after a loan voucher is entered, --check reports
 * the allowance voucher as missing, --save books it once, and a second save adds nothing.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cli/cli_runner.h"

namespace {

// Exit code that --check gives while the allowance voucher is still unbooked; 0 means the book is
// in step.
constexpr int kExitMissing = 3;

class CliAllowance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    book_ = tmp_.filePath("book");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
  }
  CliResult Allowance(QStringList extra = {}) {
    return RunCli(QStringList{"allowance", book_, "--year", "2025", "--rate", "5.5"} + extra);
  }

  QTemporaryDir tmp_;
  QString book_;
};

}  // namespace

TEST_F(CliAllowance, SavesTheAllowanceOfTheLoansOnceAtTheEndOfTheYear) {
  const CliResult add =
      RunCli({"add", book_, "--kind", "振", "--date", "2025/05/01", "--line", "貸付,貸付金,1000000,借入金,1000000"});
  ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
  EXPECT_EQ(Allowance({"--check"}).exitCode, kExitMissing);
  const CliResult saved = Allowance({"--save"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  // The rate is a percentage: 1,000,000 on 貸付金 × 5.5 / 100 gives the 55,000 booked, dated the
  // year's last day.
  EXPECT_EQ(saved.lines(),
            (QStringList{"末\t2025/12/31", "  <貸付金:1000000> 貸倒引当金繰入,貸倒引当金繰入,55000,貸倒引当金,55000",
                         "1件の伝票を追加"}));
  EXPECT_EQ(Allowance({"--check"}).exitCode, 0);
  EXPECT_EQ(Allowance({"--save"}).lines(), QStringList{"0件の伝票を追加"});
  // A rate that is not a number is refused with exit code 2.
  EXPECT_EQ(RunCli({"allowance", book_, "--year", "2025", "--rate", "x"}).exitCode, 2);
}
