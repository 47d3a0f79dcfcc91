/*
 * Tests posting the bad-debt allowance for the 2025 book: the amount is the total times a
 * percentage rounded half to even, the posting makes year-end transfer vouchers, and a check-only
 * call reports whether the year's posting is already done. A run first reverses an allowance
 * carried in from the previous year and then posts the new one; a red voucher that cancels the
 * posting makes it due again. The fixture fixes the application clock in March 2026 and restores
 * it in teardown.
 */
#include <gtest/gtest.h>

#include "core/numbers.h"
#include "core/sides.h"
#include "ops_fixture.h"
#include "vouchers/kashi_hikate.h"

namespace {

// Whole yen to Money, for example Yen(55000) is 55000 * kMoneyScale.
constexpr Money Yen(std::int64_t yen) { return yen * kMoneyScale; }

// One-detail voucher with equal debit and credit amounts; the kind defaults to eds振替.
RDenpyo Transfer(TDateTime date, const QString& debit, const QString& credit, Money amount, EDenSyu kind = eds振替) {
  RDenpyo v;
  v.meDenSyu = kind;
  v.mtToriBi = date;
  RDMeisai m;
  m.msTekiyo = QStringLiteral("取引");
  m.mrK.Debit() = {debit, amount};
  m.mrK.Credit() = {credit, amount};
  v.mrMsi = {m};
  return v;
}

class KasHikate : public OpsFixture {
 protected:
  void SetUp() override {
    OpsFixture::SetUp();
    // The book of 2025 is closed in March 2026.
    SetAppNowForTest(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  }
  void TearDown() override {
    ResetAppNow();
    OpsFixture::TearDown();
  }
  // The Yes answer is queued before the call so the posting is confirmed, and &made collects the
  // vouchers created; the rate defaults to 5.5 percent.
  QVector<PIDDenpyo> Run(const QString& rate = QStringLiteral("5.5")) {
    QVector<PIDDenpyo> made;
    prompt_.Answer(idYes);
    EXPECT_TRUE(KasHikateKeijyoExecute(*ops_, 2025, ParseHikKuriireWari(rate), false, prompt_, status_, &made));
    return made;
  }
  // The true flag runs the check only, and the result is true once the posting for 2025 exists:
  // false before the first Run, true after it.
  bool CheckOnly() { return KasHikateKeijyoExecute(*ops_, 2025, ParseHikKuriireWari("5.5"), true, prompt_, status_); }
};

}  // namespace

struct RoundCase {
  std::int64_t totalYen;
  const char* rate;
  std::int64_t expectedYen;
};

// Worked cases: 30 at 5% is 1.5, which rounds to 2; 50 at 5% is 2.5, which rounds to the even 2;
// 10 gives 0.5, which rounds to 0; 1000001 at 5.5% is 55000.055, which gives 55000; 100000 at
// 2.3456% is 2345.6, which gives 2346; an empty rate gives 0.
TEST(KasHikateAmount, IsTheTotalTimesThePercentageRoundedHalfToEven) {
  const RoundCase cases[] = {
      {1000000, "5.5", 55000},  {10, "5", 0},  {30, "5", 2},     {50, "5", 2}, {1000001, "5.5", 55000},
      {100000, "2.3456", 2346}, {0, "5.5", 0}, {1000000, "", 0},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(HikKuriireAmount(Yen(c.totalYen), ParseHikKuriireWari(c.rate)), Yen(c.expectedYen))
        << c.totalYen << " at " << c.rate;
  }
}

// A 1,000,000 loan at 5.5% gives 55,000, posted as a year-end transfer on 2025-12-31, left
// unchecked and selected; a second run finds it already done and makes nothing.
TEST_F(KasHikate, TheNewAllowanceIsDatedAtTheEndOfTheBooksYearAndMadeOnce) {
  Open();
  Enter(Transfer(EncodeDate(2025, 5, 1), S(u"貸付金"), S(u"元入金"), Yen(1000000)));
  EXPECT_FALSE(CheckOnly());
  const QVector<PIDDenpyo> made = Run();
  ASSERT_EQ(made.size(), 1);
  const RDenpyo& v = made[0]->mrDp;
  EXPECT_EQ(v.meDenSyu, eds振期末);
  EXPECT_EQ(v.mtToriBi, EncodeDate(2025, 12, 31));
  ASSERT_EQ(v.mrMsi.size(), 1);
  EXPECT_EQ(v.mrMsi[0].msTekiyo, S(u"<貸付金:1000000> 貸倒引当金繰入"));
  EXPECT_EQ(v.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"貸倒引当金繰入"), Yen(55000)}));
  EXPECT_EQ(v.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"貸倒引当金"), Yen(55000)}));
  EXPECT_TRUE(made[0]->msDLStat.has(sds未チェック));
  EXPECT_TRUE(made[0]->mbSelItem);
  EXPECT_EQ(status_.texts.last(), S(u"1件の伝票を追加"));
  EXPECT_TRUE(CheckOnly());
  EXPECT_TRUE(Run().isEmpty());
  ExpectInStep();
}

TEST_F(KasHikate, LastYearsAllowanceIsReversedAndARedVoucherCancelsAnAllowanceVoucher) {
  Open();
  Enter(Transfer(EncodeDate(2025, 1, 1), S(u"元入金"), S(u"貸倒引当金"), Yen(30000)));
  Enter(Transfer(EncodeDate(2025, 5, 1), S(u"貸付金"), S(u"元入金"), Yen(1000000)));
  // Without the vouchers the output asks, and No stops it.
  prompt_.Answer(idNo);
  EXPECT_FALSE(KasHikatePreCheck(*ops_, 2025, ParseHikKuriireWari("5.5"), prompt_, status_));
  EXPECT_EQ(prompt_.texts().last(), S(u"本年度分の貸倒引当金繰戻、繰入計上がされていません。\r\n処理を続行しますか?"));
  EXPECT_EQ(status_.texts.last(), S(u"処理中断"));

  // The first voucher reverses the 30,000 from the allowance account into the reversal account;
  // the second posts the new 55,000.
  const QVector<PIDDenpyo> made = Run();
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(made[0]->mrDp.mrMsi[0].msTekiyo, S(u"貸倒引当金繰戻"));
  EXPECT_EQ(made[0]->mrDp.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"貸倒引当金"), Yen(30000)}));
  EXPECT_EQ(made[0]->mrDp.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"貸倒引当金繰戻"), Yen(30000)}));
  EXPECT_EQ(made[1]->mrDp.mrMsi[0].mrK.Debit().myKingaku, Yen(55000));
  EXPECT_TRUE(CheckOnly());
  EXPECT_TRUE(KasHikatePreCheck(*ops_, 2025, ParseHikKuriireWari("5.5"), prompt_, status_));

  // A red voucher cancelling the allowance posting makes it due again, but the reversal still
  // stands, so the rerun makes only the 55,000 posting.
  ASSERT_NE(ops_->MakeAkaDenpyo(made[1]), nullptr);
  EXPECT_FALSE(CheckOnly());
  const QVector<PIDDenpyo> again = Run();
  ASSERT_EQ(again.size(), 1);
  EXPECT_EQ(again[0]->mrDp.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"貸倒引当金繰入"), Yen(55000)}));
  ExpectInStep();
}

TEST_F(KasHikate, AListWithoutItsNewInputRowRaisesTheProgramsErrorAndChangesNothing) {
  Open();
  Enter(Transfer(EncodeDate(2025, 5, 1), S(u"貸付金"), S(u"元入金"), Yen(1000000)));
  auto& list = book_->Vouchers();
  // The trailing new-input row is taken out to break the list's internal condition; the execute
  // call must throw the program error, create nothing, and then get the row back.
  std::unique_ptr<RIDDenpyo> newRow = std::move(list.back());
  list.pop_back();
  const size_t before = list.size();
  prompt_.Answer(idYes);
  try {
    KasHikateKeijyoExecute(*ops_, 2025, ParseHikKuriireWari("5.5"), false, prompt_, status_);
    FAIL() << "no error";
  } catch (const ETallyoError& e) {
    EXPECT_EQ(e.message(), S(u"[frmMain]なんかすっげーえらー#043"));
  }
  EXPECT_EQ(list.size(), before);
  list.push_back(std::move(newRow));
}
