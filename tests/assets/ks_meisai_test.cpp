/*
 * Checks TKSMeisaiGrid's line recomputation on detail records built directly, with no model. It
 * covers the running current amount, sales, quantity times price, and the share-based necessary
 * expense with its rounding.
 */
#include <gtest/gtest.h>

#include "assets/ks_meisai.h"
#include "assets/ks_test_util.h"

namespace {

// Builds a 2024 line dated on the first of the month, with the given text in the given column
// through KSCell.
RKMeisai Line(int month, EKTKnd kind, const QString& amountCol, EKSCol col) {
  RKMeisai m;
  m.mtTsukiHi = EncodeDate(2024, month, 1);
  m.msTekiyo = KTKndToStr(kind);
  KSCell(m, col) = amountCol;
  return m;
}

}  // namespace

TEST(KsMeisai, SecondPurchaseAccumulatesOnlyForSmallAmountItems) {
  for (int method : {ESHSyogaku, ESHTeigaku}) {
    RKoteiShisan item = MakeKsItem(method, 5, EncodeDate(2024, 1, 1), Yen(120000));
    item.mrKMsi << Line(2, EKTKounyuu, "150000", kscSytKingaku);
    TKSMeisaiGrid grid(item, edfHalfUp);
    grid.RecalcGenKingaku(0, false);
    // The second purchase of 150,000 adds to the first 120,000 only for 少額 items (270,000); a 定額
    // item shows just the new 150,000.
    EXPECT_EQ(item.mrKMsi[1].msyGenKingaku, method == ESHSyogaku ? "270000" : "150000") << method;
  }
}

TEST(KsMeisai, ASaleTakesTheWholeCurrentAmount) {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000));
  item.mrKMsi << Line(12, EKTSyokyaku, "100000", kscSyokyakuGaku) << Line(12, EKTBaikyaku, "", kscSonota);
  TKSMeisaiGrid grid(item, edfHalfUp);
  // The lines are recomputed top-down, so the sale sees the 500,000 − 100,000 = 400,000 left after
  // depreciation.
  grid.RecalcKSMeisaiLin(1);
  grid.RecalcKSMeisaiLin(2);
  EXPECT_EQ(item.mrKMsi[1].msyGenKingaku, "400000");
  EXPECT_EQ(item.mrKMsi[2].msyIdoKingaku, "-400000");
  EXPECT_EQ(item.mrKMsi[2].msyGenKingaku, "0");
}

TEST(KsMeisai, AmountFromQuantityAndPriceAndTheNecessaryExpenseByShare) {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(0));
  item.miDefSenWariai = 60;
  item.mrKMsi[0].msySytSuryo = "3";
  item.mrKMsi[0].msySytTanka = "1500.5==3001/2";
  item.mrKMsi << Line(12, EKTSyokyaku, "1001", kscSyokyakuGaku) << Line(12, EKTWarimashi, "500", kscSyokyakuGaku);
  TKSMeisaiGrid grid(item, edfRoundDown);
  grid.RecalcKSMeisaiLin(0);
  // The price cell's value is the part before "==", so 3 × 1500.5 gives 4501.5.
  EXPECT_EQ(item.mrKMsi[0].msySytKingaku, "4501.5");
  EXPECT_EQ(item.mrKMsi[0].msyGenSuryo, "3");
  grid.RecalcKSMeisaiLin(1);
  EXPECT_EQ(item.mrKMsi[1].msiBkoSenWariai, "60");
  // 1001 × 60% = 600.6, rounded down to 600; likewise 500 × 60% = 300.
  EXPECT_EQ(item.mrKMsi[1].msyBkoHitsuyoGaku, "600");  // 600.6 rounded down
  EXPECT_EQ(item.mrKMsi[2].msiBkoSenWariai, "60");
  EXPECT_EQ(item.mrKMsi[2].msyBkoHitsuyoGaku, "300");
  // 4501.5 − 1001 − 500 = 3000.5.
  EXPECT_EQ(item.mrKMsi[2].msyGenKingaku, "3000.5");
  EXPECT_EQ(grid.FindSameYearLin(2, EKTSyokyaku), 1);
  EXPECT_EQ(grid.GetPrevGenKingaku(0), 0);
}
