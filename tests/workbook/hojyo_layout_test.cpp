// The subsidiary books laid out from a small book: page and month carries,
// the closing rows, month display, the deposit book's side mark and the
// bill register's numbers and dispositions.
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_hojyo_data.h"

namespace {

const QString kGenkin = S(u"現金");
const QString kUriage = S(u"売上");

class HojyoLayout : public AoiroFixture {
 protected:
  // Opens the book and builds the chosen book with 51 rows per page by default; monthCarry turns
  // on the month-carry rows. The layout is kept in layout_, so Rows() is valid only after this
  // call.
  THojyoLayout& Layout(EHojyoBook which, const QStringList& chosen = {}, int rows = 51, bool monthCarry = false) {
    Open();
    RHojyoParams p;
    p.rowsPerPage = rows;
    p.addJizengetsu = monthCarry;
    p.msNenDo = S(u"令和7");
    p.msKimatsu = "12";
    p.msKmMatsuBi = "31";
    layout_ = std::make_unique<THojyoLayout>(book_->Accounts(), book_->AiteMap(), which, chosen, p);
    NullProgress quiet;
    EXPECT_TRUE(layout_->Build(*book_, quiet));
    return *layout_;
  }
  // Adds one voucher with a single detail line that posts the same amount on both sides.
  void OneLine(EDenSyu kind, int month, int day, const QString& debit, const QString& credit, Money yen,
               const QString& summary = S(u"摘要")) {
    AddVoucher(kind, month, day, {{summary, debit, yen, credit, yen}});
  }
  // Reads the rows of the account at that index among the built accounts; the default 0 is the
  // first, or only, book.
  const std::deque<RHChoRec>& Rows(int account = 0) const { return layout_->Accounts()[account]->mcHCho; }

  std::unique_ptr<THojyoLayout> layout_;
};

// 60 receipts of 100 with 51 rows per page. Rows 0 to 49 are postings, so row 50 carries 50 × 100
// = 5000 with no month shown. Page 2 opens with the same 5000. The close puts the 6000 balance on
// the credit side, and both totals then read 6000.
TEST_F(HojyoLayout, ACashBookPageEndsWithTheCarryOfItsTotalsAndTheNextStartsWithIt) {
  for (int i = 0; i < 60; ++i) OneLine(eds入金, 4, 1 + i % 28, kGenkin, kUriage, 100);
  Layout(EHojyoBook::Cash);
  const auto& rows = Rows();
  EXPECT_EQ(rows[50].LineStat, gslGuiNext);
  EXPECT_EQ(rows[50].Tekiyo, S(u"次ページへ"));
  EXPECT_EQ(rows[50].Tsuki, "");
  EXPECT_EQ(rows[50].Kin[0], "5000");
  EXPECT_EQ(rows[50].ZanKin, "5000");
  EXPECT_EQ(rows[51].LineStat, gslGuiPrev);
  EXPECT_EQ(rows[51].Kin[0], "5000");
  EXPECT_EQ(rows[51].Page, 2);
  EXPECT_EQ(rows[rows.size() - 2].Tekiyo, S(u"次期繰越"));
  EXPECT_EQ(rows[rows.size() - 2].Kin[1], "6000");
  EXPECT_EQ(rows.back().Kin[0], "6000");
  EXPECT_EQ(rows.back().Kin[1], "6000");
}

// With 10 rows per page, April nets 1000 − 300 = 700. That 700 is carried on the credit side on
// the 30th, followed by April's receipt total and blank rows up to row 9. May then opens page 2 on
// the 1st with the 700 balance.
TEST_F(HojyoLayout, WithTheMonthCarryEveryMonthAfterTheFirstStartsOnANewPage) {
  OneLine(eds入金, 4, 3, kGenkin, kUriage, 1000);
  OneLine(eds出金, 4, 7, S(u"通信費"), kGenkin, 300);
  OneLine(eds入金, 5, 2, kGenkin, kUriage, 500);
  Layout(EHojyoBook::Cash, {}, 10, true);
  const auto& rows = Rows();
  EXPECT_EQ(rows[0].Tsuki, "4");
  EXPECT_EQ(rows[1].Tsuki, "");
  EXPECT_EQ(rows[2].LineStat, gslJigetsuKuri);
  EXPECT_EQ(rows[2].Hi, "30");
  EXPECT_EQ(rows[2].Kin[1], "700");
  EXPECT_EQ(rows[3].LineStat, gslKugiriKei);
  EXPECT_EQ(rows[3].Kin[0], "1000");
  for (int i = 4; i < 10; ++i) EXPECT_EQ(rows[i].LineStat, gslBlaLin) << i;
  EXPECT_EQ(rows[10].LineStat, gslZengetsuKuri);
  EXPECT_EQ(rows[10].Tsuki, "5");
  EXPECT_EQ(rows[10].Hi, "1");
  EXPECT_EQ(rows[10].ZanKin, "700");
  EXPECT_EQ(rows[11].ZanKin, "1200");
}

// 800 leaves the deposit account and there is no opening balance, so the balance falls to −800 and
// the account is marked on the credit side.
TEST_F(HojyoLayout, ADepositAccountBelowZeroShowsTheCreditMark) {
  OneLine(eds振替, 4, 1, S(u"通信費"), S(u"普通預金"), 800);
  Layout(EHojyoBook::Deposit, {S(u"普通預金")});
  EXPECT_EQ(Rows()[0].SyakuTai, S(u"貸"));
  EXPECT_EQ(Rows()[0].ZanKin, "-800");
  EXPECT_EQ(Rows()[0].Kin[1], "800");
}

// The first summary's marker gives bill number 123 and the date 6/30; the text after the marker is
// the summary. The second voucher's marker 123 fills the disposition date and text on the same
// row, so the register holds a single row.
TEST_F(HojyoLayout, TheBillRegisterNumbersABillAndFillsItsDispositionLater) {
  OneLine(eds振替, 4, 10, S(u"受取手形"), S(u"売掛金"), 50000, S(u"<123:2025/6/30>売掛回収"));
  OneLine(eds振替, 6, 30, S(u"普通預金"), S(u"受取手形"), 50000, S(u"<123>取立"));
  Layout(EHojyoBook::BillsReceivable, {S(u"受取手形")});
  ASSERT_EQ(Rows().size(), 1u);
  const RHChoRec& r = Rows()[0];
  EXPECT_EQ(r.LineStat, gslPageTop);
  EXPECT_EQ(r.TeBan, "123");
  EXPECT_EQ(r.MKTsuki, "6");
  EXPECT_EQ(r.MKHi, "30");
  EXPECT_EQ(r.Tekiyo, S(u"売掛回収"));
  EXPECT_EQ(r.Kin[0], "50000");
  EXPECT_EQ(r.TMTsuki, "6");
  EXPECT_EQ(r.TMHi, "30");
  EXPECT_EQ(r.TMTeki, S(u"取立"));
}

// For 買掛金 the credit 700 lands in column 0 and the payment 200 in column 1, leaving a balance of
// 700 − 200 = 500.
TEST_F(HojyoLayout, PayablesIncreaseOnTheCreditSide) {
  OneLine(eds振替, 4, 1, S(u"仕入"), S(u"買掛金"), 700);
  OneLine(eds振替, 4, 2, S(u"買掛金"), S(u"普通預金"), 200);
  Layout(EHojyoBook::Payable, {S(u"買掛金")});
  EXPECT_EQ(Rows()[0].Kin[0], "700");
  EXPECT_EQ(Rows()[1].Kin[1], "200");
  EXPECT_EQ(Rows()[1].ZanKin, "500");
}

}  // namespace
