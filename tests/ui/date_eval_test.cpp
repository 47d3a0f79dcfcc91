/*
 * Checks EvalTypedDate, which turns typed date text into a TDateTime from a default year part, a
 * default month part, today's date and, optionally, the book's year. It also checks
 * NormalizeDefPart, the two text forms of a date and the filter of characters a date edit takes.
 * Today is fixed at 2024-03-20, so yearless input resolves the same on every run. A failed
 * evaluation reports mbOk false and carries today's date.
 */
#include <gtest/gtest.h>

#include "core/dates.h"
#include "ui/date_eval.h"

namespace {
// Computed on use: the date helpers have static data of their own.
TDateTime Today() { return EncodeDate(2024, 3, 20); }
}  // namespace

TEST(DateEval, TypedForms) {
  struct Case {
    const char* text;
    const char* defYear;
    const char* defMon;
    QDate expected;  // invalid: no date
    bool ok;
  };
  // Traced cases: "415" reads as month 4, day 15; "240315" takes 24 as 2024; H31 gives 2019, S64
  // gives 1989, T1 and M45 both give 1912, and lower case is accepted. "5" with default year 2023
  // takes today's month, 3. Both "15" and "25", before and after today's 20, stay in 2024. Month
  // 13 ("1301"), day 32 and 30 February fail.
  const Case cases[] = {
      {"", "", "", QDate(), true},
      {"15", "", "", QDate(2024, 3, 15), true},  // before today: stays in the year
      {"25", "", "", QDate(2024, 3, 25), true},
      {"20", "", "", QDate(2024, 3, 20), true},  // today itself stays
      {"0315", "", "", QDate(2024, 3, 15), true},
      {"415", "", "", QDate(2024, 4, 15), true},
      {"240315", "", "", QDate(2024, 3, 15), true},
      {"20240315", "", "", QDate(2024, 3, 15), true},
      {"H310430", "", "", QDate(2019, 4, 30), true},
      {"s640107", "", "", QDate(1989, 1, 7), true},
      {"S64/1/7", "", "", QDate(1989, 1, 7), true},
      {"T1/8/1", "", "", QDate(1912, 8, 1), true},
      {"M45/7/1", "", "", QDate(1912, 7, 1), true},
      {"2024/2/29", "", "", QDate(2024, 2, 29), true},
      {"1/5", "", "", QDate(2024, 1, 5), true},
      {"12/31", "", "", QDate(2024, 12, 31), true},
      {"7/", "", "", QDate(), false},  // month 7, day 0
      {"1231", "2023", "", QDate(2023, 12, 31), true},
      {"5", "2023", "", QDate(2023, 3, 5), true},
      {"5", "", "1", QDate(2024, 1, 5), true},
      {"5", "2022", "6", QDate(2022, 6, 5), true},
      {"2024/2/30", "", "", QDate(), false},
      {"1301", "", "", QDate(), false},
      {"32", "", "", QDate(), false},
  };
  for (const Case& c : cases) {
    // Labels each failure with the typed text; otherwise every case would report the same loop
    // line.
    SCOPED_TRACE(c.text);
    const RDateEvalResult r =
        EvalTypedDate(QString::fromUtf8(c.text), QString::fromUtf8(c.defYear), QString::fromUtf8(c.defMon), Today());
    EXPECT_EQ(r.mbOk, c.ok);
    // Failed cases give no date to compare, so only the fallback to today is checked.
    if (!c.ok) {
      EXPECT_EQ(r.mtDate, Today());  // an impossible date becomes today's
    } else {
      EXPECT_EQ(DecodeDate(r.mtDate), c.expected);
    }
  }
}

// A date without a year takes the book's year, before today or not.
TEST(DateEval, AYearlessDateTakesTheBooksYear) {
  // Traced cases: with book year 2026 and today 2027-01-08, "12/10" still gives 2026, so the
  // book's year wins over today's. Book year 0 falls back to today's year, 2026. A typed year,
  // 2027, overrides the book's.
  const struct {
    const char* text;
    int bookYear;
    TDateTime today;
    QDate expected;
  } cases[] = {
      {"12/10", 2026, EncodeDate(2026, 12, 13), QDate(2026, 12, 10)},
      {"1/1", 2026, EncodeDate(2026, 12, 13), QDate(2026, 1, 1)},
      {"12/10", 2026, EncodeDate(2027, 1, 8), QDate(2026, 12, 10)},  // the late entries of a closed year
      {"12/10", 0, EncodeDate(2026, 12, 13), QDate(2026, 12, 10)},
      {"2027/1/2", 2026, EncodeDate(2026, 12, 13), QDate(2027, 1, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The fifth argument is the book's year; the earlier test leaves it out.
    const RDateEvalResult r = EvalTypedDate(QString::fromLatin1(c.text), {}, {}, c.today, c.bookYear);
    EXPECT_TRUE(r.mbOk);
    EXPECT_EQ(DecodeDate(r.mtDate), c.expected);
  }
}

TEST(DateEval, LeapDayWithoutNextYearTwinStays) {
  // Typed on 2024-03-01, "2/29" keeps 2024, since 2025 has no 29 February.
  const RDateEvalResult r = EvalTypedDate(QStringLiteral("2/29"), {}, {}, EncodeDate(2024, 3, 1));
  EXPECT_TRUE(r.mbOk);
  EXPECT_EQ(DecodeDate(r.mtDate), QDate(2024, 2, 29));
}

// Values above the maximum are clamped to it ("12345" to "9999", "13" to "12"); zero, negative and
// non-numeric text become empty.
TEST(DateEval, DefaultPartsAreNormalised) {
  EXPECT_EQ(NormalizeDefPart(QStringLiteral("2024"), 9999), QStringLiteral("2024"));
  EXPECT_EQ(NormalizeDefPart(QStringLiteral("12345"), 9999), QStringLiteral("9999"));
  EXPECT_EQ(NormalizeDefPart(QStringLiteral("13"), 12), QStringLiteral("12"));
  EXPECT_EQ(NormalizeDefPart(QStringLiteral("0"), 12), QString());
  EXPECT_EQ(NormalizeDefPart(QStringLiteral("-3"), 12), QString());
  EXPECT_EQ(NormalizeDefPart(QStringLiteral("abc"), 9999), QString());
}

TEST(DateEval, TextForms) {
  const TDateTime d = EncodeDate(2024, 3, 5);
  // The edit form drops leading zeros; the display form with an empty format pads month and day to
  // two digits, and "m" and "d" in a given format stay unpadded.
  EXPECT_EQ(DateEditText(d), QStringLiteral("2024/3/5"));
  EXPECT_EQ(DateDisplayText(d, {}), QStringLiteral("2024/03/05"));
  EXPECT_EQ(DateDisplayText(d, QStringLiteral("yyyy年m月d日")), QStringLiteral("2024年3月5日"));
  // A zero TDateTime gives empty text in both forms.
  EXPECT_EQ(DateEditText(0), QString());
  EXPECT_EQ(DateDisplayText(0, {}), QString());
  // Digits, the slash, the era letters H, M, S and T in either case, backspace and carriage return
  // are taken; other letters, hyphen, dot, space and kanji are not.
  for (QChar c : QStringLiteral("0189/HhMmSsTt\b\r")) EXPECT_TRUE(IsDateEditChar(c)) << int(c.unicode());
  for (QChar c : QStringLiteral("aR-. 年")) EXPECT_FALSE(IsDateEditChar(c)) << int(c.unicode());
}
