// The table a drag carries and the lines a drop reads.
#include <gtest/gtest.h>

#include "exchange/clip_html.h"
#include "exchange/ole_table.h"
#include "support/text_literal.h"

namespace {

QStringList Dropped(const QByteArray& bytes, bool trim = false) {
  QStringList lines;
  EXPECT_TRUE(ReadOleDropTable(bytes, trim, lines));
  return lines;
}

}  // namespace

TEST(OleTableTest, ADraggedTableHasItsHeadingRowFirstAndReadsBackAsTheSameCells) {
  const QString rows =
      OleDragRows(true, S(u"<th>科目</th><th>金額</th>"),
                  S(u"<tr><td>現金</td><td>1,200</td></tr>\r\n<tr><td>A&amp;B</td><td></td></tr>\r\n"));
  EXPECT_TRUE(rows.startsWith(S(u"<tr><th>科目</th><th>金額</th></tr>\r\n")));
  const QByteArray document = MakeClipHtmlDocument(rows);
  EXPECT_EQ(Dropped(document), QStringList({S(u"科目\t金額"), S(u"現金\t1,200"), S(u"A&amp;B\t")}));
  // Programs that take only text get the cells with their entities decoded.
  EXPECT_EQ(OleDragText(document), S(u"科目\t金額\r\n現金\t1,200\r\nA&B\t\r\n"));
}

TEST(OleTableTest, ATableWithoutHeadingCallbackHasOnlyTheWindowsRows) {
  EXPECT_EQ(OleDragRows(false, S(u"<th>x</th>"), S(u"<tr><td>1</td></tr>")), S(u"<tr><td>1</td></tr>"));
}

TEST(OleTableTest, ADropReadsNoBreakSpacesAsTwoSpacesAndStopsAtTheFirstZeroByte) {
  QByteArray bytes =
      "<table><tr><td>a\xC2\xA0"
      "b</td><td>c</td></tr></table>";
  bytes += '\0';
  bytes += "<table><tr><td>never</td></tr></table>";
  EXPECT_EQ(Dropped(bytes), QStringList({S(u"a  b\tc")}));
}

TEST(OleTableTest, ATrimmedDropLeavesOutLeadingEmptyRowsAndColumns) {
  const QByteArray bytes = "<table><tr><td></td><td></td></tr><tr><td></td><td>x</td></tr></table>";
  EXPECT_EQ(Dropped(bytes, true), QStringList({S(u"x")}));
  EXPECT_EQ(Dropped(bytes, false).size(), 2);
}

TEST(OleTableTest, NoBytesIsAFailedDropAndADocumentWithoutTableGivesNoLines) {
  QStringList lines{S(u"kept")};
  EXPECT_FALSE(ReadOleDropTable(QByteArray(), false, lines));
  EXPECT_EQ(lines, QStringList({S(u"kept")}));
  EXPECT_TRUE(Dropped("<p>no table</p>").isEmpty());
}

TEST(OleTableTest, AHugeDroppedTableIsReadOnlyUpToTheLimits) {
  // Two megabytes of one row with 200,000 cells: the read stops at the byte
  // limit and the row at the column limit.
  QByteArray bytes = "<table><tr>";
  while (bytes.size() < 2 * kClipHtmlMaxBytes) bytes += "<td>1</td>";
  bytes += "</tr></table>";
  const QStringList lines = Dropped(bytes);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].count(u'\t') + 1, kHtmlMaxColumns);
}
