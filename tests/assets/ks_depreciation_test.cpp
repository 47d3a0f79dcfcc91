/*
 * Drives SetGenkaSyoLin over a TKSMeisaiGrid built on an item from MakeKsItem, then reads back the
 * rows it reports as written. RunWriting collects each written line's amount in yen, rate text,
 * year and remark, plus the item's last current value. Table cases check straight-line, declining,
 * lump-sum and small-amount schedules to the yen, and single tests cover repeated, stepwise and
 * partial-year runs. Further tests check the helpers for months, guarantee amount and basis, and
 * the prompt for a missing purchase line.
 */
#include <gtest/gtest.h>

#include <QVector>

#include "assets/ks_depreciation.h"
#include "assets/ks_rates.h"
#include "assets/ks_test_util.h"
#include "support/scripted_prompt.h"

namespace {

// One schedule: method kind, useful life in years, acquisition year and month (always day 1), cost
// in yen, rounding mode and the last year to write up to.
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

// n copies of v, used to spell long runs of equal yearly amounts.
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

// The grid writes into item itself, so a second call on the same item continues from the lines the
// first call left.
Written RunWriting(RKoteiShisan& item, int mode, int lastYear, ScriptedPrompt& prompt) {
  TKSMeisaiGrid grid(item, mode);
  const RGenkaSyoResult r = SetGenkaSyoLin(grid, lastYear, prompt);
  Written w;
  for (int row : r.writtenRows) {
    const RKMeisai& m = grid.Line(row);
    // Money values are divided by kMoneyScale to compare in whole yen.
    w.amounts << KSMoney(m.msySyokyakuGaku) / kMoneyScale;
    w.rates << m.msdSyoRitsuOrKai;
    w.years << QString::number(KSLineYear(m));
    w.remarks << m.msBkoSonota;
  }
  // After writing, the current value on the item's last line is what is left of the cost.
  w.finalValue = KSMoney(item.mrKMsi.last().msyGenKingaku) / kMoneyScale;
  return w;
}

const QVector<ScheduleCase>& Schedules() {
  // First case: April 2020 takes 9 months of 200,000, that is 150,000; four full years take
  // 800,000; 2025 takes 49,999, so 1 yen stays. In DecliningTwoHundredLifeTen the sixth year is
  // still 0.2 of 327,680, and from the seventh the revised 0.25 of 262,144 gives the same 65,536.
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
       Concat({Repeat(90000, 10), {50000}, Repeat(9999, 5), {4}}), 1},
      {"OldDecliningToTheLimitThenEqual", ESHTeiritsu, 10, 1995, 1, 1000000, edfRoundDown, 2015,
       Concat({{206000, 163564, 129869, 103116, 81874, 65008, 51617, 40984, 32541, 25837, 20515, 16289, 12786},
               Repeat(9999, 5),
               {4}}),
       1},
      {"LifeTwoDecliningKeepsOneYen", ESHTeiritsu, 2, 2020, 4, 1000000, edfRoundDown, 2030, {750000, 249999}, 1},
  };
  // Built once on first use and shared by the parameter generator.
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
  // A normal run shows no prompt text at all.
  EXPECT_TRUE(prompt.texts().isEmpty());
  // No written line may carry a zero amount.
  for (std::int64_t a : w.amounts) EXPECT_GT(a, 0);
}

// Each case's name becomes the test name, so the names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Schedules, DepreciationSchedule, ::testing::ValuesIn(Schedules()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Depreciation, ASecondRunWritesNothingAndSaysSo) {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2020, 4, 1), Yen(1000000));
  ScriptedPrompt prompt;
  RunWriting(item, edfRoundDown, 2030, prompt);
  // Line count after the first full run, to prove the second run adds none.
  const int lines = item.mrKMsi.size();
  const Written again = RunWriting(item, edfRoundDown, 2030, prompt);
  EXPECT_TRUE(again.amounts.isEmpty());
  EXPECT_EQ(item.mrKMsi.size(), lines);
  // The only text shown is the one message that there is nothing to write.
  EXPECT_EQ(prompt.texts(), QStringList{kNothingToWrite});
}

TEST(Depreciation, ARunInStepsGivesTheSameScheduleAsOneRun) {
  // The switch to the revised rate and its amount are found again from
  // the lines an earlier run wrote.
  RKoteiShisan item = MakeKsItem(ESHTeiritsu, 10, EncodeDate(2015, 1, 1), Yen(1000000));
  ScriptedPrompt prompt;
  QVector<std::int64_t> all;
  // 2019 ends the fifth year, and 2021 is the first year at the revised rate, so the second run
  // has to cross the switch.
  for (int last : {2019, 2021, 2030}) all += RunWriting(item, edfHalfUp, last, prompt).amounts;
  EXPECT_EQ(all, Concat({{200000, 160000, 128000, 102400, 81920}, Repeat(65536, 4), {65535}}));
}

TEST(Depreciation, RatesWrittenAreTheRateThenTheRevisedRate) {
  RKoteiShisan item = MakeKsItem(ESHTeiritsu, 10, EncodeDate(2015, 1, 1), Yen(1000000));
  ScriptedPrompt prompt;
  const Written w = RunWriting(item, edfHalfUp, 2030, prompt);
  // Six years at 0.2, then four at the revised 0.25, matching the schedule above.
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
  // 0.4 × 1,000,000 × 1/12 = 33,333.3, cut to 33,333 under round-down.
  EXPECT_EQ(w.amounts[0], 33333);
  EXPECT_EQ(w.rates[0], "0.4");
}

namespace {

// One year's written line: its year and amount in yen.
using YearAmount = std::pair<int, std::int64_t>;

// Every case here uses a cost of 1,000,000 yen and writes up to 2015.
struct OldRuleCase {
  const char* name;
  int method;
  int life;
  int year, month;
  int mode;
  QVector<YearAmount> lines;  // every line written up to 2015, in year order
};

// Both from and to are included.
QVector<YearAmount> Years(int from, int to, std::int64_t amount) {
  QVector<YearAmount> v;
  for (int y = from; y <= to; ++y) v << YearAmount{y, amount};
  return v;
}

QVector<YearAmount> Lines(std::initializer_list<QVector<YearAmount>> parts) {
  QVector<YearAmount> all;
  for (const auto& p : parts) all += p;
  return all;
}

// Cost 1,000,000 yen, limit 5 % (50,000 yen): the equal years take
// (50,000 − 1) / 5 = 9,999.8, cut to 9,999, from the year after the limit
// but not before 2008; a sixth year takes the 4 yen left above 1 yen.
const QVector<OldRuleCase>& OldRuleCases() {
  static const QVector<OldRuleCase> cases{
      // Life ended in 2005 with 85,000 left: 2006 takes the 35,000 down to
      // the limit, 2007 waits, 2008 to 2012 are the equal years.
      {"StraightLineLifeEndedIn2005", ESHTeigaku, 5, 2000, 12, edfRoundDown,
       Lines({{{2000, 15000}}, Years(2001, 2005, 180000), {{2006, 35000}}, Years(2008, 2012, 9999), {{2013, 4}}})},
      // Life ended in 2000 with 92,500 left: 2001 takes 42,500.
      {"StraightLineLifeEndedIn2000", ESHTeigaku, 10, 1990, 12, edfRoundDown,
       Lines({{{1990, 7500}}, Years(1991, 2000, 90000), {{2001, 42500}}, Years(2008, 2012, 9999), {{2013, 4}}})},
      {"StraightLineLimitIn2005", ESHTeigaku, 10, 1995, 1, edfHalfUp,
       Lines({Years(1995, 2004, 90000), {{2005, 50000}}, Years(2008, 2012, 9999), {{2013, 4}}})},
      {"StraightLineLimitIn2007", ESHTeigaku, 10, 1997, 1, edfRoundDown,
       Lines({Years(1997, 2006, 90000), {{2007, 50000}}, Years(2008, 2012, 9999), {{2013, 4}}})},
      // The limit reached in 2008: the equal years start in 2009.
      {"StraightLineLimitIn2008", ESHTeigaku, 10, 1998, 1, edfRoundUp,
       Lines({Years(1998, 2007, 90000), {{2008, 50000}}, Years(2009, 2013, 9999), {{2014, 4}}})},
      {"DecliningLimitIn2006", ESHTeiritsu, 5, 2000, 1, edfRoundDown,
       Lines({{{2000, 369000}, {2001, 232839}, {2002, 146921}, {2003, 92707}, {2004, 58498}, {2005, 36912}},
              {{2006, 13123}},
              Years(2008, 2012, 9999),
              {{2013, 4}}})},
      {"DecliningLimitIn2007", ESHTeiritsu, 10, 1995, 1, edfRoundDown,
       Lines({{{1995, 206000},
               {1996, 163564},
               {1997, 129869},
               {1998, 103116},
               {1999, 81874},
               {2000, 65008},
               {2001, 51617},
               {2002, 40984},
               {2003, 32541},
               {2004, 25837},
               {2005, 20515},
               {2006, 16289},
               {2007, 12786}},
              Years(2008, 2012, 9999),
              {{2013, 4}}})},
      // Without rounding the equal amount is exact: five years end at 1 yen.
      {"StraightLineUnroundedEqualYears", ESHTeigaku, 10, 1997, 1, edfNone,
       Lines({Years(1997, 2006, 90000), {{2007, 50000}}})},
  };
  return cases;
}

class OldRuleSchedule : public ::testing::TestWithParam<OldRuleCase> {};

}  // namespace

TEST_P(OldRuleSchedule, FollowsTheStatuteToTheYen) {
  const OldRuleCase& c = GetParam();
  RKoteiShisan item = MakeKsItem(c.method, c.life, EncodeDate(c.year, c.month, 1), Yen(1000000));
  ScriptedPrompt prompt;
  TKSMeisaiGrid grid(item, c.mode);
  // All cases write up to 2015, after the equal years have ended.
  const RGenkaSyoResult r = SetGenkaSyoLin(grid, 2015, prompt);
  QVector<YearAmount> written;
  QVector<Money> exact;
  for (int row : r.writtenRows) {
    const RKMeisai& m = grid.Line(row);
    written << YearAmount{KSLineYear(m), KSMoney(m.msySyokyakuGaku) / kMoneyScale};
    exact << KSMoney(m.msySyokyakuGaku);
    // The equal years are marked and show no rate; the others show the rate.
    const bool equal = row > 0 && grid.GetPrevGenKingaku(row) <= Yen(50000);
    EXPECT_EQ(m.msBkoSonota, equal ? kKintoSyokyaku : QString()) << KSLineYear(m);
    EXPECT_EQ(m.msdSyoRitsuOrKai.isEmpty(), equal) << KSLineYear(m);
  }
  // Without rounding, the five equal years are checked here apart from the case table.
  if (c.mode == edfNone) {
    // 9,999.8 five times, 2008 to 2012.
    ASSERT_EQ(written.size(), c.lines.size() + 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(written[c.lines.size() + i].first, 2008 + i);
      // 9,999 yen plus eight tenths of a yen in money units.
      EXPECT_EQ(exact[c.lines.size() + i], Yen(9999) + kMoneyScale * 8 / 10);
    }
    // Drops the five equal years, so what is left compares with the listed lines.
    written.resize(c.lines.size());
  }
  EXPECT_EQ(written, c.lines);
  // Every case ends with 1 yen left.
  EXPECT_EQ(KSMoney(item.mrKMsi.last().msyGenKingaku), Yen(1));
}

INSTANTIATE_TEST_SUITE_P(OldRule, OldRuleSchedule, ::testing::ValuesIn(OldRuleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Depreciation, OldStraightLineYearAtTheLimitTakesNoMoreThanTheAnnualAmount) {
  // December acquisition: by the end of the life 127,500 is left above the
  // limit of 50,000; that year still takes only the annual 90,000.
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 10, EncodeDate(1990, 12, 1), Yen(1000000));
  ScriptedPrompt prompt;
  const Written w = RunWriting(item, edfRoundDown, 2000, prompt);
  // The December 1990 line plus the ten years 1991 to 2000.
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
  // April 2020 with a five-year life: 9 months in 2020 (April to December), 12 in each full year,
  // and 3 in 2025 to make 60, then none.
  for (const Case& c : cases) EXPECT_EQ(GetSyokyakuKikan(2020, 4, 5, 12, c.y), c.months) << c.y;
}

TEST(Depreciation, GuaranteeAmountOnlyWhereTheTableHasAGuaranteeRate) {
  const TDateTime newRule = EncodeDate(2020, 1, 1);
  // Only the new-rule declining method with a life that has a guarantee rate gives an amount; life
  // 2, straight line, a 2000 date and no cost all give none.
  EXPECT_EQ(GetHosyoGaku(ESHTeiritsu, 5, newRule, Yen(1000000)), Yen(108000));
  EXPECT_EQ(GetHosyoGaku(ESHTeiritsu, 2, newRule, Yen(1000000)), std::nullopt);
  EXPECT_EQ(GetHosyoGaku(ESHTeigaku, 5, newRule, Yen(1000000)), std::nullopt);
  EXPECT_EQ(GetHosyoGaku(ESHTeiritsu, 5, EncodeDate(2000, 1, 1), Yen(1000000)), std::nullopt);
  EXPECT_EQ(GetHosyoGaku(ESHTeiritsu, 5, newRule, std::nullopt), std::nullopt);
}

TEST(Depreciation, BasisIsNinetyPercentOnlyForOldStraightLine) {
  // 90 % of cost only for straight line under the old rule (2000); a 2010 date or the declining
  // method keep the full cost, and no cost gives none.
  EXPECT_EQ(GetSyokyakuKisoGaku(ESHTeigaku, 10, EncodeDate(2000, 1, 1), Yen(1000000)), Yen(900000));
  EXPECT_EQ(GetSyokyakuKisoGaku(ESHTeigaku, 10, EncodeDate(2010, 1, 1), Yen(1000000)), Yen(1000000));
  EXPECT_EQ(GetSyokyakuKisoGaku(ESHTeiritsu, 10, EncodeDate(2000, 1, 1), Yen(1000000)), Yen(1000000));
  EXPECT_EQ(GetSyokyakuKisoGaku(ESHTeigaku, 10, EncodeDate(2000, 1, 1), std::nullopt), std::nullopt);
}

TEST(Depreciation, WithoutAPurchaseLineTheAmountIsAskedForAsQuantityTimesPrice) {
  RKoteiShisan item = MakeKsItem(ESHIkkatsu, 3, EncodeDate(2020, 5, 1), Yen(150000));
  // With no lines at all, the run must ask for the purchase.
  item.mrKMsi.clear();
  ScriptedPrompt prompt;
  TKSMeisaiGrid grid(item, edfRoundDown);
  int asked = 0;
  const RGenkaSyoResult r = SetGenkaSyoLin(grid, 2020, prompt, [&] {
    ++asked;
    // Read as quantity 10 times unit price 15,000, giving the 150,000 amount on a new first line.
    return std::optional<QString>(QStringLiteral("10×15000"));
  });
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(item.mrKMsi.size(), 2);
  EXPECT_EQ(item.mrKMsi[0].msySytSuryo, "10");
  EXPECT_EQ(item.mrKMsi[0].msySytTanka, "15000");
  EXPECT_EQ(item.mrKMsi[0].msySytKingaku, "150000");
  // The other of the two lines is the single depreciation line written for 2020.
  EXPECT_EQ(r.writtenRows.size(), 1);

  RKoteiShisan empty = MakeKsItem(ESHIkkatsu, 3, EncodeDate(2020, 5, 1), Yen(150000));
  empty.mrKMsi.clear();
  TKSMeisaiGrid emptyGrid(empty, edfRoundDown);
  // An empty answer cancels the run and adds no line.
  EXPECT_TRUE(SetGenkaSyoLin(emptyGrid, 2020, prompt, [] { return std::optional<QString>(); }).mbCancelled);
  EXPECT_TRUE(empty.mrKMsi.isEmpty());
}
