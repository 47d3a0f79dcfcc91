/*
 * Tests the HTML table reader and the clipboard HTML format. ParseHtmlTable turns a table into one
 * TAB-joined string per row, expanding spans within fixed limits and optionally trimming leading
 * empty rows and columns. UnescapeHtmlText decodes entities. MakeClipHtmlDocument wraps cells in a
 * document whose header gives byte offsets, and ClipHtmlText reads such data back, with or without
 * that header. The Rows helper calls the reader without trimming unless asked, and Fragment wraps
 * row markup in a page between the StartFragment and EndFragment markers.
 */
#include <gtest/gtest.h>

#include "exchange/clip_html.h"
#include "exchange/html_table.h"
#include "support/text_literal.h"

namespace {

QStringList Rows(const QString& html, bool trim = false) {
  QStringList rows;
  ParseHtmlTable(html, rows, trim);
  return rows;
}

// The markers make the reader look only at the rows in between.
QString Fragment(const QString& body) {
  return S(u"<html><body><table><!--StartFragment-->") + body + S(u"<!--EndFragment--></table></body></html>");
}

struct RTableCase {
  const char* name;
  const char16_t* html;
  QStringList rows;
};

class TableCases : public ::testing::TestWithParam<RTableCase> {};

}  // namespace

TEST_P(TableCases, ATableReadsAsTheseRows) { EXPECT_EQ(Rows(QString::fromUtf16(GetParam().html)), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(
    HtmlTable, TableCases,
    ::testing::Values(
        RTableCase{"colspan",
                   u"<!--StartFragment--><tr><td colspan=\"3\">x</td><td>y</td></tr><!--EndFragment-->",
                   {"x\tx\tx\ty"}},
        RTableCase{"rowspan",
                   u"<!--StartFragment--><tr><td>a</td><td rowspan=2>b</td><td>c</td></tr>"
                   u"<tr><td>d</td><td>e</td></tr><!--EndFragment-->",
                   {"a\tb\tc", "d\t\te"}},
        RTableCase{"ruby",
                   u"<!--StartFragment--><tr><td><ruby>漢字<rt>かんじ</rt></ruby></td></tr><!--EndFragment-->",
                   {QString::fromUtf16(u"漢字")}},
        RTableCase{"nested markup and spaces",
                   u"<!--StartFragment--><tr><td><b>a</b>\r\n <span style=\"x>y\">b</span></td><td>&amp;</td>"
                   u"</tr><!--EndFragment-->",
                   {"a  b\t&amp;"}},
        RTableCase{"the tags of a nested table are skipped, its text runs on",
                   u"<!--StartFragment--><tr><td>a<table><tr><td>in</td></tr></table></td><td>b</td></tr>"
                   u"<!--EndFragment-->",
                   {"ain\tb"}},
        RTableCase{"empty rows dropped, later rows kept",
                   u"<!--StartFragment--><tr></tr><tr><td>a</td></tr><!--EndFragment-->",
                   {"a"}},
        RTableCase{"whole page without markers",
                   u"<html><head><meta charset=\"utf-8\"></head><body><table><tr><th>日付</th><th>金額</th></tr>"
                   u"<tr><td>1/2</td><td>3</td></tr></table></body></html>",
                   {QString::fromUtf16(u"日付\t金額"), "1/2\t3"}},
        RTableCase{"a row left open", u"<table><tr><td>a</td><td>b</td>", {"a\tb"}},
        RTableCase{"end marker before the start reads the whole",
                   u"<!--EndFragment--><table><tr><td>a</td></tr></table><!--StartFragment-->",
                   {"a"}}),
    [](const auto& info) {
      // Parameter names must be letters, digits or underscores, so every other character of the
      // case name becomes "_".
      std::string n = info.param.name;
      for (char& c : n) c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST(HtmlTable, SpansAreBoundedSoAHostilePageCannotExhaustMemory) {
  // An overlong colspan is capped at kHtmlMaxSpan cells instead of being taken at its value.
  const QStringList rows = Rows(Fragment(S(u"<tr><td colspan=\"99999999999\">x</td></tr>")));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].count(u'\t') + 1, kHtmlMaxSpan);
  QString many;
  for (int i = 0; i < 10; ++i) many += S(u"<td colspan=1000>y</td>");
  // Ten cells of 1000 columns each are capped so the row never goes past kHtmlMaxColumns.
  const QStringList wide = Rows(Fragment(S(u"<tr>") + many + S(u"</tr>")));
  EXPECT_EQ(wide[0].count(u'\t') + 1, kHtmlMaxColumns);
  // A negative rowspan spans only its own row, so "c" is not pushed aside.
  const QStringList tall = Rows(Fragment(S(u"<tr><td rowspan=\"-5\">a</td><td>b</td></tr><tr><td>c</td></tr>")));
  EXPECT_EQ(tall, (QStringList{"a\tb", "c"}));
}

TEST(HtmlTable, TrimmingDropsLeadingEmptyRowsAndColumns) {
  // The first row is all empty and dropped; the first column is empty or blank in every row and
  // dropped too, leaving a and b.
  const QStringList rows = Rows(Fragment(S(u"<tr><td></td><td></td></tr><tr><td></td><td>a</td></tr>"
                                           u"<tr><td> </td><td>b</td></tr>")),
                                true);
  EXPECT_EQ(rows, (QStringList{"a", "b"}));
}

TEST(HtmlTable, ProgressHearsStartRunningAndAlwaysEnd) {
  QVector<EProgresEvt> events;
  QStringList rows;
  ParseHtmlTable(Fragment(S(u"<tr><td>a</td></tr>")), rows, false, [&](EProgresEvt e, int) { events << e; });
  ASSERT_GE(events.size(), 3);
  EXPECT_EQ(events.first(), epeStart);
  EXPECT_EQ(events.last(), epeEnd);
  // For this one-row table, four running events come between start and end.
  EXPECT_EQ(events.count(epeRunning), 4);
}

TEST(HtmlTable, EntitiesAreDecodedOncePerTheirRadixAndRefusedOutOfRange) {
  struct R {
    const char16_t* in;
    bool ascii;
    const char16_t* out;
  };
  const R cases[] = {
      {u"&amp;lt;", false, u"&lt;"},
      {u"&#12354;", true, u"&#12354;"},
      {u"&#12354;", false, u"あ"},
      {u"&#x3042;", false, u"あ"},
      {u"&#X3042;", false, u"あ"},
      {u"&#65;&#x41;", true, u"AA"},
      {u"&foo;x", false, u"x"},
      {u"a &quot;b&quot; &lt;c&gt; &apos;d&apos;&nbsp;e", false, u"a \"b\" <c> 'd' e"},
      {u"&#x110000;", false, u"&#x110000;"},
      {u"&#xD800;", false, u"&#xD800;"},
      {u"&#0;", false, u"&#0;"},
      {u"&#99999999999999;", false, u"&#99999999999999;"},
      {u"&#x;", false, u"&#x;"},
      {u"A & B; C", false, u"A & B; C"},
      {u"Tom & Jerry", false, u"Tom & Jerry"},
      {u"trailing &", false, u"trailing &"},
      {u"&#128512;", false, u"😀"},
  };
  for (const R& c : cases) {
    EXPECT_EQ(UnescapeHtmlText(QString::fromUtf16(c.in), c.ascii), QString::fromUtf16(c.out))
        << QString::fromUtf16(c.in).toStdString();
  }
}

TEST(ClipHtml, TheHeaderNumbersHaveTenDigitsAndAreTheByteOffsets) {
  const QByteArray data = MakeClipHtmlDocument(HtmlRow(HtmlDataCell(S(u"日本&<>"), "right")));
  const qsizetype doctype = data.indexOf("<!DOCTYPE");
  auto number = [&](const char* key) {
    // Finds the value after "key:" and reads up to the next CRLF.
    const qsizetype at = data.indexOf(QByteArray(key) + ':') + qstrlen(key) + 1;
    const QByteArray digits = data.mid(at, data.indexOf("\r\n", at) - at);
    EXPECT_EQ(digits.size(), 10) << key;
    return digits.toLongLong();
  };
  EXPECT_TRUE(data.startsWith("Version:0.9\r\nStartHTML:"));
  EXPECT_EQ(number("StartHTML"), doctype);
  EXPECT_EQ(number("EndHTML"), data.size());
  // The fragment starts after the 20 characters of "<!--StartFragment-->" and ends where
  // "<!--EndFragment-->" begins.
  EXPECT_EQ(number("StartFragment"), data.indexOf("<!--StartFragment-->") + 20);
  EXPECT_EQ(number("EndFragment"), data.indexOf("<!--EndFragment-->"));
  EXPECT_EQ(number("StartSelection"), number("StartFragment"));
  EXPECT_EQ(number("EndSelection"), number("EndFragment"));
  EXPECT_TRUE(data.endsWith("<!--EndFragment--></tbody></table></body></html>"));
  // With every number padded to ten digits, the header is the same length whatever values it
  // holds, so one built from zeros ends exactly where the document begins.
  EXPECT_EQ(MakeClipHtmlHeader(0, 0, 0, 0, 0, 0).size(), doctype);
  // Read back, with and without the header, as the same cells.
  EXPECT_EQ(Rows(ClipHtmlText(data)), QStringList{S(u"日本&amp;&lt;&gt;")});
  EXPECT_EQ(Rows(ClipHtmlText(data.mid(doctype))), QStringList{S(u"日本&amp;&lt;&gt;")});
}

TEST(ClipHtml, AForeignHeaderIsBelievedOnlyWithinTheData) {
  const QByteArray doc = "<html><body><table><tr><td>a</td></tr></table></body></html>";
  // A StartHTML of 999999 lies beyond the data; the reader ignores it and still finds the table.
  const QByteArray lying = MakeClipHtmlHeader(999999, 5, 0, 0, 0, 0) + doc;
  EXPECT_EQ(Rows(ClipHtmlText(lying)), QStringList{"a"});
  const QByteArray nbsp =
      "<table><tr><td>a\xC2\xA0"
      "b</td></tr></table>";
  EXPECT_EQ(ClipHtmlText(nbsp), S(u"<table><tr><td>a  b</td></tr></table>"));
}
