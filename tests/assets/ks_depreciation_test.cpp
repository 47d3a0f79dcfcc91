#include <gtest/gtest.h>

#include <QVector>

#include "assets/ks_depreciation.h"
#include "assets/ks_rates.h"
#include "assets/ks_test_util.h"
#include "support/scripted_prompt.h"

namespace {

struct ScheduleCase {
  const char* name;
  int method;
  int life;
  int year, month;
  std::int64_t cost;
  int mode;
  int lastYear;
  QVector<std::int64_t> amounts;  // yen, one per written year from the acquisition year
  std::int64_t finalValue;        // yen
};

QVector<std::int64_t> Repeat(std::int64_t v, int n) { return QVector<std::int64_t>(n, v); }

QVector<std::int64_t> Concat(std::initializer_list<QVector<std::int64_t>> parts) {
  QVector<std::int64_t> all;
  for (const auto& p : parts) all += p;
  return all;
}

struct Written {
  QVector<std::int64_t> amounts;
  QStringList rates, years, remarks;
  std::int64_t finalValue = 0;
};

Written RunWriting(RKoteiShisan& item, int mode, int lastYear, ScriptedPrompt& prompt) {
  TKSMeisaiGrid grid(item, mode);
  const RGenkaSyoResult r = SetGenkaSyoLin(grid, lastYear, prompt);
  Written w;
  for (int row : r.writtenRows) {
    const RKMeisai& m = grid.Line(row);
    w.amounts << KSMoney(m.msySyokyakuGaku) / kMoneyScale;
    w.rates << m.msdSyoRitsuOrKai;
    w.years << QString::number(KSLineYear(m));
    w.remarks << m.msBkoSonota;
  }
  w.finalValue = KSMoney(item.mrKMsi.last().msyGenKingaku) / kMoneyScale;
  return w;
}

const QVector<ScheduleCase>& Schedules() {
  static const QVector<ScheduleCase> cases{
      {"StraightLineAprilRoundDown",
       ESHTeigaku,
       5,
       2020,
       4,
       1000000,
       edfRoundDown,
       2030,
       {150000, 200000, 200000, 200000, 200000, 49999},
       1},
      {"StraightLineJanuaryLifeFiveNeverGoesNegative",
       ESHTeigaku,
       5,
       2020,
       1,
       1000000,
       edfRoundDown,
       2030,
       {200000, 200000, 200000, 200000, 199999},
       1},
      {"StraightLineJanuaryLifeTen", ESHTeigaku, 10, 2015, 1, 1000000, edfHalfUp, 2030,
       Concat({Repeat(100000, 9), {99999}}), 1},
      {"DecliningTwoHundredLifeFive",
       ESHTeiritsu,
       5,
       2020,
       1,
       1000000,
       edfRoundDown,
       2030,
       {400000, 240000, 144000, 108000, 107999},
       1},
      {"DecliningTwoHundredLifeTen", ESHTeiritsu, 10, 2015, 1, 1000000, edfHalfUp, 2030,
       Concat({{200000, 160000, 128000, 102400, 81920}, Repeat(65536, 4), {65535}}), 1},
      {"DecliningTwoHundredFiftyLifeTenRoundUp",
       ESHTeiritsu,
       10,
       2009,
       1,
       1000000,
       edfRoundUp,
       2030,
       {250000, 187500, 140625, 105469, 79102, 59326, 44495, 44584, 44584, 44314},
       1},
      {"LumpSumThreeYears", ESHIkkatsu, 3, 2020, 9, 150000, edfRoundDown, 2030, {50000, 50000, 50000}, 0},
      {"SmallAmountAtOnce", ESHSyogaku, 4, 2020, 7, 250000, edfRoundDown, 2030, {250000}, 0},
      {"OldStraightLineToTheLimitThenEqual", ESHTeigaku, 10, 1995, 1, 1000000, edfRoundDown, 2015,
       Concat({Repeat(90000, 10), {50000}, Repeat(9999, 4), {10003}}), 1},
      {"OldDecliningToTheLimitThenEqual", ESHTeiritsu, 10, 1995, 1, 1000000, edfRoundDown, 2015,
       Concat({{206000, 163564, 129869, 103116, 81874, 65008, 51617, 40984, 32541, 25837, 20515, 16289, 12786},
               Repeat(9999, 4),
               {10003}}),
       1},
      {"LifeTwoDecliningKeepsOneYen", ESHTeiritsu, 2, 2020, 4, 1000000, edfRoundDown, 2030, {750000, 249999}, 1},
  };
  return cases;
}

class DepreciationSchedule : public ::testing::TestWithParam<ScheduleCase> {};

}  // namespace

TEST_P(DepreciationSchedule, WritesThePublishedAmountsToTheYen) {
  const ScheduleCase& c = GetParam();
  RKoteiShisan item = MakeKsItem(c.method, c.life, EncodeDate(c.year, c.month, 1), Yen(c.cost));
  ScriptedPrompt prompt;
  const Written w = RunWriting(item, c.mode, c.lastYear, prompt);
  EXPECT_EQ(w.amounts, c.amounts);
  EXPECT_EQ(w.finalValue, c.finalValue);
  EXPECT_TRUE(prompt.texts().isEmpty());
  for (std::int64_t a : w.amounts) EXPECT_GT(a, 0);
}

INSTANTIATE_TEST_SUITE_P(Schedules, DepreciationSchedule, ::testing::ValuesIn(Schedules()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Depreciation, ASecondRunWritesNothingAndSaysSo) {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2020, 4, 1), Yen(1000000));
  ScriptedPrompt prompt;
  RunWriting(item, edfRoundDown, 2030, prompt);
  const int lines = item.mrKMsi.size();
  const Written again = RunWriting(item, edfRoundDown, 2030, prompt);
  EXPECT_TRUE(again.amounts.isEmpty());
  EXPECT_EQ(item.mrKMsi.size(), lines);
  EXPECT_EQ(prompt.texts(), QStringList{kNothingToWrite});
}

TEST(Depreciation, ARunInStepsGivesTheSameScheduleAsOneRun) {
  // The switch to the revised rate and its amount are found again from
  // the lines an earlier run wrote.
  RKoteiShisan item = MakeKsItem(ESHTeiritsu, 10, EncodeDate(2015, 1, 1), Yen(1000000));
  ScriptedPrompt prompt;
  QVector<std::int64_t> all;
  for (int last : {2019, 2021, 2030}) all += RunWriting(item, edfHalfUp, last, prompt).amounts;
  EXPECT_EQ(all, Concat({{200000, 160000, 128000, 102400, 81920}, Repeat(65536, 4), {65535}}));
}

TEST(Depreciation, RatesWrittenAreTheRateThenTheRevisedRate) {
  RKoteiShisan item = MakeKsItem(ESHTeiritsu, 10, EncodeDate(2015, 1, 1), Yen(1000000));
  ScriptedPrompt prompt;
  const Written w = RunWriting(item, edfHalfUp, 2030, prompt);
  EXPECT_EQ(w.rates, QStringList({"0.2", "0.2", "0.2", "0.2", "0.2", "0.2", "0.25", "0.25", "0.25", "0.25"}));
  EXPECT_EQ(w.years.first(), "2015");
  EXPECT_EQ(w.years.last(), "2024");
}

TEST(Depreciation, ALateYearAcquisitionDoesNotSwitchInItsFirstYear) {
  // December: one month of 0.4 × 1,000,000 is far below the guarantee
  // amount, but the annual amount is not.
  RKoteiShisan item = MakeKsItem(ESHTeiritsu, 5, EncodeDate(2020, 12, 1), Yen(1000000));
  ScriptedPrompt prompt;
  const Written w = RunWriting(item, edfRoundDown, 2020, prompt);
  ASSERT_EQ(w.amounts.size(), 1);
  EXPECT_EQ(w.amounts[0], 33333);
  EXPECT_EQ(w.rates[0], "0.4");
}

TEST(Depreciation, OldRuleEqualDepreciationStartsIn2008AndIsMarked) {
  // Both reach the limit in 2007 or earlier: the equal years are 2008 to
  // 2012, the fifth taking the rest down to 1 yen.
  struct Case {
    int method;
    int acquired;
    int limitYear;
    int linesBefore;
  } cases[] = {
      {ESHTeiritsu, 1995, 2007, 13},
      {ESHTeigaku, 1990, 2000, 11},
  };
  for (const Case& c : cases) {
    RKoteiShisan item = MakeKsItem(c.method, 10, EncodeDate(c.acquired, 1, 1), Yen(1000000));
    ScriptedPrompt prompt;
    const Written w = RunWriting(item, edfRoundDown, 2015, prompt);
    ASSERT_EQ(w.years.size(), c.linesBefore + 5) << c.method;
    EXPECT_EQ(w.years[c.linesBefore - 1], QString::number(c.limitYear)) << c.method;
    EXPECT_EQ(w.years.mid(c.linesBefore), QStringList({"2008", "2009", "2010", "2011", "2012"})) << c.method;
    EXPECT_EQ(w.amounts.mid(c.linesBefore), QVector<std::int64_t>({9999, 9999, 9999, 9999, 10003})) << c.method;
    EXPECT_EQ(w.remarks[c.linesBefore], kKintoSyokyaku);
    EXPECT_TRUE(w.rates[c.linesBefore].isEmpty());
    EXPECT_EQ(w.finalValue, 1);
  }
}

TEST(Depreciation, OldRuleLifeEndedBefore2007CatchesUpToTheLimitIn2008) {
  // December 1990, life 10: 92,500 is left at the end of 2000; nothing is
  // written from 2001 to 2007, then 2008 takes it down to the limit of
  // 50,000 and the equal years follow.
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 10, EncodeDate(1990, 12, 1), Yen(1000000));
  ScriptedPrompt prompt;
  const Written w = RunWriting(item, edfRoundDown, 2009, prompt);
  ASSERT_EQ(w.years.size(), 13);
  EXPECT_EQ(w.years[10], "2000");
  EXPECT_EQ(w.years[11], "2008");
  EXPECT_EQ(w.amounts[11], 42500);
  EXPECT_EQ(w.years[12], "2009");
  EXPECT_EQ(w.amounts[12], 9999);
}

TEST(Depreciation, OldStraightLineYearAtTheLimitTakesNoMoreThanTheAnnualAmount) {
  // December acquisition: by the end of the life 127,500 is left above the
  // limit of 50,000; that year still takes only the annual 90,000.
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 10, EncodeDate(1990, 12, 1), Yen(1000000));
  ScriptedPrompt prompt;
  const Written w = RunWriting(item, edfRoundDown, 2001, prompt);
  ASSERT_EQ(w.amounts.size(), 11);
  EXPECT_EQ(w.amounts[0], 7500);
  EXPECT_EQ(w.amounts[10], 90000);  // 2000, the year the life ends
  EXPECT_EQ(w.years[10], "2000");
}

TEST(Depreciation, MonthsOfAYearCountTheAcquisitionMonthAndEndWithTheLife) {
  struct Case {
    int y;
    int months;
  } cases[] = {{2020, 9}, {2021, 12}, {2024, 12}, {2025, 3}, {2026, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetSyokyakuKikan(2020, 4, 5, 12, c.y), c.months) << c.y;
}

TEST(Depreciation, GuaranteeAmountOnlyWhereTheTableHasAGuaranteeRate) {
  const TDateTime newRule = EncodeDate(2020, 1, 1);
  EXPECT_EQ(GetHosyoGaku(ESHTeiritsu, 5, newRule, Yen(1000000)), Yen(108000));
  EXPECT_EQ(GetHosyoGaku(ESHTeiritsu, 2, newRule, Yen(1000000)), std::nullopt);
  EXPECT_EQ(GetHosyoGaku(ESHTeigaku, 5, newRule, Yen(1000000)), std::nullopt);
  EXPECT_EQ(GetHosyoGaku(ESHTeiritsu, 5, EncodeDate(2000, 1, 1), Yen(1000000)), std::nullopt);
  EXPECT_EQ(GetHosyoGaku(ESHTeiritsu, 5, newRule, std::nullopt), std::nullopt);
}

TEST(Depreciation, BasisIsNinetyPercentOnlyForOldStraightLine) {
  EXPECT_EQ(GetSyokyakuKisoGaku(ESHTeigaku, 10, EncodeDate(2000, 1, 1), Yen(1000000)), Yen(900000));
  EXPECT_EQ(GetSyokyakuKisoGaku(ESHTeigaku, 10, EncodeDate(2010, 1, 1), Yen(1000000)), Yen(1000000));
  EXPECT_EQ(GetSyokyakuKisoGaku(ESHTeiritsu, 10, EncodeDate(2000, 1, 1), Yen(1000000)), Yen(1000000));
  EXPECT_EQ(GetSyokyakuKisoGaku(ESHTeigaku, 10, EncodeDate(2000, 1, 1), std::nullopt), std::nullopt);
}

TEST(Depreciation, WithoutAPurchaseLineTheAmountIsAskedForAsQuantityTimesPrice) {
  RKoteiShisan item = MakeKsItem(ESHIkkatsu, 3, EncodeDate(2020, 5, 1), Yen(150000));
  item.mrKMsi.clear();
  ScriptedPrompt prompt;
  TKSMeisaiGrid grid(item, edfRoundDown);
  int asked = 0;
  const RGenkaSyoResult r = SetGenkaSyoLin(grid, 2020, prompt, [&] {
    ++asked;
    return std::optional<QString>(QStringLiteral("10×15000"));
  });
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(item.mrKMsi.size(), 2);
  EXPECT_EQ(item.mrKMsi[0].msySytSuryo, "10");
  EXPECT_EQ(item.mrKMsi[0].msySytTanka, "15000");
  EXPECT_EQ(item.mrKMsi[0].msySytKingaku, "150000");
  EXPECT_EQ(r.writtenRows.size(), 1);

  RKoteiShisan empty = MakeKsItem(ESHIkkatsu, 3, EncodeDate(2020, 5, 1), Yen(150000));
  empty.mrKMsi.clear();
  TKSMeisaiGrid emptyGrid(empty, edfRoundDown);
  EXPECT_TRUE(SetGenkaSyoLin(emptyGrid, 2020, prompt, [] { return std::optional<QString>(); }).mbCancelled);
  EXPECT_TRUE(empty.mrKMsi.isEmpty());
}
