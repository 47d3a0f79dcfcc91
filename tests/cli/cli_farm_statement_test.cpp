// The farm form of the blue-return statement (青色申告決算書 農業所得用) in
// the linkage workbook of a farm book, read back through LibreOffice: each
// numbered line against the figure worked out here from the vouchers, the
// tables of pages 2 and 3, the balance sheet, and `tallyo-cli statement`
// printing what the sheets show.
#include <gtest/gtest.h>

#include "support/cli_book_fixture.h"
#include "support/statement_sheet.h"

namespace {

// The farm expense accounts booked in the year other than 雇人費,
// 利子割引料 and 減価償却費, in list order: account i costs 1000 × (i + 1).
const char16_t* const kFarmExpenses[] = {
    u"租税公課",       u"種苗費",       u"素畜費",     u"肥料費",     u"飼料費",       u"農具費",
    u"農薬衛生費",     u"諸材料費",     u"修繕費",     u"動力光熱費", u"作業用衣料費", u"農業共済掛金",
    u"荷造運賃手数料", u"地代・賃借料", u"土地改良費", u"新聞図書費", u"雑費"};
constexpr qint64 kUnit = 1000;

qint64 ExpenseOf(const QString& account) {
  qint64 i = 0;
  for (const char16_t* a : kFarmExpenses) {
    ++i;
    if (S(a) == account) return kUnit * i;
  }
  return 0;
}

// A farm year: rice and tomato sales, rice eaten at home, a subsidy, rice
// and fertiliser in stock at both ends of the year, every farm expense, an
// employee paid twice with tax withheld, a loan's interest and a tractor
// depreciated from April.
class CliFarmYear : public CliBookFixture {
 protected:
  void SetUp() override {
    MakeBook("farm", {"--farm"});
    AddAccountsOfTheirKind({u"普通預金"});
    Add(u"振", u"2025/01/01", {u"開業,現金,500000,元入金,500000"});
    Add(u"振", u"2025/01/01", {u"開業,普通預金,3000000,元入金,3000000"});
    Add(u"振", u"2025/01/01", {u"期首在庫,棚卸資産,180000,元入金,180000"});
    Add(u"振", u"2025/01/01", {u"{米:50} 期首,仕入,150000,棚卸資産,150000"});
    Add(u"振", u"2025/01/01", {u"{肥料:10} 期首,肥料費,30000,棚卸資産,30000"});
    Add(u"振", u"2025/10/10", {u"{米:300} 出荷,普通預金,1500000,売上,1500000"});
    Add(u"入", u"2025/08/05", {u"{トマト:200} 直売,現金,120000,売上,120000"});
    Add(u"入", u"2025/11/11", {u"{米:20} 自家用,現金,60000,家事消費,60000"});
    Add(u"出", u"2025/11/11", {u"自家用の米,家計その他,60000,現金,60000"});
    Add(u"振", u"2025/06/10", {u"補助金,普通預金,50000,雑収入,50000"});
    for (const char16_t* account : kFarmExpenses) {
      const QString amount = QString::number(ExpenseOf(S(account)));
      AddText(u"振", "2025/03/15", {S(u"経費,") + S(account) + "," + amount + S(u",普通預金,") + amount});
    }
    Add(u"振", u"2025/05/25", {u"{佐藤一郎} 5月分,雇人費,100000,現金,95000", u"源泉,,,預り金,5000"});
    Add(u"振", u"2025/06/25", {u"{佐藤一郎} 6月分,雇人費,100000,現金,95000", u"源泉,,,預り金,5000"});
    Add(u"振", u"2025/02/01", {u"借入,普通預金,1000000,借入金,1000000"});
    Add(u"振", u"2025/12/20", {u"{JA銀行} 利息,利子割引料,12000,普通預金,12000"});
    Add(u"末", u"2025/12/31", {u"{米:40} 期末,棚卸資産,120000,仕入,120000"});
    Add(u"末", u"2025/12/31", {u"{肥料:5} 期末,棚卸資産,20000,肥料費,20000"});
    Ok({"asset-add", book_, "--account", S(u"農機具等"), "--name", S(u"トラクター"), "--acquired", "2025/04/01",
        "--life", "7", "--method", S(u"定額法"), "--cost", "2100000"});
    Add(u"振", u"2025/04/01", {u"トラクター,農機具等,2100000,普通預金,2100000"});
    Ok({"depreciate", book_, "--name", S(u"トラクター"), "--through", "2025"});
    RunCli({"asset-vouchers", book_, "--year", "2025", "--save"});
    Ok({"statement-info", book_, "--set", S(u"年齢:佐藤一郎=45"), "--set", S(u"作付面積:米=80a"), "--set",
        S(u"氏名=山田太郎"), "--set", S(u"借入金:JA銀行=1000000")});
  }

  QHash<QString, TSheet> WriteAndReadBack() {
    return ReadBack(WriteCheckedWorkbook({"--book", "aoiro"}, S(u"QZAOIRO連係.xml")));
  }
  // 定額法 over 7 years (rate 0.143) for the 9 months from April.
  static constexpr qint64 kDepreciation = 2100000 * 143 / 1000 * 9 / 12;
};

}  // namespace

TEST_F(CliFarmYear, ReadBackOfTheFarmFormGivesEveryNumberedLineItsFigure) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QHash<QString, TSheet> book = WriteAndReadBack();
  EXPECT_FALSE(book.contains(S(u"損益計算書"))) << "a farm book carries the farm form only";
  const TSheet& pl = book.value(S(u"農業損益計算書"));
  ASSERT_FALSE(pl.isEmpty());

  const qint64 sales = 1500000 + 120000, household = 60000, misc = 50000;
  const qint64 income = sales + household + misc - 150000 + 120000;
  qint64 expenses = 0;
  const struct {
    const char16_t* no;
    const char16_t* account;
  } lines[] = {{u"⑧", u"租税公課"},      {u"⑨", u"種苗費"},          {u"⑩", u"素畜費"},       {u"⑪", u"肥料費"},
               {u"⑫", u"飼料費"},        {u"⑬", u"農具費"},          {u"⑭", u"農薬衛生費"},   {u"⑮", u"諸材料費"},
               {u"⑯", u"修繕費"},        {u"⑰", u"動力光熱費"},      {u"⑱", u"作業用衣料費"}, {u"⑲", u"農業共済掛金"},
               {u"⑳", u"減価償却費"},    {u"㉑", u"荷造運賃手数料"}, {u"㉒", u"雇人費"},      {u"㉓", u"利子割引料"},
               {u"㉔", u"地代・賃借料"}, {u"㉕", u"土地改良費"},     {u"㉖", u"新聞図書費"},  {u"㉛", u"雑費"}};
  for (const auto& l : lines) {
    const QString account = S(l.account);
    const qint64 yen = account == S(u"減価償却費")   ? kDepreciation
                       : account == S(u"雇人費")     ? 200000
                       : account == S(u"利子割引料") ? 12000
                                                     : ExpenseOf(account);
    EXPECT_EQ(StatementFigure(pl, S(l.no), 1), account);
    EXPECT_EQ(StatementYen(pl, S(l.no)), yen) << account.toStdString();
    expenses += yen;
  }
  const qint64 cost = expenses + 30000 - 20000;
  const qint64 net = income - cost;
  const qint64 deduction = std::min<qint64>(650000, net);
  const struct {
    const char16_t* no;
    qint64 yen;
  } figures[] = {{u"①", sales},     {u"②", household}, {u"③", misc},       {u"④", sales + household + misc},
                 {u"⑤", 150000},    {u"⑥", 120000},    {u"⑦", income},     {u"㉗", 0},
                 {u"㉜", expenses}, {u"㉝", 30000},    {u"㉞", 20000},     {u"㊱", cost},
                 {u"㊲", net},      {u"㊶", 0},        {u"㊷", 0},         {u"㊸", 0},
                 {u"㊻", 0},        {u"㊼", net},      {u"㊽", deduction}, {u"㊾", net - deduction}};
  for (const auto& f : figures) EXPECT_EQ(StatementYen(pl, S(f.no)), f.yen) << QString::fromUtf16(f.no).toStdString();
  EXPECT_EQ(StatementFigure(pl, S(u"氏名")), S(u"山田太郎"));

  // Page 2: the employee and the crop.
  const TSheet& p2 = book.value(S(u"農業月別収入"));
  EXPECT_EQ(StatementYen(p2, S(u"10月")), 1500000);
  EXPECT_EQ(StatementYen(p2, S(u"11月"), 4), 60000);
  EXPECT_EQ(RowHolding(p2, S(u"佐藤一郎")).mid(3), (QStringList{"45", "2", "200000", "", "200000", "10000"}));
  EXPECT_EQ(RowAfter(p2, S(u"給料賃金の内訳"), S(u"計")).mid(5, 4), (QStringList{"200000", "0", "200000", "10000"}));
  EXPECT_EQ(RowAfter(p2, S(u"12月"), S(u"計")).mid(2, 7),
            (QStringList{"1620000", "", "60000", "", "50000", "", "1730000"}));
  // 収穫量 = 販売 300 + 家事消費 20 + 期末 40 − 期首 50.
  EXPECT_EQ(RowHolding(p2, S(u"米")).mid(2), (QStringList{"80a", "310", "50", "300", "20", "40", "1500000"}));

  // Page 3: the tractor's row and the loan's interest.
  const TSheet& p3 = book.value(S(u"農業減価償却費"));
  EXPECT_EQ(Row(p3, "1").value(1), S(u"トラクター"));
  EXPECT_EQ(StatementYen(p3, S(u"計"), 15), kDepreciation);
  const QStringList interest = RowHolding(p3, S(u"JA銀行"));
  EXPECT_EQ(interest.value(8), "1000000");
  EXPECT_EQ(interest.value(12), "12000");
  EXPECT_EQ(interest.value(15), "12000");
  EXPECT_EQ(RowAfter(p3, S(u"利子割引料の内訳"), S(u"計")).value(12), "12000");

  // Page 4 balances, with the stock of both kinds and the tractor's book value.
  const TSheet& bs = book.value(S(u"農業貸借対照表"));
  EXPECT_EQ(Row(bs, S(u"貸借の差額")).mid(1, 2), (QStringList{"0", "0"}));
  EXPECT_EQ(Row(bs, S(u"棚卸資産")).mid(1, 2), (QStringList{"180000", "140000"}));
  EXPECT_EQ(Row(bs, S(u"農機具等")).value(2).toLongLong(), 2100000 - kDepreciation);
  EXPECT_EQ(StatementYen(bs, S(u"借入金"), 2), 1000000);
  EXPECT_EQ(StatementYen(bs, S(u"青色申告特別控除前の所得金額"), 2), net);

  // The command line prints the same numbered lines.
  const QVector<RPrintedLine> printed =
      PrintedLines(Ok({"statement", book_, "--year", "2025"}).lines(), S(u"農業所得用"));
  ASSERT_EQ(printed.size(), 49);
  for (const RPrintedLine& l : printed) {
    EXPECT_EQ(l.yen, StatementYen(pl, l.no)) << l.no.toStdString() << " " << l.name.toStdString();
  }
}

TEST_F(CliFarmYear, StatementPrintsTheGeneralFormWhenAskedAndBothWhenTheSettingSaysSo) {
  const QStringList general = Ok({"statement", book_, "--year", "2025", "--general"}).lines();
  EXPECT_TRUE(general.value(0).contains(S(u"一般用")));
  EXPECT_EQ(PrintedLines(general, S(u"一般用")).size(), 45);
  EXPECT_TRUE(PrintedLines(general, S(u"農業所得用")).isEmpty());
  Ok({"statement-info", book_, "--set", S(u"様式=両方")});
  const QStringList both = Ok({"statement", book_, "--year", "2025"}).lines();
  EXPECT_EQ(PrintedLines(both, S(u"一般用")).size(), 45);
  EXPECT_EQ(PrintedLines(both, S(u"農業所得用")).size(), 49);
  EXPECT_EQ(PrintedLines(both, S(u"農業所得用")).value(0).yen, 1620000);
}
