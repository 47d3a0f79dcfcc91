/*
 * Tests that CollectAoiroData turns the vouchers written by AoiroFixture into monthly purchase and
 * sale totals, per-account expense entries, product inventory rows, account closing sums and rent
 * figures. Each test writes its vouchers, then calls Open so the book reads them, then calls
 * Collect and checks the gathered figures. Amounts are given in yen and compared after multiplying
 * by kMoneyScale, the same factor AddVoucher applies to each line. Months index rTsukiR from zero,
 * so March is rTsukiR[2].
 */
#include <malloc.h>

#include "workbook/aoiro_fixture.h"

namespace {

// Fails the expectation, naming the account, unless exactly one entry exists; QVector::value gives
// a default record when there is none, so the caller never reads out of range.
RKeihiRec OnlyEntry(const RAoiroData& d, const QString& account) {
  const QVector<RKeihiRec> entries = KeihiEntriesOf(d, account);
  EXPECT_EQ(entries.size(), 1) << account.toStdString();
  return entries.value(0);
}

}  // namespace

using AoiroData = AoiroFixture;

// The counter account decides the kind: 仕入 against 現金 counts as a cash purchase and against 買掛金 as
// a credit purchase. The April 入金 sale of 7000 counts only as a cash sale.
TEST_F(AoiroData, PurchasesAreSplitIntoCashAndCreditByTheirCounterAccount) {
  AddVoucher(eds振替, 3, 5, {{S(u"仕入"), S(u"仕入"), 50000, S(u"現金"), 50000}});
  AddVoucher(eds振替, 3, 6, {{S(u"掛仕入"), S(u"仕入"), 30000, S(u"買掛金"), 30000}});
  AddVoucher(eds入金, 4, 1, {{S(u"売上"), S(u"現金"), 7000, S(u"売上"), 7000}});
  Open();
  const RAoiroData d = Collect();
  EXPECT_EQ(d.rTsukiR[2].GenSii, 50000 * kMoneyScale);
  EXPECT_EQ(d.rTsukiR[2].KakeSii, 30000 * kMoneyScale);
  EXPECT_EQ(d.rTsukiR[3].GenUri, 7000 * kMoneyScale);
  EXPECT_EQ(d.rTsukiR[3].KakeUri, 0);
}

// The first 出金 line has no credit side, yet its 3000 still counts as cash against 現金. The second
// line's 5000 credit therefore covers both debits (3000 + 2000). A bank payment and a year-end
// transfer count under Sonota, and the year-end entry keeps its counter account and its 12/31
// date.
TEST_F(AoiroData, ExpenseEntriesTakeTheirShareOfTheCounterLines) {
  AddVoucher(eds出金, 4, 10,
             {{S(u"文具"), S(u"消耗品費"), 3000, QString(), 0}, {S(u"切手"), S(u"通信費"), 2000, S(u"現金"), 5000}});
  AddVoucher(eds振替, 5, 31, {{S(u"電気代"), S(u"水道光熱費"), 8800, S(u"普通預金"), 8800}});
  AddVoucher(eds振期末, 12, 31, {{S(u"償却"), S(u"減価償却費"), 45000, S(u"工具器具備品"), 45000}});
  Open();
  const RAoiroData d = Collect();
  const RKeihiRec a = OnlyEntry(d, S(u"消耗品費"));
  EXPECT_EQ(a.Genkin, 3000 * kMoneyScale);
  EXPECT_EQ(a.TekiKamo, S(u"現金"));
  EXPECT_EQ(OnlyEntry(d, S(u"通信費")).Genkin, 2000 * kMoneyScale);
  const RKeihiRec bank = OnlyEntry(d, S(u"水道光熱費"));
  EXPECT_EQ(bank.Genkin, 0);
  EXPECT_EQ(bank.Sonota, 8800 * kMoneyScale);
  const RKeihiRec end = OnlyEntry(d, S(u"減価償却費"));
  EXPECT_EQ(end.Genkin, 0);
  EXPECT_EQ(end.Sonota, 45000 * kMoneyScale);
  EXPECT_EQ(end.TekiKamo, S(u"工具器具備品"));
  EXPECT_EQ(end.Tsuki, 12);
  EXPECT_EQ(end.Hi, 31);
}

// The text "{りんご:120}" in a summary gives the product and its quantity. The sale counts as -120
// under stcHanbai. The 1/1 purchase against 棚卸資産 becomes the opening stock: 30 units worth 9000.
TEST_F(AoiroData, ProductQuantitiesComeFromTheBracesOfTheSummary) {
  AddVoucher(eds振替, 2, 1, {{S(u"{りんご:120} 出荷"), S(u"売掛金"), 60000, S(u"売上"), 60000}});
  AddVoucher(eds振替, 1, 1, {{S(u"{りんご:30} 期首"), S(u"仕入"), 9000, S(u"棚卸資産"), 9000}});
  Open();
  const RAoiroData d = Collect();
  const auto row = std::find_if(d.cSyuuTana.begin(), d.cSyuuTana.end(),
                                [](const RSyuuTanaRec& r) { return r.HinnMei == S(u"りんご"); });
  ASSERT_NE(row, d.cSyuuTana.end());
  EXPECT_EQ(row->Kbn, S(u"製品"));
  EXPECT_EQ(row->Itm[stcHanbai].amount, 60000 * kMoneyScale);
  EXPECT_EQ(row->Itm[stcHanbai].quantity, -120);
  EXPECT_EQ(row->Itm[stcKisyu].quantity, 30);
  EXPECT_EQ(row->Itm[stcKisyu].amount, 9000 * kMoneyScale);
  // A purchase against the inventory is no cash purchase.
  EXPECT_EQ(d.rTsukiR[0].GenSii, 0);
}

// Collecting must only read the book. The balance list keeps its size, and every mrZ is the same
// afterwards.
TEST_F(AoiroData, ClosingSumsFollowTheAccountKindsAndTheBooksBalancesStay) {
  AddVoucher(eds振替, 1, 1, {{S(u"開業"), S(u"普通預金"), 100000, S(u"元入金"), 100000}});
  AddVoucher(eds振替, 3, 1, {{S(u"掛売"), S(u"売掛金"), 20000, S(u"売上"), 20000}});
  TBook& book = Open();
  const auto before = book.Balances().List(0);
  const RAoiroData d = Collect();
  EXPECT_EQ(d.raShisan[ekk普通預金].myKs, 100000 * kMoneyScale);
  EXPECT_EQ(d.raShisan[ekk売掛金].myKm, 20000 * kMoneyScale);
  ASSERT_EQ(book.Balances().List(0).size(), before.size());
  for (int i = 0; i < before.size(); ++i) EXPECT_EQ(book.Balances().List(0)[i].mrZ, before[i].mrZ);
}

// mallinfo2 exists only in glibc. The first Collect lets the book load whatever it keeps. The
// growth of uordblks (bytes in use) across the second Collect is then what the returned data
// holds. The limit is under 32 bytes a voucher, so under 12800 bytes for 400 vouchers, which
// copying the long summary into each entry would exceed.
TEST_F(AoiroData, TheGatheredFiguresHoldNoCopyOfTheExpenseEntries) {
#ifndef __GLIBC__
  GTEST_SKIP() << "needs the C library's heap statistics";
#else
  constexpr int kVouchers = 400;
  for (int i = 0; i < kVouchers; ++i) {
    AddVoucher(eds出金, 1 + i % 12, 1 + i % 28,
               {{S(u"事務用品とコピー用紙の購入、月末払い分"), S(u"消耗品費"), 100 + i, S(u"現金"), 100 + i}});
  }
  Open();
  Collect();  // every voucher read in: the book's own memory is settled
  const size_t before = mallinfo2().uordblks;
  const RAoiroData d = Collect();
  const size_t held = mallinfo2().uordblks - before;
  // A pointer to each voucher may be kept, an entry with its texts may not.
  EXPECT_LT(held / kVouchers, 32u) << held << " bytes held";
  EXPECT_EQ(KeihiEntriesOf(d, S(u"消耗品費")).size(), kVouchers);
#endif
}

namespace {

// The rent of two months, 240000, and what happened to a part of it at the
// year's end (家計その他 and 住居･光熱 are household accounts of kind 事業主貸).
struct RentCase {
  // The case's label, printed by PrintTo.
  const char16_t* name;
  const char16_t* debit;  // the year-end line 借方 / 地代家賃 (none when empty)
  // The yen moved out of 地代家賃 at the year's end; 0 adds no year-end voucher.
  Money amount;
  // The expected paid and business figures, in yen, before scaling.
  Money paid, business;
  // The line cancelled by its red voucher (sides swapped) and booked anew
  // with this amount (none when 0).
  Money rebooked = 0;
};

// Lets gtest name a failing parameter by its label instead of dumping its bytes.
void PrintTo(const RentCase& c, std::ostream* os) { *os << QString::fromUtf16(c.name).toStdString(); }

class AoiroRent : public AoiroFixture, public ::testing::WithParamInterface<RentCase> {};

// In the last case, 96000 is moved out, the move is reversed, and 100000 is moved anew. That
// leaves paid at 240000 and business at 240000 - 100000 = 140000. In the refund case, 20000 goes
// to 普通預金, so both figures fall to 220000.
const RentCase kRentCases[] = {
    {u"no household share", u"", 0, 240000, 240000},
    {u"moved to 家計その他", u"家計その他", 96000, 240000, 144000},
    {u"moved to 住居･光熱", u"住居･光熱", 96000, 240000, 144000},
    // A refund is no household share: it lowers both.
    {u"refunded", u"普通預金", 20000, 220000, 220000},
    {u"moved, cancelled by its red voucher and moved anew", u"住居･光熱", 96000, 240000, 140000, 100000},
};

}  // namespace

TEST_P(AoiroRent, RentPaidAddsTheHouseholdShareMovedOutAndTheExpenseIsTheBusinessShare) {
  const RentCase& c = GetParam();
  AddVoucher(eds振替, 1, 25, {{S(u"家賃1月"), S(u"地代家賃"), 120000, S(u"普通預金"), 120000}});
  AddVoucher(eds振替, 2, 25, {{S(u"家賃2月"), S(u"地代家賃"), 120000, S(u"普通預金"), 120000}});
  // Credits 地代家賃 and debits the case's account, lowering the rent by amount.
  if (c.amount != 0) AddVoucher(eds振期末, 12, 31, {{S(u"家事分"), S(c.debit), c.amount, S(u"地代家賃"), c.amount}});
  if (c.rebooked != 0) {
    // Swaps the sides of the move to cancel it, then books the move again with rebooked.
    AddVoucher(eds振期末, 12, 31, {{S(u"家事分"), S(u"地代家賃"), c.amount, S(c.debit), c.amount}});
    AddVoucher(eds振期末, 12, 31, {{S(u"家事分"), S(c.debit), c.rebooked, S(u"地代家賃"), c.rebooked}});
  }
  Open();
  const RRentFigures r = RentFiguresOf(Collect(), S(u"地代家賃"));
  EXPECT_EQ(r.paid, c.paid * kMoneyScale);
  EXPECT_EQ(r.business, c.business * kMoneyScale);
}

// Runs the rent test once per row of kRentCases.
INSTANTIATE_TEST_SUITE_P(Cases, AoiroRent, ::testing::ValuesIn(kRentCases));
