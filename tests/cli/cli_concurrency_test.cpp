// Commands of several processes on one book, and reruns: a command waits
// for the book's lock another process holds (a carry-forward, a command
// that matches and saves), so that no run sees a book half changed, and
// reruns match what earlier runs saved instead of saving it again.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

// Starts tallyo-cli without waiting for it.
std::unique_ptr<QProcess> StartCli(const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  p->start(QStringLiteral(TALLYO_CLI_PATH), args);
  EXPECT_TRUE(p->waitForStarted());
  return p;
}
CliResult Finished(QProcess& p) {
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The book's lock as another process holds it: a lock file beside the
// voucher folder ("book.lock").
QString LockOf(const QString& book) { return book + ".lock"; }

class CliConcurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = tmp_.filePath("book");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
  }
  int VoucherCount() { return static_cast<int>(RunCli({"list", book_}).lines().size()); }

  TestTempDir tmp_;
  QString book_;
};

// While another process holds the book's lock a command waits, saying so,
// and runs once the lock is free.
TEST_F(CliConcurrency, ACommandWaitsWhileAnotherProcessHoldsTheBooksLock) {
  QLockFile other(LockOf(book_));
  ASSERT_TRUE(other.tryLock(0));
  auto add = StartCli({"add", book_, "--kind", S(u"出"), "--date", "2025/03/01", "--line", S(u"文具,消耗品費,1000,,")});
  EXPECT_FALSE(add->waitForFinished(2500));
  EXPECT_EQ(QDir(book_).entryList({"*.DEN"}, QDir::Files).size(), 0);
  other.unlock();
  const CliResult r = Finished(*add);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"待機"))) << r.err.toStdString();
  EXPECT_EQ(VoucherCount(), 1);
}

// A carry-forward beside commands of other processes: each command runs
// before it or after it, so the new year is whole (its account file,
// settings file and opening vouchers) and the old year whole in the
// archive, and the commands' vouchers are in one of them.
TEST_F(CliConcurrency, CommandsBesideACarryForwardFindTheOldYearOrTheNewYearWhole) {
  const QString work = tmp_.filePath("work");
  for (int i = 1; i <= 40; ++i) {
    const CliResult r = RunCli({"add", book_, "--work", work, "--kind", S(u"振"), "--date", "2024/02/01", "--line",
                                S(u"元入,現金,1000,元入金,1000")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  const QString archive = tmp_.filePath("book.old");
  auto carry = StartCli({"carry-forward", book_, "--work", work, "--archive", archive, "--year", S(u"令和6")});
  std::vector<std::unique_ptr<QProcess>> others;
  for (int i = 0; i < 3; ++i) {
    others.push_back(StartCli({"list", book_, "--work", work}));
    others.push_back(StartCli({"add", book_, "--work", work, "--kind", S(u"振"), "--date", "2025/01/05", "--line",
                               S(u"追加,現金,1,元入金,1")}));
  }
  const CliResult carried = Finished(*carry);
  for (auto& p : others) {
    const CliResult r = Finished(*p);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  ASSERT_EQ(carried.exitCode, 0) << carried.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(book_ + ".carry-forward"));
  EXPECT_FALSE(QFileInfo::exists(book_ + ".carry-forward.new"));
  EXPECT_TRUE(QFileInfo::exists(book_ + "/$KAMOKU.DAT") || QFileInfo::exists(book_ + "/KAMOKU.DAT"))
      << QDir(book_).entryList().join(' ').toStdString();
  EXPECT_TRUE(QFileInfo::exists(book_ + "/%DEN.INI"));
  EXPECT_EQ(RunCli({"check", book_, "--work", work}).exitCode, 0);
  // The 2024 vouchers are all in the archive; each added voucher is in the
  // archive (carried into the opening vouchers) or in the new year, once.
  int archived2024 = 0, archived2025 = 0;
  for (const QString& line : RunCli({"list", archive}).lines()) {
    archived2024 += line.contains("2024/02/01");
    archived2025 += line.contains("2025/01/05");
  }
  EXPECT_EQ(archived2024, 40);
  int added2025 = 0, opening = 0;
  for (const QString& line : RunCli({"list", book_, "--work", work}).lines()) {
    EXPECT_FALSE(line.contains("2024/")) << line.toStdString();
    added2025 += line.contains("2025/01/05");
    opening += line.contains("2025/01/01");
  }
  EXPECT_EQ(archived2025 + added2025, 3);
  EXPECT_GE(opening, 1);
  for (const QString& line : RunCli({"balances", book_, "--work", work}).lines()) {
    if (line.startsWith(S(u"現金\t"))) {
      EXPECT_EQ(line.section('\t', 2, 2).toLongLong(), 40003);
    }
  }
}

TEST_F(CliConcurrency, TwoAssetVoucherRunsAtOnceBookTheDepreciationOnce) {
  ASSERT_EQ(RunCli({"asset-add", book_, "--account", "工具器具備品", "--name", "机", "--acquired", "2025/04/01",
                    "--life", "5", "--method", "定額法", "--cost", "500000"})
                .exitCode,
            0);
  ASSERT_EQ(RunCli({"depreciate", book_, "--name", "机", "--through", "2025"}).exitCode, 0);
  ASSERT_EQ(RunCli({"add", book_, "--kind", "振", "--date", "2025/04/01", "--line",
                    S(u"机,工具器具備品,500000,事業主借,500000")})
                .exitCode,
            0);
  const int before = VoucherCount();
  auto first = StartCli({"asset-vouchers", book_, "--year", "2025", "--save"});
  auto second = StartCli({"asset-vouchers", book_, "--year", "2025", "--save"});
  const CliResult a = Finished(*first), b = Finished(*second);
  EXPECT_EQ(a.exitCode, 0) << a.err.toStdString();
  EXPECT_EQ(b.exitCode, 0) << b.err.toStdString();
  EXPECT_EQ(VoucherCount(), before + 1);
  EXPECT_EQ(RunCli({"asset-vouchers", book_, "--year", "2025", "--check"}).exitCode, 0);
}

TEST_F(CliConcurrency, OpeningVouchersSavedAgainAreMatchedNotDoubled) {
  ASSERT_EQ(RunCli({"asset-add", book_, "--account", "工具器具備品", "--name", "机", "--acquired", "2024/01/10",
                    "--life", "5", "--method", "定額法", "--cost", "500000"})
                .exitCode,
            0);
  ASSERT_EQ(RunCli({"depreciate", book_, "--name", "机", "--through", "2024"}).exitCode, 0);
  const auto opening = [&] {
    for (const QString& line : RunCli({"balances", book_}).lines()) {
      if (line.startsWith(S(u"工具器具備品\t"))) return line.section('\t', 1, 1);
    }
    return QString();
  };
  const CliResult first = RunCli({"opening-vouchers", book_, "--year", "2025", "--save"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  const QString value = opening();
  const int count = VoucherCount();
  const CliResult again = RunCli({"opening-vouchers", book_, "--year", "2025", "--save"});
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(again.lines().last(), S(u"0件の期首伝票を作成"));
  EXPECT_TRUE(again.err.contains(S(u"期首伝票は作成済みです"))) << again.err.toStdString();
  EXPECT_EQ(opening(), value);
  EXPECT_EQ(VoucherCount(), count);
}

// A paste stopped while saving (killed after some of its vouchers were
// written) left its record; the rerun of the same document saves only the
// vouchers that are missing and names the ones saved before.
TEST_F(CliConcurrency, ARerunOfAStoppedPasteSavesOnlyTheMissingVouchers) {
  // The document: three vouchers copied from another book.
  const QString from = tmp_.filePath("from");
  ASSERT_EQ(RunCli({"new-book", from}).exitCode, 0);
  for (const char* amount : {"100", "200", "300"}) {
    ASSERT_EQ(RunCli({"add", from, "--kind", S(u"出"), "--date", "2025/03/01", "--line",
                      S(u"文具,消耗品費,") + amount + ",,"})
                  .exitCode,
              0);
  }
  const CliResult copy = RunCli({"copy", from, "--number", "1", "--number", "2", "--number", "3"});
  ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
  const QByteArray text = copy.out.toUtf8();
  const QString doc = tmp_.filePath("paste.txt");
  WriteAll(doc, text);
  const CliResult first = RunCli({"paste", book_, "--from", doc, "--save"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  ASSERT_EQ(first.lines().size(), 3) << first.out.toStdString();
  ASSERT_EQ(VoucherCount(), 3);
  // As a kill after the second voucher's file leaves it: the third file
  // missing, the record of the three numbers still there.
  QStringList numbers, files;
  for (const QString& line : RunCli({"list", book_}).lines()) {
    numbers << line.section('\t', 2, 2);
    files << line.section('\t', 4, 4);
  }
  ASSERT_TRUE(QFile::remove(book_ + "/" + files[2]));
  const QString digest =
      QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex()).left(16).toUpper();
  WriteAll(book_ + "/PASTE-" + digest + ".journal",
           QString("{\"numbers\":[\"%1\",\"%2\",\"%3\"]}").arg(numbers[0], numbers[1], numbers[2]).toUtf8());
  ASSERT_EQ(VoucherCount(), 2);

  const CliResult rerun = RunCli({"paste", book_, "--from", doc, "--save"});
  ASSERT_EQ(rerun.exitCode, 0) << rerun.err.toStdString();
  EXPECT_TRUE(rerun.err.contains(numbers[0] + ", " + numbers[1])) << rerun.err.toStdString();
  EXPECT_EQ(VoucherCount(), 3);
  QStringList totals;
  for (const QString& line : RunCli({"list", book_}).lines()) totals << line.section('\t', 3, 3);
  totals.sort();
  EXPECT_EQ(totals, (QStringList{"100", "200", "300"}));
  EXPECT_FALSE(QFileInfo::exists(book_ + "/PASTE-" + digest + ".journal"));
  // A later paste of the same document is a new paste.
  ASSERT_EQ(RunCli({"paste", book_, "--from", doc, "--save"}).exitCode, 0);
  EXPECT_EQ(VoucherCount(), 6);
}

}  // namespace
