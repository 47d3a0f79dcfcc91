/*
 * Tests the find command against a new book that holds three vouchers: two expenditures in March
 * and one income in April. SetUp creates the book and enters the vouchers through the add command.
 * Find passes each condition behind its own --cond flag. It then cuts every output line down to
 * its first, second and fourth tab-separated fields, so the cases compare kind, date and total
 * without the summary. Every expected list depends on these three vouchers and on the order they
 * were entered.
 */
#include <gtest/gtest.h>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

class CliFind : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = tmp_.filePath("book");
    // ASSERT here ends the test when the book can't be created, so no add runs against a missing
    // book folder.
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
    Add(S(u"出"), "2025/03/01", S(u"電気代 3月分,水道光熱費,8000,現金,8000"));
    Add(S(u"出"), "2025/03/05", S(u"ＮＴＴ 電話,通信費,5500,現金,5500"));
    Add(S(u"入"), "2025/04/02", S(u"鈴木商店,現金,20000,売上,20000"));
  }
  void Add(const QString& kind, const QString& date, const QString& line) {
    const CliResult r = RunCli({"add", book_, "--kind", kind, "--date", date, "--line", line});
    // The ASSERT returns only from Add, not from SetUp. Its failure is still recorded, and the
    // remaining adds still run.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  // The summary-free part of find's lines: kind, date, total.
  QStringList Find(const QStringList& conds, int expectedExit = 0) {
    QStringList args{"find", book_};
    // Conditions go out in the order given, each behind its own --cond. The cases below expect a
    // voucher to be printed only when it meets all of them.
    for (const QString& c : conds) args << "--cond" << c;
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, expectedExit) << r.err.toStdString();
    QStringList out;
    for (const QString& l : r.lines()) {
      const QStringList f = l.split('\t');
      // Field 2 is dropped. For example, a line "出\t2025/03/01\t…\t8000" becomes "出 2025/03/01
      // 8000".
      out << f[0] + ' ' + f[1] + ' ' + f[3];
    }
    return out;
  }
  TestTempDir tmp_;
  QString book_;
};

TEST_F(CliFind, PrintsTheVouchersMeetingEveryConditionAsListDoes) {
  EXPECT_EQ(Find({S(u"科目,一致する,現金")}).size(), 3);
  EXPECT_EQ(Find({S(u"科目,一致する,現金"), S(u"合計,＜,10000")}),
            (QStringList{S(u"出 2025/03/01 8000"), S(u"出 2025/03/05 5500")}));
  // The alternation matches 電気 in the first voucher and 鈴木 in the third. The date bound R7.4.1
  // must therefore compare after 2025/03/01 and no later than 2025/04/02.
  EXPECT_EQ(Find({S(u"姓名、摘要,一致(正規文法), (電気|鈴木)"), S(u"日付,≧,R7.4.1")}),
            QStringList{S(u"入 2025/04/02 20000")});
  // A pattern may hold commas.
  EXPECT_EQ(Find({S(u"姓名、摘要,含む,a,b")}), QStringList{});
}

// Each search the electronic book rules ask for: by date, amount or
// counterparty, by a range of dates or amounts, and by two conditions.
TEST_F(CliFind, FindsByDateAmountCounterpartyTheirRangesAndAnyTwoCombined) {
  // One row per search: a label, the conditions, and the reduced lines expected in entry order.
  const struct {
    const char* what;
    QStringList conds;
    QStringList found;
  } cases[] = {
      {"a date", {S(u"日付,＝,2025/03/05")}, {S(u"出 2025/03/05 5500")}},
      {"an amount", {S(u"合計,＝,20000")}, {S(u"入 2025/04/02 20000")}},
      {"a counterparty", {S(u"姓名、摘要,含む,鈴木商店")}, {S(u"入 2025/04/02 20000")}},
      {"a range of dates", {S(u"日付,≧,2025/03/02"), S(u"日付,≦,2025/04/01")}, {S(u"出 2025/03/05 5500")}},
      {"a range of amounts",
       {S(u"合計,≧,5000"), S(u"合計,≦,8000")},
       {S(u"出 2025/03/01 8000"), S(u"出 2025/03/05 5500")}},
      {"a counterparty and a date", {S(u"姓名、摘要,含む,電"), S(u"日付,≦,2025/03/03")}, {S(u"出 2025/03/01 8000")}},
      {"a counterparty and an amount", {S(u"姓名、摘要,含む,電"), S(u"合計,＜,6000")}, {S(u"出 2025/03/05 5500")}},
      {"both ranges",
       {S(u"日付,≧,2025/03/01"), S(u"日付,≦,2025/03/31"), S(u"合計,≧,6000"), S(u"合計,≦,9000")},
       {S(u"出 2025/03/01 8000")}},
  };
  // The loop reports every failure from this one line, so c.what tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(Find(c.conds), c.found) << c.what;
}

// Each malformed condition must exit with code 2, put its message on stderr and print nothing on
// stdout.
TEST_F(CliFind, BadConditionsExitWithAMessage) {
  const struct {
    const char16_t* cond;
    const char16_t* message;
  } cases[] = {
      {u"姓名、摘要,一致(正規文法),(電気", u"正規文が正しくありません"},
      {u"摘要,含む,電気", u"検索対象欄が不明です"},
      {u"合計,含む,1", u"検索条件が不明です"},
      {u"合計,＝,", u"数値を入力してください"},
      {u"合計", u"検索条件は"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli({"find", book_, "--cond", S(c.cond)});
    EXPECT_EQ(r.exitCode, 2) << S(c.cond).toStdString();
    EXPECT_TRUE(r.err.contains(S(c.message))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

}  // namespace
