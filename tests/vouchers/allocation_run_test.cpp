/*
 * Tests the year-end household allocation. PlanAllocation takes the book and a share table and
 * works out, for each account with a share, the year's total, its private part (rounded down to
 * the yen), its business part, what is already booked and whether the two agree. ApplyAllocation
 * books the differences as closing-day vouchers. Before a save it changes the run's own voucher in
 * place; after a save it reverses the old voucher with a red voucher and makes a new one.
 * RunAllocation reads the share table from the book, calls the save callback only when something
 * was booked, and refuses a book whose voucher files changed on disk.
 */
#include <gtest/gtest.h>

#include "core/numbers.h"
#include "core/sides.h"
#include "ops_fixture.h"
#include "storage/allocation_file.h"
#include "vouchers/allocation_run.h"

namespace {

// Money is fixed point with kMoneyScale units per yen. Percent uses the same scale, so 60 % is
// stored as 60 * kMoneyScale.
constexpr Money Yen(std::int64_t yen) { return yen * kMoneyScale; }
constexpr Money Percent(int p) { return p * kMoneyScale; }

RDenpyo Payment(int month, const QString& account, std::int64_t yen, const QString& summary = S(u"支払")) {
  RDenpyo v;
  v.meDenSyu = eds出金;
  // Every payment falls on the 25th of a 2025 month, so all of them lie inside the year and before
  // the 12/31 closing day.
  v.mtToriBi = EncodeDate(2025, month, 25);
  RDMeisai m;
  m.msTekiyo = summary;
  m.mrK.Debit() = {account, Yen(yen)};
  m.mrK.Credit() = {S(u"現金"), Yen(yen)};
  v.mrMsi = {m};
  return v;
}

// Debit account, debit amount, credit account and credit amount of the first line, joined by
// commas, so whole vouchers can be compared as one string.
QString LineText(const RDenpyo& v) {
  const RDMeisai& m = v.mrMsi.value(0);
  return QStringList{m.mrK.Debit().msSKamoku, CurrToStr(m.mrK.Debit().myKingaku), m.mrK.Credit().msSKamoku,
                     CurrToStr(m.mrK.Credit().myKingaku)}
      .join(',');
}

// A year of rent, electricity and phone, paid in cash each month, with the
// business shares 60 %, 40 % and 70 %.
class AllocationRun : public OpsFixture {
 protected:
  void SetUp() override {
    OpsFixture::SetUp();
    Open();
    EnterYear();
    // A start of 0 lets each share cover every posting of the year, which the totals below assume.
    SetBusinessShare(table_, S(u"地代家賃"), Percent(60), 0);
    SetBusinessShare(table_, S(u"水道光熱費"), Percent(40), 0);
    SetBusinessShare(table_, S(u"通信費"), Percent(70), 0);
  }

  void EnterYear() {
    for (int month = 1; month <= 12; ++month) {
      Enter(Payment(month, S(u"地代家賃"), 100000));
      Enter(Payment(month, S(u"水道光熱費"), 8333));
      Enter(Payment(month, S(u"通信費"), 7777));
    }
  }
  // The year's vouchers in a book of their own, with book settings lines.
  void FreshBook(const QString& name, const QByteArray& settings) {
    // A separate book and work folder under tmp_. The settings are written before Open so that the
    // book reads them.
    den_ = tmp_.filePath(name);
    work_ = tmp_.filePath(name + "-work");
    QDir().mkpath(den_);
    WriteDefaultKamokuFile(den_, ekk一般用);
    WriteBookSettings(settings);
    Open();
    EnterYear();
  }
  RAllocationPlan Plan() { return PlanAllocation(*book_, table_, 2025); }
  RAllocationResult Apply() { return ApplyAllocation(*ops_, Plan()); }
  // Records a failure and returns nullptr when the account has no row, so callers check the
  // pointer before using it.
  const RAllocationRow* Row(const RAllocationPlan& plan, const char16_t* account) {
    for (const RAllocationRow& r : plan.rows) {
      if (r.msAccount == S(account)) return &r;
    }
    ADD_FAILURE() << "no row " << S(account).toStdString();
    return nullptr;
  }
  // The counting vouchers the run made (its mark in the summary).
  QStringList RunVouchers() {
    QStringList out;
    for (const auto& e : book_->Vouchers()) {
      // Skips the new-input row, deleted vouchers, and any voucher whose first line lacks the
      // run's summary mark.
      if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || !e->mrDp.mrMsi.value(0).msTekiyo.contains(S(u"《家事按分::")))
        continue;
      out << DateToStrYMD(e->mrDp.mtToriBi) + " " + DenSyuToStr(e->mrDp.meDenSyu) + " " + LineText(e->mrDp);
    }
    return out;
  }
  void SaveAndReopen() {
    // After a save the run's vouchers count as saved, so later changes are booked with red
    // vouchers instead of being edited in place.
    ASSERT_TRUE(book_->SaveVoucherFiles());
    Open();
  }

  RAllocations table_;
};

}  // namespace

TEST_F(AllocationRun, TheRunBooksEachAccountsPrivateShareOnTheClosingDayRoundedDownToTheYen) {
  const RAllocationPlan plan = Plan();
  ASSERT_EQ(plan.rows.size(), 3);
  const struct {
    const char16_t* account;
    std::int64_t total, priv;
  } expected[] = {
      {u"地代家賃", 1200000, 480000},
      {u"水道光熱費", 99996, 59997},  // 59,997.6
      {u"通信費", 93324, 27997},      // 27,997.2
  };
  for (const auto& x : expected) {
    const RAllocationRow* r = Row(plan, x.account);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->myTotal, Yen(x.total));
    EXPECT_EQ(r->myPrivate, Yen(x.priv));
    EXPECT_EQ(r->myBusiness, Yen(x.total - x.priv));
    EXPECT_EQ(r->myBooked, 0);
    EXPECT_FALSE(r->mbInStep);
  }
  const RAllocationResult r = ApplyAllocation(*ops_, plan);
  EXPECT_EQ(r.miMade, 3);
  // Each voucher credits the expense account with its private part and debits the account shown
  // first, all dated 2025/12/31.
  EXPECT_EQ(RunVouchers(), (QStringList{S(u"2025/12/31 末 住居･光熱,59997,水道光熱費,59997"),
                                        S(u"2025/12/31 末 交通･通信,27997,通信費,27997"),
                                        S(u"2025/12/31 末 住居･光熱,480000,地代家賃,480000")}));
  ExpectInStep();
  EXPECT_TRUE(Plan().InStep());
  EXPECT_EQ(Row(Plan(), u"地代家賃")->myTotal, Yen(1200000));
  // With the plan in step, a second run books nothing.
  EXPECT_EQ(Apply().Count(), 0);
}

TEST_F(AllocationRun, ATotalChangedBeforeTheSaveChangesTheRunsVoucherInPlace) {
  Apply();
  // 10,000 more rent makes the year 1,210,000, and 40 % of it is 484,000. The unsaved voucher is
  // changed to that amount, and no new voucher is made.
  Enter(Payment(12, S(u"地代家賃"), 10000));
  EXPECT_FALSE(Plan().InStep());
  const RAllocationResult r = Apply();
  EXPECT_EQ(r.miChanged, 1);
  EXPECT_EQ(r.miMade + r.miReversed, 0);
  EXPECT_TRUE(RunVouchers().contains(S(u"2025/12/31 末 住居･光熱,484000,地代家賃,484000")));
  EXPECT_EQ(RunVouchers().size(), 3);
  EXPECT_TRUE(Plan().InStep());
  ExpectInStep();
}

TEST_F(AllocationRun, AfterTheSaveAChangeIsBookedWithARedVoucherAndANewOneInEitherRedStyle) {
  for (const char* style : {"0", "1"}) {
    SCOPED_TRACE(style);
    FreshBook(QStringLiteral("den-red") + style, QByteArray("AKADEN_GENTYPE=") + style + "\r\n");
    Apply();
    SaveAndReopen();
    EXPECT_TRUE(Plan().InStep());
    Enter(Payment(12, S(u"通信費"), 1000));
    // One red voucher reverses the booked 27,997 and one new voucher books 28,297.
    const RAllocationResult r = Apply();
    EXPECT_EQ(r.miReversed, 1);
    EXPECT_EQ(r.miMade, 1);
    const RAllocationPlan after = Plan();
    const RAllocationRow* phone = Row(after, u"通信費");
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->myPrivate, Yen(28297));  // 94,324 × 30 %, 28,297.2
    EXPECT_EQ(phone->myBooked, Yen(28297));
    EXPECT_TRUE(phone->mbInStep);
    ExpectInStep();
    SaveAndReopen();
    EXPECT_EQ(Apply().Count(), 0);
  }
}

TEST_F(AllocationRun, AShareChangingInTheYearAppliesToThePostingsFromItsDayOn) {
  SetBusinessShare(table_, S(u"地代家賃"), Percent(50), EncodeDate(2025, 7, 1));
  const RAllocationPlan plan = Plan();
  const RAllocationRow* rent = Row(plan, u"地代家賃");
  ASSERT_TRUE(rent);
  // Six months at 40 % private, six at 50 %.
  EXPECT_EQ(rent->myPrivate, Yen(240000 + 300000));
  EXPECT_EQ(rent->msShares, S(u"60% 7/1から50%"));
  // A share from a day after the year's postings leaves them wholly business.
  RAllocations later;
  // A share starting in 2026 still gives the account a row, but its private part is 0. With
  // nothing booked, that row is already in step.
  SetBusinessShare(later, S(u"通信費"), Percent(70), EncodeDate(2026, 1, 1));
  const RAllocationPlan laterPlan = PlanAllocation(*book_, later, 2025);
  ASSERT_EQ(laterPlan.rows.size(), 1);
  EXPECT_EQ(laterPlan.rows[0].myPrivate, 0);
  EXPECT_TRUE(laterPlan.rows[0].mbInStep);
}

TEST_F(AllocationRun, ARemovedShareOrANewHouseholdAccountBringsTheBookedVouchersInStep) {
  Apply();
  SaveAndReopen();
  SetAllocationCategory(table_, S(u"通信費"), S(u"家計その他"));
  RemoveBusinessShare(table_, S(u"地代家賃"), -1);
  const RAllocationPlan plan = Plan();
  EXPECT_FALSE(Row(plan, u"通信費")->mbInStep);
  const RAllocationRow* rent = Row(plan, u"地代家賃");
  ASSERT_TRUE(rent);
  EXPECT_EQ(rent->myPrivate, 0);
  EXPECT_EQ(rent->myBooked, Yen(480000));
  // Both saved vouchers, rent and phone, are reversed. Phone is booked again under its new
  // category; rent's private part is now 0, so it gets no new voucher.
  const RAllocationResult r = ApplyAllocation(*ops_, plan);
  EXPECT_EQ(r.miReversed, 2);
  EXPECT_EQ(r.miMade, 1);
  EXPECT_TRUE(Plan().InStep());
  EXPECT_EQ(Row(Plan(), u"地代家賃")->myBooked, 0);
  EXPECT_TRUE(RunVouchers().contains(S(u"2025/12/31 末 家計その他,27997,通信費,27997")));
  ExpectInStep();
}

TEST_F(AllocationRun, AccountsThatCannotHaveAShareAreLeftAloneAndNamed) {
  RAllocations table;
  SetBusinessShare(table, S(u"減価償却費"), Percent(80), 0);
  SetBusinessShare(table, S(u"現金"), Percent(50), 0);
  SetBusinessShare(table, S(u"ない科目"), Percent(50), 0);
  const RAllocationPlan plan = PlanAllocation(*book_, table, 2025);
  EXPECT_TRUE(plan.rows.isEmpty());
  // The problems come in table order: the depreciation account is sent to the fixed-asset
  // register, cash is not an expense, and the unknown account is named.
  ASSERT_EQ(plan.problems.size(), 3);
  EXPECT_TRUE(plan.problems[0].contains(S(u"固定資産台帳")));
  EXPECT_TRUE(plan.problems[1].startsWith(S(u"経費の科目ではありません")));
  EXPECT_TRUE(plan.problems[2].startsWith(S(u"科目がありません")));
}

// The whole run: under the book's lock, it reads the book's share table,
// saves once when it booked something, and refuses a book another user has
// saved vouchers to since it was read.
TEST_F(AllocationRun, TheRunSavesOnlyWhenItBookedAndRefusesABookOthersSavedTo) {
  // The run reads its table from the book's file, not from table_.
  ASSERT_TRUE(WriteAllocationFile(den_, table_, false));
  int saves = 0;
  // Counts the calls so each run can prove whether it saved.
  const auto save = [&] {
    ++saves;
    return book_->SaveVoucherFiles();
  };
  const RAllocationResult first = RunAllocation(*ops_, 2025, std::chrono::milliseconds(0), save);
  ASSERT_TRUE(first.mbOk) << first.msMessage.toStdString();
  EXPECT_EQ(first.miMade, 3);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(AllocationRunStatus(first), S(u"家事按分: 3件の伝票を追加"));
  const RAllocationResult again = RunAllocation(*ops_, 2025, std::chrono::milliseconds(0), save);
  EXPECT_TRUE(again.mbOk);
  EXPECT_EQ(again.Count(), 0);
  EXPECT_EQ(saves, 1);

  // Writing a voucher file straight into the book stands for another user's save. The run must
  // refuse, name that file, and not save.
  WriteVoucherFile(Payment(12, S(u"通信費"), 1000), S(u"$900,OTHER.DEN"));
  const RAllocationResult refused = RunAllocation(*ops_, 2025, std::chrono::milliseconds(0), save);
  EXPECT_FALSE(refused.mbOk);
  EXPECT_TRUE(refused.msMessage.contains(S(u"$900,OTHER.DEN"))) << refused.msMessage.toStdString();
  EXPECT_EQ(saves, 1);
}
