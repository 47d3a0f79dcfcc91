// The ledger editor's input assistant: each kind's amount goes to its column
// and the line is recomputed as if typed.
#include <gtest/gtest.h>

#include "assets/ks_meisai_assist.h"
#include "assets/ks_meisai_model.h"
#include "assets/ks_test_util.h"

namespace {

TEST(KsMeisaiAssist, EachKindKeepsItsAmountInItsColumn) {
  const struct {
    EKTKnd kind;
    int col;
  } cases[] = {{EKTKounyuu, kscSytKingaku},
               {EKTSyokyaku, kscSyokyakuGaku},
               {EKTWarimashi, kscSyokyakuGaku},
               {EKTIdo, kscIdoKingaku},
               {EKTBaikyaku, -1},
               {EKT_OTHER, -1}};
  for (const auto& c : cases) EXPECT_EQ(KSAssistAmountColumn(c.kind), c.col) << c.kind;
}

TEST(KsMeisaiAssist, WrittenLinesAreRecomputedAndShownBack) {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 4, 1), Yen(100000));
  item.miDefSenWariai = 80;
  item.mrKMsi = QVector<RKMeisai>(4);
  TKSMeisaiModel model(item, edfHalfUp);

  RKSAssistInput purchase{EncodeDate(2024, 4, 1), EKTKounyuu, "1000000==250000*4"};
  ASSERT_TRUE(FillKSLineFromAssist(model, 0, purchase));
  EXPECT_EQ(item.mrKMsi[0].msTekiyo, KTKndToStr(EKTKounyuu));
  EXPECT_EQ(item.mrKMsi[0].msySytKingaku, "1000000==250000*4");
  EXPECT_EQ(item.mrKMsi[0].msyGenKingaku, "1000000");

  ASSERT_TRUE(FillKSLineFromAssist(model, 1, {EncodeDate(2024, 12, 31), EKTSyokyaku, "150000"}));
  EXPECT_EQ(item.mrKMsi[1].msySyokyakuGaku, "150000");
  EXPECT_EQ(item.mrKMsi[1].msyGenKingaku, "850000");
  EXPECT_EQ(item.mrKMsi[1].msiBkoSenWariai, "80");  // the item's default share
  EXPECT_EQ(item.mrKMsi[1].msyBkoHitsuyoGaku, "120000");

  // A sale takes no amount: it writes off what is left.
  ASSERT_TRUE(FillKSLineFromAssist(model, 2, {EncodeDate(2025, 6, 30), EKTBaikyaku, "999"}));
  EXPECT_EQ(item.mrKMsi[2].msyIdoKingaku, "-850000");
  EXPECT_EQ(item.mrKMsi[2].msyGenKingaku, "0");

  // Without a kind nothing is written.
  EXPECT_FALSE(FillKSLineFromAssist(model, 3, {EncodeDate(2025, 1, 1), EKT_OTHER, "1"}));
  EXPECT_EQ(item.mrKMsi[3].mtTsukiHi, 0);

  const RKSAssistInput shown = KSAssistFromLine(item.mrKMsi[0]);
  EXPECT_EQ(shown.mtTsukiHi, purchase.mtTsukiHi);
  EXPECT_EQ(shown.meKind, EKTKounyuu);
  EXPECT_EQ(shown.msAmount, "1000000==250000*4");
}

}  // namespace
