/*
 * Checks the text helpers used when filling spreadsheet templates. These are escaping free text
 * for the file and workbook modes, telling a number from text for a cell's data type, and
 * replacing ${Name} placeholders. They also cover reading the two row numbers that follow a start
 * tag and printing money amounts.
 */
#include <gtest/gtest.h>

#include "support/text_literal.h"
#include "workbook/qz_text.h"

// The characters &, <, >, " and ' become entities in both modes, and a plain space becomes &nbsp;
// in a file but &#160; in a workbook. The ideographic space U+3000 is kept as it is, and an empty
// string stays empty.
TEST(QZText, EscHtmlTextReplacesTheSixCharactersWithAnXmlSpaceInWorkbooks) {
  struct Case {
    QString text;
    EQZMode mode;
    QString escaped;
  };
  const Case cases[] = {
      {S(u"A&B <x>"), EQZMode::File, S(u"A&amp;B&nbsp;&lt;x&gt;")},
      {S(u"A&B <x>"), EQZMode::Workbook, S(u"A&amp;B&#160;&lt;x&gt;")},
      {S(u"\"it's\""), EQZMode::File, S(u"&quot;it&apos;s&quot;")},
      {S(u"文具　代"), EQZMode::Workbook, S(u"文具　代")},
      {QString(), EQZMode::File, QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(EscHtmlText(c.text, c.mode), c.escaped) << c.text.toStdString();
}

TEST(QZText, CellTypeOfTellsNumbersFromText) {
  // A leading sign and a trailing point still make a Number. Grouping commas, a leading point, an
  // exponent, a leading space and the empty string all make a String.
  for (const char* number : {"1200", "-5", "3.", "+7", "0.25"}) {
    EXPECT_EQ(CellTypeOf(QString::fromUtf8(number)), "Number") << number;
  }
  for (const char16_t* text : {u"", u"ゝ", u"1,200", u".5", u"1e3", u" 1"}) {
    EXPECT_EQ(CellTypeOf(QString::fromUtf16(text)), "String");
  }
}

TEST(QZText, OnlyTheFirstOccurrenceIsReplacedUnlessEveryIsAsked) {
  // Replacing Hi also turns ${Hi_Typ} into the cell type of the new value, Number for 30, while
  // the second ${Hi} is left in place.
  QString first = S(u"${Hi}/${Hi} <Data ss:Type=\"${Hi_Typ}\">");
  EXPECT_TRUE(ReplaceFirst(first, "Hi", "30"));
  EXPECT_EQ(first, S(u"30/${Hi} <Data ss:Type=\"Number\">"));
  QString every = S(u"${Hi}/${Hi}");
  ReplaceEvery(every, "Hi", "ゝ");
  EXPECT_EQ(every, S(u"ゝ/ゝ"));
  QString unknown = S(u"${Tsuki}");
  // With no ${Hi} in the text, ReplaceFirst returns false and leaves the text as it was.
  EXPECT_FALSE(ReplaceFirst(unknown, "Hi", "1"));
  EXPECT_EQ(unknown, S(u"${Tsuki}"));
}

TEST(QZText, RowNumbersComeFromTheTagsAfterTheStartTag) {
  struct Case {
    const char* line;
    int first;
    int second;
  };
  // The numbers come from the first two <!--(n)--> comments after the tag. A missing one reads as
  // 0 and a negative one is kept. The last case has no start tag and still finds (9) inside a
  // quoted attribute that follows a quoted '>'.
  const Case cases[] = {
      {"<!--${StartTag}--><!--(12)--><!--(3)-->", 12, 3},
      {"<!--${StartTag期首期末資産表}--><!--(16)--><!--(-1)-->", 16, -1},
      {"  <!--${StartTag}--><!--(4)-->", 4, 0},
      {"<!--${StartTag}-->", 0, 0},
      {"<x a='>'><y b=\"(9)\"><!--(5)-->", 9, 5},
  };
  for (const Case& c : cases) {
    const RTagRowNos nos = ParseTagRowNos(QString::fromUtf8(c.line));
    EXPECT_EQ(nos.first, c.first) << c.line;
    EXPECT_EQ(nos.second, c.second) << c.line;
  }
}

TEST(QZText, AmountsAreWrittenWithoutGroupingAndGroupedListNumbersLoseTheirCommas) {
  // Amounts are integers scaled by kMoneyScale, so 125 * kMoneyScale / 10 is 12.5 and prints as
  // 12.5, with no grouping. UngroupedNumber drops commas only from a plain grouped number and
  // leaves a bracketed value or a date unchanged.
  EXPECT_EQ(AmountText(0), "0");
  EXPECT_EQ(AmountText(-12345 * kMoneyScale), "-12345");
  EXPECT_EQ(AmountText(125 * kMoneyScale / 10), "12.5");
  EXPECT_EQ(UngroupedNumber("1,234,567"), "1234567");
  EXPECT_EQ(UngroupedNumber("[1,000]"), "[1,000]");
  EXPECT_EQ(UngroupedNumber("2025/04/01"), "2025/04/01");
}
