/*
 * Checks the depreciation rate tables and the exact rounding of amounts. Rates are looked up by
 * useful life and method, with the acquisition date choosing between the old, 250% and 200%
 * tables. Amounts are integers in units of a ten-thousandth of a yen and are rounded once from an
 * exact fraction.
 */
#include <gtest/gtest.h>

#include "assets/ks_rates.h"
#include "assets/ks_round.h"
#include "core/dates.h"

TEST(Rates, OldTablesAtLongLivesAreTheStatutoryOnes) {
  struct Case {
    int life;
    const char* teiritsu;
    const char* teigaku;
  } cases[] = {
      {53, "0.043", "0.019"}, {54, "0.042", "0.019"}, {55, "0.041", "0.019"}, {56, "0.04", "0.018"},
      {57, "0.04", "0.018"},  {58, "0.039", "0.018"}, {59, "0.038", "0.017"}, {60, "0.038", "0.017"},
  };
  for (const Case& c : cases) {
    // The old 定率 and 定額 tables at lives 53 to 60.
    EXPECT_EQ(RateToStr(OldTeiritsuRate(c.life)), c.teiritsu) << c.life;
    EXPECT_EQ(RateToStr(OldTeigakuRate(c.life)), c.teigaku) << c.life;
  }
}

// For a 10-year life, acquisitions before April 2007 use the old table, from April 2007 to March
// 2012 the 250% table (2.5 / 10 = 0.25), and from April 2012 the 200% table (0.2); "-1" is
// expected wherever no revised or guarantee rate applies.
TEST(Rates, TheAcquisitionDateChoosesTheTable) {
  struct Case {
    int y, m;
    int method;
    const char* rate;
    const char* revised;
    const char* guarantee;
  } cases[] = {
      {2007, 3, ESHTeiritsu, "0.206", "-1", "-1"},         // old rules
      {2007, 4, ESHTeiritsu, "0.25", "0.334", "0.04448"},  // 250%
      {2012, 3, ESHTeiritsu, "0.25", "0.334", "0.04448"},
      {2012, 4, ESHTeiritsu, "0.2", "0.25", "0.06552"},  // 200%
      {2007, 3, ESHTeigaku, "0.1", "-1", "-1"},
      {2007, 4, ESHTeigaku, "0.1", "-1", "-1"},
      {2020, 1, ESHIkkatsu, "0", "-1", "-1"},
  };
  for (const Case& c : cases) {
    const TDateTime d = EncodeDate(c.y, c.m, 1);
    EXPECT_EQ(RateToStr(GetSyokyakuRitsu(10, c.method, d)), c.rate) << c.y << "/" << c.m;
    EXPECT_EQ(RateToStr(GetKaiteiRitsu(10, c.method, d)), c.revised) << c.y << "/" << c.m;
    EXPECT_EQ(RateToStr(GetHosyoRitsu(10, c.method, d)), c.guarantee) << c.y << "/" << c.m;
  }
}

TEST(Rates, LifeTwoHasNoRevisedOrGuaranteeRate) {
  for (bool rule250 : {true, false}) {
    // At a life of 2 the 定率 rate is the whole scale, meaning the full amount, whichever table is
    // used.
    EXPECT_EQ(TeiritsuRate(2, rule250), kRateScale);
    EXPECT_EQ(TeiritsuRevisedRate(2, rule250), kNoRate);
    EXPECT_EQ(TeiritsuGuaranteeRate(2, rule250), kNoRate);
  }
  // Lives 1 and 61 have no 定額 rate.
  EXPECT_EQ(TeigakuRate(1), kNoRate);
  EXPECT_EQ(TeigakuRate(61), kNoRate);
}

// 12,345,000 units is 1,234.5 yen. Rounding up and half-up give 1,235, rounding down gives 1,234,
// and 1,234.4999 half-up gives 1,234. For −1,234.5, half-up gives −1,235, rounding down gives
// −1,235 and rounding up gives −1,234.
TEST(Rounding, EachModeRoundsTheExactFractionOnce) {
  // value = num / den money units (yen × 10000)
  struct Case {
    WideInt num, den;
    int mode;
    Money expected;
  } cases[] = {
      {12345000, 1, edfRoundUp, 12350000},
      {12345000, 1, edfHalfUp, 12350000},
      {12345000, 1, edfRoundDown, 12340000},
      {12344999, 1, edfHalfUp, 12340000},
      {-12345000, 1, edfHalfUp, -12350000},
      {-12345000, 1, edfRoundDown, -12350000},
      {-12345000, 1, edfRoundUp, -12340000},
      {5, 2, edfNone, 2},  // 2.5 units: half to even
      {7, 2, edfNone, 4},
      {10000, 3, edfNone, 3333},
      {20000, 3, edfRoundUp, 10000},
      {20000, 3, edfRoundDown, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundByDecFract(RExactAmount{c.num, c.den}, c.mode), c.expected)
        << static_cast<long long>(c.num) << "/" << static_cast<long long>(c.den) << " mode " << c.mode;
  }
}

TEST(Rounding, AmountsAreExactWhereBinaryFloatingPointIsNot) {
  // 3,000,000 × 0.143 is 429,000 exactly; through a double it is 428,999.99…
  const RExactAmount amount = Scaled(3000000 * kMoneyScale, 14300, kRateScale);
  // Both directions give 429,000, which shows the product carries no fraction at all.
  EXPECT_EQ(RoundByDecFract(amount, edfRoundDown), 429000 * kMoneyScale);
  EXPECT_EQ(RoundByDecFract(amount, edfRoundUp), 429000 * kMoneyScale);
  // Amounts far past 32 bits of yen stay exact.
  EXPECT_EQ(RoundByDecFract(Scaled(Money(5000000000) * kMoneyScale, 20000, kRateScale), edfRoundDown),
            Money(1000000000) * kMoneyScale);
}
