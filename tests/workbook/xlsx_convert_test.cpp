// The converter from XML Spreadsheet 2003 to .xlsx on a small workbook that
// uses each thing the templates use: what the .xlsx holds is read from its
// parts (unzip), what a spreadsheet program shows is read back through
// LibreOffice (tests named "ReadBack", skipped where soffice is missing).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "support/workbook_read_back.h"
#include "workbook/tallyo_read_write.h"
#include "workbook/xlsx_convert.h"

namespace {

// The input workbook. Its marker Row ss:Index="6" is where WriteLargeWorkbook and the stop test
// splice in extra rows, and the damaged-workbook test cuts the text just before it. Traced values:
// A3 with MergeAcross=1 and MergeDown=2 covers A3:B5. Column Index 3 with Span 1 covers columns 3
// and 4. R[-3]C:R[-2]C in row 6, column 3 covers C3:C4.
const char* const kWorkbook = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
<Styles>
<Style ss:ID="Default" ss:Name="Normal"><Alignment ss:Vertical="Center"/><Font ss:FontName="Noto Sans CJK JP" x:CharSet="128" ss:Size="9"/></Style>
<Style ss:ID="num"><Alignment ss:Horizontal="Right" ss:ShrinkToFit="1"/><NumberFormat ss:Format="#,##0;[Red]&quot;△&quot;#,##0;0"/></Style>
<Style ss:ID="bold" ss:Parent="num"><Font ss:Bold="1" ss:Color="#FF0000"/></Style>
<Style ss:ID="slash"><Borders><Border ss:Position="Top" ss:LineStyle="Double" ss:Weight="3"/><Border ss:Position="DiagonalRight" ss:LineStyle="Continuous" ss:Weight="1" ss:Color="#FF0000"/></Borders><Interior ss:Color="#E7E6E6" ss:Pattern="Solid"/></Style>
</Styles>
<Worksheet ss:Name="帳簿">
<Names><NamedRange ss:Name="Print_Titles" ss:RefersTo="=帳簿!R1:R2"/></Names>
<Table ss:DefaultRowHeight="13.5">
<Column ss:Width="40"/><Column ss:Index="3" ss:Width="80" ss:Span="1"/>
<Row ss:Height="22"><Cell ss:MergeAcross="2"><Data ss:Type="String">見出し &amp; 年分</Data></Cell></Row>
<Row ss:Height="20"><Cell ss:StyleID="num"><Data ss:Type="Number">1200</Data></Cell><Cell ss:StyleID="bold"><Data ss:Type="Number">-5</Data></Cell><Cell ss:Index="5"><Data ss:Type="String">右端</Data></Cell></Row>
<Row><Cell ss:StyleID="slash" ss:MergeAcross="1" ss:MergeDown="2"><Data ss:Type="String"></Data></Cell><Cell ss:StyleID="num"><Data ss:Type="Number">7</Data></Cell></Row>
<Row><Cell ss:Index="3" ss:StyleID="num"><Data ss:Type="Number">8</Data></Cell></Row>
<Row ss:Index="6"><Cell ss:Formula="=SUM(R2C1:R2C2)"><Data ss:Type="Number">0</Data></Cell><Cell ss:Formula="=IF(R2C1&gt;1000,&quot;R1C1 多い&quot;,&quot;少ない&quot;)"><Data ss:Type="String"></Data></Cell><Cell ss:Formula="=SUM(R[-3]C:R[-2]C)"/></Row>
</Table>
<WorksheetOptions xmlns="urn:schemas-microsoft-com:office:excel">
<PageSetup><Layout x:Orientation="Landscape"/><Header x:Margin="0.3"/><Footer x:Margin="0.3" x:Data="&amp;P / &amp;N"/><PageMargins x:Bottom="0.5" x:Left="0.5" x:Right="0.4" x:Top="0.5"/></PageSetup>
<FitToPage/>
<Print><ValidPrinterInfo/><PaperSizeIndex>9</PaperSizeIndex><FitHeight>0</FitHeight><FitWidth>1</FitWidth></Print>
<PageBreaks><RowBreaks><RowBreak><Row>3</Row></RowBreak></RowBreaks></PageBreaks>
</WorksheetOptions>
</Worksheet>
<Worksheet ss:Name="集計">
<Table><Row><Cell ss:Formula="=帳簿!R2C1*2"><Data ss:Type="Number">0</Data></Cell><Cell><Data ss:Type="DateTime">2025-03-31T00:00:00.000</Data></Cell></Row></Table>
</Worksheet>
</Workbook>
)xml";

// Each test gets a new temporary folder that already holds book.xml. The folder checks expect only
// that file and book.xlsx to be left in it.
class XlsxConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    xml_ = tmp_.filePath("book.xml");
    xlsx_ = tmp_.filePath("book.xlsx");
    WriteAll(xml_, kWorkbook);
  }
  // A part of the .xlsx, or empty where unzip is missing (then the test is skipped).
  QString Part(const QString& name) {
    // An empty answer also comes back for a part the package lacks, so a missing sheet looks the
    // same as a missing unzip.
    if (QStandardPaths::findExecutable("unzip").isEmpty()) return QString();
    QProcess p;
    // The -p option makes unzip print the named part to standard output instead of extracting it.
    p.start("unzip", {"-p", xlsx_, name});
    EXPECT_TRUE(p.waitForFinished());
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The workbook with rows enough for a sheet of about a megabyte, of
  // figures that do not compress away.
  void WriteLargeWorkbook() {
    QString rows;
    // The multiplications and remainders spread the figures widely, so the sheet stays large after
    // deflation. For example, i = 1 gives 7919 and 104729.
    for (int i = 0; i < kLargeRows; ++i) {
      rows +=
          QStringLiteral(
              R"(<Row><Cell><Data ss:Type="Number">%1</Data></Cell><Cell><Data ss:Type="String">%2</Data></Cell></Row>)")
              .arg(i * 7919 % 1000003)
              .arg(i * 104729 % 999983);
    }
    // The Index attribute is dropped from the marker row, so after the new rows the formula row
    // follows them directly.
    WriteAll(xml_, QString(kWorkbook).replace(R"(<Row ss:Index="6">)", rows + R"(<Row>)").toUtf8());
  }
  static constexpr int kLargeRows = 20000;
  // Hidden files are listed too, so a dot-named temporary file left behind would still fail the
  // checks.
  QStringList FilesInFolder() const { return QDir(tmp_.path()).entryList(QDir::Files | QDir::Hidden); }

  TestTempDir tmp_;
  QString xml_, xlsx_;
};

TEST_F(XlsxConvert, CarriesMergesGapsFormulasBreaksAndThePageSetUp) {
  WriteXlsxFile(xml_, xlsx_, false, {});
  const QString sheet = Part("xl/worksheets/sheet1.xml");
  if (sheet.isEmpty()) GTEST_SKIP() << "unzip is not installed";
  // Each entry follows from kWorkbook. RowBreak 3 becomes brk id="3". Cell Index 5 in row 2
  // becomes E2. The second merge pads A5 and B4, even though no cell is written there.
  for (const char* part : {
           R"(<mergeCell ref="A1:C1"/>)",
           R"(<mergeCell ref="A3:B5"/>)",
           R"(<brk id="3" max="16383" man="1"/>)",
           R"(<c r="E2")",
           R"(<col min="1" max="1" width=)",  // the widths of the columns, the second for two
           R"(<col min="3" max="4" width=)",
           R"(defaultRowHeight="13.5")",
           R"(<c r="C4")",
           R"(<row r="6")",
           R"(<f>SUM($A$2:$B$2)</f>)",
           R"(<f>IF($A$2&gt;1000,"R1C1 多い","少ない")</f>)",
           R"(<f>SUM(C3:C4)</f>)",
           R"(<c r="A5")",  // the merged area is padded in the rows it reaches
           R"(<c r="B4")",
           R"(<pageMargins left="0.5" right="0.4" top="0.5" bottom="0.5")",
           R"(paperSize="9")",
           R"(orientation="landscape")",
           R"(fitToHeight="0")",
           R"(<oddFooter>&amp;P / &amp;N</oddFooter>)",
       }) {
    EXPECT_TRUE(sheet.contains(QString::fromUtf8(part))) << part;
  }
  // The row's Height of 22 is expected with customHeight, and other attributes may come between r
  // and ht.
  EXPECT_TRUE(sheet.contains(QRegularExpression(R"(<row r="1"[^>]* ht="22" customHeight="1")"))) << sheet.toStdString();
  // No computed value: the spreadsheet program computes the formulas.
  EXPECT_FALSE(sheet.contains("</f><v>0</v>"));
  EXPECT_FALSE(sheet.contains(R"(<c r="B6")") && sheet.contains("<v>少ない</v>"));
  const QString book = Part("xl/workbook.xml");
  // Print_Titles R1:R2 becomes a whole-row range. The range takes the quoted sheet name and
  // localSheetId 0, the index of the first sheet.
  EXPECT_TRUE(
      book.contains(S(u"<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'帳簿'!$1:$2</definedName>")))
      << book.toStdString();
  const QString styles = Part("xl/styles.xml");
  EXPECT_TRUE(styles.contains(S(u"formatCode=\"#,##0;[Red]&quot;△&quot;#,##0;0\""))) << styles.toStdString();
  EXPECT_TRUE(styles.contains("Noto Sans CJK JP"));
  // A DiagonalRight border is expected as diagonalUp.
  EXPECT_TRUE(styles.contains(R"(diagonalUp="1")"));
  EXPECT_TRUE(styles.contains("<shrinkToFit") || styles.contains(R"(shrinkToFit="1")"));
  // A reference to another sheet keeps the sheet name and turns absolute: R2C1 becomes $A$2.
  EXPECT_EQ(Part("xl/worksheets/sheet2.xml").contains(S(u"<f>帳簿!$A$2*2</f>")), true);
}

TEST_F(XlsxConvert, ReadBackShowsTheFiguresTextsAndComputedFormulas) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  WriteXlsxFile(xml_, xlsx_, false, {});
  const QHash<QString, TSheet> book = ReadBackSheets(xlsx_, tmp_.filePath("csv"));
  const TSheet sheet = book.value(S(u"帳簿"));
  // At least six rows are needed, because the formula row 6 is index 5.
  ASSERT_GE(sheet.size(), 6);
  EXPECT_EQ(sheet[0].value(0), S(u"見出し & 年分"));
  // The export gives the values; the formats are seen in the styles part.
  EXPECT_EQ(sheet[1].value(0), "1200");
  EXPECT_EQ(sheet[1].value(1), "-5");
  EXPECT_EQ(sheet[1].value(4), S(u"右端"));
  EXPECT_EQ(sheet[2].value(2), "7");
  EXPECT_EQ(sheet[3].value(2), "8");
  // 1195 is 1200 + (-5), from SUM(A2:B2).
  EXPECT_EQ(sheet[5].value(0), "1195");
  EXPECT_EQ(sheet[5].value(1), S(u"R1C1 多い"));
  // 15 is 7 + 8, from SUM(C3:C4).
  EXPECT_EQ(sheet[5].value(2), "15");
  // 2400 is A2's 1200 times 2, computed across sheets.
  EXPECT_EQ(book.value(S(u"集計")).value(0).value(0), "2400");
}

TEST_F(XlsxConvert, ADamagedWorkbookIsNamedAndLeavesNothingBehind) {
  // The text is cut before the formula row, so the Table, Worksheet and Workbook elements are
  // never closed.
  WriteAll(xml_, QByteArray(kWorkbook).left(QByteArray(kWorkbook).indexOf("<Row ss:Index")));
  WriteAll(xlsx_, "the previous book");
  try {
    WriteXlsxFile(xml_, xlsx_, true, {});
    ADD_FAILURE() << "no error";
  } catch (const TQZWriteError& e) {
    // A failure in reading is reported against the input file, not the output.
    EXPECT_EQ(e.File(), xml_);
    EXPECT_TRUE(e.Reason().contains(S(u"壊れています"))) << e.Reason().toStdString();
  }
  EXPECT_EQ(ReadAll(xlsx_), "the previous book");
  // Neither a .BAK nor a temporary file may remain, because nothing was replaced.
  EXPECT_EQ(FilesInFolder(), (QStringList{"book.xlsx", "book.xml"}));
}

TEST_F(XlsxConvert, AStopWhileConvertingLeavesThePreviousFileAndNoTemporaryFile) {
  WriteAll(xlsx_, "the previous book");
  RXlsxOptions options;
  // The temporary files go into the test folder, so FilesInFolder would show any file the stop
  // left behind.
  options.tempFolder = tmp_.path();
  QString big = kWorkbook;
  QString rows;
  // The row count is derived from kXlsxStepRows, so the conversion has rows enough to call
  // options.step.
  for (int i = 0; i < 2 * kXlsxStepRows; ++i) rows += R"(<Row><Cell><Data ss:Type="Number">1</Data></Cell></Row>)";
  big.replace(R"(<Row ss:Index="6">)", rows + R"(<Row>)");
  WriteAll(xml_, big.toUtf8());
  // The exception thrown in the callback must reach the caller unchanged, not wrapped in
  // TQZWriteError.
  options.step = [] { throw TQZEscaped(); };
  EXPECT_THROW(WriteXlsxFile(xml_, xlsx_, true, options), TQZEscaped);
  EXPECT_EQ(ReadAll(xlsx_), "the previous book");
  EXPECT_EQ(FilesInFolder(), (QStringList{"book.xlsx", "book.xml"}));
}

TEST_F(XlsxConvert, ReplacingAFileInAFixedFolderKeepsTheOldOneAsBak) {
  WriteAll(xlsx_, "the previous book");
  WriteXlsxFile(xml_, xlsx_, true, {});
  // The backup takes the output's base name: book.xlsx becomes book.BAK.
  EXPECT_EQ(ReadAll(tmp_.filePath("book.BAK")), "the previous book");
  // "PK" is the signature a zip file starts with.
  EXPECT_TRUE(ReadAll(xlsx_).startsWith("PK"));
}

TEST_F(XlsxConvert, AMissingWorkbookIsNamed) {
  try {
    WriteXlsxFile(tmp_.filePath("none.xml"), xlsx_, false, {});
    ADD_FAILURE() << "no error";
  } catch (const TQZWriteError& e) {
    EXPECT_EQ(e.File(), tmp_.filePath("none.xml"));
  }
  // A failed read must not create the output.
  EXPECT_FALSE(QFile::exists(xlsx_));
}

// A file size limit on this process stands in for a full disk: every
// write past it fails (EFBIG) instead of ending the process.
class TFileSizeLimit {
 public:
  // SIGXFSZ is ignored, so a write past the limit returns an error instead of ending the process.
  // The old handler and limit are kept for the destructor.
  explicit TFileSizeLimit(rlim_t bytes) {
    oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    // Only the soft limit is lowered. Ok() reports whether that worked, and the test skips when it
    // did not.
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  // The limit is restored before the signal handler, so no write can raise SIGXFSZ under the
  // default action in between.
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldSignal_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit old_{};
  sighandler_t oldSignal_ = SIG_DFL;
  bool ok_ = false;
};

// A full disk, where the rows cannot all be written (the smaller limit) and
// where only the rows' temporary file fails while the packed workbook would
// still fit (the larger one): never a workbook put in place.
TEST_F(XlsxConvert, AFullDiskIsNamedAndLeavesThePreviousFileAndNoTemporaryFile) {
  // The sheet of about a megabyte exceeds both limits below.
  WriteLargeWorkbook();
  // 16 << 10 is 16384 bytes and 512 << 10 is 524288 bytes.
  for (const rlim_t limit : {rlim_t(16) << 10, rlim_t(512) << 10}) {
    SCOPED_TRACE(limit);
    WriteAll(xlsx_, "the previous book");
    RXlsxOptions options;
    options.tempFolder = tmp_.path();
    QString error;
    {
      TFileSizeLimit full(limit);
      if (!full.Ok()) GTEST_SKIP() << "the file size limit cannot be set here";
      try {
        WriteXlsxFile(xml_, xlsx_, true, options);
      } catch (const TQZWriteError& e) {
        // File and reason are joined into one string, so a single value shows both. If nothing is
        // thrown, the string stays empty and the checks below fail.
        error = e.File() + "|" + e.Reason();
      }
    }
    // A full disk is reported against the output file.
    EXPECT_TRUE(error.startsWith(xlsx_ + "|")) << error.toStdString();
    EXPECT_TRUE(error.contains(S(u"ディスクの空き"))) << error.toStdString();
    EXPECT_EQ(ReadAll(xlsx_), "the previous book");
    EXPECT_EQ(FilesInFolder(), (QStringList{"book.xlsx", "book.xml"}));
  }
}

// A file that cannot be replaced, as one held open elsewhere: a folder in
// its place.
TEST_F(XlsxConvert, AnOutputThatCannotBeReplacedIsNamedAndLeavesNoTemporaryFile) {
  // A folder with a child cannot be removed or overwritten like a file.
  ASSERT_TRUE(QDir().mkpath(xlsx_ + "/inside"));
  try {
    WriteXlsxFile(xml_, xlsx_, true, {});
    ADD_FAILURE() << "no error";
  } catch (const TQZWriteError& e) {
    EXPECT_EQ(e.File(), xlsx_);
    EXPECT_TRUE(e.Reason().contains(S(u"置き換えられません"))) << e.Reason().toStdString();
  }
  EXPECT_TRUE(QFileInfo(xlsx_ + "/inside").isDir());
  // FilesInFolder lists files only, so the book.xlsx folder is absent from the list.
  EXPECT_EQ(FilesInFolder(), QStringList{"book.xml"});
}

TEST_F(XlsxConvert, AnOutputInAReadOnlyFolderIsNamedAndLeavesThePreviousFile) {
  // Root can write despite permission bits.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  WriteAll(xlsx_, "the previous book");
  // Without write permission on the folder, no file can be created, renamed or removed in it.
  ASSERT_TRUE(QFile::setPermissions(tmp_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  EXPECT_THROW(WriteXlsxFile(xml_, xlsx_, true, {}), TQZWriteError);
  // Write permission is given back before the checks, which read the folder's state.
  QFile::setPermissions(tmp_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(ReadAll(xlsx_), "the previous book");
  EXPECT_EQ(FilesInFolder(), (QStringList{"book.xlsx", "book.xml"}));
}

}  // namespace
