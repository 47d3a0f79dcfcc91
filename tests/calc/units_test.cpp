// Units of measure: lookup with prefixes and patterns, conversion, offsets,
// sums and products of units, and how units are shown.
#include <gtest/gtest.h>

#include "calc/units.h"
#include "calc_test_helpers.h"

namespace {

struct UnitCase {
  const char* expression;
  const char* shown;
};

class UnitLineTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitLineTest, ShowsValueWithUnit) {
  ClsParser parser;
  // Caps fraction digits at 40.
  LimitDigits(parser, 40);
  EXPECT_EQ(Shown(parser, QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().shown))
      << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(
    SpotChecks, UnitLineTest,
    ::testing::Values(
        UnitCase{"2km", "2 {km}"}, UnitCase{"(2km)m", "2000 {m}"}, UnitCase{"2km{m}", "2000 {m}"},
        UnitCase{"1h+30min", "1.5 {h}"}, UnitCase{"5kt", "5 {kt}"}, UnitCase{"5kt{m/s}", "2.57`2 {m/s}"},
        UnitCase{"1kt{km/h}", "1.852 {km/h}"}, UnitCase{"10°C{K}", "283.15 {K}"}, UnitCase{"10℃{K}", "283.15 {K}"},
        UnitCase{"300K{°C}", "26.85 {°C}"}, UnitCase{"1ha{m2}", "10000 {m2}"}, UnitCase{"1ha{a}", "100 {a}"},
        UnitCase{"1km2{ha}", "100 {ha}"}, UnitCase{"1km2{m2}", "1000000 {m2}"},
        UnitCase{"1畳{m2}", "1.`5445362718089990817263 {m2}"}, UnitCase{"1089畳{m2}", "1682 {m2}"},
        UnitCase{"1京畳{m2}", "1.8`2231404958677685950413 {m2}"}, UnitCase{"3m*2m", "6 {m2}"},
        UnitCase{"3km*2km", "6 {km2}"}, UnitCase{"6{m2}/2m", "3 {m}"}, UnitCase{"6m/3m", "2"},
        UnitCase{"2*3km", "6 {km}"}, UnitCase{"3km*2", "6 {km}"}, UnitCase{"2m+1", "3 {m}"}, UnitCase{"1+2m", "3 {m}"},
        UnitCase{"1km+1m", "1.001 {km}"}, UnitCase{"3m+2s", "5 {???}"}, UnitCase{"10km/2h", "5 {km/h}"},
        UnitCase{"(2m)^2", "4 {m2}"}, UnitCase{"(4{m2})^0.5", "2 {m}"}, UnitCase{"(2m)^-1", "0.5 {m-1 ?}"},
        UnitCase{"1mL{cc}", "1 {cc}"}, UnitCase{"1L{m3}", "0.001 {m3}"}, UnitCase{"1ms{s}", "0.001 {s}"},
        UnitCase{"1{kg*m/s2}{N}", "1 {N}"}, UnitCase{"2m*3s", "6 {m*s ?}"}, UnitCase{"1尺{寸}", "10 {寸}"},
        UnitCase{"1in{mm}", "25.4 {mm}"}, UnitCase{"1Å{nm}", "0.1 {nm}"}, UnitCase{"1Å{nm}", "0.1 {nm}"},
        UnitCase{"2kt*1h", "2 {kt*h}"}, UnitCase{"1:00:00{min}", "60 {min}"}, UnitCase{"90min{!time}", "1:30:00"},
        UnitCase{"2{km / h}", "2 {km / h}"}, UnitCase{"10°C*2m", "20 {???}"}, UnitCase{"2m{s}", "2 {???}"},
        UnitCase{"(2m)^0.5", "駄目だこりゃ! この単位の累乗は計算できな～い!"}, UnitCase{"(10{km*m})^0.5", "100 {m}"}));

// The return value says whether the text names a known unit. The conversion text lists the prefix
// factor and then the unit's factors. Prefixes are accepted per unit, so "km" is known while "ks"
// and "kh" are not. An unknown text leaves singles empty.
TEST(UnitTest, LookupFollowsTableOrderAndPrefixMasks) {
  const struct {
    const char* text;
    bool known;
    const char* conversion;
  } cases[] = {{"km", true, "*1000*1"},
               {"ms", true, "/1000*1"},
               {"mL", true, "/1000/1000"},
               {"kt", true, "*1*1852/3600"},
               {"m2", true, "*1*1*1"},
               {"km2", true, "*1000000*1*1"},
               {"ks", false, ""},
               {"kh", false, ""},
               {"Mt", true, "*1000000*1000000"},
               {"hPa", true, "*100*1000"},
               {"km/h", true, "*1000*1/3600"},
               {"s-1", true, "*1/1"},
               {"furlong", false, ""},
               {"°C", true, "*1"},
               {"μm", true, "/1000000*1"}};
  for (const auto& c : cases) {
    T意味コ配列型 dim;
    QVector<T単項表記型> singles;
    QString conversion;
    QVector<T保留補正式型> pending;
    EXPECT_EQ(f意味コ変換(QString::fromUtf8(c.text), dim, singles, conversion, pending), c.known) << c.text;
    if (c.known) {
      EXPECT_EQ(conversion, QString::fromUtf8(c.conversion)) << c.text;
    } else {
      EXPECT_TRUE(singles.isEmpty());
    }
  }
}

TEST(UnitTest, MeaningCodeExpressions) {
  // The exponent in parentheses applies to each code. A code after "/" has its exponent negated,
  // so !1192(2) becomes −2.
  const T意味コ配列型 farad = f意味コ式解析(QStringLiteral("!1190(-1)/!1192(2)*!119621(4)*!119622(2)"));
  // sorted as plain strings: "!1192" comes before "!119621"
  const T意味コ配列型 expected{{QStringLiteral("!1190"), -1},
                               {QStringLiteral("!1192"), -2},
                               {QStringLiteral("!119621"), 4},
                               {QStringLiteral("!119622"), 2}};
  EXPECT_EQ(farad, expected);
  // A factor that is not a code, such as x, marks the result as unknown.
  EXPECT_TRUE(f意味コ不明(f意味コ式解析(QStringLiteral("!1192*x"))));
  EXPECT_TRUE(f意味コ式解析(QStringLiteral("!11950")).isEmpty());
}

TEST(UnitTest, TablesExpandCompletely) {
  const TUnitTables& t = TUnitTables::Get();
  // After expansion, the tables hold exactly 60 units and 32 notations.
  EXPECT_EQ(t.units.size(), 60);
  EXPECT_EQ(t.notations.size(), 32);
  EXPECT_FALSE(t.help.isEmpty());
}

TEST(UnitTest, TimeUnitOnlyStandsAlone) {
  ClsParser parser;
  // {!time} is accepted only on its own and is refused when combined with another unit. 3725 s =
  // 3600 + 120 + 5 shows as 1:02:05, and the sign carries over to the negative value.
  EXPECT_EQ(Shown(parser, QStringLiteral("5{!time/s}")),
            QStringLiteral("駄目だこりゃ! 不正な例外単位が指定されている!"));
  EXPECT_EQ(Shown(parser, QStringLiteral("3725{!time}")), QStringLiteral("1:02:05"));
  EXPECT_EQ(Shown(parser, QStringLiteral("-3725{!time}")), QStringLiteral("-1:02:05"));
}

}  // namespace
