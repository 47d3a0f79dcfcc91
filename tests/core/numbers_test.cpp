#include <gtest/gtest.h>

#include <limits>

#include "core/numbers.h"

TEST(LenientReaders, ReadWhatAPersonTyped) {
  struct Case {
    const char16_t* text;
    int asInt;
    Money asCurr;
    double asFloat;
  };
  const Case cases[] = {
      {u"", 0, 0, 0},
      {u"-", 0, 0, 0},
      {u"¥1,234", 1234, 1234 * kMoneyScale, 1234},
      {u"1,000円", 1000, 1000 * kMoneyScale, 1000},
      {u"-12.50", -12, -125000, -12.5},
      {u".5", 5, 5 * kMoneyScale, 5},
      {u"1-2", 12, 12 * kMoneyScale, 12},
      {u"3.9", 3, 39000, 3.9},
      {u"1.2.3", 1, 0, 0},       // two points: the strict converter fails
      {u"1..2", 1, 12000, 1.2},  // a point right after a point is ignored
      {u"7.", 7, 7 * kMoneyScale, 7},
      {u"１２", 0, 0, 0},  // full-width digits are skipped
      {u"--5", -5, -5 * kMoneyScale, -5},
      {u"99999999999", 0, 99999999999 * kMoneyScale, 99999999999.0},  // int overflow gives 0
      {u"1.23456", 1, 12346, 1.23456},                                // money rounds to four decimals
      {u"3960==1980*2", 3960, 3960 * kMoneyScale, 3960},              // a calculator cell: the value only
      {u"0.3333==1/3", 0, 3333, 0.3333},
  };
  for (const Case& c : cases) {
    const QString t = QString::fromUtf16(c.text);
    EXPECT_EQ(LenientStrToInt(t), c.asInt) << t.toStdString();
    EXPECT_EQ(LenientStrToCurr(t), c.asCurr) << t.toStdString();
    EXPECT_DOUBLE_EQ(LenientStrToFloat(t), c.asFloat) << t.toStdString();
  }
  EXPECT_EQ(LenientStrToInt64(QStringLiteral("99999999999")), 99999999999LL);
  EXPECT_EQ(LenientStrToCurr(QStringLiteral("99999999999999999999")), 0);  // out of range
}

TEST(MoneyText, CanonicalAndGroupedForms) {
  struct Case {
    Money value;
    const char* canonical;
    const char* whole;
    const char* grid;
  };
  const Case cases[] = {
      {0, "0", "0", "0"},
      {1500 * kMoneyScale, "1500", "1,500", "1,500"},
      {-125000, "-12.5", "-13", "-12.5"},
      {12345678 * kMoneyScale + 1, "12345678.0001", "12,345,678", "12,345,678.0001"},
      {-4000, "-0.4", "0", "-0.4"},
      {5000, "0.5", "1", "0.5"},
      {std::numeric_limits<Money>::min(), "-922337203685477.5808", "-922,337,203,685,478", "-922,337,203,685,477.5808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CurrToStr(c.value), QString::fromUtf8(c.canonical));
    EXPECT_EQ(FormatMoneyInt(c.value), QString::fromUtf8(c.whole));
    EXPECT_EQ(FormatMoneyGrid(c.value), QString::fromUtf8(c.grid));
    Money back = 0;
    ASSERT_TRUE(TryStrToCurr(CurrToStr(c.value), back));
    EXPECT_EQ(back, c.value);
  }
  EXPECT_EQ(FormatCount(-1234567), QStringLiteral("-1,234,567"));
  Money out = 0;
  EXPECT_FALSE(TryStrToCurr(QStringLiteral("1,000"), out));
  EXPECT_FALSE(TryStrToCurr(QStringLiteral(""), out));
  EXPECT_FALSE(TryStrToCurr(QStringLiteral("922337203685477.5808"), out));
  // Whole yen up to the limit, either side of the short form's length.
  const struct {
    const char* text;
    bool ok;
    Money value;
  } wholes[] = {
      {"0", true, 0},
      {"99999999999999", true, 99999999999999 * kMoneyScale},
      {"922337203685477", true, 922337203685477 * kMoneyScale},
      {"922337203685478", false, 0},
      {" 12 ", true, 12 * kMoneyScale},
  };
  for (const auto& w : wholes) {
    out = 0;
    EXPECT_EQ(TryStrToCurr(QString::fromLatin1(w.text), out), w.ok) << w.text;
    if (w.ok) {
      EXPECT_EQ(out, w.value) << w.text;
    }
  }
}

// Runs of digits longer than money holds, in the whole or the fraction
// part: refused (or 0 from the lenient reader, by its contract), never a
// wrapped-around value, and without signed overflow on the way.
TEST(StrictMoney, LongDigitRunsAreRefusedOrExact) {
  struct Case {
    const char* text;
    bool ok;
    Money value;
  } cases[] = {
      {"922337203685477.5807", true, std::numeric_limits<Money>::max()},
      {"-922337203685477.5808", true, std::numeric_limits<Money>::min()},
      {"922337203685477.5808", false, 0},
      {"1234567890123456789", false, 0},
      {"12345678901234567890123456789", false, 0},
      {"-99999999999999999999", false, 0},
      {"1.00000000000000000000000001", true, kMoneyScale},
      {"0.99999999999999999999999999", true, kMoneyScale},
      {"123456789012345.1234", true, 1234567890123451234},
  };
  for (const auto& c : cases) {
    Money value = 0;
    EXPECT_EQ(TryStrToCurr(QString::fromLatin1(c.text), value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(LenientStrToCurr(QString::fromLatin1(c.text)), c.ok ? c.value : 0) << c.text;
  }
}
