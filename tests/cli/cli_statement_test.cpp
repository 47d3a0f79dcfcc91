// The blue-return statement sheets of our linkage workbook template, read back
// through LibreOffice on the small book of the linkage workbook tests: every
// figure is a formula over the linkage sheets, so what LibreOffice computes
// must follow the book.
#include <gtest/gtest.h>

#include "support/linkage_book_fixture.h"

namespace {

// The figure of a statement line: the cell `offset` columns right of the
// first cell reading `key` (a line number such as ⑦, or a caption).
QString Figure(const TSheet& sheet, const QString& key, int offset = 2) {
  for (const QStringList& r : sheet) {
    const qsizetype at = r.indexOf(key);
    if (at >= 0) return r.value(at + offset);
  }
  ADD_FAILURE() << "no line " << key.toStdString();
  return {};
}
qint64 Yen(const TSheet& sheet, const QString& key, int offset = 2) { return Figure(sheet, key, offset).toLongLong(); }

class CliStatement : public CliWorkbook {
 protected:
  // Writes the linkage workbook, checks its structure and reads it back.
  QHash<QString, TSheet> WriteAndReadBack() {
    return ReadBack(WriteCheckedWorkbook({"--book", "aoiro"}, S(u"QZAOIRO連係.xml")));
  }
};

}  // namespace

TEST_F(CliStatement, ReadBackOfTheStatementFollowsTheBooksFigures) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QHash<QString, TSheet> book = WriteAndReadBack();
  const TSheet& pl = book.value(S(u"損益計算書"));
  ASSERT_FALSE(pl.isEmpty());

  // Sales 370000 and 雑収入 15; purchases 50000 in cash and 80000 on credit.
  EXPECT_EQ(Yen(pl, S(u"①")), 370000 + 15);
  EXPECT_EQ(Yen(pl, S(u"③")), 130000);
  EXPECT_EQ(Yen(pl, S(u"⑦")), Yen(pl, S(u"①")) - Yen(pl, S(u"⑥")));

  // Each expense line is its account's year total in the book.
  const struct {
    const char16_t* line;
    const char16_t* account;
    qint64 yen;
  } expenses[] = {
      {u"⑧", u"租税公課", 0},        {u"⑩", u"水道光熱費", 8800}, {u"⑫", u"通信費", 2000},   {u"⑰", u"消耗品費", 3000},
      {u"⑱", u"減価償却費", 245000}, {u"㉓", u"地代家賃", 0},     {u"㉕", u"新聞図書費", 0}, {u"㉛", u"雑費", 0},
  };
  qint64 sum = 0;
  for (const auto& e : expenses) {
    EXPECT_EQ(Figure(pl, S(e.line), 1), S(e.account));
    EXPECT_EQ(Yen(pl, S(e.line)), e.yen) << QString::fromUtf16(e.account).toStdString();
    sum += e.yen;
  }
  EXPECT_EQ(Yen(pl, S(u"㉜")), sum);
  EXPECT_EQ(Yen(pl, S(u"㉝")), Yen(pl, S(u"⑦")) - sum);
  EXPECT_EQ(Yen(pl, S(u"㊴")), 11000);  // the allowance put in for the year
  EXPECT_EQ(Yen(pl, S(u"㊸")), Yen(pl, S(u"㉝")) + Yen(pl, S(u"㊲")) - Yen(pl, S(u"㊷")));
  EXPECT_EQ(Yen(pl, S(u"㊸")), -29785);
  EXPECT_EQ(Yen(pl, S(u"㊹")), 0);  // a loss takes no special deduction
  EXPECT_EQ(Yen(pl, S(u"㊺")), -29785);

  const TSheet& months = book.value(S(u"月別売上"));
  EXPECT_EQ(Yen(months, S(u"9月")), 200000);
  EXPECT_EQ(Yen(months, S(u"4月"), 3), 80000);
  EXPECT_EQ(Yen(months, S(u"計")), Yen(pl, S(u"①")));
  EXPECT_EQ(Yen(months, S(u"⑤"), 3), Yen(pl, S(u"㊴")));

  // The depreciation rows are the ledger's statement rows, and their total
  // is the expense line.
  const TSheet& dep = book.value(S(u"減価償却費の計算"));
  EXPECT_EQ(SheetStatementRows(dep), AssetStatementRows());
  EXPECT_EQ(Yen(dep, S(u"計"), 15), Yen(pl, S(u"⑱")));

  // The balance sheet balances and its figures are the book's balances.
  const TSheet& bs = book.value(S(u"貸借対照表"));
  const QHash<QString, QStringList> bal = Balances();
  for (const char16_t* account : {u"現金", u"売掛金", u"機械装置", u"工具器具備品", u"買掛金", u"貸倒引当金"}) {
    EXPECT_EQ((QStringList{Figure(bs, S(account), 1), Figure(bs, S(account), 2)}), bal.value(S(account)))
        << QString::fromUtf16(account).toStdString();
  }
  EXPECT_EQ((QStringList{Figure(bs, S(u"その他の預金"), 1), Figure(bs, S(u"その他の預金"), 2)}),
            bal.value(S(u"普通預金")));
  EXPECT_EQ(Yen(bs, S(u"事業主貸")), 30000);
  EXPECT_EQ(Yen(bs, S(u"事業主借")), 20000);
  EXPECT_EQ(Yen(bs, S(u"元入金"), 1), bal.value(S(u"元入金")).value(0).toLongLong());
  EXPECT_EQ(Yen(bs, S(u"青色申告特別控除前の所得金額")), Yen(pl, S(u"㊸")));
  const QStringList totals = Row(bs, S(u"合計"));
  EXPECT_EQ(totals.value(1), totals.value(5));
  EXPECT_EQ(totals.value(2), totals.value(6));
  EXPECT_EQ(Row(bs, S(u"貸借の差額")).mid(1, 2), (QStringList{"0", "0"}));
}

TEST_F(CliStatement, ReadBackOfAProfitableYearCapsTheSpecialDeductionByTheIncome) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  Add(u"入", u"2025/12/20", {u"現金売上,現金,100000,売上,100000"});
  const QHash<QString, TSheet> book = WriteAndReadBack();
  const TSheet& pl = book.value(S(u"損益計算書"));
  EXPECT_EQ(Figure(pl, S(u"青色申告特別控除の区分(万円)"), 2), "65");
  EXPECT_EQ(Yen(pl, S(u"㊸")), 70215);
  EXPECT_EQ(Yen(pl, S(u"㊹")), 70215);  // 65万円 at most, but never more than the income
  EXPECT_EQ(Yen(pl, S(u"㊺")), 0);
  const TSheet& bs = book.value(S(u"貸借対照表"));
  EXPECT_EQ(Row(bs, S(u"貸借の差額")).mid(1, 2), (QStringList{"0", "0"}));
}

namespace {

// A farm book on the general form (the statement information's 様式): the
// linkage sheet of its assets keeps 普通預金 and 未収金 on their own rows,
// which the general pages must still count.
class CliFarmStatement : public CliStatement {
 protected:
  void SetUp() override {
    MakeBook("farm", {"--farm"});
    Ok({"statement-info", book_, "--set", S(u"様式=一般用")});
    AddAccountsOfTheirKind({u"普通預金"});
    Add(u"振", u"2025/01/01", {u"開業資金,現金,500000,元入金,500000"});
    Add(u"振", u"2025/01/01", {u"開業資金,普通預金,1000000,元入金,1000000"});
    Add(u"振", u"2025/08/08", {u"利息,普通預金,15,雑収入,15"});
  }
};

}  // namespace

TEST_F(CliFarmStatement, ReadBackOfAFarmBookBalancesOnTheGeneralPagesAndSaysSo) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QHash<QString, TSheet> book = WriteAndReadBack();
  const TSheet& bs = book.value(S(u"貸借対照表"));
  EXPECT_EQ((QStringList{Figure(bs, S(u"その他の預金"), 1), Figure(bs, S(u"その他の預金"), 2)}),
            Balances().value(S(u"普通預金")));
  EXPECT_EQ(Row(bs, S(u"貸借の差額")).mid(1, 2), (QStringList{"0", "0"}));
  EXPECT_EQ(Yen(book.value(S(u"損益計算書")), S(u"㊸")), 15);
  bool noted = false;
  for (const QStringList& r : book.value(S(u"損益計算書")))
    noted = noted || r.value(0).startsWith(S(u"農業所得用の帳簿です"));
  EXPECT_TRUE(noted);
}

namespace {

// The cells of a sheet row after the first cell reading key, with the row
// below it (the figures under a heading).
QStringList RowBelow(const TSheet& sheet, const QString& key) {
  for (qsizetype i = 0; i + 1 < sheet.size(); ++i) {
    if (sheet[i].contains(key)) return sheet[i + 1];
  }
  ADD_FAILURE() << "no heading " << key.toStdString();
  return {};
}

}  // namespace

TEST_F(CliStatement, ReadBackOfTheRentTableShowsTheRentPaidAndItsBusinessShare) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  Add(u"振", u"2025/01/25", {u"家賃,地代家賃,100000,普通預金,100000"});
  Add(u"振", u"2025/02/25", {u"家賃,地代家賃,100000,普通預金,100000"});
  Add(u"末", u"2025/12/31", {u"家賃の家事分,家計その他,80000,地代家賃,80000"});
  const QHash<QString, TSheet> book = WriteAndReadBack();
  EXPECT_EQ(Yen(book.value(S(u"損益計算書")), S(u"㉓")), 120000);
  // 支払先 (6 columns), 物件 (4), 本年中の賃借料 (4), 必要経費算入額 (4).
  const QStringList rent = RowBelow(book.value(S(u"減価償却費の計算")), S(u"本年中の賃借料・権利金等"));
  EXPECT_EQ(rent.value(10), "200000");
  EXPECT_EQ(rent.value(14), "120000");
}

TEST_F(CliStatement, ReadBackOfPageThreeShowsEachItemsMethodAndRateAsTheFormPrintsThem) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  Ok({"asset-add", book_, "--account", S(u"工具器具備品"), "--name", S(u"一括償却資産"), "--acquired", "2025/06/01",
      "--life", "3", "--method", S(u"一括償却資産"), "--cost", "180000"});
  Ok({"depreciate", book_, "--name", S(u"一括償却資産"), "--through", "2025"});
  const TSheet page = WriteAndReadBack().value(S(u"減価償却費の計算"));
  // No., name, ..., method (8th column), life, rate, period.
  const struct {
    const char* no;
    const char16_t* name;
    const char16_t* method;
    const char* life;
    const char* rate;
    const char* period;
  } rows[] = {
      {"1", u"パソコン", u"定額", "4", "0.25", "9"},
      {"2", u"包装機", u"定率", "5", "0.4", "6"},
      // The blank method is written as escaped text: a no-break space.
      {"3", u"一括償却資産", u"\u00A0", " ", "1/3", "-/12"},
  };
  for (const auto& r : rows) {
    const QStringList cells = Row(page, r.no);
    EXPECT_EQ(cells.value(1), S(r.name));
    EXPECT_EQ(cells.value(7), S(r.method)) << r.no;
    EXPECT_EQ(cells.value(8), r.life) << r.no;
    EXPECT_EQ(cells.value(9), r.rate) << r.no;
    EXPECT_EQ(cells.value(10), r.period) << r.no;
  }
}
