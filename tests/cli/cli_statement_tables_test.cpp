// Page 2 and 3 tables of the general form (給料賃金・専従者給与・利子割引料・
// 税理士等の報酬) read back through LibreOffice: each row is what the
// vouchers paid that person or payee, with the inputs of the statement
// information; the numbered lines printed by `tallyo-cli statement` are
// those of the sheet.
#include <gtest/gtest.h>

#include "support/linkage_book_fixture.h"
#include "support/statement_sheet.h"

namespace {

// The linkage workbook book with two employees (one with a bonus and tax
// withheld), a family employee, a loan and a tax accountant.
class CliStatementTables : public CliWorkbook {
 protected:
  void SetUp() override {
    CliWorkbook::SetUp();
    Ok({"add-account", book_, S(u"専従者給与"), "--kind", S(u"経費")});
    Ok({"add-account", book_, S(u"支払報酬"), "--kind", S(u"経費")});
    Add(u"振", u"2025/01/25", {u"{田中花子} 1月分,給料賃金,150000,普通預金,147000", u"源泉,,,預り金,3000"});
    Add(u"振", u"2025/02/25", {u"{田中花子} 2月分,給料賃金,150000,普通預金,147000", u"源泉,,,預り金,3000"});
    Add(u"振", u"2025/03/25", {u"{鈴木次郎} 3月分,給料賃金,180000,普通預金,180000"});
    Add(u"振", u"2025/07/10", {u"{田中花子} 賞与,給料賃金,50000,普通預金,50000"});
    for (const char16_t* day : {u"2025/01/31", u"2025/02/28", u"2025/03/31"}) {
      Add(u"振", day, {u"{山田良子} 給与,専従者給与,80000,普通預金,80000"});
    }
    Add(u"振", u"2025/02/01", {u"借入,普通預金,1000000,借入金,1000000"});
    Add(u"振", u"2025/12/25", {u"{みどり銀行} 利息,利子割引料,8000,普通預金,8000"});
    Add(u"振", u"2025/12/15",
        {u"{佐々木税理士事務所} 決算報酬,支払報酬,110000,普通預金,98790", u"源泉,,,預り金,11210"});
    Ok({"statement-info", book_, "--set", S(u"続柄:山田良子=妻"), "--set", S(u"年齢:山田良子=40"), "--set",
        S(u"従事月数:山田良子=12"), "--set", S(u"年齢:田中花子=30"), "--set",
        S(u"住所:佐々木税理士事務所=東京都千代田区1-1"), "--set", S(u"借入金:みどり銀行=1000000"), "--set",
        S(u"特殊事情=3月に店舗を改装した。\n4月から営業時間を延長した。")});
  }
};

}  // namespace

TEST_F(CliStatementTables, ReadBackOfThePageTwoAndThreeTablesFollowsTheVouchers) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QHash<QString, TSheet> book = ReadBack(WriteCheckedWorkbook({"--book", "aoiro"}, S(u"QZAOIRO連係.xml")));
  EXPECT_FALSE(book.contains(S(u"農業損益計算書"))) << "a general book carries the general form only";
  const TSheet& t = book.value(S(u"給与・利子・報酬の内訳"));
  ASSERT_FALSE(t.isEmpty());
  // name (4 columns), 続柄, 年齢, 従事月数, 給料賃金 (3), 賞与 (3), 合計 (3), 源泉徴収税額 (2).
  auto person = [&](const char16_t* name) {
    const QStringList r = RowHolding(t, S(name));
    return QStringList{r.value(4), r.value(5), r.value(6), r.value(7), r.value(10), r.value(13), r.value(16)};
  };
  EXPECT_EQ(person(u"田中花子"), (QStringList{"", "30", "2", "300000", "50000", "350000", "6000"}));
  EXPECT_EQ(person(u"鈴木次郎"), (QStringList{"", "", "1", "180000", "", "180000", ""}));
  EXPECT_EQ(person(u"山田良子"), (QStringList{S(u"妻"), "40", "12", "240000", "", "240000", ""}));
  const QStringList wages = RowAfter(t, S(u"給料賃金の内訳"), S(u"計"));
  EXPECT_EQ((QStringList{wages.value(7), wages.value(10), wages.value(13), wages.value(16)}),
            (QStringList{"480000", "50000", "530000", "6000"}));
  EXPECT_EQ(RowAfter(t, S(u"専従者給与の内訳"), S(u"計")).value(13), "240000");
  const QStringList interest = RowHolding(t, S(u"みどり銀行"));
  EXPECT_EQ((QStringList{interest.value(8), interest.value(12), interest.value(15)}),
            (QStringList{"1000000", "8000", "8000"}));
  const QStringList fee = RowHolding(t, S(u"東京都千代田区1-1\u3000佐々木税理士事務所"));
  EXPECT_EQ((QStringList{fee.value(8), fee.value(12), fee.value(15)}), (QStringList{"110000", "110000", "11210"}));
  const QStringList fees = RowAfter(t, S(u"税理士・弁護士等の報酬・料金の内訳"), S(u"計"));
  EXPECT_EQ((QStringList{fees.value(8), fees.value(12), fees.value(15)}), (QStringList{"110000", "110000", "11210"}));
  // The text keeps its line break (the CSV reader here splits the cell there).
  EXPECT_EQ(RowUnder(t, S(u"本年中における特殊事情")).value(0), S(u"3月に店舗を改装した。"));

  // Page 1: wages on ⑳, the family employee on ㊳, the fee account on the
  // first blank line; the balance sheet still balances.
  const TSheet& pl = book.value(S(u"損益計算書"));
  EXPECT_EQ(StatementYen(pl, S(u"⑳")), 530000);
  EXPECT_EQ(StatementYen(pl, S(u"㊳")), 240000);
  EXPECT_EQ(StatementFigure(pl, S(u"㉕"), 1), S(u"支払報酬"));
  EXPECT_EQ(StatementYen(pl, S(u"㉕")), 110000);
  EXPECT_EQ(StatementFigure(pl, S(u"㉖"), 1), S(u"新聞図書費"));
  EXPECT_EQ(Row(book.value(S(u"貸借対照表")), S(u"貸借の差額")).mid(1, 2), (QStringList{"0", "0"}));

  const QVector<RPrintedLine> printed = PrintedLines(Ok({"statement", book_, "--year", "2025"}).lines(), S(u"一般用"));
  ASSERT_EQ(printed.size(), 45);
  for (const RPrintedLine& l : printed) {
    EXPECT_EQ(l.yen, StatementYen(pl, l.no)) << l.no.toStdString() << " " << l.name.toStdString();
  }
}

TEST_F(CliStatementTables, StatementInfoKeepsWhatIsSetAndRefusesWhatIsNotAnInput) {
  const QStringList listed = Ok({"statement-info", book_, "--list"}).lines();
  EXPECT_TRUE(listed.contains(S(u"続柄:山田良子=妻")));
  EXPECT_TRUE(listed.contains(S(u"特殊事情=3月に店舗を改装した。\\n4月から営業時間を延長した。")));
  for (const char16_t* wrong : {u"好きな色=青", u"控除額=30", u"年齢:山田良子=四十", u"様式=簡易"}) {
    const CliResult r = RunCli({"statement-info", book_, "--set", S(wrong)});
    EXPECT_EQ(r.exitCode, 2) << QString::fromUtf16(wrong).toStdString();
  }
  Ok({"statement-info", book_, "--set", S(u"続柄:山田良子=")});
  EXPECT_FALSE(Ok({"statement-info", book_, "--list"}).lines().contains(S(u"続柄:山田良子=妻")));
  EXPECT_TRUE(QFileInfo::exists(QDir(book_).filePath(S(u"$決算書情報.txt"))));
}
