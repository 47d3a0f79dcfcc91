/*
 * Tests the date helpers: serial day numbers counted from 1899/12/30, the slash and stamp text
 * forms, Japanese era letters and names, month-end texts, and the reading of dates a person typed.
 * FixedClock pins the application clock to 2025/03/10 09:00 in SetUp and restores it in TearDown.
 * Tests built on it can therefore rely on which year is nearest for a month, and other tests see
 * the real clock again.
 */
#include <gtest/gtest.h>

#include "core/dates.h"
#include "support/text_literal.h"

namespace {
class FixedClock : public ::testing::Test {
 protected:
  void SetUp() override { SetAppNowForTest(QDateTime(QDate(2025, 3, 10), QTime(9, 0))); }
  // Restoring the clock here keeps the fixed time from leaking into tests that run later in the
  // same program.
  void TearDown() override { ResetAppNow(); }
};
}  // namespace

TEST(Dates, TextFormsRoundTrip) {
  // Serial 0 is 1899/12/30 itself, so 2025/03/19 is day 45735.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2025, 3, 19), 45735);
  EXPECT_EQ(DateToStrYMD(45735), QStringLiteral("2025/03/19"));
  EXPECT_EQ(StrToDateYMD(QStringLiteral("2025/03/19")), 45735);
  // An impossible day, an empty text and a date missing its day all give the same 0.
  EXPECT_EQ(StrToDateYMD(QStringLiteral("2025/02/30")), 0);
  EXPECT_EQ(StrToDateYMD(QString()), 0);
  EXPECT_EQ(StrToDateYMD(QStringLiteral("2025/3")), 0);

  const TDateTime stamp = StrToDateTimeStamp(QStringLiteral("2025/03/19.12:34:56.789"));
  EXPECT_EQ(DateTimeToStamp(stamp), QStringLiteral("2025/03/19.12:34:56.789"));
  // A single fraction digit comes back as written, ".5" and not ".500".
  EXPECT_EQ(DateTimeToStamp(StrToDateTimeStamp(QStringLiteral("2025/03/19.01:02:03.5"))),
            QStringLiteral("2025/03/19.01:02:03.5"));
  EXPECT_EQ(StrToDateTimeStamp(QStringLiteral("2025/03/19.25:00:00.0")), 0);
}

TEST(Dates, Eras) {
  // A leading space and a lower-case era letter are accepted, and a four-digit year passes through
  // unchanged.
  EXPECT_EQ(EraLetterToYear(QStringLiteral(" h30")), 2018);
  EXPECT_EQ(EraLetterToYear(QStringLiteral("R6")), 2024);
  EXPECT_EQ(EraLetterToYear(QStringLiteral("2024")), 2024);
  EXPECT_EQ(EraYearToYear(S(u"令和"), 6), 2024);
  // 平 with year 32 is refused with 0, while S with year 64 still gives 1989.
  EXPECT_EQ(EraYearToYear(S(u"平"), 32), 0);
  EXPECT_EQ(EraYearToYear(QStringLiteral("S"), 64), 1989);
  EXPECT_EQ(EraYearToYear(QStringLiteral("X"), 1), 0);
  EXPECT_EQ(NendoText(EncodeDate(2024, 4, 1)), S(u"令和6"));
  EXPECT_EQ(NendoText(EncodeDate(2019, 4, 30)), S(u"平成31"));
  // The era text switches between 2019/04/30 and 2019/05/01.
  EXPECT_EQ(NendoText(EncodeDate(2019, 5, 1)), S(u"令和1"));
  // The result is the era year, then a point, then the two-digit month.
  EXPECT_EQ(NendoMonthText(EncodeDate(2024, 3, 5)), QStringLiteral("6.03"));

  struct Case {
    const char16_t* year;
    const char* month;
    const char16_t* result;
  };
  // 令和6 and '24 both read as 2024, a leap year, so February ends on the 29th. Month 0 or 13, or a
  // bare "5" as the year, give 末 instead of a day.
  const Case ends[] = {
      {u"令和6", "2", u"29"}, {u"2023", "2", u"28"},  {u"'24", "2", u"29"},
      {u"H31", "2", u"28"},   {u"2024", "0", u"末"},  {u"2024", "13", u"末"},
      {u"2024", "4", u"30"},  {u"2024", "12", u"31"}, {u"5", "2", u"末"},
  };
  for (const Case& c : ends) {
    EXPECT_EQ(MonthEndDayText(S(c.year), QString::fromUtf8(c.month)), S(c.result)) << c.month;
  }
}

// With today at 2025/03/10, month 8 is five months ahead and seven back, so it goes to 2025. Month
// 10 is five back, so 2024. Month 9 is six months either way and gets 2024.
TEST_F(FixedClock, ParseUserDate) {
  struct Case {
    const char16_t* text;
    const char* defaultYear;
    QDate expected;
  };
  const Case cases[] = {
      {u"3月15日", "", QDate(2025, 3, 15)},
      {u"12月1日", "", QDate(2024, 12, 1)},  // nearer to March 2025 than December 2025
      {u"8/1", "", QDate(2025, 8, 1)},
      {u"9/1", "", QDate(2024, 9, 1)},  // the month nearest today wins
      {u"10-1", "", QDate(2024, 10, 1)},
      {u"3/15", "2023", QDate(2023, 3, 15)},
      {u"H30/1/2", "", QDate(2018, 1, 2)},
      {u"平成30/1/2", "", QDate(2018, 1, 2)},
      {u"R2/2/29", "", QDate(2020, 2, 29)},
      {u"2025年3月15日", "", QDate(2025, 3, 15)},
      {u"7/3/4", "", QDate(2025, 3, 4)},  //令和7 is nearer than 2007 and 平成7
      {u"25/3/4", "", QDate(2025, 3, 4)},
      {u"20250319", "", QDate(2025, 3, 19)},
      {u"20250230", "", QDate()},
      {u"12345", "", QDate()},
      {u"", "", QDate()},
  };
  for (const Case& c : cases) {
    const TDateTime d = ParseUserDate(S(c.text), QString::fromUtf8(c.defaultYear));
    EXPECT_EQ(DecodeDate(d), c.expected) << QString::fromUtf16(c.text).toStdString();
  }
}

TEST_F(FixedClock, AppNowIsFixable) {
  EXPECT_EQ(DecodeDateTime(AppNow()), QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
  EXPECT_EQ(NearYearOfMonth(3, QString()), 2025);
  EXPECT_EQ(NearYearOfMonth(10, QString()), 2024);
  // A year given as text overrides the clock.
  EXPECT_EQ(NearYearOfMonth(3, QStringLiteral("2019")), 2019);
}
