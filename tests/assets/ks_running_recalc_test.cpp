// An edited detail line and the current amounts of the lines below it, as
// "KSRECALC_GENKIN" says: never, after asking, or always.
#include <gtest/gtest.h>

#include "assets/ks_meisai.h"
#include "assets/ks_test_util.h"

namespace {

RKMeisai Depreciation(int year, const QString& amount) {
  RKMeisai m;
  m.mtTsukiHi = EncodeDate(year, 12, 31);
  m.msTekiyo = KTKndToStr(EKTSyokyaku);
  m.msySyokyakuGaku = amount;
  return m;
}

// A purchase of 500,000 and two years of 100,000, its current amounts
// worked out; then the purchase is changed to 600,000 and recalculated.
RKoteiShisan BoughtAndDepreciated() {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000));
  item.mrKMsi << Depreciation(2024, "100000") << Depreciation(2025, "100000");
  TKSMeisaiGrid grid(item, edfHalfUp);
  grid.RecalcGenKingaku(0, false);
  KSCell(item.mrKMsi[0], kscSytKingaku) = "600000";
  return item;
}

}  // namespace

TEST(KsRunningRecalc, TheLinesBelowAnEditedLineFollowTheRule) {
  const struct {
    TKSMeisaiGrid::ERunningRecalc rule;
    bool answer;    // to the question of rrAsk
    bool asked;     // the question was put
    QString below;  // the last line's current amount afterwards
  } cases[] = {
      {TKSMeisaiGrid::rrNever, true, false, "300000"},
      {TKSMeisaiGrid::rrAsk, false, true, "300000"},
      {TKSMeisaiGrid::rrAsk, true, true, "400000"},
      {TKSMeisaiGrid::rrAutomatic, false, false, "400000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule) * 10 + c.answer);
    RKoteiShisan item = BoughtAndDepreciated();
    TKSMeisaiGrid grid(item, edfHalfUp);
    bool asked = false;
    grid.SetRunningRecalc(c.rule, [&] {
      asked = true;
      return c.answer;
    });
    grid.RecalcKSMeisaiLin(0, TKSMeisaiGrid::rsRunning);
    EXPECT_EQ(item.mrKMsi[0].msyGenKingaku, "600000");  // the edited line itself always
    EXPECT_EQ(item.mrKMsi[2].msyGenKingaku, c.below);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(KsRunningRecalc, TheLastLineAsksNothing) {
  RKoteiShisan item = BoughtAndDepreciated();
  TKSMeisaiGrid grid(item, edfHalfUp);
  bool asked = false;
  grid.SetRunningRecalc(TKSMeisaiGrid::rrAsk, [&] { return asked = true; });
  grid.RecalcKSMeisaiLin(2, TKSMeisaiGrid::rsRunning);
  EXPECT_FALSE(asked);
  EXPECT_EQ(item.mrKMsi[2].msyGenKingaku, "300000");  // from the line above, not yet recalculated
}
