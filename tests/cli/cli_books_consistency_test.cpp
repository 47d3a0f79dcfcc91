// The statutory books of a generated year agree with each other and with
// the book's own figures: a book of 250 vouchers of every posting kind
// (about 1,300 journal rows: LibreOffice's import of the spreadsheet XML,
// which the read-back goes through, gives up on sheets of a few thousand
// rows, sooner under load), by three input users, with opening vouchers, written as
// voucher files; the journal, both ledger forms, the trial balance and the
// cash book are written by tallyo-cli and read back through LibreOffice.
// The read-back test needs soffice and the checker tools; its name contains
// "ReadBack" and it is skipped, saying why, where either is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <random>

#include "core/dates.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "support/books_read_back.h"
#include "support/cli_book_fixture.h"

namespace {

constexpr int kVouchers = 250;
constexpr int kYear = 2025;

struct RPair {
  const char16_t* debit;
  const char16_t* credit;
};

// Line pairs by voucher kind: a receipt has cash on the debit side, a
// payment on the credit side.
const RPair kReceipts[] = {{u"現金", u"売上"}, {u"現金", u"売掛金"}, {u"現金", u"雑収入"}};
const RPair kPayments[] = {{u"消耗品費", u"現金"}, {u"通信費", u"現金"}, {u"仕入", u"現金"}, {u"家計その他", u"現金"}};
const RPair kTransfers[] = {
    {u"普通預金", u"売掛金"},     {u"売掛金", u"売上"},       {u"仕入", u"買掛金"},         {u"買掛金", u"普通預金"},
    {u"水道光熱費", u"普通預金"}, {u"当座預金", u"普通預金"}, {u"受取手形", u"売掛金"},     {u"当座預金", u"受取手形"},
    {u"買掛金", u"支払手形"},     {u"支払手形", u"当座預金"}, {u"家計その他", u"普通預金"}, {u"普通預金", u"事業主借"},
};
const RPair kClosings[] = {{u"事業主貸", u"水道光熱費"}, {u"事業主貸", u"通信費"}};
const char16_t* const kUsers[] = {u"山田", u"佐藤", u"鈴木"};

class CliBooksConsistency : public CliBookFixture {
 protected:
  void SetUp() override {
    CliBookFixture::SetUp();
    AddAccountsOfTheirKind({u"売掛金", u"買掛金", u"普通預金", u"当座預金"});
    Generate();
  }

  void Write(EDenSyu kind, TDateTime date, const std::vector<std::tuple<RPair, Money>>& lines) {
    RDenpyo v;
    v.meDenSyu = kind;
    v.mtToriBi = date;
    v.msDenNo = QString::number(++number_);
    v.msEntUName = v.msUpdUName = S(kUsers[number_ % std::size(kUsers)]);
    v.mtEntDate = date;
    v.mtUpdDateTime = date + 0.5;
    for (const auto& [pair, yen] : lines) {
      RDMeisai m;
      m.msTekiyo = S(u"取引") + QString::number(number_);
      m.mrK.Debit() = {S(pair.debit), yen * kMoneyScale};
      m.mrK.Credit() = {S(pair.credit), yen * kMoneyScale};
      v.mrMsi.push_back(m);
    }
    WriteAll(book_ + "/$" + v.msDenNo + ",B.DEN", DenpyoToText(v).toUtf8());
  }

  // Opening vouchers against 前期繰越 (enough cash that the cash book never
  // turns over to the other side), then vouchers of one to three lines
  // spread over the year, and year-end adjustments.
  void Generate() {
    const TDateTime first = EncodeDate(kYear, 1, 1);
    Write(
        eds振替, first,
        {{{u"現金", u"前期繰越"}, 5000000}, {{u"普通預金", u"前期繰越"}, 3000000}, {{u"売掛金", u"前期繰越"}, 80000}});
    Write(eds振替, first, {{{u"前期繰越", u"買掛金"}, 50000}, {{u"前期繰越", u"元入金"}, 8030000}});
    std::mt19937 rng(7);
    auto amount = [&] { return static_cast<Money>(100 + rng() % 50000); };
    for (int i = 0; i < kVouchers; ++i) {
      const TDateTime date = EncodeDate(kYear, 1 + i * 12 / kVouchers, 1 + static_cast<int>(rng() % 28));
      const int kind = static_cast<int>(rng() % 3);
      const int lines = 1 + static_cast<int>(rng() % 3);
      std::vector<std::tuple<RPair, Money>> rows;
      for (int l = 0; l < lines; ++l) {
        if (kind == 0) rows.push_back({kReceipts[rng() % std::size(kReceipts)], amount()});
        if (kind == 1) rows.push_back({kPayments[rng() % std::size(kPayments)], amount()});
        if (kind == 2) rows.push_back({kTransfers[rng() % std::size(kTransfers)], amount()});
      }
      Write(kind == 0 ? eds入金 : kind == 1 ? eds出金 : eds振替, date, rows);
    }
    for (const RPair& p : kClosings) Write(eds振期末, EncodeDate(kYear, 12, 31), {{p, 12000}});
  }

  // Writes a book and reads it back after xmlss-check.
  QHash<QString, TSheet> WriteAndReadBack(const QStringList& options, const QString& file) {
    const QString out = tmp_.filePath("out-" + QString::number(++runs_));
    QStringList args{"workbook", book_, "--year", QString::number(kYear), "--out", out};
    if (file.endsWith(".xml"))
      args << "--format"
           << "xml";
    const CliResult r = RunCli(args + options);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString path = QDir(out).filePath(file);
    ExpectValidWorkbook(path);
    return ReadBackSheets(path, tmp_.filePath("csv-" + QString::number(runs_)));
  }

  int number_ = 0;
  int runs_ = 0;
};

}  // namespace

TEST_F(CliBooksConsistency, ReadBackOfAGeneratedYearAgreesAcrossTheBooksAndWithTheBalances) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  // The trial balance as text balances and gives each account's balance as
  // the balance list does.
  const QHash<QString, QStringList> trial = TrialText(kYear);
  EXPECT_EQ(trial.value(S(u"合計")).value(0), trial.value(S(u"合計")).value(1));
  QHash<QString, QString> closing;
  const QHash<QString, QStringList> balances = Balances();
  for (auto it = balances.begin(); it != balances.end(); ++it) closing.insert(it.key(), it.value().value(1));
  // The balance list keeps the balance-sheet accounts.
  int compared = 0;
  for (auto it = closing.begin(); it != closing.end(); ++it) {
    if (!trial.contains(it.key())) continue;
    EXPECT_EQ(trial.value(it.key()).value(2), it.value()) << it.key().toStdString();
    ++compared;
  }
  for (const char16_t* a :
       {u"現金", u"普通預金", u"当座預金", u"売掛金", u"買掛金", u"受取手形", u"支払手形", u"元入金"}) {
    EXPECT_TRUE(trial.contains(S(a)) && closing.contains(S(a))) << S(a).toStdString();
  }
  EXPECT_GE(compared, 8);

  // Journal and standard ledger: every posting's 元丁 page holds it in the
  // ledger and its 仕丁 page holds it in the journal.
  const QHash<QString, TSheet> books =
      WriteAndReadBack({"--book", "journal", "--ledger-form", "standard"}, S(u"仕訳帳総勘定元帳.xml"));
  const std::multiset<TPosting> journal = JournalPostings(books.value(S(u"仕訳帳")));
  const std::multiset<TPosting> ledger = LedgerPostings(books.value(S(u"総勘定元帳")));
  EXPECT_GT(journal.size(), static_cast<size_t>(kVouchers * 2));
  ExpectSamePostings(journal, ledger);

  // The trial sheet: its totals are equal and each account's totals are the
  // text's.
  ExpectTrialSheetAgrees(books.value(S(u"合計残高試算表")), trial);

  // The balance form ends each account at its balance.
  const QHash<QString, TSheet> balanceForm =
      WriteAndReadBack({"--book", "ledger", "--ledger-form", "balance"}, S(u"仕訳帳総勘定元帳.xml"));
  QHash<QString, QString> lastBalance;
  QString account;
  for (const QStringList& row : balanceForm.value(S(u"総勘定元帳(残高式)"))) {
    if (row.value(0).startsWith(S(u"総勘定元帳　"))) account = row.value(0).mid(S(u"総勘定元帳　").size());
    if (IsPageNumber(row.value(3)) && !row.value(7).isEmpty()) lastBalance.insert(account, row.value(7));
  }
  for (const char16_t* a : {u"現金", u"普通預金", u"当座預金", u"売掛金", u"受取手形"}) {
    EXPECT_EQ(lastBalance.value(S(a)), trial.value(S(a)).value(2)) << S(a).toStdString();
  }

  // The cash book (the workbook's only sheet) closes at the cash balance.
  const QHash<QString, TSheet> cash = WriteAndReadBack({"--book", "cash"}, S(u"補助帳簿.xml"));
  ASSERT_EQ(cash.size(), 1);
  QString carried;
  for (const QStringList& row : cash.begin().value()) {
    if (row.value(2) == S(u"次期繰越")) carried = row.value(4);
  }
  EXPECT_EQ(carried, closing.value(S(u"現金")));
}
