// tallyo-cli workbook --book cash ... subsidiary on a small book. The
// read-back test needs LibreOffice (soffice) and the checker tools; its name
// contains "ReadBack" and it is skipped, saying why, where either is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/cli_book_fixture.h"

namespace {

// Fixture book: opening cash, then every month six cash sales plus a credit sale, its collection
// into 普通預金 and a credit purchase. Cash, deposit, receivable and payable books get data; bills
// books get none.
class CliSubsidiaryBooks : public CliBookFixture {
 protected:
  void SetUp() override {
    CliBookFixture::SetUp();
    AddAccountsOfTheirKind({u"売掛金", u"買掛金", u"普通預金"});
    Add(u"振", u"2025/01/01", {u"開業資金,現金,300000,元入金,300000"});
    for (int m = 1; m <= 12; ++m) {
      // Here the month is not padded, so m=3 gives "2025/3/".
      const QString d = QStringLiteral("2025/%1/").arg(m);
      for (int k = 0; k < 6; ++k) {
        // Days are 3, 7, 11, 15, 19 and 23 for k=0 to 5. The amount 1000*m+k keeps each sale
        // distinct.
        AddText(u"入", d + QString::number(3 + k * 4), {QStringLiteral("売上,現金,%1,売上,%1").arg(1000 * m + k)});
      }
      AddText(u"振", d + "20", {QStringLiteral("掛売上,売掛金,%1,売上,%1").arg(5000 + m)});
      AddText(u"振", d + "25", {QStringLiteral("掛入金,普通預金,%1,売掛金,%1").arg(5000 + m)});
      AddText(u"振", d + "26", {QStringLiteral("掛仕入,仕入,%1,買掛金,%1").arg(2000 + m)});
    }
  }
};

}  // namespace

TEST_F(CliSubsidiaryBooks, ReadBackOfAllBooksKeepsTheSheetsWithDataAndTheCashBookEndsAtTheCashBalance) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QHash<QString, TSheet> book = ReadBack(WriteCheckedWorkbook({"--book", "subsidiary"}, S(u"補助帳簿.xml")));
  QStringList sheets = book.keys();
  sheets.sort();
  // Only books with data become sheets. Sorting the keys makes the comparison independent of the
  // order of the hash.
  EXPECT_EQ(sheets, (QStringList{S(u"売掛帳"), S(u"現金出納帳"), S(u"買掛帳"), S(u"預金出納帳")}));
  // The cash book's 次期繰越 row carries the cash balance.
  QString closing;
  for (const QStringList& row : book.value(S(u"現金出納帳"))) {
    // The balance is read from column 4 of the 次期繰越 row, and the last such row wins. It must equal
    // the cash balance's second figure.
    if (row.contains(S(u"次期繰越"))) closing = row.value(4);
  }
  EXPECT_EQ(closing, Balances().value(S(u"現金")).value(1));
}

TEST_F(CliSubsidiaryBooks, FileModeWritesOneFilePerBookWithData) {
  // With --month-carry off, file mode prints one path per book with data, in the order cash,
  // deposit, receivable, payable.
  const CliResult r = RunCli({"workbook", book_, "--book", "subsidiary", "--year", "2025", "--out", out_, "--file-mode",
                              "--month-carry", "off"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines(),
            (QStringList{QDir(out_).filePath(S(u"現金出納帳.XLS")), QDir(out_).filePath(S(u"預金出納帳.XLS")),
                         QDir(out_).filePath(S(u"売掛帳.XLS")), QDir(out_).filePath(S(u"買掛帳.XLS"))}));
  const QString cash = QString::fromUtf8(ReadAll(QDir(out_).filePath(S(u"現金出納帳.XLS"))));
  EXPECT_TRUE(cash.contains(S(u"次ページへ")));
  EXPECT_FALSE(cash.contains("${"));
}

TEST_F(CliSubsidiaryBooks, ABookThatCannotBeWrittenIsNamedAndTheRunIsNoSuccess) {
  QTemporaryDir templates;
  ASSERT_TRUE(templates.isValid());
  // Only the cash and deposit templates are copied, so the receivable and payable books have no
  // template. Both must be named on stderr, with exit code 2.
  for (const char16_t* name : {u"$現金出納帳.XLS", u"$預金出納帳.XLS"}) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLYO_SOURCE_DIR "/templates/") + S(name), templates.filePath(S(name))));
  }
  const CliResult r = RunCli({"workbook", book_, "--book", "subsidiary", "--year", "2025", "--out", out_, "--file-mode",
                              "--templates", templates.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains(S(u"売掛帳"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"買掛帳"))) << r.err.toStdString();
}

TEST_F(CliSubsidiaryBooks, AWorkbookTemplateWithoutTheSheetOfABookNamesThatBook) {
  QTemporaryDir templates;
  ASSERT_TRUE(templates.isValid());
  const QString name = S(u"$補助帳簿.xml");
  QString text = QString::fromUtf8(ReadAll(QStringLiteral(TALLYO_SOURCE_DIR "/templates/") + name));
  // Removing the two tag comments of 預金出納帳 leaves the template without that sheet's block. Only
  // that book is named; 売掛帳 keeps its tags and must not be named.
  text.remove(S(u"<!--${StartTag預金出納帳}-->")).remove(S(u"<!--${EndTag預金出納帳}-->"));
  QFile f(templates.filePath(name));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
  f.close();
  const CliResult r = RunCli(
      {"workbook", book_, "--book", "subsidiary", "--year", "2025", "--out", out_, "--templates", templates.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains(S(u"預金出納帳"))) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(S(u"売掛帳"))) << r.err.toStdString();
}

TEST_F(CliSubsidiaryBooks, ABookWithoutDataWritesNothing) {
  // The book has no bills receivable data. The run must succeed, print nothing and write no
  // workbook.
  const CliResult r = RunCli({"workbook", book_, "--book", "bills-receivable", "--year", "2025", "--out", out_});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QDir(out_).filePath(S(u"補助帳簿.xml"))));
}
