/*
 * Checks the editor's table model over an item's detail lines. setData recomputes the edited line
 * and the current amounts of the lines below it, and each accepted edit emits exactly one
 * dataChanged. Changing a line's kind to a sale writes off the whole current amount. The headers
 * keep their group text on the first line.
 */
#include <gtest/gtest.h>

#include "assets/ks_meisai_model.h"
#include "assets/ks_test_util.h"

TEST(KsMeisaiModel, EditingQuantityAndPriceRecomputesTheLineAndTheLinesBelow) {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(100000));
  RKMeisai depreciation;
  depreciation.mtTsukiHi = EncodeDate(2024, 12, 31);
  depreciation.msTekiyo = KTKndToStr(EKTSyokyaku);
  depreciation.msySyokyakuGaku = "20000";
  item.mrKMsi << depreciation;
  TKSMeisaiModel model(item, edfHalfUp);
  model.setData(model.index(1, kscSyokyakuGaku), "20000");
  ASSERT_EQ(model.data(model.index(1, kscGenKingaku)).toString(), "80000");

  int changed = 0;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
  EXPECT_TRUE(model.setData(model.index(0, kscSytSuryo), "2"));
  EXPECT_TRUE(model.setData(model.index(0, kscSytTanka), "60000"));
  // Two edits emit two signals, one for each setData call.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(model.data(model.index(0, kscSytKingaku)).toString(), "120000");
  EXPECT_EQ(model.data(model.index(0, kscGenSuryo)).toString(), "2");
  EXPECT_EQ(model.data(model.index(1, kscGenKingaku)).toString(), "100000");
  EXPECT_EQ(model.data(model.index(1, kscHitsuyoGaku)).toString(), "20000");
  EXPECT_EQ(model.data(model.index(0, kscTsukiHi)).toString(), "2024/01/01");
}

TEST(KsMeisaiModel, KindChangeToSaleTakesTheWholeAmount) {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(100000));
  item.mrKMsi << RKMeisai{};
  TKSMeisaiModel model(item, edfHalfUp);
  model.setData(model.index(1, kscTsukiHi), "2024/06/30");
  model.setData(model.index(1, kscTekiyo), KTKndToStr(EKTBaikyaku));
  // Choosing the sale kind alone moves out the whole 100,000, leaving a current amount of 0.
  EXPECT_EQ(item.mrKMsi[1].msyIdoKingaku, "-100000");
  EXPECT_EQ(item.mrKMsi[1].msyGenKingaku, "0");
}

TEST(KsMeisaiModel, HeadersHaveTheirGroupOnTheFirstLine) {
  RKoteiShisan item;
  TKSMeisaiModel model(item, edfHalfUp);
  EXPECT_EQ(model.columnCount(), KSC_COUNT);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "年月日");
  EXPECT_EQ(model.headerData(kscSytKingaku, Qt::Horizontal).toString(), "取  得\n金  額");
  EXPECT_EQ(KSMeisaiHeader(kscHitsuyoGaku).title, "必要経費\r\n算 入 額");
  // kscSonota takes no recalculation steps.
  EXPECT_EQ(KSRecalcStepsFor(kscSonota), 0);
}
