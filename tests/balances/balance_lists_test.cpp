/*
 * Checks TBalanceLists, which keeps one list of balance rows per balance user, with user 0 named
 * "" for the whole book. Adding or subtracting voucher lines moves the opening and current
 * balances of the book and of the user. A bracketed name in the summary chooses the user, and
 * accounts such as 前期繰越 make the line an opening one. Counters record pending updates by state,
 * voucher kind and file name, and SyncBalanceLists drops the rows of accounts removed from the
 * chart.
 */
#include <gtest/gtest.h>

#include "balances/balance_lists.h"
#include "balances_fixture.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "support/text_literal.h"

namespace {

// Amounts are multiplied by Y here and divided by Y again in Of, so each test writes plain
// numbers.
RDMeisai Line(const QString& summary, const QString& debit, Money d, const QString& credit, Money c) {
  RDMeisai m;
  m.msTekiyo = summary;
  m.mrK.Debit() = {debit, d * Y};
  m.mrK.Credit() = {credit, c * Y};
  return m;
}

class Balances : public BalancesFixture {
 protected:
  void SetUp() override {
    // The built-in chart has no ordinary deposit account: add one as a user would.
    MakeLists(S(u"普通預金\t\t普通預金\t1\t0\t\t1"), S(u"A"));
  }
  // Opening and current balance of an account for a balance user.
  std::pair<Money, Money> Of(const QString& user, const char16_t* account) const {
    const int u = balances_.Users().indexOf(user);
    // For an unknown user the pair {-1, -1} is returned, where a real pair would be an opening and
    // a current balance.
    if (u < 0) return {-1, -1};
    const RZandaka& z = balances_.List(u)[balances_.ScanZandakaLst(S(account))].mrZ;
    return {z.myKisyuZan / Y, z.myGenZan / Y};
  }
  void Add(const QString& user, QVector<RDMeisai> lines, SDLStat state = {}, const QString& file = {},
           EDenSyu kind = eds振替) {
    balances_.CalcDenZanAdd(kind, user, lines, state, file, false, false);
  }
};

}  // namespace

TEST_F(Balances, ListsFollowTheBalanceAccounts) {
  // Index 0 is the book-wide user "", followed by "A".
  ASSERT_EQ(balances_.Users(), (QStringList{"", "A"}));
  // Every balance-carrying account of the general chart has one row per user,
  // in account order; flow accounts have none.
  EXPECT_GE(balances_.ScanZandakaLst(S(u"現金")), 0);
  EXPECT_EQ(balances_.ScanZandakaLst(S(u"売上")), -1);
  EXPECT_EQ(balances_.ScanZandakaLst(S(u"前期繰越")), -1);
  EXPECT_EQ(balances_.List(0).size(), balances_.List(1).size());
  // The first row of each list is 元入金.
  EXPECT_EQ(balances_.List(0)[0].mrZ.msSKamoku, S(u"元入金"));
}

TEST_F(Balances, ReceiptMovesCashOfBookAndUser) {
  Add(S(u"A"), {Line(S(u"売上"), S(u"現金"), 1000, S(u"売上"), 1000)});
  EXPECT_EQ(Of("", u"現金"), std::make_pair(Money(0), Money(1000)));
  EXPECT_EQ(Of("A", u"現金"), std::make_pair(Money(0), Money(1000)));
}

TEST_F(Balances, OpeningVoucherBooksToTheUserInItsSummary) {
  // The summary names B, so the amount goes to B rather than to the posting user A, and B is
  // created on the way. Because the credit is 前期繰越, the 5,000 counts in both the opening and the
  // current balance.
  Add(S(u"A"), {Line(S(u"[B]期首の伝票作成"), S(u"普通預金"), 5000, S(u"前期繰越"), 5000)});
  EXPECT_EQ(Of("", u"普通預金"), std::make_pair(Money(5000), Money(5000)));
  EXPECT_EQ(Of("B", u"普通預金"), std::make_pair(Money(5000), Money(5000)));
  EXPECT_EQ(Of("A", u"普通預金"), std::make_pair(Money(0), Money(0)));
}

TEST_F(Balances, CapitalMovesWithItsOpeningBalance) {
  Add(S(u"A"), {Line(S(u"引出"), S(u"事業主元入金"), 300, S(u"現金"), 300)});
  // A debit of 300 to 事業主元入金 gives −300 for both the opening and the current balance.
  EXPECT_EQ(Of("", u"事業主元入金"), std::make_pair(Money(-300), Money(-300)));
  EXPECT_EQ(Of("A", u"事業主元入金"), std::make_pair(Money(-300), Money(-300)));  // user 1: no name in summary
  // A capital-like debit makes the voucher an opening one for its credit side.
  EXPECT_EQ(Of("", u"現金"), std::make_pair(Money(-300), Money(-300)));
  EXPECT_EQ(Of("A", u"現金"), std::make_pair(Money(-300), Money(-300)));
}

TEST_F(Balances, LiabilitiesRiseWithCredits) {
  Add(S(u"A"), {Line(S(u"借入"), S(u"普通預金"), 800, S(u"借入金"), 800)});
  EXPECT_EQ(Of("", u"借入金"), std::make_pair(Money(0), Money(800)));
  EXPECT_EQ(Of("A", u"普通預金"), std::make_pair(Money(0), Money(800)));
  // A summary "[]" names no one: it must not book the whole book twice.
  Add(S(u"A"), {Line(S(u"[]期首"), S(u"前期繰越"), 100, S(u"借入金"), 100)});
  EXPECT_EQ(Of("", u"借入金"), std::make_pair(Money(100), Money(900)));
  EXPECT_EQ(Of("A", u"借入金"), std::make_pair(Money(100), Money(900)));
}

TEST_F(Balances, AddThenSubtractLeavesBalancesAndCountsTwice) {
  const QVector<RDMeisai> lines = {Line(S(u"x"), S(u"現金"), 1000, S(u"売上"), 1000)};
  balances_.CalcDenZanAdd(eds入金, S(u"A"), lines, SDLStat{sds未登録}, QString(), false, false);
  balances_.CalcDenZanSub(eds入金, S(u"A"), lines, SDLStat{sds未登録}, QString(), false, false);
  const RZandakaAl& cash = balances_.List(0)[balances_.ScanZandakaLst(S(u"現金"))];
  EXPECT_EQ(cash.mrZ.myGenZan, 0);
  // Adding and then subtracting cancels the amount but counts two new updates.
  EXPECT_EQ(cash.miNewUpdDen, 2);
  EXPECT_EQ(cash.miExtUpdDen, 0);
  balances_.ClearPendingCounters(false);
  EXPECT_EQ(balances_.List(0)[balances_.ScanZandakaLst(S(u"現金"))].miNewUpdDen, 0);
}

TEST_F(Balances, CountersFollowStateKindAndFileName) {
  struct Case {
    SDLStat state;
    EDenSyu kind;
    const char* file;
    int newCount, extCount;
  };
  // A file name starting with $ or # counts as an existing update, J counts nothing, and an empty
  // name counts a new one. A saved state counts only for 家計 vouchers.
  const Case cases[] = {
      {{sds未登録}, eds振替, "$1,A.DEN", 0, 1}, {{sds未登録}, eds振替, "#1,A.DEN", 0, 1},
      {{sds未登録}, eds振替, "J1,A.DEN", 0, 0},  // invalid class: not counted
      {{}, eds振替, "$1,A.DEN", 0, 0},           // saved and unchanged
      {{}, eds家計, "$1,A.DEN", 0, 1},           // household vouchers always count
      {{sds未登録}, eds振替, "", 1, 0},
  };
  for (const Case& c : cases) {
    // Each case starts again from cleared balances, so its counts are its own.
    balances_.ClearZandakaLstZandaka();
    balances_.CalcDenZanCountOnly(c.kind, S(u"A"), {Line("x", S(u"現金"), 10, S(u"事業主借"), 10)}, c.state,
                                  QString::fromLatin1(c.file), false);
    const RZandakaAl& cash = balances_.List(0)[balances_.ScanZandakaLst(S(u"現金"))];
    EXPECT_EQ(cash.mrZ.myGenZan, 0) << c.file;  // count-only moves no amount
    EXPECT_EQ(cash.miNewUpdDen, c.newCount) << c.file;
    EXPECT_EQ(cash.miExtUpdDen, c.extCount) << c.file;
  }
}

TEST_F(Balances, ProvisionalBalancesMoveOnlyInProvisionalMode) {
  balances_.SetKariJimeMode(true);
  // In provisional mode, with both flags true, the amount moves only the provisional balance.
  balances_.CalcDenZanAdd(eds入金, S(u"A"), {Line("x", S(u"現金"), 50, S(u"売上"), 50)}, {}, QString(), true, true);
  const RZandakaAl& cash = balances_.List(0)[balances_.ScanZandakaLst(S(u"現金"))];
  EXPECT_EQ(cash.mrZ.myGenZan, 0);  // provisional only
  EXPECT_EQ(cash.mrKariZ.myGenZan, 50 * Y);
}

TEST_F(Balances, UsersAndAccountUserTexts) {
  EXPECT_EQ(balances_.FindOrAddBalanceUser(S(u"A")), 1);
  // A new user gets the next index, here 2, and a list as long as the book's.
  EXPECT_EQ(balances_.FindOrAddBalanceUser(S(u"C")), 2);
  EXPECT_EQ(balances_.List(2).size(), balances_.List(0).size());
  QString account, user;
  // GetSKamokuUN returns the user index from an "account:user" text, 0 when no user is given, and
  // −1 for an unknown user.
  EXPECT_EQ(balances_.GetSKamokuUN(S(u"現金:C"), account, user), 2);
  EXPECT_EQ(account, S(u"現金"));
  EXPECT_EQ(balances_.GetSKamokuUN(S(u"現金"), account, user), 0);
  EXPECT_EQ(balances_.GetSKamokuUN(S(u"現金:Z"), account, user), -1);
  int pi = 0;
  // ScanZandakaUsrLst returns the account's row and puts the user index in pi, or −1 in both for
  // an unknown user.
  EXPECT_EQ(balances_.ScanZandakaUsrLst(S(u"現金:C"), pi), balances_.ScanZandakaLst(S(u"現金")));
  EXPECT_EQ(pi, 2);
  EXPECT_EQ(balances_.ScanZandakaUsrLst(S(u"現金:Z"), pi), -1);
  EXPECT_EQ(pi, -1);

  TBalanceLists empty(accounts_);
  // A TBalanceLists with no lists built rejects an addition with ETallyoError and the #006
  // message.
  try {
    empty.CalcDenZanAdd(eds入金, S(u"A"), {}, {}, QString(), false, false);
    FAIL();
  } catch (const ETallyoError& e) {
    EXPECT_EQ(e.message(), S(u"[frmMain]なんかすっげーえらー#006"));
  }
}

TEST_F(Balances, SyncDropsRemovedAccountsAndKeepsTheRest) {
  Add(S(u"A"), {Line("x", S(u"現金"), 70, S(u"借入金"), 70)});
  QVector<RAKamoku> list = accounts_.Accounts();
  list.erase(
      std::remove_if(list.begin(), list.end(), [](const RAKamoku& a) { return a.mcSAKamoku.last() == S(u"借入金"); }),
      list.end());
  accounts_.SetLst(list);
  // The first sync removes 借入金's row, keeps the 70 of cash, and returns true; a second sync finds
  // nothing to change and returns false.
  EXPECT_TRUE(balances_.SyncBalanceLists(false));
  EXPECT_EQ(balances_.ScanZandakaLst(S(u"借入金")), -1);
  EXPECT_EQ(Of("", u"現金"), std::make_pair(Money(0), Money(70)));
  EXPECT_EQ(Of("A", u"現金"), std::make_pair(Money(0), Money(70)));
  EXPECT_FALSE(balances_.SyncBalanceLists(false));
}

TEST(BalanceLine, StrictParsing) {
  RZandaka z;
  EXPECT_TRUE(ParseBalanceLine(S(u"現金\t0\t-12.5\t1500"), z));
  // The −12.5 in the third field is stored as −125,000 in myKisyuZan, and BalanceLineOf writes the
  // same text back.
  EXPECT_EQ(z.myKisyuZan, -125000);
  EXPECT_EQ(BalanceLineOf(z), S(u"現金\t0\t-12.5\t1500"));
  // A field that is not a number, or a line with only three fields, is rejected.
  EXPECT_FALSE(ParseBalanceLine(S(u"現金\t0\tabc\t0"), z));
  EXPECT_FALSE(ParseBalanceLine(S(u"現金\t0\t1"), z));
  // SummaryUserName returns the name in leading brackets, or an empty string when there are none.
  EXPECT_EQ(SummaryUserName(S(u"[山田]期首の伝票作成")), S(u"山田"));
  EXPECT_EQ(SummaryUserName(S(u"期首")), QString());
}
