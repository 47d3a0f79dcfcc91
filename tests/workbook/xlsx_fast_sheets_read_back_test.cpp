// The journal books of a year large enough for several printed pages of
// every book, converted to .xlsx the fast way (rows written as text,
// deflated on threads), the general way (XML reader and libxlsxwriter cell
// by cell) and as the output writes it (rows put aside in their shapes):
// LibreOffice reads the same cells from all three, every sheet and every
// row, and the fast package is a valid zip file with the same page breaks.
// Needs soffice and the checker tools ("ReadBack").
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <random>

#include "support/workbook_read_back.h"
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_shiwake.h"
#include "workbook/xlsx_convert.h"

namespace {

constexpr int kVouchers = 1500;

class XlsxFastSheetsReadBack : public AoiroFixture {
 protected:
  // The journal books of the year in the given ledger form: the filled XML
  // workbook, and the .xlsx the output writes (its rows put aside and
  // converted from their shapes).
  struct RJournalFiles {
    QString xml;
    QString xlsx;
  };
  RJournalFiles JournalFiles(ELedgerForm form) {
    std::mt19937 rng(1500);
    const char16_t* const accounts[] = {u"現金", u"売上", u"売掛金", u"普通預金", u"仕入", u"消耗品費", u"通信費"};
    for (int i = 0; i < kVouchers; ++i) {
      const Money yen = 100 + static_cast<Money>(rng() % 90000);
      const QString debit = S(accounts[rng() % std::size(accounts)]);
      QString credit = S(accounts[rng() % std::size(accounts)]);
      if (credit == debit) credit = S(u"事業主借");
      AddVoucher(eds振替, 1 + i * 12 / kVouchers, 1 + static_cast<int>(rng() % 28),
                 {{S(u"取引 & <") + QString::number(i), debit, yen, credit, yen}});
    }
    Open();
    RJournalFiles files;
    for (const EQZWorkbookFormat format : {EQZWorkbookFormat::Xml2003, EQZWorkbookFormat::Xlsx}) {
      const bool xml = format == EQZWorkbookFormat::Xml2003;
      const QString out = tmp_.filePath(xml ? "xml" : "xlsx") + "/";
      TQZOutput output(FixedWorkbookSettings(format, out), TemplateFolder(), work_, prompt_, status_, progress_);
      output.StartCommand();
      EXPECT_EQ(CreQZSHIWAKE(*book_, output, JournalRun(form)), EQZRunResult::Done);
      (xml ? files.xml : files.xlsx) = out + S(xml ? u"仕訳帳総勘定元帳.xml" : u"仕訳帳総勘定元帳.xlsx");
    }
    return files;
  }
  static QString Part(const QString& file, const QString& name) {
    QProcess p;
    p.start("unzip", {"-p", file, name});
    EXPECT_TRUE(p.waitForFinished(kWorkbookCheckMs));
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The page breaks and merged areas of each worksheet member, in order.
  static QStringList Layout(const QString& file) {
    static const QRegularExpression kept(QStringLiteral("<brk [^>]*>|<mergeCell [^>]*>|<rowBreaks [^>]*>"));
    QStringList out;
    for (int n = 1;; ++n) {
      const QString xml = Part(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n));
      if (xml.isEmpty()) break;
      for (const auto& m : kept.globalMatch(xml)) out << m.captured(0);
    }
    return out;
  }
};

TEST_F(XlsxFastSheetsReadBack, ReadBackOfTheFastWayGivesTheCellsOfTheGeneralWay) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  const RJournalFiles files = JournalFiles(ELedgerForm::Standard);
  const QString& xml = files.xml;
  RXlsxOptions general;
  general.fastSheetRows = -1;
  const QString generalFile = tmp_.filePath("general.xlsx");
  const QString fastFile = tmp_.filePath("fast.xlsx");
  WriteXlsxFile(xml, generalFile, false, general);
  WriteXlsxFile(xml, fastFile, false, {});
  QProcess unzip;
  unzip.start("unzip", {"-tq", fastFile});
  ASSERT_TRUE(unzip.waitForFinished(kWorkbookCheckMs));
  EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
  // The fast way wrote the rows itself: no row of libxlsxwriter's with
  // its spans.
  EXPECT_FALSE(Part(fastFile, "xl/worksheets/sheet1.xml").contains(" spans=\""));
  EXPECT_EQ(Layout(fastFile), Layout(generalFile));

  // The output's own .xlsx, its rows put aside while the sheets were
  // written, has the same layout.
  EXPECT_EQ(Layout(files.xlsx), Layout(generalFile));

  const QHash<QString, TSheet> expected = ReadBackSheets(generalFile, tmp_.filePath("csv-general"));
  ASSERT_GE(expected.size(), 3);
  const struct {
    const char* way;
    QString file;
  } ways[] = {{"fast", fastFile}, {"aside", files.xlsx}};
  for (const auto& way : ways) {
    const QHash<QString, TSheet> got = ReadBackSheets(way.file, tmp_.filePath(QStringLiteral("csv-") + way.way));
    EXPECT_EQ(got.keys().size(), expected.keys().size()) << way.way;
    int rows = 0;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      const TSheet sheet = got.value(it.key());
      ASSERT_EQ(sheet.size(), it.value().size()) << way.way << " " << it.key().toStdString();
      for (qsizetype r = 0; r < sheet.size(); ++r) {
        EXPECT_EQ(sheet[r], it.value()[r]) << way.way << " " << it.key().toStdString() << " row " << r + 1;
      }
      rows += static_cast<int>(sheet.size());
    }
    EXPECT_GT(rows, 3 * kVouchers) << way.way;
  }
}

}  // namespace
