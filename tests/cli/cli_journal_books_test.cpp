// tallyo-cli workbook --book journal and tallyo-cli trial on a generated
// book of a year. The read-back tests need LibreOffice (soffice) and the
// checker tools; their names contain "ReadBack" and they are skipped,
// saying why, where either is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <set>
#include <tuple>

#include "cli/cli_runner.h"
#include "support/books_read_back.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

class CliJournalBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    book_ = tmp_.filePath("book");
    out_ = tmp_.filePath("out");
    Ok({"new-book", book_});
    for (const char16_t* account : {u"売掛金", u"買掛金", u"普通預金"}) {
      Ok({"add-account", book_, S(account), "--kind", S(account)});
    }
    Add(u"振", u"2025/01/01", {u"開業資金,現金,300000,元入金,300000"});
    Add(u"振", u"2025/01/01", {u"開業資金,普通預金,900000,元入金,900000"});
    // Enough vouchers of every kind for several journal and ledger pages.
    for (int m = 1; m <= 12; ++m) {
      const QString d = QStringLiteral("2025/%1/").arg(m, 2, 10, QLatin1Char('0'));
      for (int k = 0; k < 3; ++k) {
        const QString day = d + QString::number(5 + k * 7);
        AddText(u"入", day, {QStringLiteral("売上%1,現金,%2,売上,%2").arg(k).arg(1000 * m + k)});
        AddText(u"出", day,
                {QStringLiteral("文具,消耗品費,%1,現金,%1").arg(300 + m),
                 QStringLiteral("切手,通信費,%1,現金,%1").arg(80 + k)});
      }
      AddText(u"振", d + "20", {QStringLiteral("掛売上,売掛金,%1,売上,%1").arg(50000 + m)});
      AddText(u"振", d + "25", {QStringLiteral("掛入金,普通預金,%1,売掛金,%1").arg(50000 + m)});
      AddText(u"振", d + "26", {QStringLiteral("掛仕入,仕入,%1,買掛金,%1").arg(20000 + m)});
      AddText(u"振", d + "27", {QStringLiteral("生活費,家計その他,%1,普通預金,%1").arg(40000)});
    }
  }

  CliResult Ok(const QStringList& args) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    return r;
  }
  void Add(const char16_t* kind, const char16_t* date, std::initializer_list<const char16_t*> lines) {
    QStringList text;
    for (const char16_t* l : lines) text << S(l);
    AddText(kind, S(date), text);
  }
  void AddText(const char16_t* kind, const QString& date, const QStringList& lines) {
    QStringList args{"add", book_, "--kind", S(kind), "--date", date};
    for (const QString& l : lines) args << "--line" << l;
    Ok(args);
  }
  QHash<QString, TSheet> ReadBack(const QString& file) {
    return ReadBackSheets(file, tmp_.filePath("csv-" + QFileInfo(file).completeBaseName()));
  }
  void RequireReadBackTools() {
    if (QStandardPaths::findExecutable("soffice").isEmpty()) {
      GTEST_SKIP() << "soffice is not installed (script/bootstrap installs libreoffice-calc-nogui)";
    }
    if (!QFileInfo::exists(ToolPath("xmlss-check"))) {
      GTEST_SKIP() << "the checker tools are missing: " << ToolPath("xmlss-check").toStdString();
    }
  }
  void Check(const QString& file) { ExpectValidWorkbook(file); }
  // The trial balance text: account -> {debit, credit, balance}.
  QHash<QString, QStringList> TrialText() {
    QHash<QString, QStringList> rows;
    for (const QString& line : Ok({"trial", book_, "--year", "2025"}).lines()) {
      const QStringList f = line.split('\t');
      rows.insert(f.value(0), f.mid(1));
    }
    return rows;
  }

  QTemporaryDir tmp_;
  QString book_, out_;
};

}  // namespace

TEST_F(CliJournalBooks, TheTrialBalanceTextBalancesAndAgreesWithTheBalanceList) {
  const QHash<QString, QStringList> trial = TrialText();
  const QStringList total = trial.value(S(u"合計"));
  EXPECT_EQ(total.value(0), total.value(1));
  for (const QString& line : Ok({"balances", book_}).lines()) {
    const QStringList f = line.split('\t');
    if (trial.contains(f.value(0))) {
      EXPECT_EQ(trial.value(f.value(0)).value(2), f.value(2)) << f.value(0).toStdString();
    }
  }
  EXPECT_TRUE(trial.contains(S(u"現金")));
  EXPECT_TRUE(trial.contains(S(u"売掛金")));
}

TEST_F(CliJournalBooks, ReadBackOfTheBooksGivesMatchingCrossReferencesAndTotals) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const CliResult r = RunCli({"workbook", book_, "--book", "journal", "--year", "2025", "--out", out_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString file = QDir(out_).filePath(S(u"仕訳帳総勘定元帳.xml"));
  ASSERT_EQ(r.lines(), QStringList{file});
  Check(file);
  const QHash<QString, TSheet> book = ReadBack(file);
  EXPECT_FALSE(book.contains(S(u"総勘定元帳(残高式)")));

  const std::multiset<TPosting> journal = JournalPostings(book.value(S(u"仕訳帳")));
  const std::multiset<TPosting> ledger = LedgerPostings(book.value(S(u"総勘定元帳")));
  EXPECT_GT(journal.size(), 200u);
  std::vector<TPosting> onlyJournal, onlyLedger;
  std::set_difference(journal.begin(), journal.end(), ledger.begin(), ledger.end(), std::back_inserter(onlyJournal));
  std::set_difference(ledger.begin(), ledger.end(), journal.begin(), journal.end(), std::back_inserter(onlyLedger));
  EXPECT_TRUE(onlyJournal.empty()) << ShowPostings(onlyJournal);
  EXPECT_TRUE(onlyLedger.empty()) << ShowPostings(onlyLedger);
  int journalPages = 0;
  for (const TPosting& p : journal) journalPages = std::max(journalPages, std::get<0>(p).toInt());
  EXPECT_GE(journalPages, 4);

  // The trial sheet: totals equal, each account's figures as the text.
  const QHash<QString, QStringList> text = TrialText();
  const TSheet& trial = book.value(S(u"合計残高試算表"));
  int accounts = 0;
  for (const QStringList& row : trial) {
    if (row.value(3) == S(u"合　計")) {
      EXPECT_EQ(row.value(1), row.value(4));
      EXPECT_EQ(row.value(0), row.value(5));
    } else if (text.contains(row.value(3))) {
      const QStringList t = text.value(row.value(3));
      EXPECT_EQ(row.value(1).isEmpty() ? "0" : row.value(1), t.value(0)) << row.value(3).toStdString();
      EXPECT_EQ(row.value(4).isEmpty() ? "0" : row.value(4), t.value(1)) << row.value(3).toStdString();
      ++accounts;
    }
  }
  EXPECT_EQ(accounts, text.size() - 1);
}

TEST_F(CliJournalBooks, ReadBackOfTheBalanceFormKeepsOnlyItsLedgerSheet) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const CliResult r =
      RunCli({"workbook", book_, "--book", "ledger", "--year", "2025", "--out", out_, "--ledger-form", "balance"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString file = QDir(out_).filePath(S(u"仕訳帳総勘定元帳.xml"));
  Check(file);
  const QHash<QString, TSheet> book = ReadBack(file);
  EXPECT_FALSE(book.contains(S(u"総勘定元帳")));
  const TSheet& ledger = book.value(S(u"総勘定元帳(残高式)"));
  // The cash account's last balance is the balance list's.
  QString cash;
  bool inCash = false;
  for (const QStringList& row : ledger) {
    if (row.value(0).startsWith(S(u"総勘定元帳　"))) inCash = row.value(0) == S(u"総勘定元帳　現金");
    if (inCash && IsPageNumber(row.value(3)) && !row.value(7).isEmpty()) cash = row.value(7);
  }
  EXPECT_EQ(cash, TrialText().value(S(u"現金")).value(2));
}

TEST_F(CliJournalBooks, FileModeWritesTheJournalTheChosenLedgerAndTheTrialBalance) {
  const CliResult r = RunCli({"workbook", book_, "--book", "trial", "--year", "2025", "--out", out_, "--file-mode"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines(), (QStringList{QDir(out_).filePath(S(u"仕訳帳.XLS")), QDir(out_).filePath(S(u"総勘定元帳.XLS")),
                                    QDir(out_).filePath(S(u"合計残高試算表.XLS"))}));
  const QString journal = QString::fromUtf8(ReadAll(QDir(out_).filePath(S(u"仕訳帳.XLS"))));
  EXPECT_TRUE(journal.contains(S(u"次ページへ")));
  EXPECT_FALSE(journal.contains("${"));
}
