// The household book laid out from a small book: which book a household
// movement lands in and in which column, the category columns, the
// counterpart books without balance, the page carry and the entries'
// voucher lists.
#include <map>

#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_kakeibo_data.h"
#include "workbook/qz_text.h"

namespace {

const QString kSaifu = S(u"財布");

class KakeiboLayout : public AoiroFixture {
 protected:
  void SetUp() override {
    AoiroFixture::SetUp();
    // Household money holders: a purse and a household bank account.
    AppendAccounts(S(u"財布\t\t事業主現金\t0\t1\t\t1\r\n家計口座\t\t事業主預金\t0\t1\t\t1\r\n"));
  }
  // Builds with 52 rows per page by default. Voucher lists are made for the whole-book entry only,
  // and its list, lists[0], is the one that is laid out.
  TKakeiboLayout& Layout(int rows = 52, bool monthCarry = false) {
    Open();
    RKakeiboParams p;
    p.rowsPerPage = rows;
    p.addJizengetsu = monthCarry;
    p.msNenDo = S(u"令和7");
    p.msKimatsu = "12";
    p.msKmMatsuBi = "31";
    layout_ = std::make_unique<TKakeiboLayout>(book_->Accounts(), book_->AiteMap(), p);
    const auto lists = KakeiboVoucherLists(*book_, {KakeiboWholeBookEntry()});
    NullProgress quiet;
    EXPECT_TRUE(layout_->Build(*book_, lists[0], quiet));
    return *layout_;
  }
  // One voucher with a single detail line, using the same amount on both sides and a fixed
  // summary.
  void OneLine(EDenSyu kind, int month, int day, const QString& debit, const QString& credit, Money yen) {
    AddVoucher(kind, month, day, {{S(u"摘要"), debit, yen, credit, yen}});
  }
  // The book with this title, or null.
  const RHChoKamokuInfRec* Book(const QString& title) const {
    // Holders are searched before counterparts, and the first book whose title matches is
    // returned.
    for (const auto* list : {&layout_->Holders(), &layout_->Counterparts()}) {
      for (const auto& a : *list) {
        if (layout_->Title(*a) == title) return a.get();
      }
    }
    return nullptr;
  }

  std::unique_ptr<TKakeiboLayout> layout_;
};

TEST_F(KakeiboLayout, EachHouseholdMovementLandsInItsBookWithItsCategory) {
  // Each case gives the expected book title, the income text in column 0, the spending text in
  // column 1, the category on the row, and whether the row shows a balance.
  struct Case {
    EDenSyu kind;
    const char16_t* debit;
    const char16_t* credit;
    const char16_t* book;
    const char16_t* income;
    const char16_t* expense;
    const char16_t* category;
    bool balance;
  };
  const Case cases[] = {
      // Household vouchers move the purse.
      {eds家計, u"食費", u"財布", u"現金出納帳[財布]", u"", u"1000", u"食費", true},
      {eds家計, u"財布", u"事業主借", u"現金出納帳[財布]", u"1000", u"", u"", true},
      {eds家計, u"家計口座", u"財布", u"預金出納帳[家計口座]", u"1000", u"", u"", true},
      // A household item paid by the business: from cash into 諸口等, from a
      // bank account in use into that account's own book, without balance.
      {eds出金, u"食費", u"現金", u"諸口等出納帳", u"", u"1000", u"食費", false},
      {eds振替, u"住居･光熱", u"普通預金", u"普通預金出納帳[普通預金]", u"", u"1000", u"住居･光熱", false},
      {eds入金, u"現金", u"事業主借", u"諸口等出納帳", u"1000", u"", u"", false},
      // Business money into the purse is the purse's income.
      {eds振替, u"財布", u"普通預金", u"現金出納帳[財布]", u"1000", u"", u"", true},
  };
  // Case i is dated month i + 1, so that its row is the one of that month.
  int month = 0;
  for (const Case& c : cases) OneLine(c.kind, ++month, 3, S(c.debit), S(c.credit), 1000);
  Layout();
  // The month restarts so that each case is looked up in the month it was dated.
  month = 0;
  for (const Case& c : cases) {
    const QString m = QString::number(++month);
    SCOPED_TRACE(m.toStdString() + " " + S(c.debit).toStdString() + "/" + S(c.credit).toStdString());
    const RHChoKamokuInfRec* book = Book(S(c.book));
    ASSERT_NE(book, nullptr);
    // Only normal posting rows count here. Carry and closing rows of the same month are passed
    // over.
    const auto row = std::find_if(book->mcHCho.begin(), book->mcHCho.end(),
                                  [&](const RHChoRec& r) { return r.Tsuki == m && r.LineStat == gslNormal; });
    ASSERT_NE(row, book->mcHCho.end());
    EXPECT_EQ(row->Kin[0], S(c.income));
    EXPECT_EQ(row->Kin[1], S(c.expense));
    EXPECT_EQ(row->msSKamoku, S(c.category));
    EXPECT_EQ(!row->ZanKin.isEmpty(), c.balance);
  }
  // Cases 4 and 6 land in 諸口等出納帳 and case 5 in 普通預金出納帳, which makes two counterpart books.
  EXPECT_EQ(layout_->Counterparts().size(), 2u);
}

// The two holders appended in SetUp exist even without postings. Each holds only its 次期繰越 row and
// its last line, and no counterpart book is made.
TEST_F(KakeiboLayout, AMoneyHolderWithoutPostingsHasOnlyItsClosingRows) {
  Layout();
  ASSERT_EQ(layout_->Holders().size(), 2u);
  const auto& rows = layout_->Holders()[0]->mcHCho;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].LineStat, gslJikiKuri);
  EXPECT_EQ(rows[0].Tekiyo, S(u"次期繰越"));
  EXPECT_EQ(rows[1].LineStat, gslLastLin);
  EXPECT_TRUE(layout_->Counterparts().empty());
}

// 5000 in and 1200 out leave 3800. That 3800 closes in the spending column, so the totals balance
// at 1200 + 3800 = 5000 on both sides.
TEST_F(KakeiboLayout, AMoneyHolderClosesWithTheBalanceInTheOppositeColumn) {
  OneLine(eds家計, 4, 1, kSaifu, S(u"事業主借"), 5000);
  OneLine(eds家計, 4, 2, S(u"食費"), kSaifu, 1200);
  Layout();
  const auto& rows = Book(S(u"現金出納帳[財布]"))->mcHCho;
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].Tsuki, "");  // same month as the row above
  EXPECT_EQ(rows[2].LineStat, gslJikiKuri);
  EXPECT_EQ(rows[2].Kin[1], "3800");
  EXPECT_EQ(rows[3].Kin[0], "5000");
  EXPECT_EQ(rows[3].Kin[1], "5000");
}

// With 4 rows per page, rows 0 to 2 spend 300 and row 3 carries that 300 without a balance. The
// counterpart book has no 次期繰越 row and ends with totals of 0 income and 500 spending.
TEST_F(KakeiboLayout, CounterpartBooksCarryPagesWithoutBalanceAndCloseWithTheirTotals) {
  for (int i = 0; i < 5; ++i) OneLine(eds出金, 4, 1 + i, S(u"食費"), S(u"現金"), 100);
  Layout(4);
  const auto& rows = Book(S(u"諸口等出納帳"))->mcHCho;
  EXPECT_EQ(rows[3].LineStat, gslGuiNext);
  EXPECT_EQ(rows[3].Kin[1], "300");
  EXPECT_EQ(rows[3].ZanKin, "");
  EXPECT_EQ(rows[4].LineStat, gslGuiPrev);
  EXPECT_EQ(rows[4].ZanKin, "");
  EXPECT_EQ(rows.back().LineStat, gslLastLin);
  EXPECT_EQ(rows.back().Kin[0], "0");
  EXPECT_EQ(rows.back().Kin[1], "500");
  for (const RHChoRec& r : rows) EXPECT_NE(r.LineStat, gslJikiKuri);
}

// Rows 0 to 50 are 51 spendings of 10, so the carry on row 51 shows a balance of −510.
TEST_F(KakeiboLayout, TheCarryRowIsTheLastRowOfAPageOfTheSetLength) {
  for (int i = 0; i < 60; ++i) OneLine(eds家計, 5, 1 + i % 28, S(u"食費"), kSaifu, 10);
  Layout(52);
  const auto& rows = Book(S(u"現金出納帳[財布]"))->mcHCho;
  EXPECT_EQ(rows[51].LineStat, gslGuiNext);
  EXPECT_EQ(rows[51].Tekiyo, S(u"次ページへ"));
  EXPECT_EQ(rows[51].ZanKin, "-510");
  EXPECT_EQ(rows[52].LineStat, gslGuiPrev);
  EXPECT_EQ(rows[52].Page, 2);
}

// April's 300 of spending is carried in the income column on row 1. May starts page 2 at row 10,
// and its 200 brings the balance to −500.
TEST_F(KakeiboLayout, WithTheMonthCarryAHolderStartsEveryMonthOnANewPage) {
  OneLine(eds家計, 4, 3, S(u"食費"), kSaifu, 300);
  OneLine(eds家計, 5, 2, S(u"食費"), kSaifu, 200);
  Layout(10, true);
  const auto& rows = Book(S(u"現金出納帳[財布]"))->mcHCho;
  EXPECT_EQ(rows[1].LineStat, gslJigetsuKuri);
  EXPECT_EQ(rows[1].Kin[0], "300");
  EXPECT_EQ(rows[10].LineStat, gslZengetsuKuri);
  EXPECT_EQ(rows[11].ZanKin, "-500");
}

// 交通･通信 was spent first yet stands second, so the categories follow account order rather than date
// order. 通信費 is not a household category, and its row takes column 2, 家計その他.
TEST_F(KakeiboLayout, TheCategoriesAreTheSpentOnesAndTheRestInAccountOrder) {
  OneLine(eds家計, 4, 3, S(u"交通･通信"), kSaifu, 300);
  OneLine(eds家計, 4, 4, S(u"食費"), kSaifu, 200);
  OneLine(eds家計, 4, 5, S(u"通信費"), kSaifu, 100);  // not a household category
  Layout();
  EXPECT_EQ(layout_->Categories(), (QStringList{S(u"食費"), S(u"交通･通信"), S(u"家計その他")}));
  const auto& rows = Book(S(u"現金出納帳[財布]"))->mcHCho;
  const QStringList columns = KakeiboColumns(layout_->Categories(), 8);
  EXPECT_EQ(KakeiboColumnOf(columns, rows[0]), 1);
  EXPECT_EQ(KakeiboColumnOf(columns, rows[1]), 0);
  EXPECT_EQ(KakeiboColumnOf(columns, rows[2]), 2);
}

// Eight places hold c1 to c7, and 家計その他 takes the last place. c9, which has no column of its own,
// falls into place 7. A width of 0 gives no columns, and a list shorter than the width is kept as
// it is.
TEST(KakeiboColumns, ATooNarrowHeadingKeepsTheFirstCategoriesAndTheRestInTheLastPlace) {
  QStringList used;
  for (int i = 1; i <= 10; ++i) used << QStringLiteral("c%1").arg(i);
  used << S(u"家計その他");
  const QStringList columns = KakeiboColumns(used, 8);
  EXPECT_EQ(columns, (QStringList{"c1", "c2", "c3", "c4", "c5", "c6", "c7", S(u"家計その他")}));
  RHChoRec row;
  row.msSKamoku = "c9";
  EXPECT_EQ(KakeiboColumnOf(columns, row), 7);
  EXPECT_EQ(KakeiboColumns(used, 0), QStringList{});
  EXPECT_EQ(KakeiboColumns({"c1", S(u"家計その他")}, 8), (QStringList{"c1", S(u"家計その他")}));
}

// Voucher a was last changed by 佐藤. The whole-book entry takes both vouchers, 佐藤 takes only
// voucher 1, and 鈴木 takes none.
TEST_F(KakeiboLayout, EachEntryTakesTheVouchersItsUserChangedLast) {
  RDenpyo a = Voucher(eds家計, 1, "1", S(u"食費"), kSaifu, 100);
  a.msUpdUName = S(u"佐藤");
  WriteVoucherFile(a, "$901,V901.DEN");
  RDenpyo b = Voucher(eds家計, 2, "2", S(u"食費"), kSaifu, 200);
  WriteVoucherFile(b, "$902,V902.DEN");
  Open();
  const auto lists = KakeiboVoucherLists(*book_, {KakeiboWholeBookEntry(), S(u"佐藤"), S(u"鈴木")});
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].size(), 2u);
  ASSERT_EQ(lists[1].size(), 1u);
  EXPECT_EQ(lists[1][0]->mrDp.msDenNo, "1");
  EXPECT_TRUE(lists[2].empty());
}

// The expenditure of a book's posting rows per category column, as the
// writer spreads it.
std::map<QString, Money> ColumnTotals(const RHChoKamokuInfRec& book, const QStringList& columns) {
  // Sums the scaled spending amounts (amount[1]) of normal rows by column name.
  std::map<QString, Money> totals;
  for (const RHChoRec& r : book.mcHCho) {
    if (r.LineStat != gslNormal) continue;
    // A negative column means the row has no category column, and that row is left out of the sum.
    const int c = KakeiboColumnOf(columns, r);
    if (c >= 0) totals[columns[c]] += r.amount[1];
  }
  return totals;
}

TEST_F(KakeiboLayout, MovesBetweenHouseholdMoneyHoldersAreTransfersInBothBooksAndSpendNothing) {
  // Cash drawn from the household account every month, in household
  // vouchers and in a business transfer voucher.
  for (int month = 1; month <= 3; ++month) OneLine(eds家計, month, 25, kSaifu, S(u"家計口座"), 25000);
  // This is a business transfer voucher that moves 4000 from the purse into the household account.
  OneLine(eds振替, 4, 25, S(u"家計口座"), kSaifu, 4000);
  OneLine(eds家計, 5, 1, S(u"食費"), kSaifu, 1200);
  OneLine(eds家計, 5, 2, S(u"家計その他"), S(u"家計口座"), 500);
  Layout();
  const QStringList columns = KakeiboColumns(layout_->Categories(), 8);
  const RHChoKamokuInfRec& purse = *Book(S(u"現金出納帳[財布]"));
  const RHChoKamokuInfRec& bank = *Book(S(u"預金出納帳[家計口座]"));
  // Only real spending reaches the columns: 500 from the bank and 1200 from the purse. The
  // transfers add nothing to any category.
  EXPECT_EQ(ColumnTotals(bank, columns), (std::map<QString, Money>{{S(u"家計その他"), 500 * kMoneyScale}}));
  EXPECT_EQ(ColumnTotals(purse, columns), (std::map<QString, Money>{{S(u"食費"), 1200 * kMoneyScale}}));
  // Lists each transfer row as summary|income|spending|category. Each transfer carries a 〔…へ振替〕 or
  // 〔…から振替〕 mark and has no category.
  const auto transfers = [](const RHChoKamokuInfRec& book) {
    QStringList out;
    for (const RHChoRec& r : book.mcHCho) {
      if (r.transfer) out << r.Tekiyo + "|" + r.Kin[0] + "|" + r.Kin[1] + "|" + r.msSKamoku;
    }
    return out;
  };
  EXPECT_EQ(transfers(bank), (QStringList{S(u"摘要〔財布へ振替〕||25000|"), S(u"摘要〔財布へ振替〕||25000|"),
                                          S(u"摘要〔財布へ振替〕||25000|"), S(u"摘要〔財布から振替〕|4000||")}));
  EXPECT_EQ(transfers(purse),
            (QStringList{S(u"摘要〔家計口座から振替〕|25000||"), S(u"摘要〔家計口座から振替〕|25000||"),
                         S(u"摘要〔家計口座から振替〕|25000||"), S(u"摘要〔家計口座へ振替〕||4000|")}));
  // The balances still move with the transfers.
  EXPECT_EQ(Book(S(u"現金出納帳[財布]"))->myZandaka, (75000 - 4000 - 1200) * kMoneyScale);
}

}  // namespace

TEST_F(KakeiboLayout, ASummaryWiderThanItsColumnContinuesOnRowsOfItsOwnAndTheMonthIsNotRepeated) {
  const QString longText = S(u"株式会社サンプル商事 事務用品 コピー用紙 トナー 封筒 まとめ買い");
  AddVoucher(eds家計, 4, 3, {{longText, S(u"食費"), 300, kSaifu, 300}});
  OneLine(eds家計, 4, 4, S(u"食費"), kSaifu, 200);
  OneLine(eds家計, 4, 5, S(u"食費"), kSaifu, 100);
  OneLine(eds家計, 4, 6, S(u"食費"), kSaifu, 100);
  // With 6 rows per page, the continuation rows of the long summary push the fourth entry past the
  // page's carry row.
  Layout(6);
  const auto& rows = Book(S(u"現金出納帳[財布]"))->mcHCho;
  QString joined;
  int continued = 0;
  for (const RHChoRec& r : rows) {
    if (r.LineStat == gslTekiyoCont) {
      ++continued;
      // A continuation row carries text only: it has no amounts, no balance and no month.
      EXPECT_TRUE(r.Kin[0].isEmpty() && r.Kin[1].isEmpty() && r.ZanKin.isEmpty() && r.Tsuki.isEmpty());
      EXPECT_EQ(r.amount[1], 0);
    }
    if (r.LineStat == gslNormal || r.LineStat == gslTekiyoCont) {
      EXPECT_LE(PrintWidth(r.Tekiyo), 22) << r.Tekiyo.toStdString();
    }
  }
  EXPECT_GE(continued, 1);
  // The continuation rows count as rows of the page: the carry still
  // closes the sixth row, with the page's spending.
  ASSERT_GT(rows.size(), 5u);
  EXPECT_EQ(rows[5].LineStat, gslGuiNext);
  // 300 + 200 + 100 = 600 fit with the continuation rows in rows 0 to 4, so the fourth 100 falls
  // on page 2.
  EXPECT_EQ(rows[5].Kin[1], "600");
  // The text reads whole across the rows, and the next entry of the same
  // month shows no month again.
  for (size_t i = 0; i < rows.size() && rows[i].LineStat != gslGuiNext; ++i) {
    if (rows[i].LineStat == gslNormal && rows[i].Kin[1] == "300") joined = rows[i].Tekiyo;
    if (rows[i].LineStat == gslTekiyoCont) joined += QLatin1Char(' ') + rows[i].Tekiyo;
    if (rows[i].LineStat == gslNormal && rows[i].Kin[1] == "200") {
      EXPECT_EQ(rows[i].Tsuki, "");
    }
  }
  // Cuts made at spaces drop the space, so both texts are compared with their spacing made
  // uniform.
  EXPECT_EQ(joined.simplified(), longText.simplified());
}

// Widths are display columns. Full-width characters count 2 and half-width kana count 1. The
// surrogate pair 𠀋 is kept whole at width 2. An empty text gives one empty part.
TEST(SplitToWidth, CutsAtTheWidthPreferringASpaceAndKeepsEveryCharacter) {
  struct Case {
    const char16_t* text;
    int width;
    std::vector<const char16_t*> parts;
  } cases[] = {
      {u"短い", 30, {u"短い"}},
      {u"", 30, {u""}},
      {u"あいうえおかきくけこ", 10, {u"あいうえお", u"かきくけこ"}},
      {u"abcde fghij", 8, {u"abcde", u"fghij"}},
      {u"abc defghij", 8, {u"abc defg", u"hij"}},  // a space too early is no place to cut
      {u"ｱｲｳｴｵｶｷｸ", 4, {u"ｱｲｳｴ", u"ｵｶｷｸ"}},
      {u"a𠀋b", 3, {u"a𠀋", u"b"}},
      {u"摘要〔振替〕。", 12, {u"摘要〔振替〕。"}},  // closing marks hang at the line's end
  };
  // Each expected part is converted from UTF-16, and the source text is printed when a case fails.
  for (const Case& c : cases) {
    QStringList expected;
    for (const char16_t* p : c.parts) expected << QString::fromUtf16(p);
    EXPECT_EQ(SplitToWidth(QString::fromUtf16(c.text), c.width), expected) << QString::fromUtf16(c.text).toStdString();
  }
}
