/*
 * These tests cover voucher entry at the form level. They check the mapping between grid forms and
 * stored records in each format, TDenLineEdit's row and amount shortcuts, the drop-down account
 * choices and payer name, and TDenEntryModel's commit path on the OpsFixture book. Plain tests
 * call pure functions on forms built by Form. EntryModelTest builds a model over the fixture's
 * ops, number source and prompt, so any prompt answer must be queued before a commit that asks.
 * The model is destroyed before the fixture tears down.
 */
#include "accounts/kamoku_load.h"
#include "core/sides.h"
#include "ops_fixture.h"
#include "support/den_form_row.h"
#include "vouchers/entry_model.h"
#include "vouchers/kisyu_zan.h"

namespace {

// Every form gets the same date and the number "7". FitDenGridRows then sizes the row list for the
// format's grid before a test reads or edits rows.
RDenForm Form(EDenSyu kind, QVector<RDenFormRow> rows, const QString& ssi = {}) {
  RDenForm f;
  f.meDenSyu = kind;
  f.mtToriBi = EncodeDate(2025, 3, 19);
  f.msDenNo = "7";
  f.msKakeiSsiKam = ssi;
  f.rows = rows;
  FitDenGridRows(f);
  return f;
}

// Y turns form amounts into stored money units: the cell text "1000" becomes 1000 * Y in a record.
constexpr Money Y = kMoneyScale;

class EntryModelTest : public OpsFixture {
 protected:
  // Open() runs before the model is built, so each test that calls Model() starts on a fresh book.
  // A second call would replace model_.
  TDenEntryModel& Model() {
    Open();
    model_ = std::make_unique<TDenEntryModel>(*ops_, *denNo_, prompt_);
    return *model_;
  }
  // The model is reset before the fixture's own teardown, because it was built from the fixture's
  // ops, number source and prompt.
  void TearDown() override {
    model_.reset();
    OpsFixture::TearDown();
  }
  std::unique_ptr<TDenEntryModel> model_;
};

}  // namespace

TEST(EntryMapping, ReceiptRowsCarryTheCashTotalOnTheFirstLine) {
  // There are two 入金 rows, of 1000 and 500. The 現金 debit is not repeated per row: the first record
  // line carries the whole 1500, and the second line's debit stays empty.
  const RDenForm f = Form(eds入金, {Row("a", "", "", S(u"売上"), "1000"), Row("b", "", "", S(u"雑収入"), "500")});
  const RDenpyo v = DenFormRecord(f, edfmCommit);
  ASSERT_EQ(v.mrMsi.size(), 2);
  EXPECT_EQ(v.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"売上"), 1000 * Y}));
  EXPECT_EQ(v.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"現金"), 1500 * Y}));
  EXPECT_EQ(v.mrMsi[1].mrK.Credit(), (RKariKashi{S(u"雑収入"), 500 * Y}));
  EXPECT_EQ(v.mrMsi[1].mrK.Debit(), (RKariKashi{}));
  // Shown again in its own format, the cash side stays out of the grid.
  const RDenForm back = DenRecordForm(v, eds入金);
  // The grid comes back padded to MAX_DENLIN rows with only the credit cells filled, and the
  // credit total is still 1500.
  EXPECT_EQ(back.rows.size(), MAX_DENLIN);
  EXPECT_EQ(back.rows[0].msKamoku, (TwoSides<QString>{"", S(u"売上")}));
  EXPECT_EQ(back.rows[1].msKingaku.Credit(), "500");
  EXPECT_FALSE(back.rows[2].HasContent());
  EXPECT_EQ(DenFormTotals(back).myKashi, 1500 * Y);
}

TEST(EntryMapping, HouseholdExpenditureAndItsJournalView) {
  // In 家計 format the 800 expense sits in the credit amount cell, with 事業主現金 as the target account.
  // The record stores both sides as -800, with the target on the debit side.
  const RDenForm f = Form(eds家計, {Row("", "", "", S(u"食費"), "800")}, S(u"事業主現金"));
  const RDenpyo v = DenFormRecord(f, edfmCommit);
  ASSERT_EQ(v.mrMsi.size(), 1);
  EXPECT_EQ(v.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"事業主現金"), -800 * Y}));
  EXPECT_EQ(v.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"食費"), -800 * Y}));
  RDenpyo stored = v;
  stored.meDenSyu = eds家計;
  // Viewed as 振替, the stored voucher is an ordinary journal line: the expense is the debit, the
  // target is the credit, and both sides show 800 with the sign turned back.
  const RDenForm journal = DenRecordForm(stored, eds振替);
  EXPECT_EQ(journal.rows[0].msKamoku, (TwoSides<QString>{S(u"食費"), S(u"事業主現金")}));
  EXPECT_EQ(journal.rows[0].msKingaku, (TwoSides<QString>{"800", "800"}));
  // Viewed again as 家計, the target returns to msKakeiSsiKam and 800 returns to the credit amount
  // cell, and the grid has MAX_KAKEILIN rows.
  const RDenForm household = DenRecordForm(stored, eds家計);
  EXPECT_EQ(household.msKakeiSsiKam, S(u"事業主現金"));
  EXPECT_EQ(household.rows[0].msKingaku, (TwoSides<QString>{"", "800"}));
  EXPECT_EQ(household.rows.size(), MAX_KAKEILIN);
}

TEST(EntryMapping, WaitingForCheckKeepsRowsWithoutAmount) {
  // Row two holds only a summary, and row three holds a debit account with no amount. Commit and
  // switch both keep only the complete first row. edfmUnChecked keeps all three as record lines.
  const RDenForm f = Form(eds振替, {Row("a", S(u"現金"), "1", S(u"売上"), "1"), Row("memo", "", "", "", ""),
                                    Row("b", S(u"通信費"), "", "", "")});
  EXPECT_EQ(DenFormRecord(f, edfmCommit).mrMsi.size(), 1);
  EXPECT_EQ(DenFormRecord(f, edfmSwitch).mrMsi.size(), 1);
  const RDenpyo kept = DenFormRecord(f, edfmUnChecked);
  ASSERT_EQ(kept.mrMsi.size(), 3);
  EXPECT_EQ(kept.mrMsi[2].mrK.Debit().msSKamoku, S(u"通信費"));
}

TEST(EntryMapping, LongVoucherEnlargesTheGrid) {
  RDenpyo v;
  v.meDenSyu = eds振替;
  // The record has three more lines than MAX_DENLIN, and the form grows to fit them instead of
  // dropping lines.
  for (int i = 0; i < MAX_DENLIN + 3; ++i)
    v.mrMsi << RDMeisai{"x", {RKariKashi{S(u"現金"), Y}, RKariKashi{S(u"売上"), Y}}};
  EXPECT_EQ(DenRecordForm(v, eds振替).rows.size(), MAX_DENLIN + 3);
}

TEST(EntryMapping, LineBreaksAndTabsBecomeSpaces) {
  // Tab, CR and LF each become one space, so "\r\n" gives two spaces. This applies to summaries,
  // accounts and the voucher number.
  RDenForm f = Form(eds振替, {Row(S(u"家賃\t3月\r\n分"), S(u"地代\n家賃"), "1", S(u"現金"), "1")});
  f.msDenNo = "1\t2";
  const RDenpyo v = DenFormRecord(f, edfmCommit);
  EXPECT_EQ(v.mrMsi[0].msTekiyo, S(u"家賃 3月  分"));
  EXPECT_EQ(v.mrMsi[0].mrK.Debit().msSKamoku, S(u"地代 家賃"));
  EXPECT_EQ(v.msDenNo, "1 2");
}

TEST(EntryLines, CutInOneFormatPastesIntoAnother) {
  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  TDenLineEdit lines;
  RDenForm in = Form(eds入金, {Row("a", "", "", S(u"売上"), "1000"), Row("b", "", "", S(u"雑収入"), "500")});
  // The cut 入金 row goes to the buffer, the rows below move up, and the grid stays MAX_DENLIN long.
  lines.CutRow(in, 0);  // Ctrl+D closes the gap
  EXPECT_EQ(in.rows[0].msKamoku.Credit(), S(u"雑収入"));
  EXPECT_EQ(in.rows.size(), MAX_DENLIN);

  RDenForm furi = Form(eds振替, {});
  // Pasted into 振替, the 入金 row gains the 現金 debit, and its 1000 fills both amount cells.
  lines.Paste(furi, 1, accounts);  // Ctrl+Y
  EXPECT_EQ(furi.rows[1].msKamoku, (TwoSides<QString>{S(u"現金"), S(u"売上")}));
  EXPECT_EQ(furi.rows[1].msKingaku, (TwoSides<QString>{"1000", "1000"}));

  RDenForm out = Form(eds出金, {});
  // In 出金 the debit is the only account column, so the row's 売上 and 1000 land there.
  lines.Paste(out, 0, accounts);
  EXPECT_EQ(out.rows[0].msKamoku.Debit(), S(u"売上"));
  EXPECT_EQ(out.rows[0].msKingaku.Debit(), "1000");

  // Ctrl+K cuts to the last row with content, Ctrl+I inserts, Ctrl+T clears.
  RDenForm many = Form(eds振替, {Row("1", "", "", "", ""), Row("2", "", "", "", ""), Row("3", "", "", "", "")});
  // CutToEnd from row 1 takes rows 1 and 2 (the last with content), so the buffer holds two rows.
  lines.CutToEnd(many, 1);
  EXPECT_EQ(lines.Buffer().size(), 2);
  EXPECT_FALSE(many.rows[1].HasContent());
  // InsertRow at 0 pushes row "1" down to index 1 while the grid stays MAX_DENLIN long.
  lines.InsertRow(many, 0);
  EXPECT_EQ(many.rows[1].msTekiyo, "1");
  EXPECT_EQ(many.rows.size(), MAX_DENLIN);
  // CutClear blanks row 1 in place. The buffer's first row is now "1", not "2", so this cut
  // replaced what CutToEnd left there.
  lines.CutClear(many, 1);
  EXPECT_FALSE(many.rows[1].HasContent());
  EXPECT_EQ(lines.Buffer()[0].msTekiyo, "1");
}

TEST(EntryLines, HouseholdPasteSetsTheTargetAccount) {
  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  // 家計現金 is added to the list and sorted in, so the paste can set it as the target of a form that
  // has none.
  accounts.AddLstRcStr(S(u"家計現金\t\t事業主現金\t0\t1\t\t1"));
  accounts.SortKamokuLst(QString());
  TDenLineEdit lines;
  RDenForm household = Form(eds家計, {Row("", "", "", S(u"食費"), "800")}, S(u"家計現金"));
  // The cut keeps the form's target account with the row, and the paste below sets it on the other
  // form.
  lines.CutClear(household, 0);
  RDenForm other = Form(eds家計, {});
  lines.Paste(other, 0, accounts);
  EXPECT_EQ(other.msKakeiSsiKam, S(u"家計現金"));
  EXPECT_EQ(other.rows[0].msKamoku.Credit(), S(u"食費"));
  EXPECT_EQ(other.rows[0].msKingaku, (TwoSides<QString>{"", "800"}));
}

TEST(EntryLines, AmountShortcutsAndReversal) {
  TDenLineEdit lines;
  RDenForm f = Form(eds振替, {Row("", S(u"通信費"), "300", S(u"現金"), ""), Row("", "", "", S(u"普通預金"), "100")});
  // Row 0 has debit 300 and an empty credit amount. Without Shift the filled opposite side is
  // copied, giving 300.
  lines.CopyAmount(f, 0, ESide::Credit, false);  // the filled side wins
  EXPECT_EQ(f.rows[0].msKingaku.Credit(), "300");
  // With Shift the amount is the one that balances the voucher: debits total 300 and the other
  // credits 100, so 300 - 100 = 200.
  lines.CopyAmount(f, 0, ESide::Credit, true);  // Shift: make the voucher balance
  EXPECT_EQ(f.rows[0].msKingaku.Credit(), "200");
  // Reverse swaps accounts and amounts between the debit and credit sides of each filled row.
  lines.Reverse(f);
  EXPECT_EQ(f.rows[0].msKamoku, (TwoSides<QString>{S(u"現金"), S(u"通信費")}));
  EXPECT_EQ(f.rows[0].msKingaku, (TwoSides<QString>{"200", "300"}));

  RDenForm in = Form(eds入金, {Row("", "", "", S(u"売上"), "-50")});
  // In 入金 reversing turns the amount's sign instead, so -50 becomes 50.
  lines.Reverse(in);
  EXPECT_EQ(in.rows[0].msKingaku.Credit(), "50");
  RDenForm household = Form(eds家計, {Row("", "", "70", S(u"食費"), "")});
  // In 家計 the income 70 moves into the expenditure cell, and the income cell is left empty.
  lines.CopyAmount(household, 0, ESide::Debit, false);
  EXPECT_EQ(household.rows[0].msKingaku, (TwoSides<QString>{"", "70"}));
}

TEST_F(EntryModelTest, NewInputReservesANumberAndCommitUsesIt) {
  TDenEntryModel& m = Model();
  m.ChangeFormat(eds出金);
  // NewInput reserves the next number, "1", and the number source holds it until the commit.
  m.NewInput(EncodeDate(2025, 3, 19), S(u"山田"));
  EXPECT_EQ(m.Form().msDenNo, "1");
  EXPECT_EQ(denNo_->HeldNo(), "1");
  // The amount cell text "3960==1980*2" commits as 3960, which the 現金 balance of -3960 confirms.
  m.Form().rows[0] = Row(S(u"切手"), S(u"通信費"), "3960==1980*2", "", "");
  const RDenCommit c = m.Commit();
  ASSERT_TRUE(c.mbDone);
  EXPECT_EQ(c.msStatus, S(u"1件を追加変更"));
  EXPECT_EQ(c.mpEntry->mrDp.msDenNo, "1");
  // After the commit the held number is released, and the next NewInput reserves "2".
  EXPECT_EQ(denNo_->HeldNo(), "");
  EXPECT_EQ(Current(u"現金"), -3960);
  m.NewInput(EncodeDate(2025, 3, 19), S(u"山田"));
  EXPECT_EQ(m.Form().msDenNo, "2");
  ExpectInStep();
}

TEST_F(EntryModelTest, FailingChecksNameTheirCellAndEnterNothing) {
  TDenEntryModel& m = Model();
  struct Case {
    RDenForm form;
    const char16_t* message;
    int row;
    EDenField field;
  };
  RDenForm undated = Form(eds出金, {Row("", S(u"通信費"), "1", "", "")});
  undated.mtToriBi = 0;
  // Each case breaks one rule. Commit must fail, show exactly that one message, and report through
  // the callback the row and field to focus. Row -1 marks a check on the whole voucher.
  const Case cases[] = {
      {undated, u"日付が入力されていません。", -1, edf日付},
      {Form(eds出金, {Row("", S(u"通信費"), "1", "", ""), Row("", "", "5", "", "")}), u"科目欄が入力されていません。",
       1, edf借方科目},
      {Form(eds入金, {Row("", "", "", S(u"売上"), "")}), u"金額欄が入力されていません。", 0, edf貸方金額},
      {Form(eds振替, {Row("", S(u"通信費"), "2", S(u"現金"), "1")}), u"借方、貸方の合計が一致しません。", -1,
       edf借方金額},
      {Form(eds家計, {Row("", "", "5", "", "")}, S(u"家計現金")), u"科目欄が入力されていません。", 0, edf貸方科目},
      {Form(eds家計, {Row("", "", "", S(u"食費"), "")}), u"収支対象欄が入力されていません。", -1, edf収支対象},
  };
  for (const Case& c : cases) {
    m.ChangeFormat(c.form.meDenSyu);
    m.Form() = c.form;
    // The sentinels -2 and edfなし reveal whether the callback ran at all.
    int row = -2;
    EDenField field = edfなし;
    prompt_.clear();
    const RDenCommit r = m.Commit(false, false, [&](int pr, EDenField pf) {
      row = pr;
      field = pf;
    });
    const QString expected = QString::fromUtf16(c.message);
    EXPECT_FALSE(r.mbDone) << expected.toStdString();
    EXPECT_EQ(r.mrCheck.msMessage, expected);
    ASSERT_EQ(prompt_.texts(), QStringList{expected});
    EXPECT_EQ(row, c.row) << expected.toStdString();
    EXPECT_EQ(field, c.field) << expected.toStdString();
    // The reported field must be a grid column of the format. The date and the 収支対象 target are not
    // grid columns, so adding 1 for them lets a result of -1 pass.
    EXPECT_GE(DenGridColumnOf(c.form.meDenSyu, field) + (field == edf日付 || field == edf収支対象), 0);
  }
  // None of the failed commits added a voucher.
  EXPECT_EQ(Count(), 1);  // only the new-input row
}

TEST_F(EntryModelTest, CashSplitMakesTwoNumberedVouchers) {
  TDenEntryModel& m = Model();
  m.ChangeFormat(eds振替);
  m.NewInput(EncodeDate(2025, 3, 19), S(u"山田"));
  // This 振替 line has no 現金 on either side.
  m.Form().rows[0] = Row(S(u"相殺"), S(u"通信費"), "100", S(u"売上"), "100");
  // Answering Yes lets the commit split the voucher through 現金. The parts are numbered 1(1) and
  // 1(2) from the reserved 1, the first has a 現金 debit and the second a 現金 credit, and the balance
  // nets to 0.
  prompt_.Answer(idYes);
  const RDenCommit c = m.Commit();
  ASSERT_TRUE(c.mbDone);
  ASSERT_NE(c.mpSplit, nullptr);
  EXPECT_EQ(c.msStatus, S(u"伝票を現金科目で分割しました"));
  EXPECT_TRUE(c.mbStrong);
  EXPECT_EQ(c.mpEntry->mrDp.msDenNo, "1(1)");
  EXPECT_EQ(c.mpSplit->mrDp.msDenNo, "1(2)");
  EXPECT_EQ(c.mpEntry->mrDp.mrMsi[0].mrK.Debit().msSKamoku, S(u"現金"));
  EXPECT_EQ(c.mpSplit->mrDp.mrMsi[0].mrK.Credit().msSKamoku, S(u"現金"));
  EXPECT_EQ(Current(u"現金"), 0);
  ExpectInStep();
}

TEST_F(EntryModelTest, InvalidVoucherSkipsEveryCheck) {
  TDenEntryModel& m = Model();
  RDenpyo v = Voucher(eds振替, 3, "9", S(u"通信費"), S(u"現金"), 10);
  // Entered with eedInvFlg, the voucher is invalid. Blanking its date and unbalancing it below
  // would fail the checks, yet the commit succeeds without any prompt.
  PIDDenpyo e = Enter(v, SEntDenpyoOpt{eedInvFlg});
  ASSERT_NE(e, nullptr);
  m.ShowVoucher(e->miDenID, DenpyoToText(e->mrDp), S(u"山田"), true, true);
  m.Form().mtToriBi = 0;
  m.Form().rows[0].msKingaku.Debit() = "99";
  const RDenCommit c = m.Commit();
  EXPECT_TRUE(c.mbDone);
  EXPECT_TRUE(prompt_.messages().isEmpty());
  EXPECT_EQ(c.msStatus, S(u"1件を追加変更(追加変更した伝票は無効伝票です)"));
}

TEST_F(EntryModelTest, FormatSwitchCarriesTheRows) {
  TDenEntryModel& m = Model();
  m.ChangeFormat(eds入金);
  m.NewInput(EncodeDate(2025, 3, 19), S(u"山田"));
  m.Form().rows[0] = Row("a", "", "", S(u"売上"), "1000");
  // From 入金 to 振替 the row becomes a full journal line with the 現金 debit, and the reserved number
  // stays. Switching on to 出金 keeps 現金 in the debit, the only account column of 出金.
  m.ChangeFormat(eds振替);
  EXPECT_EQ(m.Form().rows[0].msKamoku, (TwoSides<QString>{S(u"現金"), S(u"売上")}));
  EXPECT_EQ(m.Form().msDenNo, "1");
  m.ChangeFormat(eds出金);
  EXPECT_EQ(m.Form().rows[0].msKamoku.Debit(), S(u"現金"));
  EXPECT_EQ(m.Format(), eds出金);
}

TEST_F(EntryModelTest, FirstSettingEntersOpeningVouchersAndTheCapitalAgrees) {
  Open();
  const QStringList lines = KisyuZanBalanceLines(*book_);
  RKisyuZanInput in;
  in.mtToriKaishiBi = EncodeDate(2025, 1, 1);
  in.msNyuuryokuSya = S(u"山田");
  for (const QString& line : lines) {
    RZandaka z;
    ASSERT_TRUE(ParseBalanceLine(line, z)) << line.toStdString();
    in.msAccounts << z.msSKamoku;
    // Each balance line gives one account. Only 現金 gets 100000, and every other account gets 0.
    in.myAmounts << (z.msSKamoku == S(u"現金") ? 100000 * Y : 0);
  }
  // One opening voucher, numbered "0", goes in ahead of the new-input row and carries the opening
  // flag. Afterwards the capital mismatch text is empty.
  EXPECT_EQ(KisyuZanSyoriEnter(*ops_, in, prompt_), 1);
  ASSERT_EQ(Count(), 2);
  const RDenpyo& v = At(0)->mrDp;
  EXPECT_EQ(v.msDenNo, "0");
  EXPECT_EQ(v.mrMsi[0].msTekiyo, S(u"[山田]期首の伝票作成"));
  EXPECT_TRUE(At(0)->mbLI_KisyuFlg);
  EXPECT_EQ(Current(u"現金"), 100000);
  EXPECT_EQ(KisyuZanMismatchText(book_->Balances(), book_->Accounts()), QString());
  ExpectInStep();
}

TEST(EntryChoices, DropDownsFollowFormatAndKind) {
  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  accounts.AddLstRcStr(S(u"家計現金\t\t事業主現金\t0\t1\t\t1"));
  accounts.AddLstRcStr(S(u"消耗品費\t51\t経費\t1\t0\t\t1"));
  accounts.SortKamokuLst(QString());
  struct Case {
    EDenSyu format;
    EDenField field;
    const char16_t* offered;
    const char16_t* refused;
  };
  // Each case names an account the field's drop-down must offer and one it must not, per format
  // and field.
  const Case cases[] = {
      {eds入金, edf貸方科目, u"売上", u"通信費"},     {eds出金, edf借方科目, u"通信費", u"売上"},
      {eds振替, edf借方科目, u"通信費", u"売上"},     {eds振替, edf貸方科目, u"売上", u"通信費"},
      {eds振期末, edf借方科目, u"棚卸資産", u"現金"}, {eds家計, edf収支対象, u"家計現金", u"食費"},
      {eds家計, edf貸方科目, u"食費", u"通信費"},
  };
  for (const Case& c : cases) {
    const QStringList choices = DenKamokuChoices(accounts, c.format, c.field);
    EXPECT_TRUE(choices.contains(S(c.offered))) << c.format << " " << c.field;
    EXPECT_FALSE(choices.contains(S(c.refused))) << c.format << " " << c.field;
  }
  const QStringList out = DenKamokuChoices(accounts, eds出金, edf借方科目);
  // "51" is the code given to 消耗品費 in the added record, so typing it resolves to that account. A
  // full name in the list resolves to itself, and "5" resolves to nothing.
  EXPECT_EQ(DenKamokuOfInput(accounts, out, "51"), S(u"消耗品費"));
  EXPECT_EQ(DenKamokuOfInput(accounts, out, S(u"通信費")), S(u"通信費"));
  EXPECT_EQ(DenKamokuOfInput(accounts, out, "5"), QString());
}

TEST_F(EntryModelTest, SaveAsksAboutACapitalMismatch) {
  Open();
  // The installed save check compares the opening capital. One opening voucher of 1000 against
  // 前期繰越 leaves a difference of 1,000.
  book_->SetOpeningBalanceCheck(KisyuZanSaveCheck(*book_));
  Enter(Voucher(eds振替, 1, "0", S(u"現金"), S(u"前期繰越"), 1000, S(u"[山田]期首の伝票作成")));
  // OK acknowledges the mismatch message. The No to the continue question is what CheckBeforeSave
  // returns.
  prompt_.Answer(idOK);
  prompt_.Answer(idNo);
  EXPECT_EQ(book_->CheckBeforeSave(0), idNo);
  EXPECT_EQ(prompt_.texts(),
            (QStringList{S(u"元入金の期首残高が一致していません。\r\n  (差額 1,000)"), S(u"保存処理を続行しますか")}));
}

TEST_F(EntryModelTest, MessageKindsOfTheChecks) {
  TDenEntryModel& m = Model();
  m.ChangeFormat(eds出金);
  m.NewInput(EncodeDate(2025, 3, 19), S(u"山田"));
  m.Form().rows[0] = Row("", S(u"謎の科目"), "5", "", "");
  // The No declines the question raised by the unknown account, so the first commit stops there
  // with a question. A missing account then gives a stop. 仕入 with a plain summary commits with a
  // tip as its status.
  prompt_.Answer(idNo);
  EXPECT_EQ(m.Commit().mrCheck.meKind, edmQuestion);
  m.Form().rows[0] = Row("", "", "5", "", "");
  EXPECT_EQ(m.Commit().mrCheck.meKind, edmStop);
  m.Form().rows[0] = Row(S(u"文具"), S(u"仕入"), "5", "", "");
  const RDenCommit c = m.Commit();
  EXPECT_TRUE(c.mbDone);
  EXPECT_EQ(c.mrCheck.meKind, edmTip);
  EXPECT_TRUE(c.msStatus.startsWith(S(u"…明細「摘要」に「{製品名}」")));
}

TEST_F(EntryModelTest, AOneRowInventoryVoucherWithoutABraceInItsSummaryGetsTheInventoryTip) {
  TDenEntryModel& m = Model();
  m.ChangeFormat(eds振期末);
  m.NewInput(EncodeDate(2025, 12, 31), S(u"山田"));
  // A single 振期末 row whose summary has no brace commits and gets the same tip as 仕入 does.
  m.Form().rows[0] = Row(S(u"期末棚卸"), S(u"棚卸資産"), "500", S(u"雑費"), "500");
  const RDenCommit c = m.Commit();
  EXPECT_TRUE(c.mbDone);
  EXPECT_EQ(c.mrCheck.meKind, edmTip);
  EXPECT_TRUE(c.msStatus.startsWith(S(u"…明細「摘要」に「{製品名}」"))) << c.msStatus.toStdString();
}

TEST(EntryChoices, PayerNameOfTheRows) {
  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  // Payer names are keyed by format and account. One mapped row plus an unmapped 普通預金 row gives
  // the mapped name. Two different mapped names give "(諸 口)", and no rows give an empty name.
  QHash<QString, QString> aite{{KamokuAiteKey(eds入金, S(u"売上")), S(u"得意先")},
                               {KamokuAiteKey(eds入金, S(u"雑収入")), S(u"市役所")}};
  RDenForm f = Form(eds入金, {Row("", "", "", S(u"売上"), "1"), Row("", "", "", S(u"普通預金"), "1")});
  EXPECT_EQ(DenAiteName(f, accounts, aite), S(u"得意先"));
  f.rows[1].msKamoku.Credit() = S(u"雑収入");
  EXPECT_EQ(DenAiteName(f, accounts, aite), S(u"(諸 口)"));
  f.rows.clear();
  EXPECT_EQ(DenAiteName(f, accounts, aite), QString());
}

TEST_F(EntryModelTest, CorrectingAStoredVoucherReplacesIt) {
  TDenEntryModel& m = Model();
  PIDDenpyo e = Enter(Voucher(eds出金, 3, "4", S(u"通信費"), S(u"現金"), 100));
  // The stored voucher opens for correction in its own format, not as new input.
  m.ShowVoucher(e->miDenID, DenpyoToText(e->mrDp), S(u"山田"), true, false);
  EXPECT_EQ(m.Format(), eds出金);
  EXPECT_FALSE(m.NewInpStat());
  EXPECT_EQ(m.Form().rows[0].msKingaku.Debit(), "100");
  m.Form().rows[0].msKingaku.Debit() = "250";
  const RDenCommit c = m.Commit();
  ASSERT_TRUE(c.mbDone);
  // The commit returns the same entry with its number 4, and the balance shows 250 replacing 100.
  EXPECT_EQ(c.mpEntry, e);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(e->mrDp.msDenNo, "4");
  EXPECT_EQ(Current(u"現金"), -250);
  ExpectInStep();
}

TEST_F(EntryModelTest, UncheckedCommitKeepsUnfinishedRows) {
  TDenEntryModel& m = Model();
  m.ChangeFormat(eds振替);
  // The date is 0 and the row has a debit account but no amount. Commit(true) makes an unchecked
  // voucher that keeps the row anyway.
  m.NewInput(0, S(u"山田"));
  m.Form().rows[0] = Row(S(u"あとで"), S(u"通信費"), "", "", "");
  const RDenCommit c = m.Commit(true);
  ASSERT_TRUE(c.mbDone);
  EXPECT_EQ(c.msStatus, S(u"1件(未チェック)を追加変更"));
  EXPECT_TRUE(c.mpEntry->msDLStat.has(sds未チェック));
  ASSERT_EQ(c.mpEntry->mrDp.mrMsi.size(), 1);
  EXPECT_EQ(c.mpEntry->mrDp.mrMsi[0].mrK.Debit().msSKamoku, S(u"通信費"));
}

TEST_F(EntryModelTest, HouseholdZeroExpenditureMovesToIncomeAndStops) {
  TDenEntryModel& m = Model();
  m.ChangeFormat(eds家計);
  m.NewInput(EncodeDate(2025, 3, 19), S(u"山田"));
  m.Form().msKakeiSsiKam = S(u"家計現金");
  // An expenditure of "0" is refused. The value moves to the income cell, the message asks for
  // another commit, and no voucher is added.
  m.Form().rows[0] = Row("", "", "", S(u"食費"), "0");
  const RDenCommit c = m.Commit();
  EXPECT_FALSE(c.mbDone);
  EXPECT_EQ(c.mrCheck.msMessage,
            S(u"支出に入力されているゼロ、マイナス値を、収入へ値を転記しま。\r\n再度、追加変更して下さい。"));
  EXPECT_EQ(m.Form().rows[0].msKingaku, (TwoSides<QString>{"0", ""}));
  EXPECT_EQ(Count(), 1);
}
