// Rows put aside while a workbook is written for an .xlsx: the aside file
// gives back each stretch's rows in their shapes, in any order of
// stretches, and a damaged file is named, not misread.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "workbook/tallyo_read_write.h"
#include "workbook/xlsx_aside_rows.h"
#include "workbook/xlsx_convert.h"

namespace {

// The values are packed end to end, and each value's end offset is recorded. For example, {"1",
// "22"} gives bytes "122" and ends 1 and 3.
RQZRowValues Values(const std::vector<QByteArray>& values) {
  RQZRowValues v;
  for (const QByteArray& value : values) {
    v.bytes += value;
    v.ends.push_back(v.bytes.size());
  }
  return v;
}

// Every row of a stretch, its shape with the values put back.
QByteArray RowsOf(QFile& file, qint64 offset, qint64 bytes) {
  // This reads the stretch at the given offset and length and rebuilds each row by putting its
  // values into its shape. A failed rebuild fails the test.
  QByteArray rows;
  TAsideReader reader(file);
  reader.ForEachRow(offset, bytes,
                    [&](const RAsideRow& row) { EXPECT_TRUE(AppendShapedRow(rows, row.shape, row.values)); });
  return rows;
}

class XlsxAsideRows : public ::testing::Test {
 protected:
  QString Path() const { return tmp_.filePath("book.xml.rows"); }
  TestTempDir tmp_;
};

}  // namespace

TEST_F(XlsxAsideRows, EachStretchGivesBackItsRowsInOrderWhateverStretchIsReadFirst) {
  // As the expected rows show, \x1E0\x1F and \x1E1\x1F in a shape are replaced by values 0 and 1.
  const QByteArray a =
      "<Row><Cell><Data ss:Type=\"Number\">\x1E"
      "0\x1F</Data></Cell></Row>\r\n";
  const QByteArray b =
      "<Row><Cell><Data ss:Type=\"String\">\x1E"
      "0\x1F</Data></Cell><Cell><Data ss:Type=\"String\">\x1E"
      "1\x1F</Data></Cell></Row>\r\n";
  qint64 second = 0;
  qint64 end = 0;
  {
    TAsideRows aside(Path());
    aside.PutRow(a, Values({"1"}));
    // A value that looks like a mark comes back as it is, not substituted again.
    aside.PutRow(b, Values({S(u"現金").toUtf8(),
                            "\x1E"
                            "0\x1F &amp;"}));
    // The size after the first two rows is where the second stretch starts.
    second = aside.Size();
    aside.PutRow(b, Values({"", "x"}));  // a shape recorded in the first stretch
    aside.PutRow(a, Values({"22"}));
    end = aside.Size();
    aside.Flush();
  }
  QFile file(Path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The second stretch is read first. Its first row uses a shape recorded only in the first
  // stretch, and an empty value gives empty data.
  EXPECT_EQ(RowsOf(file, second, end - second),
            "<Row><Cell><Data ss:Type=\"String\"></Data></Cell><Cell><Data ss:Type=\"String\">x</Data></Cell></Row>\r\n"
            "<Row><Cell><Data ss:Type=\"Number\">22</Data></Cell></Row>\r\n");
  EXPECT_EQ(RowsOf(file, 0, second),
            "<Row><Cell><Data ss:Type=\"Number\">1</Data></Cell></Row>\r\n<Row><Cell><Data ss:Type=\"String\">" +
                S(u"現金").toUtf8() +
                "</Data></Cell><Cell><Data ss:Type=\"String\">\x1E"
                "0\x1F &amp;</Data></Cell></Row>\r\n");
}

TEST_F(XlsxAsideRows, RowsOfMoreShapesThanAreKeptComeBackAllInOrder) {
  // There are more shapes than kAsideShapesKept, and even rows reuse the first shape throughout.
  // Odd rows have shapes with no mark, so their value is unused and the row comes back as the
  // shape.
  const int rows = static_cast<int>(2 * kAsideShapesKept + 3);
  QByteArray expected;
  {
    TAsideRows aside(Path());
    for (int i = 0; i < rows; ++i) {
      // Every other row repeats the first shape, recorded long before.
      const QByteArray shape = i % 2 == 0 ? QByteArray(
                                                "<Row><Cell><Data ss:Type=\"Number\">\x1E"
                                                "0\x1F</Data></Cell></Row>\r\n")
                                          : "<Row ss:Index=\"" + QByteArray::number(i + 1) + "\"/>\r\n";
      aside.PutRow(shape, Values({QByteArray::number(i)}));
      expected += i % 2 == 0
                      ? "<Row><Cell><Data ss:Type=\"Number\">" + QByteArray::number(i) + "</Data></Cell></Row>\r\n"
                      : "<Row ss:Index=\"" + QByteArray::number(i + 1) + "\"/>\r\n";
    }
    aside.Flush();
  }
  QFile file(Path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(RowsOf(file, 0, file.size()), expected);
}

TEST_F(XlsxAsideRows, ADamagedFileIsNamedAndNotMisread) {
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"cut short", "S5\n<Row/"},
      {"a row of a shape not there", "R40\n\n"},
      {"a value longer than the file", "S7\n<Row/>\n\nR0,9\nab\n"},
      {"an unknown record", "X1\n\n"},
      {"a length that is no number", "S-1\n\n"},
  };
  for (const auto& c : cases) {
    WriteAll(Path(), c.bytes);
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    try {
      RowsOf(file, 0, c.bytes.size());
      ADD_FAILURE() << c.what;
    } catch (const TQZWriteError& e) {
      EXPECT_EQ(e.File(), Path()) << c.what;
    }
  }
}

TEST(XlsxAsideMarker, AMarkerIsReadBackAndOtherLinesAreNotMarkers) {
  qint64 offset = 0;
  qint64 bytes = 0;
  // A marker with leading spaces parses back to its offset and byte count. Lines that are another
  // element, that lack Bytes, or whose offset is not numeric or is negative are not markers.
  ASSERT_TRUE(ParseAsideMarker("  " + AsideMarker(123, 4567), offset, bytes));
  EXPECT_EQ(offset, 123);
  EXPECT_EQ(bytes, 4567);
  for (const char* line : {"<Row/>", "<TallyoRows Offset=\"1\"/>", "<TallyoRows Offset=\"x\" Bytes=\"2\"/>",
                           "<TallyoRows Offset=\"-1\" Bytes=\"2\"/>"}) {
    EXPECT_FALSE(ParseAsideMarker(line, offset, bytes)) << line;
  }
}

namespace {

// The <sheetData> of the first sheet of an .xlsx, or empty where unzip is
// missing.
QString SheetData(const QString& xlsx) {
  // An empty result when unzip is not found makes the test skip.
  if (QStandardPaths::findExecutable("unzip").isEmpty()) return QString();
  QProcess p;
  p.start("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
  EXPECT_TRUE(p.waitForFinished());
  const QString sheet = QString::fromUtf8(p.readAllStandardOutput());
  const qsizetype from = sheet.indexOf("<sheetData");
  // This keeps the text from <sheetData up to its closing tag. Without <sheetData, the whole sheet
  // is returned.
  return from < 0 ? sheet : sheet.mid(from, sheet.indexOf("</sheetData>") - from);
}

}  // namespace

// A workbook whose rows stand aside converts to the cells it would give
// with the rows in place: a shape whose marks are all whole data of cells,
// and one with a mark in a style, read the fast way and the general way.
TEST_F(XlsxAsideRows, AWorkbookWithRowsAsideConvertsToTheSameCellsBothWays) {
  // In plain, marks stand only for whole cell data. In styled, a mark also sits inside the StyleID
  // attribute.
  const QByteArray plain =
      "<Row ss:Height=\"12.5\"><Cell ss:StyleID=\"num\"><Data ss:Type=\"Number\">\x1E"
      "0\x1F</Data></Cell><Cell ss:MergeDown=\"1\"><Data ss:Type=\"String\">\x1E"
      "1\x1F</Data></Cell></Row>\r\n";
  const QByteArray styled =
      "<Row><Cell ss:StyleID=\"\x1E"
      "0\x1F\"><Data ss:Type=\"Number\">\x1E"
      "1\x1F</Data></Cell></Row>\r\n";
  qint64 second = 0;
  qint64 end = 0;
  {
    TAsideRows aside(Path());
    aside.PutRow(plain, Values({"1200", S(u"現金 &amp; 預金").toUtf8()}));
    // The value "num" fills the StyleID mark and names the style the workbook defines.
    aside.PutRow(styled, Values({"num", "-5"}));
    second = aside.Size();
    aside.PutRow(plain, Values({"7", "&#160;x"}));
    end = aside.Size();
    aside.Flush();
  }
  // Each stretch is named by a marker line placed in the table where its rows belong, with a plain
  // row between the two.
  const QByteArray workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
      "<Styles><Style ss:ID=\"num\"><NumberFormat ss:Format=\"#,##0\"/></Style></Styles>\n"
      "<Worksheet ss:Name=\"Book\"><Table>\n"
      "<Row><Cell><Data ss:Type=\"String\">head</Data></Cell></Row>\n" +
      AsideMarker(0, second) + "<Row><Cell><Data ss:Type=\"String\">between</Data></Cell></Row>\n" +
      AsideMarker(second, end - second) + "</Table></Worksheet>\n</Workbook>\n";
  const QString xml = tmp_.filePath("book.xml");
  WriteAll(xml, workbook);
  RXlsxOptions fast;
  fast.asideRows = Path();
  RXlsxOptions general = fast;
  // The options differ only in fastSheetRows, so this file goes through the general path. Both
  // files must give the same <sheetData>.
  general.fastSheetRows = -1;
  const QString fastXlsx = tmp_.filePath("fast.xlsx");
  const QString generalXlsx = tmp_.filePath("general.xlsx");
  ConvertXmlssToXlsx(xml, fastXlsx, fast);
  ConvertXmlssToXlsx(xml, generalXlsx, general);
  const QString cells = SheetData(fastXlsx);
  if (cells.isEmpty()) GTEST_SKIP() << "unzip is not installed";
  EXPECT_EQ(cells, SheetData(generalXlsx));
  // An escaped &amp; stays escaped in the xlsx text, while &#160; becomes a no-break space.
  for (const QString& part : {S(u"<t>現金 &amp; 預金</t>"), QString("<v>1200</v>"), QString("<v>-5</v>"),
                              QString("<v>7</v>"), QString("between"), S(u"<t>\u00A0x</t>")}) {
    EXPECT_TRUE(cells.contains(part)) << part.toStdString() << "\n" << cells.toStdString();
  }
  // The aside rows land at their markers: the first stretch after head and before between, the
  // second after between.
  EXPECT_LT(cells.indexOf("head"), cells.indexOf("1200"));
  EXPECT_LT(cells.indexOf("<v>-5</v>"), cells.indexOf("between"));
  EXPECT_LT(cells.indexOf("between"), cells.indexOf("<v>7</v>"));
}
