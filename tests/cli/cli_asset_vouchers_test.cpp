/*
 * Checks asset-vouchers, which proposes the year's vouchers from the fixed-asset records.
 * Depreciation vouchers are shown, saved once, and leave the 工具器具備品 balance equal to the items'
 * book values. A voucher whose account is blank is printed but never saved. Bought registers an
 * item, depreciates it through 2025 and enters its purchase by hand, so only depreciation is left
 * to propose.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cli/cli_runner.h"

namespace {

constexpr int kExitMissing = 3;
// This tab field of each item row in the assets output is summed as the year-end book value.
constexpr int kBalanceColumn = 16;  // 未償却残高 in the rows of assets

class CliAssetVouchers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    book_ = tmp_.filePath("book");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
  }
  // An item bought on date, its purchase voucher (untagged, as the user
  // entered it) and its depreciation of 2025.
  void Bought(const QString& name, const QString& method, const QString& date, const QString& cost) {
    ASSERT_EQ(RunCli({"asset-add", book_, "--account", "工具器具備品", "--name", name, "--acquired", date, "--life",
                      "5", "--method", method, "--cost", cost})
                  .exitCode,
              0);
    ASSERT_EQ(RunCli({"depreciate", book_, "--name", name, "--through", "2025"}).exitCode, 0);
    // The purchase is entered by hand, so the run finds it booked and proposes only the
    // depreciation lines.
    const CliResult add = RunCli(
        {"add", book_, "--kind", "振", "--date", date, "--line", name + ",工具器具備品," + cost + ",事業主借," + cost});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
  }
  CliResult Vouchers(QStringList extra = {}) {
    return RunCli(QStringList{"asset-vouchers", book_, "--year", "2025"} + extra);
  }

  QTemporaryDir tmp_;
  QString book_;
};

// Strips the thousands separators before parsing, so "300,000" gives 300000; text that is still
// not a number gives 0.
qint64 Yen(QString text) { return text.remove(',').toLongLong(); }

}  // namespace

TEST_F(CliAssetVouchers, SavedDepreciationVouchersMakeTheBalancesAgreeWithTheLedger) {
  Bought("机", "定額法", "2025/04/01", "500000");
  Bought("棚", "定率法", "2025/07/15", "300000");

  CliResult check = Vouchers({"--check"});
  EXPECT_EQ(check.exitCode, kExitMissing);
  EXPECT_EQ(check.lines().size(), 2) << check.out.toStdString();  // the two depreciation lines

  const CliResult shown = Vouchers();
  ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
  ASSERT_GE(shown.lines().size(), 3);
  EXPECT_EQ(shown.lines()[0], "末\t2025/12/31");
  EXPECT_TRUE(shown.lines()[1].startsWith("  《本年分減価償却費::机》,減価償却費,")) << shown.out.toStdString();

  const CliResult saved = Vouchers({"--save"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  // Both items' depreciation lines go into one voucher dated 2025/12/31, so the save adds one
  // voucher.
  EXPECT_EQ(saved.lines().last(), "1件の伝票を追加");
  EXPECT_EQ(Vouchers({"--check"}).exitCode, 0);
  EXPECT_EQ(Vouchers({"--save"}).lines().last(), "0件の伝票を追加");

  // The book value of the account at the year end is the sum of the items'.
  qint64 ledger = 0;
  const QStringList rows = RunCli({"assets", book_, "--year", "2025"}).lines();
  ASSERT_EQ(rows.size(), 4);  // header, two items, totals
  for (int i = 1; i <= 2; ++i) ledger += Yen(rows[i].split('\t').value(kBalanceColumn));
  QString account;
  for (const QString& line : RunCli({"balances", book_}).lines()) {
    // The third field of the account's balances row is the figure compared with the sum of the
    // items.
    if (line.startsWith("工具器具備品\t")) account = line.split('\t').value(2);
  }
  EXPECT_GT(ledger, 0);
  // The two items cost 800,000 together, so after a year's depreciation their sum lies strictly
  // between 0 and that.
  EXPECT_LT(ledger, 800000);
  EXPECT_EQ(account.toLongLong(), ledger);
}

TEST_F(CliAssetVouchers, AVoucherWithABlankAccountIsLeftForTheUser) {
  ASSERT_EQ(RunCli({"asset-add", book_, "--account", "工具器具備品", "--name", "机", "--acquired", "2025/04/01",
                    "--life", "5", "--method", "定額法", "--cost", "500000"})
                .exitCode,
            0);
  // With no purchase voucher entered, the run proposes a 新規購入 line with an empty credit account.
  // It prints the line, adds nothing, warns on stderr, and --check keeps reporting it as missing.
  const CliResult saved = Vouchers({"--save"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  EXPECT_EQ(saved.lines().value(1), "  《新規購入::机》,工具器具備品,500000,,500000");
  EXPECT_EQ(saved.lines().last(), "0件の伝票を追加");
  EXPECT_TRUE(saved.err.contains("科目が空欄のため追加しませんでした: 振\t2025/04/01")) << saved.err.toStdString();
  EXPECT_EQ(Vouchers({"--check"}).exitCode, kExitMissing);
}
