/*
 * Checks how the CLI reads a book folder of hand-written voucher files. SetUp writes three .DEN
 * files, in UTF-8 and CP932. The tests compare balances and list with and without a work folder
 * made by rebuild. They also check how damaged, missing or emptied voucher files and damaged work
 * files are reported. Saving a voucher must report success even when its work files cannot be
 * written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "cli/cli_runner.h"
#include "core/encoding.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

class CliBalances : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = tmp_.filePath("book");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
    // Written by hand: one UTF-8 voucher, one in the older CP932 form, one
    // invalid voucher that must not count.
    WriteAll(book_ + "/$1,A.DEN", EncodeText(S(u"入\t2025/01/05\t1\t山田\t2025/01/05\t山田\t2025/01/05.10:00:00.0\r\n"
                                               u"売上 鈴木商店\t現金\t11000\t売上\t11000\r\n"),
                                             ETextEncoding::Utf8));
    WriteAll(book_ + "/#2,B.DEN", EncodeText(S(u"出\t2025/01/06\t2\t山田\t2025/01/06\t山田\t2025/01/06.10:00:00.0\r\n"
                                               u"髙橋文具 ①\t消耗品費\t1980.5\t現金\t1980.5\r\n"),
                                             ETextEncoding::Ansi));
    WriteAll(book_ + "/J3,C.DEN", EncodeText(S(u"出\t2025/01/07\t3\t山田\t2025/01/07\t山田\t2025/01/07.10:00:00.0\r\n"
                                               u"x\t雑費\t500\t現金\t500\r\n"),
                                             ETextEncoding::Utf8));
  }
  // Returns the first 現金 row of balances output, or an empty string when there is none, so the
  // comparison fails visibly.
  QString Cash(const QStringList& lines) const {
    for (const QString& l : lines) {
      if (l.startsWith(S(u"現金\t"))) return l;
    }
    return {};
  }
  TestTempDir tmp_;
  QString book_;
};

}  // namespace

TEST_F(CliBalances, HandWrittenFolderLoadsWithTheRightBalances) {
  CliResult r = RunCli({"balances", book_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // 11,000 in less 1,980.5 out gives 9,019.5; if J3's 500 were counted it would be 8,519.5.
  EXPECT_EQ(Cash(r.lines()), S(u"現金\t0\t9019.5"));
  EXPECT_TRUE(r.lines().contains(S(u"元入金\t0\t0")));
  EXPECT_EQ(Cash(RunCli({"balances", book_, "--user", S(u"山田")}).lines()), S(u"現金\t0\t9019.5"));
  // 山田, named in each voucher's header, gives the same cash, while an unknown user is an error
  // with exit 2.
  EXPECT_EQ(RunCli({"balances", book_, "--user", "nobody"}).exitCode, 2);

  r = RunCli({"list", book_});
  ASSERT_EQ(r.exitCode, 0);
  // The invalid J3 voucher is still listed with its amount, though the balances leave it out.
  EXPECT_EQ(r.lines(), (QStringList{S(u"出\t2025/01/06\t2\t1980.5\t#2,B.DEN"), S(u"入\t2025/01/05\t1\t11000\t$1,A.DEN"),
                                    S(u"出\t2025/01/07\t3\t500\tJ3,C.DEN")}));
  EXPECT_FALSE(QFileInfo::exists(book_ + "/$DENLST.DAT"));  // nothing written
}

TEST_F(CliBalances, RebuildWritesWorkFilesThatOpenTheSame) {
  const QString work = tmp_.filePath("work");
  CliResult r = RunCli({"rebuild", book_, "--work", work});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(work + "/$DENLST.DAT"));
  EXPECT_EQ(Cash(RunCli({"balances", book_, "--work", work}).lines()), S(u"現金\t0\t9019.5"));
  // The voucher files are not read, but the folder is listed: a voucher
  // file gone no longer hides behind the cached list.
  QFile::remove(book_ + "/$1,A.DEN");
  r = RunCli({"balances", book_, "--work", work});
  // Without $1's 11,000, cash is only −1,980.5, and J3's 500 still does not count.
  EXPECT_EQ(Cash(r.lines()), S(u"現金\t0\t-1980.5"));
  EXPECT_TRUE(r.err.contains(S(u"見つからない伝票 1件"))) << r.err.toStdString();
  EXPECT_EQ(RunCli({"list", book_, "--work", work}).lines().size(), 2);
  // The check reads every voucher the list names and finds a damaged one.
  ASSERT_EQ(RunCli({"rebuild", book_, "--work", work}).exitCode, 0);
  // Rebuilding first puts the list back in step, then J3 is overwritten with bytes that are not a
  // voucher.
  WriteAll(book_ + "/J3,C.DEN", QByteArray("\x00\x01", 2));
  r = RunCli({"check", book_, "--work", work});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains(S(u"伝票ファイルが壊れています:"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"編集の完了していない伝票が存在します。")));
}

TEST_F(CliBalances, BrokenWorkFilesExitWithTheMessage) {
  const QString work = tmp_.filePath("work");
  ASSERT_EQ(RunCli({"rebuild", book_, "--work", work}).exitCode, 0);
  EXPECT_EQ(RunCli({"check", book_, "--work", work}).out, "OK\n");
  // The balance field holds text that is not a number, so the balances file fails to parse.
  WriteAll(work + "/$KGZANDAKA.DAT", S(u"現金\t0\tabc\t0\r\n").toUtf8());
  // Damaged balances are computed afresh, never shown as read.
  const CliResult r = RunCli({"balances", book_, "--work", work});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.err.startsWith(S(u"作業ファイル(残高)の読込に失敗しました:"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"1行目: 残高の行として読めません")));
  EXPECT_EQ(Cash(r.lines()), S(u"現金\t0\t9019.5"));
  // A book folder that does not exist exits with 2.
  EXPECT_EQ(RunCli({"balances", tmp_.filePath("missing")}).exitCode, 2);
}

TEST_F(CliBalances, CheckFailsNamingAnEmptyVoucherFile) {
  const QString work = tmp_.filePath("work");
  ASSERT_EQ(RunCli({"rebuild", book_, "--work", work}).exitCode, 0);
  ASSERT_EQ(RunCli({"check", book_, "--work", work}).exitCode, 0);
  WriteAll(book_ + "/$1,A.DEN", QByteArray());
  // An emptied voucher file fails both the plain check and the one through the work folder, and
  // each names the file.
  for (const QStringList& args : {QStringList{"check", book_}, QStringList{"check", book_, "--work", work}}) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("$1,A.DEN")) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("OK"));
  }
}

// Whatever a field of a work file holds, each listed voucher is one line.
TEST_F(CliBalances, ControlCharactersInAFieldNeverBreakOrMergeLines) {
  const QString work = tmp_.filePath("work");
  ASSERT_EQ(RunCli({"rebuild", book_, "--work", work}).exitCode, 0);
  QString list = DecodeText(ReadAll(work + "/$DENLST.DAT"), ETextEncoding::Utf8);
  // Guards the replacement: the list must hold voucher number 1 as a quoted field.
  ASSERT_TRUE(list.contains(",\"1\","));
  // Puts NUL, ESC and BEL between the 1 and a 2 in that field. The output is expected to show each
  // as U+FFFD and to stay on one line.
  list.replace(",\"1\",", QString(",\"1") + QChar(0) + QChar(0x1b) + QChar(7) + "2\",");
  WriteAll(work + "/$DENLST.DAT", EncodeText(list, ETextEncoding::Utf8));
  const CliResult r = RunCli({"list", book_, "--work", work});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // With empty parts skipped, a stray line break would add a line, so exactly three lines means
  // none was split or merged.
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
  EXPECT_TRUE(lines.contains(S(u"入\t2025/01/05\t1\uFFFD\uFFFD\uFFFD2\t11000\t$1,A.DEN"))) << r.out.toStdString();
}

// A command whose voucher was saved reports success even when the work
// files cannot be written: a retry would enter the voucher twice.
TEST_F(CliBalances, AVoucherSavedIsReportedSavedWhenTheWorkFilesFail) {
  const QString blocker = tmp_.filePath("file");
  // A plain file stands where the work folder's parent should be, so the work files cannot be
  // created.
  WriteAll(blocker, "not a folder");
  const CliResult r = RunCli({"add", book_, "--work", blocker + "/work", "--kind", S(u"出"), "--date", "2025/01/08",
                              "--line", S(u"文具,消耗品費,100,,100")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"作業ファイル"))) << r.err.toStdString();
  // Three hand-written files plus the new one: the voucher was saved.
  EXPECT_EQ(QDir(book_).entryList({"*.DEN"}, QDir::Files).size(), 4);
}
