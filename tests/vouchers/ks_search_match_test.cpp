// The ledger search: its targets and the matching of ledger entries by
// their list rows and item records.
#include <gtest/gtest.h>

#include "core/dates.h"
#include "sch_inf_rows.h"
#include "support/text_literal.h"
#include "vouchers/ks_search_match.h"

namespace {

// The list headers as the ledger list has them (only the ones the tests name).
QStringList Headers() {
  // Each header may span lines joined by \r\n; the targets are expected to show them as one line,
  // as in targets[2].
  QStringList h(KLC_COUNT);
  h[klcBango] = S(u"番\r\n号");
  h[klcName] = S(u"減価償却資産\r\nの名称等\r\n(繰延資産を含む)");
  h[klcAcquired] = S(u"取得\r\n(成熟)\r\n年月");
  h[klcCost] = S(u"[イ]\r\n取得価格");
  h[klcBalance] = S(u"[ヌ]\r\n未償却残高\r\n(期末残高)");
  return h;
}

RKsis Entry(const QString& bango, const QString& name, const QString& account, const QString& place,
            const QString& acquired, const QString& cost, const QString& balance, const QString& remark = {}) {
  RKsis e;
  e.maTmpKL = QStringList(KLC_COUNT);
  e.maTmpKL[klcBango] = bango;
  e.maTmpKL[klcName] = name;
  e.maTmpKL[klcAcquired] = acquired;
  e.maTmpKL[klcCost] = cost;
  e.maTmpKL[klcBalance] = balance;
  e.mrKs.msShisanMei = name;
  e.mrKs.msSKamSyurui = account;
  e.mrKs.msSyozai = place;
  RKMeisai m;
  m.msTekiyo = S(u"本年分減価償却費");
  m.msBkoSonota = remark;
  e.mrKs.mrKMsi << RKMeisai{} << m;
  return e;
}

// Three entries: "A3" has no location, a zero balance and full-width digits in its name, which the
// empty-location, zero and folding cases rely on.
class KsSearchMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    entries_ = {
        Entry("1", S(u"トラクター"), S(u"機械装置"), S(u"第二倉庫"), "2024/04/01", "3,200,000", "2,800,000"),
        Entry("2", S(u"軽トラック"), S(u"車両運搬具"), S(u"車庫"), "2023/01/10", "1,000,000", "420,000",
              S(u"均等償却")),
        Entry("A3", S(u"パソコン１２台"), S(u"工具器具備品"), QString(), "2025/07/01", "150,000", "0"),
    };
  }
  // Compiles the rows with the given width folding and returns the number column of each matching
  // entry, in entry order.
  QStringList Found(std::initializer_list<RSchInf> rows, SE全半検 fold = {}) {
    const TSchInfSet set = CompiledSet(rows, fold);
    QStringList numbers;
    for (const RKsis& e : entries_) {
      if (MatchKLSchInf(set, e)) numbers << e.maTmpKL[klcBango];
    }
    return numbers;
  }
  static RSchInf Row(int target, ECond cond, const QString& pattern) {
    return SchRow(KLSchTarget(target, Headers()), cond, pattern);
  }
  std::vector<RKsis> entries_;
};

TEST_F(KsSearchMatchTest, TargetsComeInDialogOrderWithOneLineCaptions) {
  const QVector<RTarget> targets = KLSchTargets(Headers());
  // The first four targets are the all and list choices, the name and the account; the location
  // comes last.
  ASSERT_EQ(targets.size(), 4 + (KLC_COUNT - klcBango - 1) + 1);
  EXPECT_EQ(targets[0].msName, S(u"(全て)"));
  EXPECT_EQ(targets[1].msName, S(u"(一覧)"));
  EXPECT_EQ(targets[2].msName, S(u"減価償却資産の名称等(繰延資産を含む)"));
  EXPECT_EQ(targets[3].msName, S(u"科目"));
  EXPECT_EQ(targets[3].meType, ept科目文字);
  EXPECT_EQ(targets[4].msName, S(u"番号"));
  EXPECT_EQ(targets.last().msName, S(u"所在"));
  EXPECT_EQ(KLSchTarget(klcCost, Headers()).meType, eptNum);
  EXPECT_EQ(KLSchTarget(klcCost, Headers()).meDefCond, ecdEqu);
  EXPECT_EQ(KLSchTarget(klcAcquired, Headers()).meType, ept日付文字);
  // Column 99 is none the ledger has, so it yields the blank target.
  EXPECT_EQ(KLSchTarget(99, Headers()).miID, estBlank);
}

TEST_F(KsSearchMatchTest, ConditionsOverTheListRowAndTheItem) {
  struct Case {
    const char* what;
    RSchInf row;
    SE全半検 fold;
    QStringList expected;
  };
  const SE全半検 digits{se全半検_数字};
  const Case cases[] = {
      {"a name in everything", Row(estAll, ecdMatch, S(u"トラ")), {}, {"1", "2"}},
      {"an account in everything", Row(estAll, ecdMatch, S(u"機械")), {}, {"1"}},
      {"an account is not in the list row", Row(kstList, ecdMatch, S(u"機械")), {}, {}},
      {"a detail remark in everything", Row(estAll, ecdFit, S(u"均等償却")), {}, {"2"}},
      {"a detail remark is not in the list row", Row(kstList, ecdFit, S(u"均等償却")), {}, {}},
      {"the name exactly", Row(klcName, ecdFit, S(u"軽トラック")), {}, {"2"}},
      {"the account", Row(kstKamoku, ecdFit, S(u"車両運搬具")), {}, {"2"}},
      {"the location", Row(kstSyozai, ecdMatch, S(u"倉庫")), {}, {"1"}},
      {"an empty location", Row(kstSyozai, ecdFit, QString()), {}, {"A3"}},
      {"a number by its digits", Row(klcBango, ecdFit, "2"), {}, {"2"}},
      {"a formatted amount as a number", Row(klcBalance, ecdGEq, "420000"), {}, {"1", "2"}},
      {"a zero balance", Row(klcBalance, ecdEqu, "0"), {}, {"A3"}},
      {"amounts under everything", Row(estAll, ecdEqu, "1000000"), {}, {"2"}},
      {"the date in era form", Row(klcAcquired, ecdFit, "R6.4.1"), {}, {"1"}},
      {"dates from a day on", Row(klcAcquired, ecdGEq, "2024/04/01"), {}, {"1", "A3"}},
      {"full-width digits unfolded", Row(klcName, ecdMatch, "12"), {}, {}},
      {"full-width digits folded", Row(klcName, ecdMatch, "12"), digits, {"A3"}},
      {"a regular expression", Row(estAll, ecdRegExp, S(u"^(トラ|パソ)")), {}, {"1", "A3"}},
      {"a name without the text", Row(klcName, ecdUnmatch, S(u"トラ")), {}, {"A3"}},
      // Over several fields a row holds when any field does.
      {"everything without the text", Row(estAll, ecdUnmatch, S(u"トラ")), {}, {"1", "2", "A3"}},
  };
  // Cases with estAll also search the item record (account, location, detail remark), while
  // kstList searches only the list-row texts. Amounts such as "420,000" compare as numbers, so >=
  // 420000 finds 2,800,000 and 420,000, and the era date R6.4.1 equals 2024/04/01. The half-width
  // pattern "12" finds the full-width name only with digit folding.
  for (const Case& c : cases) EXPECT_EQ(Found({c.row}, c.fold), c.expected) << c.what;
}

TEST_F(KsSearchMatchTest, RowsAreJoinedByAndAndTheFoundPlaceIsTheColumn) {
  // Both rows must hold: "トラ" finds 1 and 2, and the account row keeps only 1. Below, "パソ" finds
  // A3, but its cost of 150,000 is not above 200,000, so nothing is found.
  EXPECT_EQ(Found({Row(estAll, ecdMatch, S(u"トラ")), Row(kstKamoku, ecdFit, S(u"機械装置"))}), QStringList{"1"});
  EXPECT_TRUE(Found({Row(klcName, ecdMatch, S(u"パソ")), Row(klcCost, ecdGrt, "200000")}).isEmpty());

  TSchInfSet set;
  set[0] = Row(estAll, ecdMatch, S(u"420,000"));
  CompileSchInfSet(set, {});
  RFoundPlace place;
  // The formatted text "420,000" is found in entry 2's balance column, and the found place reports
  // that column.
  ASSERT_TRUE(MatchKLSchInf(set, entries_[1], &place));
  EXPECT_EQ(place.miCol, int(klcBalance));
  set[0] = Row(estAll, ecdFit, S(u"均等償却"));
  CompileSchInfSet(set, {});
  // A match in the item's detail remark is reported at the name column, with miLine giving the
  // detail line (1).
  ASSERT_TRUE(MatchKLSchInf(set, entries_[1], &place));
  EXPECT_EQ(place.miCol, int(klcName));
  EXPECT_EQ(place.miLine, 1);
}

TEST_F(KsSearchMatchTest, TheStoredFormReadsBackWithTheLedgerTargets) {
  TSchInfSet set;
  set[0] = Row(kstKamoku, ecdFit, S(u"機械装置"));
  set[1] = Row(klcCost, ecdGEq, "100000");
  set[2] = Row(klcName, ecdMatch, S(u"a,b\\c"));
  // The pattern with a comma and a backslash must survive the text form, so writing the read-back
  // set gives the same text.
  const QString text = SchInfSetToText(set);
  const TSchInfSet back = SchInfSetFromText(text, [](int id) { return KLSchTarget(id, Headers()); });
  EXPECT_EQ(SchInfSetToText(back), text);
  EXPECT_EQ(back[0].mrTarget.msName, S(u"科目"));
  // Only three rows were set, so the fourth reads back blank.
  EXPECT_EQ(back[3].mrTarget.miID, estBlank);
  // A code the ledger does not know is a blank row.
  const TSchInfSet unknown = SchInfSetFromText("99,0,x,2", [](int id) { return KLSchTarget(id, Headers()); });
  EXPECT_EQ(unknown[0].mrTarget.miID, estBlank);
}

}  // namespace
