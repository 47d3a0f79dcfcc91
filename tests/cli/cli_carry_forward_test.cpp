/*
 * Runs carry-forward on a book holding a year of 2024 vouchers, then checks both the book it
 * leaves and the archive it writes. Balances parses the balances command into opening and current
 * amounts per account. MakeYear builds the year through new-book and add, so both tests start from
 * the same figures. After the carry-forward, the archive must still show the closing balances. The
 * book must open each balance-sheet account at its closing, income and expense accounts at zero,
 * and the capital must absorb the profit. Read-only commands work on the archive, and the listed
 * changing ones are refused while its files stay as they were.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <map>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"

namespace {

// Account -> {opening, current} as balances prints them.
QMap<QString, std::pair<qint64, qint64>> Balances(const QStringList& args) {
  // Each line is account, opening and current, separated by tabs. A blank or missing field reads
  // as 0, and a repeated account keeps its last line.
  const CliResult r = RunCli(QStringList{"balances"} + args);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  QMap<QString, std::pair<qint64, qint64>> out;
  for (const QString& line : r.lines()) {
    out[line.section('\t', 0, 0)] = {line.section('\t', 1, 1).toLongLong(), line.section('\t', 2, 2).toLongLong()};
  }
  return out;
}

// A year of 2024 entered into a new book.
void MakeYear(const QString& book, const QString& work) {
  ASSERT_EQ(RunCli({"new-book", book}).exitCode, 0);
  // Each entry is a voucher kind, a date and the --line text passed to add. The 出 line leaves its
  // credit fields empty, and the 入 line leaves its debit amount empty.
  const struct {
    const char* kind;
    const char* date;
    const char* line;
  } year[] = {
      {"振", "2024/01/01", "元入,現金,850000,元入金,850000"},
      {"振", "2024/02/10", "借入,現金,300000,借入金,300000"},
      {"振", "2024/02/15", "仕入,仕入,120000,支払手形,120000"},
      {"振", "2024/03/15", "売上,受取手形,300000,売上,300000"},
      {"出", "2024/04/20", "文具,消耗品費,4800,,"},
      {"振", "2024/05/31", "手形,現金,200000,受取手形,200000"},
      {"振", "2024/06/30", "支払,支払手形,100000,現金,100000"},
      {"入", "2024/07/01", "売上,現金,,売上,15000"},
      {"振", "2024/08/01", "貸付,貸付金,50000,現金,50000"},
  };
  for (const auto& v : year) {
    // Every add names the same --work folder that later commands on this book pass.
    const CliResult r = RunCli({"add", book, "--work", work, "--kind", v.kind, "--date", v.date, "--line", v.line});
    ASSERT_EQ(r.exitCode, 0) << v.line << r.err.toStdString();
  }
}

TEST(CliCarryForward, EveryBalanceSheetAccountOpensAtItsClosingAndTheCapitalAbsorbsTheProfit) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString book = tmp.filePath("den"), work = tmp.filePath("work");
  MakeYear(book, work);
  // closing holds each account's year-end figures, taken before anything is carried.
  const auto closing = Balances({book, "--work", work});
  const QString archive = tmp.filePath("den.old");
  const CliResult carried =
      RunCli({"carry-forward", book, "--work", work, "--archive", archive, "--year", QString::fromUtf8("令和6")});
  ASSERT_EQ(carried.exitCode, 0) << carried.err.toStdString();
  ASSERT_FALSE(carried.lines().isEmpty());
  // The first output line is the archive path. fromNativeSeparators lets a path printed with
  // backslashes compare equal.
  EXPECT_EQ(QDir::fromNativeSeparators(carried.lines()[0]), archive);
  // Every further line must carry 2025/01/01, the first day of the new year.
  for (const QString& line : carried.lines().mid(1)) EXPECT_TRUE(line.contains("2025/01/01")) << line.toStdString();

  // The archive, read with its own WorkDir, keeps exactly the closing figures.
  EXPECT_EQ(Balances({archive, "--work", archive + "/WorkDir"}), closing);
  const auto opening = Balances({book, "--work", work});
  const QStringList assets{"現金", "受取手形", "貸付金"};
  qint64 net = 0;
  // Assets add to net and liabilities subtract. With this year, 現金 closes at 1,210,200, 受取手形 at
  // 100,000 and 貸付金 at 50,000, less 20,000 of 支払手形 and 300,000 of 借入金, so net is 1,040,200.
  for (const QString& a : assets) {
    EXPECT_EQ(opening[a].first, closing[a].second) << a.toStdString();
    net += closing[a].second;
  }
  for (const QString l : {"支払手形", "借入金"}) {
    EXPECT_EQ(opening[l].first, closing[l].second) << l.toStdString();
    net -= closing[l].second;
  }
  // value() gives {0, 0} for an account balances no longer prints, so a missing line and a zero
  // line both pass.
  for (const QString a : {"売上", "仕入", "消耗品費"}) {
    EXPECT_EQ(opening.value(a).first, 0) << a.toStdString();
    EXPECT_EQ(opening.value(a).second, 0) << a.toStdString();
  }
  // The profit 300000 + 15000 - 120000 - 4800 goes into the capital.
  EXPECT_EQ(opening["元入金"].first, net);
  // 850,000 of capital plus the 190,200 profit also gives 1,040,200, so this check and the
  // previous one agree.
  EXPECT_EQ(opening["元入金"].first, closing["元入金"].second + 300000 + 15000 - 120000 - 4800);

  // A second carry-forward to the same archive is refused; nothing moves.
  const CliResult again = RunCli({"carry-forward", book, "--work", work, "--archive", tmp.filePath("DEN.OLD")});
  EXPECT_NE(again.exitCode, 0);
  EXPECT_EQ(Balances({book, "--work", work}), opening);
}

// Commands given an archive read it as a reference book, with the work
// files of its "WorkDir"; those that would change it refuse (exit 2), and
// the archive stays byte for byte as the carry-forward left it.
TEST(CliCarryForward, AnArchiveIsReadForReferenceAndNeverChanged) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString book = tmp.filePath("den"), work = tmp.filePath("work"), archive = tmp.filePath("den.old");
  MakeYear(book, work);
  const auto closing = Balances({book, "--work", work});
  ASSERT_EQ(RunCli({"carry-forward", book, "--work", work, "--archive", archive}).exitCode, 0);
  // The archive's files are snapshotted, keyed by path relative to it, for comparison at the end.
  const auto before = FilesUnder(archive);
  // The voucher list work file is accepted with or without the leading $.
  ASSERT_TRUE(before.count("WorkDir/$DENLST.DAT") + before.count("WorkDir/DENLST.DAT") > 0);

  // Without --work, the archive is read with the same figures as with its WorkDir given.
  EXPECT_EQ(Balances({archive}), closing);
  EXPECT_EQ(Balances({archive, "--work", archive + "/WorkDir"}), closing);
  const CliResult listed = RunCli({"list", archive});
  EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
  // The nine lines match the nine vouchers MakeYear added.
  EXPECT_EQ(listed.lines().size(), 9);
  // Each command would write to the archive, whichever work folder it names, and each must exit 2
  // with the reference-folder message.
  const QStringList changing[] = {
      {"add", archive, "--kind", "振", "--date", "2024/12/31", "--line", "x,現金,1,売上,1"},
      {"add", archive, "--work", archive + "/WorkDir", "--kind", "振", "--date", "2024/12/31", "--line",
       "x,現金,1,売上,1"},
      {"delete", archive, "--number", "1"},
      {"invalidate", archive, "--number", "1"},
      {"carry-forward", archive, "--archive", tmp.filePath("den.older")},
      {"rebuild", archive, "--work", archive + "/WorkDir"},
      {"add-account", archive, "財布", "--kind", "事業主現金"},
      {"allowance", archive, "--year", "2024", "--rate", "5.5", "--save"},
      {"opening-vouchers", archive, "--year", "2024", "--save"},
  };
  for (const QStringList& args : changing) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("参照用のフォルダは変更出来ません")) << r.err.toStdString();
  }
  // check and trial only read, so they succeed. Afterwards the archive's files are as before, and
  // the refused carry-forward created no den.older.
  EXPECT_EQ(RunCli({"check", archive}).exitCode, 0);
  EXPECT_EQ(RunCli({"trial", archive, "--year", "2024"}).exitCode, 0);
  EXPECT_EQ(FilesUnder(archive), before);
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath("den.older")));
}

}  // namespace
