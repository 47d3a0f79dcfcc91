// What the commands leave in and around the book's files: numbers only a
// saved paste uses up, files too large to paste whole, temporary folders,
// damaged item files, voucher files rewritten behind the work files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <ctime>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

class CliBookFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = tmp_.filePath("book");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
  }
  CliResult Ok(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment()) {
    const CliResult r = RunCli(args, env);
    EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    return r;
  }
  void AddTo(const QString& book, const QString& kind, const QString& line) {
    Ok({"add", book, "--kind", kind, "--date", "2025/03/01", "--line", line});
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = tmp_.filePath(name);
    WriteAll(path, bytes);
    return path;
  }
  // The number field of every voucher a paste printed.
  static QStringList Numbers(const CliResult& r) {
    QStringList out;
    for (const QString& l : r.lines()) out << l.section('\t', 2, 2);
    return out;
  }

  TestTempDir tmp_;
  QString book_;
};

// Sets the modification time of a file or folder back by seconds.
void AgeFile(const QString& path, int seconds) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = time(nullptr) - seconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

}  // namespace

// Vouchers only shown by a paste without --save use up no numbers: the
// same numbers come again, and a saving paste gives them.
TEST_F(CliBookFiles, PasteWithoutSaveUsesUpNoVoucherNumbers) {
  const QString from = tmp_.filePath("from");
  ASSERT_EQ(RunCli({"new-book", from}).exitCode, 0);
  AddTo(from, S(u"出"), S(u"文具,消耗品費,1980,,"));
  AddTo(from, S(u"出"), S(u"切手,通信費,84,,"));
  const QString file = Write("copy.txt", Ok({"copy", from, "--number", "1", "--number", "2"}).out.toUtf8());
  AddTo(book_, S(u"出"), S(u"茶,雑費,100,,"));  // number 1
  const QStringList first = Numbers(Ok({"paste", book_, "--from", file}));
  EXPECT_EQ(first, (QStringList{"2", "3"}));
  EXPECT_EQ(Numbers(Ok({"paste", book_, "--from", file})), first);
  EXPECT_EQ(Numbers(Ok({"paste", book_, "--from", file, "--save"})), first);
  AddTo(book_, S(u"出"), S(u"茶,雑費,100,,"));
  EXPECT_EQ(Ok({"list", book_}).lines().last().section('\t', 2, 2), "4");
}

// A file past the clipboard's limit is not pasted in part: nothing is
// taken and the command fails, saying so.
TEST_F(CliBookFiles, PasteOfAFileTooLargeTakesNothingAndFails) {
  const QString from = tmp_.filePath("from");
  ASSERT_EQ(RunCli({"new-book", from}).exitCode, 0);
  AddTo(from, S(u"出"), S(u"文具,消耗品費,1980,,"));
  const QByteArray one = Ok({"copy", from, "--number", "1"}).out.toUtf8();
  QByteArray many;
  while (many.size() <= 1000000) many += one;
  const QString file = Write("many.txt", many);
  const CliResult r = RunCli({"paste", book_, "--from", file, "--save"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(r.err.contains(S(u"ファイルが大きすぎます"))) << r.err.toStdString();
  EXPECT_TRUE(Ok({"list", book_}).lines().isEmpty());
  const CliResult web = RunCli({"web-paste", book_, "--html", file, "--account", S(u"普通預金")});
  EXPECT_NE(web.exitCode, 0);
  EXPECT_TRUE(web.err.contains(S(u"ファイルが大きすぎます"))) << web.err.toStdString();
}

// A run without a work folder leaves no temporary folder behind, and
// removes those that runs killed before left, if their process is gone.
TEST_F(CliBookFiles, TemporaryFoldersOfRunsAreNotLeftBehind) {
  const QString temp = tmp_.filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", temp);
  const QString dead = temp + "/tallyo-cli-99999999-AbC123";
  const QString live = temp + "/tallyo-cli-" + QString::number(QCoreApplication::applicationPid()) + "-AbC123";
  const QString other = temp + "/tallyo-cli-keep";
  for (const QString& dir : {dead, live, other}) {
    ASSERT_TRUE(QDir().mkpath(dir + "/work"));
    WriteAll(dir + "/work/$DENLST.DAT", "x");
    AgeFile(dir, 3600);
  }
  AddTo(book_, S(u"出"), S(u"茶,雑費,100,,"));
  Ok({"list", book_}, env);
  Ok({"balances", book_}, env);
  EXPECT_EQ(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{QFileInfo(live).fileName(), "tallyo-cli-keep"}));
  // With a work folder given, none is made at all.
  Ok({"list", book_, "--work", tmp_.filePath("work")}, env);
  EXPECT_EQ(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

// A folder of that name that holds anything but a run's stand-in work
// folder is somebody's: it stays, however old and whatever its number.
TEST_F(CliBookFiles, ATemporaryFolderHoldingMoreThanARunLeavesStays) {
  const QString temp = tmp_.filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", temp);
  const QString kept = temp + "/tallyo-cli-99999999-XyZ789";
  ASSERT_TRUE(QDir().mkpath(kept + "/den"));
  WriteAll(kept + "/den/$1,A.DEN", "a book kept here");
  AgeFile(kept, 3600);
  AddTo(book_, S(u"出"), S(u"茶,雑費,100,,"));
  Ok({"list", book_}, env);
  EXPECT_TRUE(QFileInfo::exists(kept + "/den/$1,A.DEN"));
}

// A damaged item file is reported as a damaged voucher file is, and check
// does not say OK.
TEST_F(CliBookFiles, DamagedItemFileIsReportedAndFailsTheCheck) {
  AddTo(book_, S(u"出"), S(u"茶,雑費,100,,"));
  EXPECT_EQ(Ok({"check", book_}).lines(), QStringList{"OK"});
  WriteAll(book_ + "/$1,ABC.KS", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8));
  const CliResult check = RunCli({"check", book_});
  EXPECT_NE(check.exitCode, 0);
  EXPECT_TRUE(check.err.contains(S(u"固定資産台帳ファイルが壊れています:"))) << check.err.toStdString();
  EXPECT_TRUE(check.err.contains("$1,ABC.KS"));
  const CliResult assets = RunCli({"assets", book_, "--year", "2025"});
  EXPECT_TRUE(assets.err.contains(S(u"固定資産台帳ファイルが壊れています:"))) << assets.err.toStdString();
}

// A voucher file rewritten under its own name after the work files were
// written: the balances from the work files show the file's figures.
TEST_F(CliBookFiles, BalancesFromWorkFilesFollowAVoucherFileRewrittenUnderItsName) {
  const QString work = tmp_.filePath("work");
  AddTo(book_, S(u"出"), S(u"茶,雑費,100,,"));
  Ok({"rebuild", book_, "--work", work});
  auto cash = [&] {
    for (const QString& l : Ok({"balances", book_, "--work", work}).lines()) {
      if (l.startsWith(S(u"現金\t"))) return l.section('\t', 2, 2);
    }
    return QString();
  };
  EXPECT_EQ(cash(), "-100");
  const QStringList files = QDir(book_).entryList({"*.DEN"});
  ASSERT_EQ(files.size(), 1);
  const QString path = book_ + "/" + files[0];
  QByteArray bytes = ReadAll(path);
  bytes.replace("\t100\t", "\t900\t").replace("\t100\r\n", "\t900\r\n");
  WriteAll(path, bytes);
  EXPECT_EQ(cash(), "-900");
  EXPECT_EQ(Ok({"check", book_, "--work", work}).lines(), QStringList{"OK"});
}

// A file whose name holds a line break is not attached; the book's list
// stays readable.
TEST_F(CliBookFiles, ImageNamesWithLineBreaksAreRefused) {
  AddTo(book_, S(u"出"), S(u"茶,雑費,100,,"));
  const QString source = Write("a\nb.jpg", "image");
  const CliResult r = RunCli({"attach", book_, "--number", "1", source});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(r.err.contains(S(u"制御文字"))) << r.err.toStdString();
  EXPECT_TRUE(QDir(book_).entryList({"*.FLDR"}, QDir::Dirs).isEmpty());
}
