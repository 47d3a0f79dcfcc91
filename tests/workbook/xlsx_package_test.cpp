// The package of a large sheet: its rows deflated in pieces on worker
// threads and put into the frame libxlsxwriter wrote make a zip file that
// zip readers accept (Python's zipfile checks every member's CRC), with the
// rows in place and the frame's other members as they were.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "support/temp_dir.h"
#include "workbook/tallyo_read_write.h"
#include "workbook/xlsx_package.h"

namespace {

// Python that tests a zip file and prints one member.
const char* const kZipCheck = R"py(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
bad = z.testzip()
if bad is not None:
    sys.exit("bad member " + bad)
sys.stdout.buffer.write(z.read(sys.argv[2]))
)py";

class XlsxPackage : public ::testing::Test {
 protected:
  // A frame of two sheets, both empty, in constant-memory mode.
  QString Frame() {
    const QString path = tmp_.filePath("frame.xlsx");
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &opt);
    workbook_add_worksheet(wb, "rows");
    lxw_worksheet* other = workbook_add_worksheet(wb, "other");
    worksheet_write_number(other, 0, 0, 42, nullptr);
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
  }
  // The member of a zip file as Python reads it after testing the file;
  // empty where python3 is missing.
  QByteArray Member(const QString& zip, const QString& name) {
    QProcess p;
    p.start("python3", {"-c", kZipCheck, zip, name});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
  }
  TestTempDir tmp_;
};

TEST_F(XlsxPackage, RowsDeflatedInPiecesOnThreadsMakeAValidPackageWithTheRowsInPlace) {
  if (QStandardPaths::findExecutable("python3").isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString frame = Frame();
  QTemporaryFile bodyFile(tmp_.filePath("rows-XXXXXX"));
  ASSERT_TRUE(bodyFile.open());
  QByteArray rows;
  RDeflatedBody body;
  {
    TDeflatedBodies bodies(bodyFile);
    // Several pieces, with figures that do not compress away.
    for (int r = 1; rows.size() < 3 * kDeflatePiece + 1000; ++r) {
      const QByteArray row = "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                             QByteArray::number(r * 7919 % 1000003) + "</v></c></row>";
      rows += row;
      bodies.Text() += row;
      bodies.Gathered();
    }
    body = bodies.End();
  }
  body.dimension = "A1:A9";
  EXPECT_EQ(body.raw, rows.size());
  const QString out = tmp_.filePath("book.xlsx");
  RepackXlsx(frame, out, {{"xl/worksheets/sheet1.xml", body}}, bodyFile);
  const QByteArray sheet = Member(out, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(sheet.contains("<sheetData>" + rows + "</sheetData>"));
  EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:A9\"/>"));
  EXPECT_TRUE(sheet.trimmed().endsWith("</worksheet>"));
  EXPECT_TRUE(Member(out, "xl/worksheets/sheet2.xml").contains("<v>42</v>"));
  if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
    QProcess unzip;
    unzip.start("unzip", {"-tq", out});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
  }
}

TEST_F(XlsxPackage, ASheetWithoutRowsAndAFrameThatIsNoZipAreHandled) {
  if (QStandardPaths::findExecutable("python3").isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString frame = Frame();
  QTemporaryFile bodyFile(tmp_.filePath("rows-XXXXXX"));
  ASSERT_TRUE(bodyFile.open());
  RDeflatedBody body;
  {
    TDeflatedBodies bodies(bodyFile);
    body = bodies.End();
  }
  const QString out = tmp_.filePath("book.xlsx");
  RepackXlsx(frame, out, {{"xl/worksheets/sheet1.xml", body}}, bodyFile);
  EXPECT_TRUE(Member(out, "xl/worksheets/sheet1.xml").contains("<sheetData></sheetData>"));
  const QString notZip = tmp_.filePath("not.xlsx");
  QFile f(notZip);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a zip file at all");
  f.close();
  EXPECT_THROW(RepackXlsx(notZip, tmp_.filePath("out2.xlsx"), {}, bodyFile), TQZWriteError);
}

}  // namespace
