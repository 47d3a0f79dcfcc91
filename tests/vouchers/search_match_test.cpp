// Search conditions over the cached list columns of voucher list entries.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "accounts/kamoku_lst.h"
#include "core/dates.h"
#include "sch_inf_rows.h"
#include "support/text_literal.h"
#include "vouchers/list_columns.h"
#include "vouchers/search_match.h"

namespace {

// Fills the list-entry fields directly, with no book; the total is multiplied by kMoneyScale as
// stored amounts are, and each side gets its own list of account names.
RIDDenpyo Entry(EDenSyu kind, int y, int m, int d, const QString& no, const QString& seiTeki, Money total,
                const QStringList& debit, const QStringList& credit, const QString& user = S(u"山田")) {
  RIDDenpyo e;
  e.meLI_DenSyu = kind;
  e.mtLI_ToriBi = EncodeDate(y, m, d);
  e.msLI_DenNo = no;
  e.msLI_SeiTeki = seiTeki;
  e.myLI_合計 = total * kMoneyScale;
  e.msLI_UpdUName = user;
  e.msLI_SKamokuLst = {debit, credit};
  return e;
}

class SearchMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    accounts_.InitLst(ekk一般用);
    // The four numbers are 12, 13, a full-width １４ and 15; the third entry has two accounts on
    // each side, and the last is a household voucher.
    entries_ = {
        Entry(eds出金, 2024, 3, 31, "12", S(u"ＮＴＴ 電話代３月"), 5500, {S(u"通信費")}, {S(u"現金")}),
        Entry(eds入金, 2024, 4, 1, "13", S(u"鈴木商店 売上"), 0, {S(u"現金")}, {S(u"売上")}),
        Entry(eds振替, 2024, 4, 2, S(u"１４"), S(u"ｶﾞｿﾘﾝ代 ABC-1"), 3000, {S(u"旅費交通費"), S(u"通信費")},
              {S(u"普通預金"), S(u"普通預金")}, S(u"佐藤")),
        Entry(eds家計, 2024, 5, 10, "15", S(u"食費"), 1200, {S(u"家計現金")}, {S(u"生活費")}),
    };
    // Two image names separated by a tab.
    entries_[2].msLI_伝票イメ名Lst = S(u"a.png\tレシート.jpg");
  }
  // The numbers (column 5) of the entries meeting the rows.
  QStringList Found(std::initializer_list<RSchInf> rows, SE全半検 fold = {}) {
    const TSchInfSet set = CompiledSet(rows, fold);
    QStringList numbers;
    for (const RIDDenpyo& e : entries_) {
      if (MatchSchInf(set, e, accounts_)) numbers << e.msLI_DenNo;
    }
    return numbers;
  }
  static RSchInf Row(int target, ECond cond, const QString& pattern) {
    return SchRow(DenSchTarget(target), cond, pattern);
  }
  TKamokuLst accounts_;
  std::vector<RIDDenpyo> entries_;
};

const QString k14 = S(u"１４");

// In the cases, equal-to-empty on the total finds nothing while not-equal-to-empty finds all; the
// kind compares by its ordinal; a date reads as "2024/04/01", "R6.4.2" or "令和6年4月1日"; and LEq 3000
// takes 0, 1,200 and 3,000.
TEST_F(SearchMatchTest, EachComparisonOnEachPatternType) {
  const struct {
    int target;
    ECond cond;
    const char16_t* pattern;
    QStringList numbers;
  } cases[] = {
      {edlcNo, ecdFit, u"13", {"13"}},
      {edlcNo, ecdUnfit, u"13", {"12", k14, "15"}},
      {edlcSeiTeki, ecdMatch, u"売上", {"13"}},
      {edlcSeiTeki, ecdMatch, u"", {}},  // an empty pattern never occurs
      {edlcSeiTeki, ecdUnmatch, u"売上", {"12", k14, "15"}},
      {edlcUser, ecdFit, u"", {}},  // no voucher without an input user
      {edlcTotal, ecdEqu, u"0", {"13"}},
      {edlcTotal, ecdEqu, u"", {}},
      {edlcTotal, ecdNEq, u"", {"12", "13", k14, "15"}},
      {edlcTotal, ecdLes, u"3000", {"13", "15"}},
      {edlcTotal, ecdGrt, u"3000", {"12"}},
      {edlcTotal, ecdLEq, u"3000", {"13", k14, "15"}},
      {edlcTotal, ecdGEq, u"3000", {"12", k14}},
      {edlcKind, ecdFit, u"家", {"15"}},
      {edlcKind, ecdEqu, u"0", {"13"}},  // 入金 is ordinal 0
      {edlcDate, ecdGEq, u"2024/04/01", {"13", k14, "15"}},
      {edlcDate, ecdLes, u"R6.4.2", {"12", "13"}},
      {edlcDate, ecdFit, u"令和6年4月1日", {"13"}},
      {edlcDate, ecdMatch, u"2024/04", {"13", k14}},
      {edlcDebit, ecdFit, u"通信費", {"12", k14}},
      {edlcCredit, ecdFit, u"普通預金", {k14}},
      {estKamoku, ecdFit, u"現金", {"12", "13"}},
      {estKamoku, ecdEqu, u"0", {}},  // account targets have no numbers
      {estDebitKind, ecdFit, u"経費", {"12", k14}},
      {estCreditKind, ecdFit, u"売上", {"13"}},
      {estKind, ecdFit, u"現金", {"12", "13"}},
      {estImage, ecdFit, u"レシート.jpg", {k14}},
      {estAll, ecdMatch, u"現金", {"12", "13", "15"}},  // accounts on either side and 家計現金
      {estAll, ecdEqu, u"15", {"15"}},
      {edlcSeiTeki, ecdRegExp, u"^(ＮＴＴ|鈴木).*[３売]", {"12", "13"}},
      {edlcSeiTeki, ecdRegExp, u"x*", {}},  // empty matches do not count
      {edlcNo, ecdRegExp, u"^1[23]$", {"12", "13"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Found({Row(c.target, c.cond, S(c.pattern))}), c.numbers)
        << DenListCaption(c.target).toStdString() << " " << CondCaption(c.cond).toStdString() << " "
        << S(c.pattern).toStdString();
  }
}

// Each character class folds separately: the digit class finds １４ from 14, the alphabet class
// finds the full-width letters, the カタ class finds half-width katakana, and the full-width hyphen
// needs the 記号 class as well.
TEST_F(SearchMatchTest, FullWidthFoldingByClass) {
  const struct {
    int target;
    const char16_t* pattern;
    SE全半検 fold;
    QStringList numbers;
  } cases[] = {
      {edlcNo, u"１４", {}, {k14}},
      {edlcNo, u"14", {}, {}},
      {edlcNo, u"14", {se全半検_数字}, {k14}},
      {edlcSeiTeki, u"３月", {se全半検_数字}, {"12"}},
      {edlcSeiTeki, u"NTT", {}, {}},
      {edlcSeiTeki, u"NTT", {se全半検_英字}, {"12"}},
      {edlcSeiTeki, u"ガソリン", {}, {}},
      {edlcSeiTeki, u"ガソリン", {se全半検_カタ}, {k14}},
      {edlcSeiTeki, u"ＡＢＣ－", {se全半検_英字}, {}},
      {edlcSeiTeki, u"ＡＢＣ－", {se全半検_英字, se全半検_記号}, {k14}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Found({Row(c.target, ecdMatch, S(c.pattern))}, c.fold), c.numbers) << S(c.pattern).toStdString();
  }
  // Numbers read full-width digits with the digit class.
  EXPECT_EQ(Found({Row(edlcNo, ecdEqu, S(u"１４"))}), QStringList{});
  EXPECT_EQ(Found({Row(edlcNo, ecdEqu, S(u"１４"))}, {se全半検_数字}), QStringList{k14});
}

TEST_F(SearchMatchTest, AccountsNamedInShortFormOnTheListStillMatchEachName) {
  // The list shows "(諸口)" for a side with several names; the search looks
  // at every name.
  EXPECT_EQ(KamokuDispName(entries_[2].msLI_SKamokuLst.Debit(), edk諸口), S(u"(諸口)"));
  // A row matches if any name on that side fits, and the shown "(諸口)" is never a stored name.
  EXPECT_EQ(Found({Row(edlcDebit, ecdFit, S(u"旅費交通費"))}), QStringList{k14});
  EXPECT_EQ(Found({Row(edlcDebit, ecdFit, S(u"(諸口)"))}), QStringList{});
  RFoundPlace place;
  TSchInfSet set;
  set[0] = Row(edlcDebit, ecdFit, S(u"通信費"));
  CompileSchInfSet(set, {});
  ASSERT_TRUE(MatchSchInf(set, entries_[2], accounts_, &place));
  EXPECT_EQ(place.miCol, edlcDebit);
  // The line is the index within that side's list; 通信費 is the second debit name, so the line is 1.
  EXPECT_EQ(place.miLine, 1);
}

TEST_F(SearchMatchTest, TheFoundPlaceIsWhereTheLastRowMatchedAndANumberLiesInNoLine) {
  TSchInfSet set;
  set[0] = Row(edlcDebit, ecdFit, S(u"通信費"));
  set[1] = Row(edlcTotal, ecdGEq, "1000");
  CompileSchInfSet(set, {});
  RFoundPlace place;
  ASSERT_TRUE(MatchSchInf(set, entries_[2], accounts_, &place));
  // Both rows match; the place comes from the total row, which has no line, so the line is -1.
  EXPECT_EQ(place.miCol, edlcTotal);
  EXPECT_EQ(place.miLine, -1);
}

TEST_F(SearchMatchTest, FourConditionsAreJoinedByAnd) {
  const RSchInf a = Row(estKamoku, ecdFit, S(u"通信費"));
  const RSchInf b = Row(edlcTotal, ecdGEq, "1000");
  const RSchInf c = Row(edlcDate, ecdGEq, "2024/04/01");
  const RSchInf d = Row(edlcSeiTeki, ecdRegExp, S(u"^ｶﾞ"));
  // a and b take 12 and 14; c drops 12 (03-31); d's half-width pattern keeps 14, but a full-width
  // ガ fails with no folding.
  EXPECT_EQ(Found({a, b}), (QStringList{"12", k14}));
  EXPECT_EQ(Found({a, b, c}), QStringList{k14});
  EXPECT_EQ(Found({a, b, c, d}), QStringList{k14});
  EXPECT_EQ(Found({a, b, c, Row(edlcSeiTeki, ecdRegExp, S(u"^ガ"))}), QStringList{});
}

TEST_F(SearchMatchTest, BadExpressionsAreRefusedWhenSetAndNeverHold) {
  RSchInf row = Row(edlcSeiTeki, ecdRegExp, "(a");
  // The row check and compiling each return their own message; the row that fails to compile then
  // never matches.
  EXPECT_TRUE(CheckSchInfRow(row).startsWith(S(u"「(a」正規文が正しくありません。\r\n")));
  TSchInfSet set;
  set[0] = row;
  const QStringList errors = CompileSchInfSet(set, {});
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(S(u"検索値「(a」が正しくありません。\r\n")));
  EXPECT_FALSE(MatchSchInf(set, entries_[0], accounts_));
}

TEST_F(SearchMatchTest, CatastrophicExpressionStopsAtItsLimitAsNoMatch) {
  RIDDenpyo e = entries_[0];
  // Thirty a's and a final b make "^(a+)+$" backtrack through every split before failing.
  e.msLI_SeiTeki = QString(30, QLatin1Char('a')) + QLatin1Char('b');
  TSchInfSet set;
  set[0] = Row(edlcSeiTeki, ecdRegExp, "^(a+)+$");
  CompileSchInfSet(set, {});
  QElapsedTimer timer;
  timer.start();
  // Every attempt reports no match; SchInfSetLimitHit shows the limit was reached.
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(MatchSchInf(set, e, accounts_));
  EXPECT_TRUE(SchInfSetLimitHit(set));
  // Unbounded, one such match takes seconds; after the first stop the
  // condition is not tried again.
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(SearchMatchTest, EmptyNumericPatternIsRefused) {
  // Numeric targets refuse a blank or space-only pattern, while a text target accepts an empty
  // one.
  EXPECT_FALSE(CheckSchInfRow(Row(edlcTotal, ecdEqu, " ")).isEmpty());
  EXPECT_FALSE(CheckSchInfRow(Row(edlcDate, ecdGEq, "")).isEmpty());
  EXPECT_TRUE(CheckSchInfRow(Row(edlcTotal, ecdEqu, "0")).isEmpty());
  EXPECT_TRUE(CheckSchInfRow(Row(edlcSeiTeki, ecdFit, "")).isEmpty());
}

TEST_F(SearchMatchTest, StoredConditionsRoundTrip) {
  TSchInfSet set = DefaultSchInfSet();
  set[0].meCond = ecdMatch;
  set[0].msPattern = S(u"a,b\\c");
  set[2] = Row(edlcTotal, ecdGEq, "100");
  const QString text = SchInfSetToText(set);
  // Each row becomes four comma-joined fields; in the pattern, "," is written as \s and "\" as \\,
  // so the fields split back apart. Untouched rows keep their default fields.
  EXPECT_EQ(text, S(u"0,0,a\\sb\\\\c,2,-1,0,,255,7,1,100,9,-1,0,,255"));
  const TSchInfSet back = SchInfSetFromText(text);
  for (int i = 0; i < kSchRows; ++i) {
    EXPECT_EQ(back[i].mrTarget.miID, set[i].mrTarget.miID);
    EXPECT_EQ(back[i].meCond, set[i].meCond);
    EXPECT_EQ(back[i].msPattern, set[i].msPattern);
  }
  // A target stored with another type is dropped.
  EXPECT_EQ(SchInfSetFromText("7,0,100,9")[0].mrTarget.miID, estBlank);
}

TEST_F(SearchMatchTest, TargetsInDialogOrder) {
  QStringList names;
  // The combined targets come first, then one for each listed column in the order shown, then the
  // image names.
  for (const RTarget& t : DenSchTargets({edlcDate, edlcKind, edlcNo, edlcSeiTeki, edlcTotal, edlcUser}))
    names << t.msName;
  EXPECT_EQ(names, (QStringList{S(u"(全て)"), S(u"姓名、摘要"), S(u"科目"), S(u"科目種別"), S(u"借方科目"),
                                S(u"貸方科目"), S(u"借方科目種別"), S(u"貸方科目種別"), S(u"日付"), S(u"伝種"),
                                S(u"No."), S(u"合計"), S(u"入力者"), S(u"伝票イメージファイル名")}));
  // Six conditions apply to numbers and eleven to text.
  EXPECT_EQ(CondsForType(eptNum).size(), 6);
  EXPECT_EQ(CondsForType(eptStr).size(), 11);
}

}  // namespace
