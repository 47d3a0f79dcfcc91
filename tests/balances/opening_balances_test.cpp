/*
 * Tests the opening-balance module: how capital is computed, the check that capital agrees with
 * the other balances, and the vouchers made from a table of opening amounts. Table builds the
 * input the way the window hands it over, with one name and one amount for each row of the first
 * balance list, in list order. Make passes that table to MakeKisyuZanDenpyo. ExpectLine checks
 * each resulting one-line voucher. Several tests feed the vouchers back into the balances and
 * expect KisyuZanMismatchText to be empty.
 */
#include <gtest/gtest.h>

#include "balances/opening_balances.h"
#include "balances_fixture.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "support/scripted_prompt.h"
#include "support/text_literal.h"

namespace {

class Opening : public BalancesFixture {
 protected:
  void SetUp() override { MakeLists(S(u"家計現金\t\t事業主現金\t0\t1\t\t1"), S(u"user1")); }
  // Row indexes both the balance list and the table's two vectors, because Table fills them in
  // list order.
  int Row(const char16_t* account) const { return balances_.ScanZandakaLst(S(account)); }
  // Writes straight into the first list's opening balance, scaled to money units: 100000 becomes
  // 100000 * Y.
  void SetOpening(const char16_t* account, Money yen) { balances_.List(0)[Row(account)].mrZ.myKisyuZan = yen * Y; }

  // The table as the window hands it over: every row 0 but the given ones.
  RKisyuZanInput Table(std::initializer_list<std::pair<const char16_t*, Money>> amounts, bool kurikoshi) const {
    RKisyuZanInput in;
    in.mtToriKaishiBi = 45658;  // 2025-01-01
    in.msNyuuryokuSya = S(u"user1");
    in.mbZenkiKurikoshi = kurikoshi;
    // One name and one zero amount per row keeps the two vectors parallel with the list. The error
    // test breaks that by dropping or swapping a name.
    for (const RZandakaAl& r : balances_.List(0)) {
      in.msAccounts << r.mrZ.msSKamoku;
      in.myAmounts << 0;
    }
    // Each given amount overwrites the zero at its account's row. For example, 現金 1000 becomes
    // 1000 * Y.
    for (const auto& [name, yen] : amounts) in.myAmounts[Row(name)] = yen * Y;
    return in;
  }
  // Every call shares prompt_, so messages pile up within a test unless it is cleared.
  QVector<RDenpyo> Make(const RKisyuZanInput& in) { return MakeKisyuZanDenpyo(in, balances_, accounts_, prompt_); }

  // Each voucher made is expected to carry number "0", the table's start date and a single detail
  // line whose debit and credit hold the same amount, including a negative one.
  static void ExpectLine(const RDenpyo& v, EDenSyu kind, const QString& summary, const QString& debit,
                         const QString& credit, Money yen) {
    EXPECT_EQ(v.meDenSyu, kind);
    EXPECT_EQ(v.msDenNo, "0");
    EXPECT_EQ(v.mtToriBi, 45658);
    ASSERT_EQ(v.mrMsi.size(), 1);
    EXPECT_EQ(v.mrMsi[0].msTekiyo, summary);
    EXPECT_EQ(v.mrMsi[0].mrK.Debit(), (RKariKashi{debit, yen * Y}));
    EXPECT_EQ(v.mrMsi[0].mrK.Credit(), (RKariKashi{credit, yen * Y}));
  }

  ScriptedPrompt prompt_;
};

}  // namespace

// Business capital comes out as cash 500 less loan 200, which is 300. Household capital is
// household cash alone, 70. The 999s already on the capital rows and the sales row do not count.
// Each result arrives with its capital row, 3 and 4.
TEST_F(Opening, CapitalComputationSumsAssetsLessLiabilitiesPerSide) {
  // Rows: business cash, business loan, household cash, both capitals.
  const EKKind kinds[] = {ekk現金, ekk借入金, ekk事業主現金, ekk資本金, ekk事業主元入金, ekk売上};
  const Money values[] = {500, 200, 70, 999, 999, 12345};
  Money business = -1, household = -1;
  int businessRow = -1, householdRow = -1;
  TCalcShihon calc([] { return 0; }, [] { return 5; }, [](int) { return true; }, [&](int i) { return kinds[i]; },
                   [&](int i) { return values[i]; },
                   [&](int row, Money m) {
                     businessRow = row;
                     business = m;
                   },
                   [&](int row, Money m) {
                     householdRow = row;
                     household = m;
                   });
  calc.Exec();
  EXPECT_EQ(business, 300);
  EXPECT_EQ(household, 70);
  EXPECT_EQ(businessRow, 3);
  EXPECT_EQ(householdRow, 4);
}

// Capital 90000 against cash 100000 gives a difference of 10,000. The household pair differs by
// 5000 as well, yet only the first mismatch is told. The last argument decides whether the message
// is modal (true) or carries NonModal (false).
TEST_F(Opening, CapitalCheckTellsTheFirstMismatchOnly) {
  SetOpening(u"現金", 100000);
  SetOpening(u"元入金", 100000);
  EXPECT_TRUE(ChkAndDspKisyuZanMsg(balances_, accounts_, prompt_, true));
  EXPECT_TRUE(prompt_.messages().isEmpty());

  SetOpening(u"元入金", 90000);
  SetOpening(u"家計現金", 5000);  // the household capital differs too
  EXPECT_FALSE(ChkAndDspKisyuZanMsg(balances_, accounts_, prompt_, true));
  ASSERT_EQ(prompt_.messages().size(), 1);
  EXPECT_EQ(prompt_.messages()[0].text, S(u"元入金の期首残高が一致していません。\r\n  (差額 10,000)"));
  EXPECT_EQ(prompt_.messages()[0].flags & mb::NonModal, 0);

  SetOpening(u"元入金", 100000);
  prompt_.clear();
  EXPECT_FALSE(ChkAndDspKisyuZanMsg(balances_, accounts_, prompt_, false));
  ASSERT_EQ(prompt_.messages().size(), 1);
  EXPECT_EQ(prompt_.messages()[0].text, S(u"事業主元入金の期首残高が一致していません。\r\n  (差額 5,000)"));
  EXPECT_NE(prompt_.messages()[0].flags & mb::NonModal, 0);
}

TEST_F(Opening, FirstSettingAgainstCapital) {
  const QVector<RDenpyo> out = Make(Table({{u"現金", 100000}}, false));
  ASSERT_EQ(out.size(), 1);
  ExpectLine(out[0], eds振替, S(u"[user1]期首の伝票作成"), S(u"現金"), S(u"元入金"), 100000);
  // Entered, the vouchers leave a book whose capital agrees.
  for (const RDenpyo& v : out) balances_.CalcDenZanAdd(v.meDenSyu, v.msUpdUName, v.mrMsi, {}, {}, false, false);
  EXPECT_EQ(KisyuZanMismatchText(balances_, accounts_), QString());
  EXPECT_EQ(balances_.List(0)[Row(u"元入金")].mrZ.myKisyuZan, 100000 * Y);
}

// With the carry-forward, assets go through 前期繰越 first. A second voucher without the user prefix
// then moves 前期繰越 into capital.
TEST_F(Opening, FirstSettingFromKurikoshi) {
  const QVector<RDenpyo> out = Make(Table({{u"現金", 100000}}, true));
  ASSERT_EQ(out.size(), 2);
  ExpectLine(out[0], eds振替, S(u"[user1]期首の伝票作成"), S(u"現金"), S(u"前期繰越"), 100000);
  ExpectLine(out[1], eds振替, S(u"期首の伝票作成"), S(u"前期繰越"), S(u"元入金"), 100000);
  for (const RDenpyo& v : out) balances_.CalcDenZanAdd(v.meDenSyu, v.msUpdUName, v.mrMsi, {}, {}, false, false);
  EXPECT_EQ(KisyuZanMismatchText(balances_, accounts_), QString());
}

// Liabilities 3000 exceed assets 1000, so the capital voucher debits 元入金 by 2000. Household
// accounts get eds家計 vouchers against 事業主元入金.
TEST_F(Opening, LiabilitiesAboveAssetsAndHouseholdAccounts) {
  const QVector<RDenpyo> out = Make(Table({{u"現金", 1000}, {u"借入金", 3000}, {u"家計現金", 700}}, true));
  ASSERT_EQ(out.size(), 5);
  ExpectLine(out[1], eds振替, S(u"[user1]期首の伝票作成"), S(u"前期繰越"), S(u"借入金"), 3000);
  ExpectLine(out[2], eds家計, S(u"[user1]期首の伝票作成"), S(u"家計現金"), S(u"前期繰越"), 700);
  ExpectLine(out[3], eds振替, S(u"期首の伝票作成"), S(u"元入金"), S(u"前期繰越"), 2000);
  ExpectLine(out[4], eds家計, S(u"期首の伝票作成"), S(u"前期繰越"), S(u"事業主元入金"), 700);

  const QVector<RDenpyo> plain = Make(Table({{u"家計現金", 700}}, false));
  ASSERT_EQ(plain.size(), 1);
  ExpectLine(plain[0], eds家計, S(u"[user1]期首の伝票作成"), S(u"家計現金"), S(u"事業主元入金"), 700);
}

// -500 of cash stays -500 on its own voucher. The capital voucher swaps its sides and carries 500.
TEST_F(Opening, OverdrawnAmountKeepsItsSign) {
  const QVector<RDenpyo> out = Make(Table({{u"現金", -500}}, true));
  ASSERT_EQ(out.size(), 2);
  ExpectLine(out[0], eds振替, S(u"[user1]期首の伝票作成"), S(u"現金"), S(u"前期繰越"), -500);
  ExpectLine(out[1], eds振替, S(u"期首の伝票作成"), S(u"元入金"), S(u"前期繰越"), 500);
}

// Expected outcome: one warning naming 現金 and user1, then the same single voucher a first setting
// gives.
TEST_F(Opening, CarryForwardWarnsWhenUserTotalsDiffer) {
  RKisyuZanInput in = Table({{u"現金", 800}}, false);
  in.mbInit = false;
  const QVector<RDenpyo> out = Make(in);
  ASSERT_EQ(prompt_.messages().size(), 1);
  EXPECT_EQ(prompt_.messages()[0].text, S(u"入力者別期首残高合計が一致しませんでした。(S:No.=0 "
                                          u"科目=現金)\r\n期首残高を入力者[user1]にのみ再設定し直します。"));
  ASSERT_EQ(out.size(), 1);
  ExpectLine(out[0], eds振替, S(u"[user1]期首の伝票作成"), S(u"現金"), S(u"元入金"), 800);
}

// A table whose names are fewer than the rows, or out of list order, throws ETallyoError.
TEST_F(Opening, TableOfOtherRowsIsAnInternalError) {
  RKisyuZanInput in = Table({}, false);
  in.msAccounts.removeLast();
  EXPECT_THROW(Make(in), ETallyoError);
  in = Table({}, false);
  in.msAccounts.swapItemsAt(0, 1);
  EXPECT_THROW(Make(in), ETallyoError);
}
