// A generated year of 20,000 vouchers: its journal, ledger and trial
// balance written as .xlsx open in LibreOffice within the read-back's time
// limit, agree with each other, and carry a manual page break before every
// printed page of the journal and the ledger. The test needs soffice and
// the checker tools; its name contains "ReadBack" and it is skipped,
// saying why, where either is missing.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <random>

#include "support/books_read_back.h"
#include "support/workbook_read_back.h"
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_shiwake.h"

namespace {

constexpr int kVouchers = 20000;

struct RPair {
  const char16_t* debit;
  const char16_t* credit;
};
const RPair kPairs[] = {
    {u"現金", u"売上"},           {u"売掛金", u"売上"},     {u"普通預金", u"売掛金"}, {u"仕入", u"現金"},
    {u"消耗品費", u"現金"},       {u"通信費", u"普通預金"}, {u"家計その他", u"現金"}, {u"普通預金", u"事業主借"},
    {u"水道光熱費", u"普通預金"}, {u"現金", u"雑収入"},     {u"仕入", u"買掛金"},     {u"買掛金", u"普通預金"},
};

class XlsxLargeYearReadBack : public AoiroFixture {
 protected:
  void SetUp() override {
    AoiroFixture::SetUp();
    std::mt19937 rng(20000);
    for (int i = 0; i < kVouchers; ++i) {
      const RPair& p = kPairs[rng() % std::size(kPairs)];
      const Money yen = 100 + static_cast<Money>(rng() % 90000);
      AddVoucher(eds振替, 1 + i * 12 / kVouchers, 1 + static_cast<int>(rng() % 28),
                 {{S(u"取引") + QString::number(i), S(p.debit), yen, S(p.credit), yen}});
    }
    Open();
  }
  // A part of the .xlsx (unzip).
  static QString Part(const QString& file, const QString& name) {
    QProcess p;
    p.start("unzip", {"-p", file, name});
    EXPECT_TRUE(p.waitForFinished(kWorkbookCheckMs));
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // A book's sheet with its further parts ("仕訳帳", "仕訳帳(2)", ...) in
  // order, as one, and the number of parts.
  static TSheet Joined(const QHash<QString, TSheet>& books, const QString& name, int& parts) {
    TSheet all = books.value(name);
    parts = 1;
    for (int n = 2; books.contains(QStringLiteral("%1(%2)").arg(name).arg(n)); ++n, ++parts) {
      all += books.value(QStringLiteral("%1(%2)").arg(name).arg(n));
    }
    return all;
  }
  // The manual breaks in the sheets of the .xlsx, by sheet name.
  static QHash<QString, int> Breaks(const QString& file) {
    static const QRegularExpression brk(QStringLiteral("<brk id=\"\\d+\" max=\"16383\" man=\"1\"/>"));
    static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]+)\" sheetId=\"(\\d+)\""));
    QHash<QString, int> out;
    for (const auto& m : sheet.globalMatch(Part(file, "xl/workbook.xml"))) {
      const QString xml = Part(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(m.captured(2)));
      out.insert(m.captured(1), static_cast<int>(xml.count(brk)));
    }
    return out;
  }
  static int Count(const TSheet& sheet, int column, const QString& text) {
    return static_cast<int>(
        std::count_if(sheet.begin(), sheet.end(), [&](const QStringList& r) { return r.value(column) == text; }));
  }
};

TEST_F(XlsxLargeYearReadBack, ReadBackOfTheJournalBooksOfATwentyThousandVoucherYearAsXlsx) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  const QString out = tmp_.filePath("out") + "/";
  TQZOutput output(FixedWorkbookSettings(EQZWorkbookFormat::Xlsx, out), TemplateFolder(), work_, prompt_, status_,
                   progress_);
  output.StartCommand();
  QElapsedTimer written;
  written.start();
  ASSERT_EQ(CreQZSHIWAKE(*book_, output, JournalRun()), EQZRunResult::Done);
  const qint64 writeMs = written.elapsed();
  const QString file = out + S(u"仕訳帳総勘定元帳.xlsx");
  ASSERT_EQ(output.CreateQZFLst(), QStringList{file});

  QElapsedTimer read;
  read.start();
  const QHash<QString, TSheet> books = ReadBackSheets(file, tmp_.filePath("csv"));
  RecordProperty("write_ms", static_cast<int>(writeMs));
  RecordProperty("libreoffice_read_ms", static_cast<int>(read.elapsed()));
  RecordProperty("xlsx_bytes", static_cast<int>(QFileInfo(file).size()));
  int journalParts = 0;
  int ledgerParts = 0;
  const TSheet journal = Joined(books, S(u"仕訳帳"), journalParts);
  const TSheet ledger = Joined(books, S(u"総勘定元帳"), ledgerParts);
  const TSheet trial = books.value(S(u"合計残高試算表"));
  ASSERT_FALSE(journal.isEmpty());
  ASSERT_FALSE(ledger.isEmpty());

  // The books agree: every posting of the journal in the ledger, the
  // trial balance in balance.
  ExpectSamePostings(JournalPostings(journal), LedgerPostings(ledger));
  bool balanced = false;
  for (const QStringList& r : trial) {
    if (r.value(3) != S(u"合　計")) continue;
    EXPECT_EQ(r.value(1), r.value(4));
    EXPECT_EQ(r.value(0), r.value(5));
    EXPECT_FALSE(r.value(1).isEmpty());
    balanced = true;
  }
  EXPECT_TRUE(balanced);

  // A manual break before every page but the first of each sheet: the
  // journal's pages end at their carry rows, the ledger's start at their
  // headings. A book of more pages than Excel's limit of 1,024 pages to a
  // sheet goes on in further sheets.
  const int journalPages = Count(journal, 2, S(u"次ページへ")) + 1;
  const int ledgerPages = static_cast<int>(std::count_if(
      ledger.begin(), ledger.end(), [](const QStringList& r) { return r.value(1).startsWith(S(u"総勘定元帳　")); }));
  ASSERT_GT(journalPages, 1024);
  const QHash<QString, int> breaks = Breaks(file);
  int journalBreaks = 0;
  int ledgerBreaks = 0;
  for (auto it = breaks.begin(); it != breaks.end(); ++it) {
    EXPECT_LE(it.value(), 1023) << it.key().toStdString();
    if (it.key().startsWith(S(u"仕訳帳"))) journalBreaks += it.value();
    if (it.key().startsWith(S(u"総勘定元帳"))) ledgerBreaks += it.value();
  }
  EXPECT_EQ(journalParts, (journalPages + 1023) / 1024);
  EXPECT_EQ(journalBreaks, journalPages - journalParts);
  EXPECT_EQ(ledgerBreaks, ledgerPages - ledgerParts);
}

}  // namespace
