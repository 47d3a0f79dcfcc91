/*
 * Checks asset-add, depreciate and assets. Each schedule case registers one item, depreciates it
 * through 2030 under a rounding mode and compares the yearly amounts. Other tests cover the
 * printed line format, a rerun that writes nothing, refusals that leave no item file, and the
 * statement rows and totals of the listing. Items are kept as *.KS files in the book folder, which
 * KsFiles counts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "cli/cli_runner.h"

namespace {

class CliAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    book_ = tmp_.filePath("book");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
  }
  CliResult AddAsset(const QString& name, const QString& method, const QString& acquired, const QString& life,
                     const QString& cost, QStringList extra = {}) {
    return RunCli(QStringList{"asset-add", book_, "--account", "工具器具備品", "--name", name, "--acquired", acquired,
                              "--life", life, "--method", method, "--cost", cost} +
                  extra);
  }
  CliResult Depreciate(const QString& name, const QString& through, const QString& rounding) {
    return RunCli({"depreciate", book_, "--name", name, "--through", through, "--rounding", rounding});
  }
  // Only plain files matching *.KS are counted, one for each item written.
  QStringList KsFiles() const { return QDir(book_).entryList({"*.KS"}, QDir::Files); }

  QTemporaryDir tmp_;
  QString book_;
};

// The amounts column of depreciate's lines.
QStringList Amounts(const CliResult& r) {
  QStringList amounts;
  // value(1) gives an empty string for a line without a tab, so such a line shows up as a mismatch
  // rather than a crash.
  for (const QString& line : r.lines()) amounts << line.split('\t').value(1);
  return amounts;
}

// One schedule case. An empty life is passed for the methods that take none, and amounts are the
// expected yearly depreciation, in year order.
struct CliSchedule {
  const char* method;
  const char* acquired;
  const char* life;
  const char* rounding;
  QStringList amounts;
};

}  // namespace

TEST_F(CliAssets, DepreciateWritesThePublishedSchedules) {
  const CliSchedule cases[] = {
      {"定額法", "2020/04/01", "5", "down", {"150000", "200000", "200000", "200000", "200000", "49999"}},
      {"定率法", "2020/01/10", "5", "down", {"400000", "240000", "144000", "108000", "107999"}},
      {"定率法",
       "2009/01/10",
       "10",
       "up",
       {"250000", "187500", "140625", "105469", "79102", "59326", "44495", "44584", "44584", "44314"}},
      {"一括償却資産", "2020/08/01", "", "down", {"50000", "50000", "50000"}},
      {"定額法",
       "2000/01/01",
       "10",
       "down",
       {"90000", "90000", "90000", "90000", "90000", "90000", "90000", "90000", "90000", "90000", "50000", "9999",
        "9999", "9999", "9999", "9999", "4"}},
      {"定額法",
       "2015/01/01",
       "10",
       "half",
       {"100000", "100000", "100000", "100000", "100000", "100000", "100000", "100000", "100000", "99999"}},
      {"定率法",
       "2015/01/01",
       "10",
       "half",
       {"200000", "160000", "128000", "102400", "81920", "65536", "65536", "65536", "65536", "65535"}},
      {"定率法",
       "1995/01/01",
       "10",
       "down",
       {"206000", "163564", "129869", "103116", "81874", "65008", "51617", "40984", "32541", "25837", "20515", "16289",
        "12786", "9999", "9999", "9999", "9999", "9999", "4"}},
      {"少額減価償却資産", "2020/07/01", "", "down", {"250000"}},
  };
  // n names the items 資産1, 資産2 and so on, so each case is a new item and no duplicate name is
  // refused.
  int n = 0;
  for (const CliSchedule& c : cases) {
    const QString name = QStringLiteral("資産%1").arg(++n);
    // Cost for each method: 150,000 for 一括償却資産, 250,000 for 少額減価償却資産, and 1,000,000 otherwise. For
    // example, 150,000 over three years gives the 50,000 a year expected.
    const QString cost = QString(c.method) == "一括償却資産"       ? "150000"
                         : QString(c.method) == "少額減価償却資産" ? "250000"
                                                                   : "1000000";
    const CliResult add = AddAsset(name, c.method, c.acquired, c.life, cost);
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    // 2030 lies past the last year of every case, so each schedule runs to its end.
    const CliResult r = Depreciate(name, "2030", c.rounding);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Amounts(r), c.amounts) << c.method << " " << c.acquired;
    const bool toZero = QString(c.method) == "一括償却資産" || QString(c.method) == "少額減価償却資産";
    // The last field is the book value after the final year. The two lump methods go to 0 and the
    // others stop at 1; for example, 150,000 + 4 × 200,000 + 49,999 = 999,999 leaves 1.
    EXPECT_TRUE(r.lines().last().endsWith(toZero ? "\t0" : "\t1")) << c.method;
  }
}

TEST_F(CliAssets, DepreciatePrintsDateAmountRateAndBookValueAndNothingTheSecondTime) {
  ASSERT_EQ(AddAsset("車両", "定率法", "2015/01/05", "10", "1000000").exitCode, 0);
  const CliResult first = Depreciate("車両", "2016", "half");
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  // The fields are year-end date, amount, rate and book value: 1,000,000 × 0.2 = 200,000 leaves
  // 800,000, then 800,000 × 0.2 = 160,000 leaves 640,000.
  EXPECT_EQ(first.lines(), QStringList({"2015/12/31\t200000\t0.2\t800000", "2016/12/31\t160000\t0.2\t640000"}));
  const CliResult rest = Depreciate("車両", "2030", "half");
  // The second run starts at 2017, since 2015 and 2016 are already written, so entries 4 and 5 are
  // 2021 and 2022. At rate 0.25 the amount is equal each year: 262,144 × 0.25 = 65,536.
  EXPECT_EQ(rest.lines().mid(4, 2),
            QStringList({"2021/12/31\t65536\t0.25\t196608", "2022/12/31\t65536\t0.25\t131072"}));
  const CliResult again = Depreciate("車両", "2030", "half");
  EXPECT_EQ(again.exitCode, 0);
  // A rerun finds every year already written, prints this message and still exits 0.
  EXPECT_EQ(again.lines(), QStringList{"自動書込みする項目は有りませんでした。"});
}

TEST_F(CliAssets, AFailedCheckWritesNothing) {
  // 99,999 is below the 100,000 floor the message names, so the add is refused with exit 2.
  const CliResult r = AddAsset("パソコン", "一括償却資産", "2024/06/01", "", "99999");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("科目一括償却資産の取得価格が10万未満に設定されています。")) << r.err.toStdString();
  EXPECT_TRUE(KsFiles().isEmpty());
  ASSERT_EQ(AddAsset("机", "定額法", "2024/06/01", "5", "500000").exitCode, 0);
  const CliResult dup = AddAsset("机", "定額法", "2024/06/01", "5", "500000");
  EXPECT_EQ(dup.exitCode, 2);
  EXPECT_TRUE(dup.err.contains("資産名が既存の項目と重複しています。"));
  // The refused duplicate leaves only the first 机's file.
  EXPECT_EQ(KsFiles().size(), 1);
}

TEST_F(CliAssets, AssetsListsTheStatementRowsAndTheTotals) {
  // 机 is depreciated through 2025 but 棚 only through 2024, so 棚 has nothing for 2025 and is the
  // item --missing lists.
  ASSERT_EQ(AddAsset("机", "定額法", "2024/01/01", "5", "500000", {"--number", "A1"}).exitCode, 0);
  ASSERT_EQ(AddAsset("小物", "少額減価償却資産", "2025/02/01", "", "250000").exitCode, 0);
  ASSERT_EQ(AddAsset("棚", "定額法", "2024/01/01", "5", "300000").exitCode, 0);
  ASSERT_EQ(Depreciate("机", "2025", "down").exitCode, 0);
  ASSERT_EQ(Depreciate("小物", "2025", "down").exitCode, 0);
  ASSERT_EQ(Depreciate("棚", "2024", "down").exitCode, 0);

  const CliResult r = RunCli({"assets", book_, "--year", "2025"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList lines = r.lines();
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith("番号\t減価償却資産の名称等(繰延資産を含む)\t面積又は数量\t"))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith("\t(K)摘要"));
  const QStringList desk = lines.filter("\t机\t").value(0).split('\t');
  ASSERT_EQ(desk.size(), 18);
  EXPECT_EQ(desk[0], "A1");
  EXPECT_EQ(desk.mid(3, 4), QStringList({"2024/01/01", "500,000", "", "500,000"}));
  // Straight line: 500,000 over 5 years at rate 0.2 for 12 months gives 100,000, so after 2024 and
  // 2025, 300,000 remains.
  EXPECT_EQ(desk.mid(7, 10),
            QStringList({"定額", "5", "0.2", "12", "100,000", "", "100,000", "100", "100,000", "300,000"}));
  const QStringList small = lines.filter("\t小物\t").value(0).split('\t');
  ASSERT_EQ(small.size(), 18);
  EXPECT_EQ(small[17], "措法28の2 ");
  // The 少額 item counts in both sums: they are of the same rows.
  EXPECT_EQ(lines[4],
            " 償却費合計:350,000  必要経費参入額:350,000  未償却残高:540,000  年度より前の最末行現在金額:640,000");

  // The next year the 少額 item is complete, not sold, and shows no life.
  const CliResult next = RunCli({"assets", book_, "--year", "2026"});
  ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
  const QStringList later = next.lines().filter("\t小物\t").value(0).split('\t');
  ASSERT_EQ(later.size(), 18);
  EXPECT_EQ(later[8], "");
  EXPECT_EQ(later[17], "償却完了資産");

  const CliResult missing = RunCli({"assets", book_, "--year", "2025", "--missing"});
  // The header, the 棚 row and the totals. The totals count only 棚, whose 240,000 is unchanged.
  ASSERT_EQ(missing.lines().size(), 3);
  EXPECT_TRUE(missing.lines()[1].contains("\t棚\t"));
  EXPECT_EQ(missing.lines()[2],
            " 償却費合計:0  必要経費参入額:0  未償却残高:240,000  年度より前の最末行現在金額:240,000");
}
