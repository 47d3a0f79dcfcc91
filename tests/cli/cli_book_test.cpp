/*
 * Drives the command-line program through RunCli to create books and list their accounts, checking
 * exit codes, the files written and the messages printed. A command that succeeds exits 0. A
 * folder already holding files, a missing book, an unknown command, a missing argument or a broken
 * account file each exit 2. new-book writes $KAMOKU.DAT and %DEN.INI into the new folder, and
 * accounts prints one tab-separated line per account. Each test uses its own temporary folder, so
 * the tests share no state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

TEST(CliBook, NewBookThenAccounts) {
  TestTempDir tmp;
  const QString general = tmp.filePath("general");
  CliResult r = RunCli({"new-book", general});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // %DEN.INI must start with the UTF-16 little-endian byte order mark.
  EXPECT_TRUE(QFileInfo::exists(general + "/$KAMOKU.DAT"));
  EXPECT_TRUE(ReadAll(general + "/%DEN.INI").startsWith("\xFF\xFE"));

  r = RunCli({"accounts", general});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList lines = r.lines();
  // Each line has five tab-separated fields: the account, its category and three 0/1 fields.
  ASSERT_EQ(lines.size(), 52);
  EXPECT_EQ(lines[0], S(u"元入金\t資本金\t1\t1\t0"));
  EXPECT_TRUE(lines.contains(S(u"食費\t事業主貸\t0\t1\t1")));
  EXPECT_EQ(lines.last(), S(u"前期繰越\t(例外)\t0\t1\t0"));  // "NFUSE" -1: every voucher flag set

  const QString farm = tmp.filePath("farm");
  // The --farm chart is a different list, with 49 accounts against the default 52.
  ASSERT_EQ(RunCli({"new-book", farm, "--farm"}).exitCode, 0);
  r = RunCli({"accounts", farm});
  EXPECT_EQ(r.lines().size(), 49);
  EXPECT_TRUE(r.lines().contains(S(u"種苗費\t経費\t0\t1\t0")));
}

TEST(CliBook, RefusesAFolderInUseAndBadArguments) {
  TestTempDir tmp;
  WriteAll(tmp.filePath("keep.txt"), "mine");
  // The folder already holds keep.txt, so new-book is refused with a message, and the folder keeps
  // only that file with its content.
  CliResult r = RunCli({"new-book", tmp.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_FALSE(r.err.isEmpty());
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"keep.txt"});
  EXPECT_EQ(ReadAll(tmp.filePath("keep.txt")), "mine");

  // A book folder that does not exist, an unknown command and new-book without a folder are all
  // exit 2, while --help is exit 0 and names both commands.
  EXPECT_EQ(RunCli({"accounts", tmp.filePath("missing")}).exitCode, 2);
  EXPECT_EQ(RunCli({"no-such-command"}).exitCode, 2);
  EXPECT_EQ(RunCli({"new-book"}).exitCode, 2);
  r = RunCli({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.contains("new-book"));
  EXPECT_TRUE(r.out.contains("accounts"));

  // A broken account file is the program's read error, with exit code 2.
  const QString book = tmp.filePath("book");
  ASSERT_EQ(RunCli({"new-book", book}).exitCode, 0);
  // The file is replaced by a UTF-8 byte order mark and one malformed line, so accounts fails
  // while reading rather than on its arguments.
  WriteAll(book + "/$KAMOKU.DAT", QByteArray("\xEF\xBB\xBF") + S(u"現金\t\t現金\t1\t0\t\tx\r\n").toUtf8());
  r = RunCli({"accounts", book});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.startsWith(S(u"科目リストファイルの読込に失敗しました:"))) << r.err.toStdString();
}

// A missing or empty account file is reported by name; a damaged one names
// its line and never echoes what it holds.
TEST(CliBook, AccountFileProblemsNameTheFileAndLine) {
  QTemporaryDir tmp;
  const QString book = tmp.filePath("book");
  ASSERT_EQ(RunCli({"new-book", book}).exitCode, 0);
  const QString path = book + "/$KAMOKU.DAT";
  const QByteArray good = ReadAll(path);
  // Each case names itself for failure messages, gives the bytes written over the account file and
  // gives a fragment the error must contain.
  struct Case {
    const char* what;
    QByteArray bytes;
    QString problem;
  } cases[] = {
      {"empty", QByteArray("\xEF\xBB\xBF"), S(u"空のファイルです")},
      {"binary line", good + QByteArray("\x1b[2J\x01\x02\r\n"), S(u"行目: ")},
  };
  for (const Case& c : cases) {
    WriteAll(path, c.bytes);
    const CliResult r = RunCli({"balances", book});
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_TRUE(r.err.startsWith(S(u"科目リストファイルの読込に失敗しました:") + path))
        << c.what << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.problem)) << c.what << r.err.toStdString();
    // Neither the escape character nor the 0x01 byte of that line may be copied into the error
    // text.
    EXPECT_FALSE(r.err.contains(QChar(0x1b)) || r.err.contains(QChar(1))) << c.what;
  }
  // With the file gone, the error takes the form that reports the file as missing, followed by its
  // path.
  QFile::remove(path);
  const CliResult r = RunCli({"balances", book});
  EXPECT_TRUE(r.err.contains(S(u"科目リストファイルがありません:") + path)) << r.err.toStdString();
}
