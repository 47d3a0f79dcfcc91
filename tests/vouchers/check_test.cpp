// The entry checks, the row-to-record mapping, the cash split and the
// summary decoration of the workbooks.
#include <gtest/gtest.h>

#include "accounts/kamoku_lst.h"
#include "core/dates.h"
#include "core/sides.h"
#include "support/den_form_row.h"
#include "support/scripted_prompt.h"
#include "support/text_literal.h"
#include "vouchers/den_check.h"
#include "vouchers/tekiyo_no.h"

namespace {

// Fixture giving each test a fresh account list set up for ekk一般用, the same kind that every
// CheckDenForm call below passes, so account lookups in the checks resolve against that list.
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { accounts_.InitLst(ekk一般用); }
  // Every form is dated 2025/03/01, so the date check only fires when a case clears mtToriBi
  // itself.
  RDenForm Form(EDenSyu kind, QVector<RDenFormRow> rows) {
    RDenForm f;
    f.meDenSyu = kind;
    f.mtToriBi = EncodeDate(2025, 3, 1);
    f.rows = std::move(rows);
    return f;
  }
  TKamokuLst accounts_;
};

}  // namespace

// Each case is built to fail exactly one check. The test expects mbOk false and the prompt's texts
// to hold only that check's message, so a form that trips two checks, or a check that prompts
// twice, fails its case.
TEST_F(CheckTest, EachFailingCheckShowsItsMessage) {
  struct Case {
    RDenForm form;
    const char16_t* message;
  };
  // Clearing mtToriBi after Form has set it makes 0 stand for a missing date.
  RDenForm undated = Form(eds振替, {Row("", S(u"雑費"), "1", S(u"現金"), "1")});
  undated.mtToriBi = 0;
  // noSsi never sets msKakeiSsiKam, unlike the household forms in the later tests, so it stops at
  // that check.
  RDenForm noSsi = Form(eds家計, {Row("", "", "", S(u"食費"), "1")});
  // For the eds出金 and eds入金 cases only one side's account and amount is filled, because the format
  // supplies the 現金 side, as RowsBecomeLinesAsTheFormatsDrawThem shows.
  const Case cases[] = {
      {undated, u"日付が入力されていません。"},
      {Form(eds振替, {Row("", S(u"雑費"), "2", S(u"現金"), "1")}), u"借方、貸方の合計が一致しません。"},
      {Form(eds振替, {Row("", "", "1", S(u"現金"), "1")}), u"科目欄が入力されていません。"},
      {Form(eds振替, {Row("", S(u"雑費"), "", S(u"現金"), "")}), u"金額欄が入力されていません。"},
      {Form(eds振替, {Row("", "", "", "", "")}), u"データが1件も入力されていません。"},
      {Form(eds振替, {Row("", S(u"現金"), "1", S(u"前期繰越"), "1"), Row("x", S(u"雑費"), "1", S(u"現金"), "1")}),
       u"期首の伝票では伝票一件に対して明細一行しか指定できません(前期繰越)。"},
      {Form(eds振替, {Row("", S(u"現金"), "1", S(u"元入金"), "1"), Row("", S(u"雑費"), "1", S(u"現金"), "1")}),
       u"期首の伝票では伝票一件に対して明細一行しか指定できません(元入)。"},
      {Form(eds振替, {Row("", S(u"棚卸資産"), "1", S(u"仕入"), "1"), Row("", S(u"雑費"), "1", S(u"現金"), "1")}),
       u"棚卸の伝票では伝票一件に対して明細一行しか指定できません。"},
      {Form(eds振替, {Row("", S(u"棚卸資産"), "1", S(u"売上"), "1")}),
       u"棚卸の伝票では売上、家事消費科目は指定できません。"},
      {Form(eds振替, {Row("", S(u"食費"), "1", S(u"事業主借"), "1")}),
       u"借方、貸方の両方に「事業主」科目が設定されています。\r\n家計簿伝票を使用して下さい。"},
      {Form(eds出金, {Row("", S(u"雑費"), "", "", "")}), u"金額欄が入力されていません。"},
      {Form(eds出金, {Row("", "", "", "", "")}), u"データが1件も入力されていません。"},
      {Form(eds入金, {Row("", "", "", S(u"前期繰越"), "5")}),
       u"入金伝票、出金伝票形式で、期首の伝票は作成出来ません(前期繰越)。"},
      {Form(eds出金, {Row("", S(u"事業主元入金"), "5", "", "")}),
       u"入金伝票、出金伝票形式で、期首の伝票は作成出来ません(元入)。"},
      {Form(eds出金, {Row("", S(u"棚卸資産"), "5", "", "")}),
       u"入金伝票、出金伝票形式で、棚卸の伝票は作成出来ません。"},
      {noSsi, u"収支対象欄が入力されていません。"},
  };
  // A new ScriptedPrompt for each case keeps texts() to that case's messages. The form is copied
  // because CheckDenForm can rewrite it, as HouseholdAmountsMoveBetweenIncomeAndExpenditure shows.
  for (const Case& c : cases) {
    ScriptedPrompt prompt;
    RDenForm form = c.form;
    EXPECT_FALSE(CheckDenForm(form, accounts_, ekk一般用, prompt).mbOk) << QString::fromUtf16(c.message).toStdString();
    EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf16(c.message)});
  }
}

// An account not in the list raises a single question, and the answer decides the result: idNo
// refuses the form and idYes accepts the same form.
TEST_F(CheckTest, UnlistedAccountsAskAndProfitOnBothSidesOffersTheCashSplit) {
  RDenForm unlisted = Form(eds振替, {Row("", S(u"謎"), "1", S(u"現金"), "1")});
  ScriptedPrompt no{idNo};
  EXPECT_FALSE(CheckDenForm(unlisted, accounts_, ekk一般用, no).mbOk);
  EXPECT_EQ(no.texts(), QStringList{S(u"未定義科目が指定されています。\r\n追加変更を続行しますか?")});
  ScriptedPrompt yes{idYes};
  EXPECT_TRUE(CheckDenForm(unlisted, accounts_, ekk一般用, yes).mbOk);

  // A 雑費 debit against a 売上 credit raises the split question. With idYes the check passes and sets
  // mbCashSplit, which leaves the split by 現金 (SplitByCash) to the caller.
  RDenForm split = Form(eds振替, {Row("", S(u"雑費"), "1", S(u"売上"), "1")});
  ScriptedPrompt ask{idYes};
  const RDenCheck r = CheckDenForm(split, accounts_, ekk一般用, ask);
  EXPECT_TRUE(r.mbOk);
  EXPECT_TRUE(r.mbCashSplit);
  EXPECT_EQ(ask.texts(),
            QStringList{S(u"借方、貸方の両方に費用、収益科目が設定されています。\r\n伝票を現金科目で分割しますか?")});
  // With the fifth argument true and no scripted answer, the same form is not accepted.
  ScriptedPrompt checkOnly;
  EXPECT_FALSE(CheckDenForm(split, accounts_, ekk一般用, checkOnly, true).mbOk);
  // As an eds振期末 voucher, the same rows pass with an unscripted prompt.
  RDenForm period = split;
  period.meDenSyu = eds振期末;
  ScriptedPrompt quiet;
  EXPECT_TRUE(CheckDenForm(period, accounts_, ekk一般用, quiet).mbOk);
}

// A zero entered in the credit field of a household row is refused. Before returning, the check
// moves it to the debit field and leaves the credit field empty, so the form the user goes back to
// already shows the moved value.
TEST_F(CheckTest, HouseholdAmountsMoveBetweenIncomeAndExpenditure) {
  RDenForm f = Form(eds家計, {Row("", "", "", S(u"食費"), "0")});
  f.rows[0].msKingaku = {"", "0"};
  f.msKakeiSsiKam = S(u"事業主借");
  ScriptedPrompt prompt;
  EXPECT_FALSE(CheckDenForm(f, accounts_, ekk一般用, prompt).mbOk);
  EXPECT_EQ(
      prompt.texts(),
      QStringList{S(u"支出に入力されているゼロ、マイナス値を、収入へ値を転記しま。\r\n再度、追加変更して下さい。")});
  EXPECT_EQ(f.rows[0].msKingaku.Debit(), "0");
  EXPECT_TRUE(f.rows[0].msKingaku.Credit().isEmpty());
}

TEST_F(CheckTest, RowsBecomeLinesAsTheFormatsDrawThem) {
  RDenForm in = Form(eds入金, {Row("a", "", "", S(u"売上"), "1000"), Row("b", "", "", S(u"雑収入"), "500")});
  const RDenpyo v = DenFormToDenpyo(in);
  ASSERT_EQ(v.mrMsi.size(), 2);
  EXPECT_EQ(v.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"売上"), 1000 * kMoneyScale}));
  EXPECT_EQ(v.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"現金"), 1500 * kMoneyScale}));
  EXPECT_EQ(v.mrMsi[1].mrK.Credit(), (RKariKashi{S(u"雑収入"), 500 * kMoneyScale}));
  EXPECT_EQ(v.mrMsi[1].mrK.Debit(), RKariKashi{});

  // A household row with 800 in the credit field turns into a negated amount on both sides, with
  // the form's msKakeiSsiKam account as the debit: −800 against −800.
  RDenForm household = Form(eds家計, {Row("", "", "", S(u"食費"), "")});
  household.rows[0].msKingaku = {"", "800"};
  household.msKakeiSsiKam = S(u"家計現金");
  const RDenpyo h = DenFormToDenpyo(household);
  EXPECT_EQ(h.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"家計現金"), -800 * kMoneyScale}));
  EXPECT_EQ(h.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"食費"), -800 * kMoneyScale}));

  // Even an eds出金 form with no rows yields one line whose credit is 現金 at 0.
  EXPECT_EQ(DenFormToDenpyo(Form(eds出金, {})).mrMsi[0].mrK.Credit(), (RKariKashi{S(u"現金"), 0}));
}

// SplitByCash splits one 雑費/売上 line through 現金. The voucher passed in keeps its 売上 credit and gets
// 現金 as its debit. The returned voucher keeps the 雑費 debit and gets 現金 as its credit, with the
// same amount of 100.
TEST_F(CheckTest, CashSplitKeepsCreditsAndMovesDebits) {
  RDenpyo v = DenFormToDenpyo(Form(eds振替, {Row("x", S(u"雑費"), "100", S(u"売上"), "100")}));
  v.msDenNo = "7";
  // parRen chooses the numbering. With it true, "7" becomes "7(1)" and the extra voucher is
  // "7(2)". With it false, the first keeps "7" and the extra voucher is "7a".
  for (bool parRen : {true, false}) {
    // The voucher is copied fresh on each pass because SplitByCash changes its argument.
    RDenpyo first = v;
    const RDenpyo extra = SplitByCash(first, parRen);
    EXPECT_EQ(first.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"現金"), 100 * kMoneyScale}));
    EXPECT_EQ(first.mrMsi[0].mrK.Credit().msSKamoku, S(u"売上"));
    EXPECT_EQ(extra.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"現金"), 100 * kMoneyScale}));
    EXPECT_EQ(extra.mrMsi[0].mrK.Debit().msSKamoku, S(u"雑費"));
    EXPECT_EQ(first.msDenNo, parRen ? "7(1)" : "7");
    EXPECT_EQ(extra.msDenNo, parRen ? "7(2)" : "7a");
  }
}

// The number goes in parentheses before the text at position 0 and after it at position 1. The
// payer is looked up in aite by kind and account (eds出金, 雑費 gives 商店) and is followed by "、". With
// both set at position 0, the result is "(12)商店、文具". With both set at position 1, it is
// "文具商店、(12)".
TEST(TekiyoNo, NumberAndPayerDecorationByPosition) {
  KamokuAiteMap aite;
  aite.insert(KamokuAiteKey(eds出金, S(u"雑費")), S(u"商店"));
  struct Case {
    bool addNo;
    int pos;
    bool addSei;
    int posSei;
    const char16_t* expected;
  };
  const Case cases[] = {
      {false, 0, false, 0, u"文具"},         {true, 0, false, 0, u"(12)文具"},      {true, 1, false, 0, u"文具(12)"},
      {true, 0, true, 0, u"(12)商店、文具"}, {true, 1, true, 1, u"文具商店、(12)"}, {false, 0, true, 1, u"文具商店、"},
  };
  for (const Case& c : cases) {
    RDenpyoOpsSettings s;
    s.mbTycAddNo = c.addNo;
    s.miTycPos = c.pos;
    s.mbTycAddSei = c.addSei;
    s.miTycPosAddSei = c.posSei;
    EXPECT_EQ(GetSeiTekiNoStr(s, aite, S(u"文具"), "12", eds出金, S(u"雑費")), QString::fromUtf16(c.expected));
  }
  // When msTycFmt is set, each %s in its quoted part takes the number, so "[%s,%s]" with "3"
  // becomes "[3,3]" before the text, and nothing from ",x" appears. For eds振替, aite has no payer
  // entry, so adding the payer changes nothing.
  RDenpyoOpsSettings s;
  s.mbTycAddNo = true;
  s.mbTycAddSei = true;
  s.msTycFmt = "\"[%s,%s]\",x";
  EXPECT_EQ(GetTekiyNoStr(s, "t", "3"), "[3,3]t");
  EXPECT_EQ(GetSeiTekiNoStr(s, aite, "t", "3", eds振替, S(u"雑費")), "[3,3]t");
}

// Two amounts at the top of the money range would wrap round to a negative
// total: every format refuses the voucher at the row where a total left the
// range, also without the other checks.
TEST_F(CheckTest, ATotalOutOfTheMoneyRangeIsRefusedAtItsRow) {
  // This is the top of the money range named in the messages. Two such amounts on one side sum
  // past it.
  const QString top = "922337203685477.5807";
  struct Case {
    RDenForm form;
    const char16_t* message;
    int row;
    EDenField field;
  };
  // row is the index where a running total first left the range and field is the side it was on.
  // Two top debits fail at row 1. A −1 debit beside a credit one unit below the bottom fails at
  // row 0 on the credit side. A household income of top against an expenditure of −1 takes the
  // difference to top + 1 at row 1.
  const Case cases[] = {
      {Form(eds振替, {Row("", S(u"雑費"), top, S(u"現金"), top), Row("", S(u"雑費"), top, S(u"現金"), top)}),
       u"借方の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。", 1, edf借方金額},
      {Form(eds振替, {Row("", S(u"雑費"), "1", S(u"現金"), top), Row("", S(u"雑費"), top, S(u"現金"), "1")}),
       u"借方の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。", 1, edf借方金額},
      {Form(eds振替, {Row("", S(u"雑費"), "-1", S(u"現金"), "-922337203685477.5808")}),
       u"貸方の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。", 0, edf貸方金額},
      {Form(eds出金, {Row("", S(u"雑費"), top, "", ""), Row("", S(u"雑費"), "0.0001", "", "")}),
       u"金額の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。", 1, edf借方金額},
      {Form(eds入金, {Row("", "", "", S(u"売上"), top), Row("", "", "", S(u"売上"), top)}),
       u"金額の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。", 1, edf貸方金額},
      {Form(eds家計, {Row("", "", top, S(u"食費"), ""), Row("", "", top, S(u"食費"), "")}),
       u"収入の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。", 1, edf借方金額},
      {Form(eds家計, {Row("", "", top, S(u"食費"), ""), Row("", "", "", S(u"食費"), "-1")}),
       u"収入と支出の差引が金額の範囲(±922,337,203,685,477.5807)を超えています。", 1, edf貸方金額},
  };
  // The callback records the row and field the check points the user to. Starting row at −2 shows
  // whether the callback was called at all.
  for (const Case& c : cases) {
    ScriptedPrompt prompt;
    RDenForm form = c.form;
    int row = -2;
    EDenField field = edfなし;
    const RDenCheck r = CheckDenForm(form, accounts_, ekk一般用, prompt, false, [&](int i, EDenField f) {
      row = i;
      field = f;
    });
    EXPECT_FALSE(r.mbOk) << QString::fromUtf16(c.message).toStdString();
    EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf16(c.message)});
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(field, c.field);
    // CheckDenTotals runs the total check alone. The form is copied again because CheckDenForm may
    // have changed it.
    ScriptedPrompt quiet;
    form = c.form;
    EXPECT_FALSE(CheckDenTotals(form, accounts_, quiet).mbOk);
  }
  // A single top amount on each side sits at the edge of the range rather than past it, and both
  // checks accept it.
  ScriptedPrompt prompt;
  RDenForm fits = Form(eds振替, {Row("", S(u"雑費"), top, S(u"現金"), top)});
  EXPECT_TRUE(CheckDenTotals(fits, accounts_, prompt).mbOk);
  EXPECT_TRUE(CheckDenForm(fits, accounts_, ekk一般用, prompt).mbOk);
}
