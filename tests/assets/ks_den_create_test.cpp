/*
 * Tests making vouchers from a year's fixed-asset ledger lines through the fixture's run. Each new
 * item gets a purchase voucher and then one voucher for its extra line, and a second run creates
 * nothing. CheckOnly is false while a line lacks its voucher and true once every line has one.
 * Other tests cover the split of depreciation by business share and the household account used for
 * the private share. They also cover ledger amounts that no longer match their voucher, red
 * vouchers, errors that leave the book unchanged, an opening balance that does not match the
 * items, and the check that runs before output.
 */
#include <gtest/gtest.h>

#include "assets/ks_den_fixture.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "storage/allocation_file.h"
#include "storage/book_settings.h"
#include "support/text_literal.h"

namespace {

// The line's kind is stored as its text in the summary field.
RKMeisai LedgerLine(TDateTime date, EKTKnd kind) {
  RKMeisai m;
  m.mtTsukiHi = date;
  m.msTekiyo = KTKndToStr(kind);
  return m;
}

// A purchase of 500,000 yen on 2025/01/10 and one more line of the year.
RKoteiShisan ItemWith(const RKMeisai& extra, const QString& name = QStringLiteral("机")) {
  RKoteiShisan k = MakeKsItem(ESHTeigaku, 5, EncodeDate(2025, 1, 10), Yen(500000), name);
  if (!extra.msTekiyo.isEmpty()) k.mrKMsi << extra;
  TKSMeisaiGrid(k, edfRoundDown).RecalcGenKingaku(0, false);
  return k;
}

// This is a year-end line. In the 80,000-of-100,000 case, 80,000 goes to 減価償却費 and the other
// 20,000 goes to the private line.
RKMeisai Depreciation(Money amount, Money expense) {
  RKMeisai m = LedgerLine(EncodeDate(2025, 12, 31), EKTSyokyaku);
  m.msySyokyakuGaku = CurrToStr(amount);
  m.msyBkoHitsuyoGaku = CurrToStr(expense);
  return m;
}

// The sign picks the side: a positive amount debits the asset and a negative one credits it, with
// the other side left blank.
RKMeisai Transfer(EKTKnd kind, Money amount) {
  RKMeisai m = LedgerLine(EncodeDate(2025, 6, 30), kind);
  m.msyIdoKingaku = CurrToStr(amount);
  return m;
}

// One comma-joined text per voucher line: summary, debit account, debit amount, credit account,
// credit amount. A blank account stays an empty field.
QStringList LinesOf(const RDenpyo& v) {
  QStringList out;
  for (const RDMeisai& m : v.mrMsi) {
    out << QStringList{m.msTekiyo, m.mrK.Debit().msSKamoku, CurrToStr(m.mrK.Debit().myKingaku),
                       m.mrK.Credit().msSKamoku, CurrToStr(m.mrK.Credit().myKingaku)}
               .join(',');
  }
  return out;
}

}  // namespace

using KsDenCreate = KsDenFixture;

struct LineCase {
  const char* what;
  RKMeisai line;
  QStringList expected;  // the lines of the voucher made for it
};

TEST_F(KsDenCreate, EveryLineKindAndSignGetsItsVoucherOnceAndTheSecondRunCreatesNothing) {
  // Each case is one more item of the same book: the earlier items keep
  // their vouchers.
  const std::vector<LineCase> cases = {
      {"depreciation",
       Depreciation(Yen(100000), Yen(100000)),
       {KSDenTag(EKTSyokyaku, "depreciation") + ",減価償却費,100000,工具器具備品,100000"}},
      {"sale", Transfer(EKTBaikyaku, -Yen(500000)), {KSDenTag(EKTBaikyaku, "sale") + ",,500000,工具器具備品,500000"}},
      {"transfer in", Transfer(EKTIdo, Yen(20000)), {KSDenTag(EKTIdo, "transfer in") + ",工具器具備品,20000,,20000"}},
      {"transfer out",
       Transfer(EKTIdo, -Yen(30000)),
       {KSDenTag(EKTIdo, "transfer out") + ",,30000,工具器具備品,30000"}},
  };
  OpenWithVouchers();
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QString::fromUtf8(c.what);
    Enter(ItemWith(c.line, name));
    ASSERT_FALSE(CheckOnly());
    const RKSDenRunResult first = Run();
    ASSERT_TRUE(first.mbOk);
    // Vouchers made for the extra line are marked unchecked, as the status check below shows.
    ASSERT_EQ(first.created.size(), 2);  // the purchase, then the line
    EXPECT_EQ(LinesOf(first.created[0]->mrDp),
              QStringList{KSDenTag(EKTKounyuu, name) + ",工具器具備品,500000,,500000"});
    EXPECT_EQ(LinesOf(first.created[1]->mrDp), c.expected);
    EXPECT_TRUE(first.created[1]->msDLStat.has(sds未チェック));
    EXPECT_TRUE(CheckOnly());
    const RKSDenRunResult second = Run();
    EXPECT_TRUE(second.created.isEmpty());
    EXPECT_TRUE(second.plan.disagreeing.isEmpty());
  }
}

TEST_F(KsDenCreate, ADepreciationLineOfEightyPercentBusinessUseGivesTwoVoucherLinesOnAPeriodEndVoucher) {
  OpenWithVouchers();
  Enter(ItemWith(Depreciation(Yen(100000), Yen(80000))));
  const RKSDenRunResult r = Run();
  ASSERT_EQ(r.created.size(), 2);
  const RDenpyo& v = r.created[1]->mrDp;
  // The depreciation goes on a period-end voucher dated 12/31, while the purchase voucher is an
  // ordinary transfer.
  EXPECT_EQ(v.meDenSyu, eds振期末);
  EXPECT_EQ(v.mtToriBi, EncodeDate(2025, 12, 31));
  const QString tag = KSDenTag(EKTSyokyaku, "机");
  EXPECT_EQ(LinesOf(v),
            (QStringList{tag + ",減価償却費,80000,工具器具備品,80000", tag + ",,20000,工具器具備品,20000"}));
  EXPECT_EQ(r.created[0]->mrDp.meDenSyu, eds振替);
  EXPECT_TRUE(Run().created.isEmpty());
  // The third run reports that it added zero vouchers.
  EXPECT_EQ(rstatus_.texts.back(), "0件の伝票を追加");
}

// The private share's line: blank for the user in a book without the
// setting; with it, the household account the share table names for
// 減価償却費, by default 家計その他.
TEST_F(KsDenCreate, ThePrivateShareOfDepreciationGoesToTheHouseholdAccountTheBookSettingAsksFor) {
  const struct {
    const char* what;
    bool setting;
    const char16_t* chosen;   // the table's household account for 減価償却費
    const char16_t* debited;  // the private line's debit account
  } cases[] = {
      {"setting off", false, u"交通･通信", u""},
      {"setting on, nothing chosen", true, u"", u"家計その他"},
      {"setting on, chosen", true, u"交通･通信", u"交通･通信"},
      {"setting on, not a household account", true, u"現金", u"家計その他"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A book of its own for each case.
    den_ = tmp_.filePath(QStringLiteral("den%1").arg(++n));
    work_ = tmp_.filePath(QStringLiteral("work%1").arg(n));
    ASSERT_TRUE(QDir().mkpath(den_));
    WriteDefaultKamokuFile(den_, ekk一般用);
    ASSERT_TRUE(WriteBookKsKajiKashi(den_, c.setting, false));
    RAllocations table;
    // With nothing chosen, the allocation table is written empty.
    if (!QString::fromUtf16(c.chosen).isEmpty()) SetAllocationCategory(table, "減価償却費", S(c.chosen));
    ASSERT_TRUE(WriteAllocationFile(den_, table, false));
    OpenWithVouchers();
    Enter(ItemWith(Depreciation(Yen(100000), Yen(80000))));
    const RKSDenRunResult r = Run();
    ASSERT_EQ(r.created.size(), 2);
    const QString tag = KSDenTag(EKTSyokyaku, "机");
    // value(1) is the private line. If that line is missing, value gives an empty text and the
    // comparison fails instead of crashing.
    EXPECT_EQ(LinesOf(r.created[1]->mrDp).value(1), tag + "," + S(c.debited) + ",20000,工具器具備品,20000");
  }
}

TEST_F(KsDenCreate, AChangedLedgerAmountIsReportedAsDisagreeingAndNothingIsCreatedForIt) {
  OpenWithVouchers();
  const PKsis item = Enter(ItemWith(Depreciation(Yen(100000), Yen(100000))));
  const RKSDenRunResult first = Run();
  ASSERT_EQ(first.created.size(), 2);
  const QString number = first.created[1]->mrDp.msDenNo;

  RKoteiShisan changed = item->mrKs;
  changed.mrKMsi.last().msySyokyakuGaku = CurrToStr(Yen(90000));
  changed.mrKMsi.last().msyBkoHitsuyoGaku = CurrToStr(Yen(90000));
  // Writing with false updates the entry that already exists, under the item's id.
  ops_->EntDaicho(item->miDenID, false, KoteiShisanToText(changed), {}, 2025);
  // Earlier prompts are cleared, so the last text is the one from this run.
  prompt_.clear();
  const int before = CountingVouchers();
  const RKSDenRunResult second = Run();
  EXPECT_TRUE(second.created.isEmpty());
  EXPECT_EQ(CountingVouchers(), before);
  ASSERT_EQ(second.plan.disagreeing.size(), 1);
  // The disagreement reports the voucher's amount of 100,000, not the ledger's 90,000. Only the
  // disagreeing voucher is selected, not the purchase.
  EXPECT_EQ(second.plan.disagreeing[0].myWarnKin, Yen(100000));
  EXPECT_TRUE(first.created[1]->mbSelItem);
  EXPECT_FALSE(first.created[0]->mbSelItem);
  EXPECT_EQ(prompt_.texts().last(), "台帳と金額の一致しない伝票が存在します。\r\n\r\n｢伝票No." + number +
                                        ", 12/31, 工具器具備品, 机, 本年分減価償却費｣");
}

// For a depreciation line and a transfer out (each one more item of the
// book): a red voucher of the line's voucher makes the run create a new
// one, once.
class KsDenRedVoucher : public KsDenFixture {
 protected:
  void ExpectRedVoucherMakesANewOneOnce();
};

// After a red voucher of the line's voucher, CheckOnly is false again. One run then makes a single
// voucher with the original's lines, and a further run makes nothing.
void KsDenRedVoucher::ExpectRedVoucherMakesANewOneOnce() {
  const std::vector<std::pair<QString, RKMeisai>> lines = {
      {"depreciation", Depreciation(Yen(100000), Yen(100000))},
      {"transfer out", Transfer(EKTIdo, -Yen(30000))},
  };
  for (const auto& [name, line] : lines) {
    SCOPED_TRACE(name.toStdString());
    Enter(ItemWith(line, name));
    const RKSDenRunResult first = Run();
    ASSERT_EQ(first.created.size(), 2);
    ASSERT_NE(vops_->MakeAkaDenpyo(first.created[1]), nullptr);
    EXPECT_FALSE(CheckOnly());
    const RKSDenRunResult second = Run();
    ASSERT_EQ(second.created.size(), 1);
    EXPECT_EQ(second.created[0]->mrDp.mrMsi, first.created[1]->mrDp.mrMsi);
    EXPECT_TRUE(second.plan.disagreeing.isEmpty());
    // The original, its red voucher and the new one: the line has its voucher.
    EXPECT_TRUE(CheckOnly());
    EXPECT_TRUE(Run().created.isEmpty());
  }
}

TEST_F(KsDenRedVoucher, ARedVoucherWithSwappedSidesMakesTheRunCreateANewVoucherOnce) {
  OpenWithVouchers();
  // Without a setting, red vouchers swap the sides.
  ASSERT_EQ(book_->Settings().meAkaDenGenType, adgt逆仕訳);
  ExpectRedVoucherMakesANewOneOnce();
}

TEST_F(KsDenRedVoucher, ARedVoucherWithNegatedAmountsMakesTheRunCreateANewVoucherOnce) {
  // Settings written to DEN.INI before opening switch the red voucher style, as the assertion
  // checks.
  WriteAll(den_ + "/DEN.INI", "[GENERAL]\r\nAKADEN_GENTYPE=1\r\n");
  OpenWithVouchers();
  ASSERT_EQ(book_->Settings().meAkaDenGenType, adgtマイナス値);
  ExpectRedVoucherMakesANewOneOnce();
}

TEST_F(KsDenCreate, AListWithoutItsNewInputRowRaisesTheProgramsErrorAndChangesNothing) {
  OpenWithVouchers();
  Enter(ItemWith(Depreciation(Yen(100000), Yen(100000))));
  auto& list = book_->Vouchers();
  // The last voucher row is taken out and put back after the throw, so the book's list ends as it
  // began.
  std::unique_ptr<RIDDenpyo> newRow = std::move(list.back());
  list.pop_back();
  const size_t before = list.size();
  try {
    Run();
    FAIL() << "no error";
  } catch (const ETallyoError& e) {
    EXPECT_EQ(e.message(), "[frmMain]なんかすっげーえらー#043");
  }
  EXPECT_EQ(list.size(), before);
  list.push_back(std::move(newRow));
}

TEST_F(KsDenCreate, AVoucherThatCannotBeMadeRaisesTheProgramsErrorAndLeavesNoHalfMadeSet) {
  OpenWithVouchers();
  Enter(ItemWith(Depreciation(Yen(100000), Yen(100000))));
  int calls = 0;
  // The maker fails only on its second call, which comes after the purchase voucher has been made.
  const KSDenMaker failSecond = [&](const RDenpyo& v) -> PIDDenpyo { return ++calls == 2 ? nullptr : Maker()(v); };
  EXPECT_THROW(CreateKSDenExecute(*book_, 2025, false, prompt_, rstatus_, failSecond, Undo()), ETallyoError);
  // Counting zero vouchers shows that the voucher made before the failure is not left in the book.
  EXPECT_EQ(CountingVouchers(), 0);
}

TEST_F(KsDenCreate, AnOpeningBalanceThatDisagreesWithTheItemsIsAskedAboutAndNoEndsTheRun) {
  OpenWithVouchers();
  Enter(ItemWith(Depreciation(Yen(100000), Yen(100000))));
  ASSERT_EQ(Run(2025).created.size(), 2);
  // The item's book value at the end of 2025 is the opening of 2026, but
  // the book's opening vouchers give the account only 100,000 yen.
  RDenpyo opening;
  opening.meDenSyu = eds振替;
  opening.mtToriBi = EncodeDate(2025, 1, 1);
  opening.mrMsi = {
      RDMeisai{"[山田]期首", {RKariKashi{"工具器具備品", Yen(100000)}, RKariKashi{"元入金", Yen(100000)}}}};
  TDenID id = -1;
  const PIDDenpyo openingDen = vops_->EntDenpyo(id, DenpyoToText(opening), {});
  ASSERT_NE(openingDen, nullptr);
  const int before = CountingVouchers();
  RKSDenPlan plan = PlanKSDen(*book_, 2026);
  ASSERT_EQ(plan.opening.size(), 1);
  // The item's value after 2025 is 500,000 less 100,000 of depreciation, which is 400,000, against
  // the 100,000 the opening vouchers give.
  EXPECT_EQ(plan.opening[0].myItemSum, Yen(400000));
  prompt_.clear();
  // The first question is answered Yes. The No goes to the opening-balance question, which is the
  // last text shown, and ends the run.
  prompt_.Answer(idYes);
  prompt_.Answer(idNo);
  const RKSDenRunResult r = Run(2026);
  EXPECT_FALSE(r.mbOk);
  EXPECT_EQ(
      prompt_.texts().last(),
      "科目「工具器具備品」の期首残高が台帳項目の合計と一致しません。\r\n(期首残高: 100,000) 処理を継続しますか?");
  EXPECT_EQ(rstatus_.texts.back(), "処理中断!");
  EXPECT_EQ(CountingVouchers(), before);
  // The opening voucher that disagrees is selected, and no voucher is added.
  EXPECT_TRUE(openingDen->mbSelItem);
}

struct PreCheckCase {
  const char* what;
  bool depreciated;
  bool vouchersMade;
  QString question;  // empty: none asked
};

TEST_F(KsDenCreate, ThePreCheckBeforeAnOutputAsksAboutMissingDepreciationThenMissingVouchers) {
  const std::vector<PreCheckCase> cases = {
      {"no depreciation", false, false, KSMissingDepreciationQuestion(2025)},
      {"no vouchers", true, false, KSMissingVoucherQuestion(2025)},
      {"all done", true, true, QString()},
  };
  EXPECT_EQ(KSMissingVoucherQuestion(2025),
            "固定資産台帳 2025年度分内容が伝票に反映されていません。\r\n処理を続行しますか?");
  OpenWithVouchers();
  for (const PreCheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every live item is deleted first, so each case sees only its own item.
    for (auto& k : book_->LedgerItems()) {
      if (IsLiveDaicho(*k)) ops_->SetDelDaicho(*k);
    }
    // Without depreciation, the item is only the purchase, because a default line is not appended.
    Enter(ItemWith(c.depreciated ? Depreciation(Yen(100000), Yen(100000)) : RKMeisai{}, QString::fromUtf8(c.what)));
    if (c.vouchersMade) Run();
    prompt_.clear();
    prompt_.Answer(idNo);
    // The answer No makes the check return false whenever a question is asked. When nothing is
    // asked it returns true.
    EXPECT_EQ(KSDenPreCheck(*book_, 2025, edfRoundDown, prompt_, rstatus_), c.question.isEmpty());
    // value(0) is empty when nothing was asked, which matches the empty question of the last case.
    EXPECT_EQ(prompt_.texts().value(0), c.question);
    if (!c.question.isEmpty()) {
      EXPECT_EQ(rstatus_.texts.back(), "処理中断");
    }
  }
}
