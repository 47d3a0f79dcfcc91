// The current balance list without its window: the default lines, line
// balances following the vouchers, formulas naming lines, the stored form
// and the table copy.
#include <gtest/gtest.h>

#include "accounts/kamoku_lst.h"
#include "balances/balance_lists.h"
#include "balances/gen_zan_list.h"
#include "balances_fixture.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "support/text_literal.h"

namespace {

class GenZanListTest : public BalancesFixture {
 protected:
  void SetUp() override {
    MakeLists(S(u"普通預金\t\t普通預金\t1\t0\t\t1"), S(u"A"));
    // A formula is "[caption]" times a number, or a plain number: enough
    // to show what the list hands the calculator and takes back.
    list_.SetEvaluator([this](const QString& e, QString& result, bool& pending, QString& error) {
      if (e.startsWith('[')) {
        const int close = e.indexOf(']');
        Money v = 0;
        if (!list_.f現残科目値取得(e.mid(1, close - 1), v, pending)) {
          error = S(u"未定義変数: @@") + e.mid(1, close - 1);
          return false;
        }
        const QString rest = e.mid(close + 1);
        result = QString::number(v / Y * (rest.startsWith('*') ? rest.mid(1).toLongLong() : 1));
        return true;
      }
      result = e;
      return true;
    });
  }
  void Add(const char16_t* debit, Money d, const char16_t* credit) {
    RDMeisai m;
    m.mrK.Debit() = {S(debit), d * Y};
    m.mrK.Credit() = {S(credit), d * Y};
    balances_.CalcDenZanAdd(eds振替, S(u"A"), {m}, {}, QString(), false, false);
  }
  TGenZanList list_{balances_};
};

TEST_F(GenZanListTest, DefaultListHasTheAssetAndLiabilityAccounts) {
  list_.MakeDspZanExpLst(accounts_);
  QStringList captions;
  for (int r = 0; r < list_.Count(); ++r) captions << list_.Line(r).msCap;
  EXPECT_TRUE(captions.contains(S(u"現金")));
  EXPECT_TRUE(captions.contains(S(u"普通預金")));
  EXPECT_TRUE(captions.contains(S(u"借入金")));
  EXPECT_FALSE(captions.contains(S(u"元入金")));
  EXPECT_FALSE(captions.contains(S(u"売上")));
  EXPECT_EQ(list_.Line(captions.indexOf(S(u"現金"))).ms加減式, S(u"\"現金\""));
}

TEST_F(GenZanListTest, LineSumsItsBalancesAndFollowsANewVoucher) {
  Add(u"現金", 1000, u"売上");
  Add(u"普通預金", 5000, u"借入金");
  list_.SetLine(-1, S(u"手元"), TGenZanList::DisplayToExp(S(u"[現金]+[普通預金]-[借入金]")));
  const auto sum = [this](const char16_t* a) { return balances_.List(0)[balances_.ScanZandakaLst(S(a))].mrZ.myGenZan; };
  EXPECT_EQ(list_.Balance(0), sum(u"現金") + sum(u"普通預金") - sum(u"借入金"));
  list_.SetInput(0, "=[手元]*2");
  EXPECT_EQ(list_.InputValue(0), 2 * list_.Balance(0));
  EXPECT_EQ(list_.CellText(0, egzDiff), FormatMoneyGrid(list_.Balance(0) - list_.InputValue(0)));

  const Money before = list_.Balance(0);
  Add(u"現金", 300, u"売上");
  EXPECT_EQ(list_.Balance(0), before);  // unchanged until recalculated
  list_.ReCalc();
  EXPECT_EQ(list_.Balance(0), sum(u"現金") + sum(u"普通預金") - sum(u"借入金"));
  EXPECT_EQ(list_.InputValue(0), 2 * list_.Balance(0));
  EXPECT_TRUE(list_.Line(0).ms入力式.endsWith(S(u"==[手元]*2")));
}

TEST_F(GenZanListTest, UnknownCaptionInAFormulaFails) {
  list_.SetLine(-1, S(u"現金"), S(u"\"現金\""));
  list_.SetInput(0, S(u"=[無い]"));
  EXPECT_EQ(list_.InputError(0), S(u"未定義変数: @@無い"));
  EXPECT_EQ(list_.InputValue(0), 0);
}

TEST_F(GenZanListTest, StoredFormRoundTripsQuotesCommasAndBackslashes) {
  list_.SetLine(-1, S(u"a\"b,c\\d"), S(u"\"現金\"-\"普通預金\""));
  // A typed input is a number or an expression: the quote, comma and
  // backslash ride in an expression, kept as typed.
  EXPECT_EQ(list_.SetInput(0, S(u"=12,5\"\\")), QString());
  ASSERT_TRUE(list_.Line(0).ms入力式.contains(S(u"12,5\"\\")));
  list_.SetLine(-1, S(u"二"), S(u"\"現金:A\""));
  const QString saved = list_.SaveText();
  EXPECT_FALSE(saved.contains('\n'));
  EXPECT_FALSE(saved.contains('\r'));
  TGenZanList again(balances_);
  ASSERT_TRUE(again.LoadText(saved));
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Line(0).msCap, list_.Line(0).msCap);
  EXPECT_EQ(again.Line(0).ms加減式, list_.Line(0).ms加減式);
  // The input's formula part is what is stored (the reloaded list has no
  // calculator to evaluate it with).
  EXPECT_EQ(again.Line(0).ms入力式, S(u"=12,5\"\\"));
  EXPECT_EQ(again.Line(1).ms加減式, S(u"\"現金:A\""));
}

TEST_F(GenZanListTest, ALineOfOneAccountShowsTheAccountsCurrentName) {
  TKamokuLst renamed;
  renamed.InitLst(ekk一般用);
  renamed.AddLstRcStr(S(u"定期預金>>別段預金\t\t普通預金\t1\t0\t\t1"));
  renamed.SortKamokuLst(QString());
  TBalanceLists balances(renamed);
  balances.SetInputUserName(S(u"A"));
  balances.SyncBalanceLists(true);
  TGenZanList list(balances);
  // Stored before the rename; a caption of its own is kept, and so is a
  // caption over several accounts.
  ASSERT_TRUE(
      list.LoadText(S(u"\"定期預金\",\"\"\"定期預金\"\"\",\"\"\\n"
                      u"\"手元\",\"\"\"定期預金\"\"\",\"\"\\n"
                      u"\"定期預金\",\"\"\"定期預金\"\"-\"\"現金\"\"\",\"\"\\n")));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Line(0).msCap, S(u"別段預金"));
  EXPECT_EQ(list.CellText(0, egzCap), S(u"別段預金"));
  EXPECT_EQ(list.Line(1).msCap, S(u"手元"));
  EXPECT_EQ(list.Line(2).msCap, S(u"定期預金"));
  EXPECT_TRUE(list.SaveText().startsWith(S(u"\"別段預金\",")));
  Money v = 0;
  bool pending = false;
  EXPECT_TRUE(list.f現残科目値取得(S(u"別段預金"), v, pending));
}

TEST_F(GenZanListTest, DisplayFormKeepsOrderAndSigns) {
  const QString stored = TGenZanList::DisplayToExp(S(u"-[借入金]+[現金]-[普\"通]"));
  EXPECT_EQ(stored, S(u"-\"借入金\"+\"現金\"-\"普\"\"通\""));
  EXPECT_EQ(TGenZanList::ExpToDisplay(stored), S(u"-[借入金]+[現金]-[普\"通]"));
  EXPECT_EQ(TGenZanList::ExpToDisplay(S(u"\"現金\"")), S(u"[現金]"));
}

TEST_F(GenZanListTest, ProvisionalModeShowsProvisionalBalances) {
  list_.SetLine(-1, S(u"現金"), S(u"\"現金\""));
  RZandakaAl& row = balances_.List(0)[balances_.ScanZandakaLst(S(u"現金"))];
  row.mrZ.myGenZan = 100 * Y;
  row.mrKariZ.myGenZan = 40 * Y;
  list_.ReCalc();
  EXPECT_EQ(list_.Balance(0), 100 * Y);
  balances_.SetKariJimeMode(true);
  list_.ReCalc();
  EXPECT_EQ(list_.Balance(0), 40 * Y);
  balances_.SetKariJimeMode(false);
}

TEST_F(GenZanListTest, PendingChangesMarkTheBalanceCell) {
  list_.SetLine(-1, S(u"現金"), S(u"\"現金\""));
  EXPECT_FALSE(list_.Pending(0, egzZan));
  balances_.List(0)[balances_.ScanZandakaLst(S(u"現金"))].miNewUpdDen = 1;
  list_.ReCalc();
  EXPECT_TRUE(list_.Pending(0, egzZan));
  list_.SetInput(0, "=[現金]");
  EXPECT_TRUE(list_.Pending(0, egzInp));
}

TEST_F(GenZanListTest, CopyIsATabTableAndAnHtmlTable) {
  list_.SetLine(-1, S(u"<現金>"), S(u"\"現金\""));
  list_.SetInput(0, "1500");
  EXPECT_EQ(list_.ClipText({0}), S(u"<現金>\t0\t1,500\t-1,500\r\n"));
  EXPECT_TRUE(list_.ClipHtml({0}).contains(S(u"<td>&lt;現金&gt;</td><td align=\"right\">0</td>")));
}

}  // namespace

// The input column reads a typed text as every amount cell does: a number
// (kept as its canonical text), an expression with or without "=", or a
// refusal that leaves the input as it was.
TEST_F(GenZanListTest, ATypedInputIsANumberOrAnExpressionOrRefused) {
  Add(u"現金", 1000, u"売上");
  list_.SetLine(-1, S(u"現金"), S(u"\"現金\""));
  const struct {
    const char16_t* typed;
    const char16_t* input;  // the stored input, or nullptr: refused
    Money value;
  } cases[] = {
      {u"1,980", u"1980", 1980 * Y},
      {u"１９８０", u"1980", 1980 * Y},
      {u"[現金]*2", u"2000==[現金]*2", 2000 * Y},
      {u"=[現金]*3", u"3000==[現金]*3", 3000 * Y},
      {u"1e3", nullptr, 3000 * Y},
      {u"abc", nullptr, 3000 * Y},
      {u"", u"", 0},
  };
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    const QString refusal = list_.SetInput(0, typed);
    EXPECT_EQ(refusal.isEmpty(), c.input != nullptr) << typed.toStdString() << refusal.toStdString();
    if (c.input) {
      EXPECT_EQ(list_.Line(0).ms入力式, QString::fromUtf16(c.input)) << typed.toStdString();
    } else {
      EXPECT_TRUE(refusal.contains(S(u"金額として読めません"))) << refusal.toStdString();
    }
    EXPECT_EQ(list_.InputValue(0), c.value) << typed.toStdString();
  }
}
