// tallyo-cli workbook --book journal and tallyo-cli trial on a generated
// book of a year. The read-back tests need LibreOffice (soffice) and the
// checker tools; their names contain "ReadBack" and they are skipped,
// saying why, where either is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <set>

#include "support/books_read_back.h"
#include "support/cli_book_fixture.h"

namespace {

// Fixture book: two opening transfers, then every month three cash sales, three two-line expense
// vouchers and four transfers, so the year fills several journal and ledger pages.
class CliJournalBooks : public CliBookFixture {
 protected:
  void SetUp() override {
    CliBookFixture::SetUp();
    AddAccountsOfTheirKind({u"売掛金", u"買掛金", u"普通預金"});
    Add(u"振", u"2025/01/01", {u"開業資金,現金,300000,元入金,300000"});
    Add(u"振", u"2025/01/01", {u"開業資金,普通預金,900000,元入金,900000"});
    // Enough vouchers of every kind for several journal and ledger pages.
    for (int m = 1; m <= 12; ++m) {
      // The month is zero-padded to two digits, so m=3 gives "2025/03/".
      const QString d = QStringLiteral("2025/%1/").arg(m, 2, 10, QLatin1Char('0'));
      for (int k = 0; k < 3; ++k) {
        // Days are 5, 12 and 19 for k=0, 1 and 2. They fall before the transfers on the 20th to
        // 27th and exist in every month.
        const QString day = d + QString::number(5 + k * 7);
        // %2 fills both the debit and the credit amount, so each line balances. 1000*m+k keeps
        // each sale distinct: m=3, k=2 gives 3002.
        AddText(u"入", day, {QStringLiteral("売上%1,現金,%2,売上,%2").arg(k).arg(1000 * m + k)});
        AddText(u"出", day,
                {QStringLiteral("文具,消耗品費,%1,現金,%1").arg(300 + m),
                 QStringLiteral("切手,通信費,%1,現金,%1").arg(80 + k)});
      }
      // The credit sale on the 20th is collected on the 25th for the same 50000+m, so 売掛金 nets to
      // zero within each month.
      AddText(u"振", d + "20", {QStringLiteral("掛売上,売掛金,%1,売上,%1").arg(50000 + m)});
      AddText(u"振", d + "25", {QStringLiteral("掛入金,普通預金,%1,売掛金,%1").arg(50000 + m)});
      AddText(u"振", d + "26", {QStringLiteral("掛仕入,仕入,%1,買掛金,%1").arg(20000 + m)});
      AddText(u"振", d + "27", {QStringLiteral("生活費,家計その他,%1,普通預金,%1").arg(40000)});
    }
  }
};

}  // namespace

// The 合計 row's first two figures must agree. For each account present in both lists, the trial
// text's third figure must equal the balance list's second.
TEST_F(CliJournalBooks, TheTrialBalanceTextBalancesAndAgreesWithTheBalanceList) {
  const QHash<QString, QStringList> trial = TrialText();
  const QStringList total = trial.value(S(u"合計"));
  EXPECT_EQ(total.value(0), total.value(1));
  const QHash<QString, QStringList> balances = Balances();
  for (auto it = balances.begin(); it != balances.end(); ++it) {
    if (trial.contains(it.key())) {
      EXPECT_EQ(trial.value(it.key()).value(2), it.value().value(1)) << it.key().toStdString();
    }
  }
  EXPECT_TRUE(trial.contains(S(u"現金")));
  EXPECT_TRUE(trial.contains(S(u"売掛金")));
}

TEST_F(CliJournalBooks, ReadBackOfTheBooksGivesMatchingCrossReferencesAndTotals) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  // The journal book carries the journal and the account-form ledger. The balance-form ledger
  // sheet must be absent.
  const QHash<QString, TSheet> book = ReadBack(WriteCheckedWorkbook({"--book", "journal"}, S(u"仕訳帳総勘定元帳.xml")));
  EXPECT_FALSE(book.contains(S(u"総勘定元帳(残高式)")));

  const std::multiset<TPosting> journal = JournalPostings(book.value(S(u"仕訳帳")));
  const std::multiset<TPosting> ledger = LedgerPostings(book.value(S(u"総勘定元帳")));
  EXPECT_GT(journal.size(), 200u);
  // Postings read from the journal must match those read from the ledger as multisets, so repeated
  // identical postings count one for one.
  ExpectSamePostings(journal, ledger);
  int journalPages = 0;
  // The first element of each posting is read as its journal page. The highest page found must
  // reach 4.
  for (const TPosting& p : journal) journalPages = std::max(journalPages, std::get<0>(p).toInt());
  EXPECT_GE(journalPages, 4);

  // The trial sheet: totals equal, each account's figures as the text.
  ExpectTrialSheetAgrees(book.value(S(u"合計残高試算表")), TrialText());
}

TEST_F(CliJournalBooks, ReadBackOfTheBalanceFormKeepsOnlyItsLedgerSheet) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QHash<QString, TSheet> book =
      ReadBack(WriteCheckedWorkbook({"--book", "ledger", "--ledger-form", "balance"}, S(u"仕訳帳総勘定元帳.xml")));
  EXPECT_FALSE(book.contains(S(u"総勘定元帳")));
  const TSheet& ledger = book.value(S(u"総勘定元帳(残高式)"));
  // The cash account's last balance is the balance list's.
  QString cash;
  bool inCash = false;
  for (const QStringList& row : ledger) {
    if (row.value(0).startsWith(S(u"総勘定元帳　"))) inCash = row.value(0) == S(u"総勘定元帳　現金");
    // Within cash, a row whose column 3 is a page number and whose column 7 is set is a posting
    // row. The last one seen leaves the final balance in cash.
    if (inCash && IsPageNumber(row.value(3)) && !row.value(7).isEmpty()) cash = row.value(7);
  }
  EXPECT_EQ(cash, TrialText().value(S(u"現金")).value(2));
}

TEST_F(CliJournalBooks, FileModeWritesTheJournalTheChosenLedgerAndTheTrialBalance) {
  // In file mode, --book trial writes three separate .XLS files and prints their paths one per
  // line, in the order checked below.
  const CliResult r = RunCli({"workbook", book_, "--book", "trial", "--year", "2025", "--out", out_, "--file-mode"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines(), (QStringList{QDir(out_).filePath(S(u"仕訳帳.XLS")), QDir(out_).filePath(S(u"総勘定元帳.XLS")),
                                    QDir(out_).filePath(S(u"合計残高試算表.XLS"))}));
  const QString journal = QString::fromUtf8(ReadAll(QDir(out_).filePath(S(u"仕訳帳.XLS"))));
  EXPECT_TRUE(journal.contains(S(u"次ページへ")));
  // 次ページへ shows that the journal runs over pages. No "${" may remain, which means every template
  // placeholder was filled.
  EXPECT_FALSE(journal.contains("${"));
}
