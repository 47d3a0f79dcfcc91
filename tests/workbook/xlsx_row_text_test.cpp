// Row lines of the engine's workbooks taken apart without an XML reader:
// the forms the templates write are read with their attributes and data,
// and every other form is turned down, so that the converter reads it the
// general way.
#include <gtest/gtest.h>

#include "workbook/xlsx_row_text.h"

namespace {

// One line holds four cells: a number, escaped text with an index and merges, a self-closed cell,
// and a formula whose Data is empty; each must be read in order.
TEST(XlsxRowText, ARowOfTheJournalIsReadWithItsCellsStylesAndData) {
  RXmlssRowBytes row;
  ASSERT_TRUE(ParseXmlssRowLine(
      R"(<Row ss:AutoFitHeight="0" ss:Height="12.5"><Cell ss:StyleID="jctsl"><Data ss:Type="Number">3</Data></Cell>)"
      R"(<Cell ss:StyleID="jt" ss:Index="3" ss:MergeAcross="1" ss:MergeDown="2"><Data ss:Type="String">A &amp; B &#x3042;&lt;</Data></Cell>)"
      R"x(<Cell ss:StyleID="lg"/><Cell ss:Formula="=SUM(R[-3]C:R[-2]C)"><Data ss:Type="Number"></Data></Cell></Row>)x",
      row));
  EXPECT_TRUE(row.hasHeight);
  EXPECT_EQ(row.height, 12.5);
  ASSERT_EQ(row.count, 4);
  EXPECT_EQ(row.cells[0].styleId, "jctsl");
  EXPECT_EQ(row.cells[0].type, EXmlssData::Number);
  EXPECT_EQ(row.cells[0].text, "3");
  EXPECT_EQ(row.cells[1].index, 3);
  EXPECT_EQ(row.cells[1].across, 1);
  EXPECT_EQ(row.cells[1].down, 2);
  // Both the named and the numeric references are decoded, the hex reference into its three UTF-8
  // bytes.
  EXPECT_EQ(row.cells[1].text, "A & B \xE3\x81\x82<");
  // A self-closed Cell carries no Data, so its type stays None.
  EXPECT_EQ(row.cells[2].type, EXmlssData::None);
  EXPECT_TRUE(row.cells[3].hasFormula);
  EXPECT_EQ(row.cells[3].formula, "=SUM(R[-3]C:R[-2]C)");
}

TEST(XlsxRowText, AnEmptyRowAndARowWithAttributesOnlyAreRows) {
  RXmlssRowBytes row;
  // A trailing carriage return is allowed, so lines from CRLF files still parse; a self-closed Row
  // gives zero cells.
  ASSERT_TRUE(ParseXmlssRowLine("<Row ss:Height=\"4\"/>\r", row));
  EXPECT_EQ(row.count, 0);
  // Leading spaces are allowed, and the row's own Index, StyleID and Hidden are kept.
  ASSERT_TRUE(ParseXmlssRowLine("  <Row ss:Index=\"7\" ss:StyleID=\"s1\" ss:Hidden=\"1\"></Row>", row));
  EXPECT_EQ(row.index, 7);
  EXPECT_EQ(row.styleId, "s1");
  EXPECT_TRUE(row.hidden);
}

TEST(XlsxRowText, FormsBeyondRowsCellsAndDataAreTurnedDown) {
  // In order: markup inside Data, a Comment element, an XML comment, an entity XML does not
  // define, an unclosed Row, a second row on the line, a non-numeric Index, and bare text between
  // elements.
  const char* const unfit[] = {
      R"(<Row><Cell><ss:Data ss:Type="String" xmlns="http://www.w3.org/TR/REC-html40"><B>x</B></ss:Data></Cell></Row>)",
      R"(<Row><Cell><Data ss:Type="String">a</Data><Comment><Data>c</Data></Comment></Cell></Row>)",
      R"(<Row><!-- note --><Cell/></Row>)",
      R"(<Row><Cell><Data ss:Type="String">&nbsp;</Data></Cell></Row>)",
      R"(<Row><Cell><Data ss:Type="String">a</Data></Cell>)",
      R"(<Row><Cell/></Row><Row/>)",
      R"(<Row ss:Index="x"/>)",
      R"(<Row>text<Cell/></Row>)",
  };
  RXmlssRowBytes row;
  for (const char* line : unfit) EXPECT_FALSE(ParseXmlssRowLine(line, row)) << line;
}

TEST(XlsxRowText, ColumnNamesAndEscapedTextAreThoseOfSpreadsheetFiles) {
  const struct {
    int col;
    const char* name;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
  for (const auto& c : cases) {
    QByteArray out;
    AppendColumnName(out, c.col);
    EXPECT_EQ(out, c.name);
  }
  QByteArray text;
  AppendXmlText(text, "a<b>&c\x01\td");
  // The control byte 0x01 becomes _x0001_ while the tab passes through.
  EXPECT_EQ(text, "a&lt;b&gt;&amp;c_x0001_\td");
  EXPECT_TRUE(HasOuterSpace(" a"));
  EXPECT_FALSE(HasOuterSpace("a b"));
}

}  // namespace
