// The account file: reading its three forms, writing with backups, and
// loading a book's list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "accounts/kamoku_file.h"
#include "accounts/kamoku_load.h"
#include "kamoku_test_util.h"
#include "support/temp_dir.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// The UTF-8 byte order mark that heads $KAMOKU.DAT files.
const QByteArray kBom("\xEF\xBB\xBF");
// Two lines of seven tab-separated fields ending in CRLF; the first keeps 雑費 as a former name.
const QByteArray kTwoLines(
    "雑費>>事務用品費\t\t経費\t1\t0\t\t1\r\n"
    "得意先\t\t売掛金\t1\t0\t(店名):(住所)\t1\r\n");

// Runs the external iconv program, so these tests need it on the path; failures are reported as
// test failures.
QByteArray ToCp932(const QByteArray& utf8) {
  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "CP932"});
  EXPECT_TRUE(iconv.waitForStarted());
  iconv.write(utf8);
  iconv.closeWriteChannel();
  EXPECT_TRUE(iconv.waitForFinished());
  EXPECT_EQ(iconv.exitCode(), 0);
  return iconv.readAllStandardOutput();
}

class KamokuFileTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir.filePath(U(name)); }
  TestTempDir dir;
};

TEST_F(KamokuFileTest, ReadsEveryFormOfTheFile) {
  struct Case {
    const char* file;
    QByteArray bytes;
  };
  // CP932 KAMOKU.DAT, and $KAMOKU.DAT with a BOM, without one, and with LF and no final break;
  // every form must read alike.
  const Case cases[] = {
      {"KAMOKU.DAT", ToCp932(kTwoLines)},
      {"$KAMOKU.DAT", kBom + kTwoLines},
      {"$KAMOKU.DAT", kTwoLines},
      {"$KAMOKU.DAT", QByteArray(kTwoLines).replace("\r\n", "\n").chopped(1)},
  };
  for (const Case& c : cases) {
    // A folder per case, so no file from an earlier case is seen.
    TestTempDir folder;
    WriteAll(folder.filePath(U(c.file)), c.bytes);
    TKamokuLst list;
    list.InitLst(ekk一般用);
    bool found = false;
    const RKamokuFileResult r = ReadKamokuFile(folder.path(), list, found);
    ASSERT_TRUE(r.mbOk) << r.msMessage.toStdString();
    EXPECT_TRUE(found);
    // The file's lines replace the built-in list rather than adding to it.
    EXPECT_EQ(list.CurrentNames(), (QStringList{U("事務用品費"), U("得意先")})) << c.file;
    // A former name gives its account's current name.
    EXPECT_EQ(list.SLS(U("雑費")), U("事務用品費"));
    EXPECT_EQ(list.GetCap(U("得意先")), U("(店名):(住所)"));
  }
}

TEST_F(KamokuFileTest, DollarFileWinsOverThePlainOne) {
  WriteAll(Path("KAMOKU.DAT"), ToCp932(UserLine(U("旧"), U("経費")).toUtf8()));
  WriteAll(Path("$KAMOKU.DAT"), kBom + UserLine(U("新"), U("経費")).toUtf8());
  TKamokuLst list;
  bool found = false;
  ASSERT_TRUE(ReadKamokuFile(dir.path(), list, found).mbOk);
  // With both files present, the $ file is the one read.
  EXPECT_EQ(list.CurrentNames(), QStringList{U("新")});
}

TEST_F(KamokuFileTest, NoFileLeavesTheListAlone) {
  TKamokuLst list;
  list.InitLst(ekk農業所得用);
  // found starts true to show that the read clears it.
  bool found = true;
  ASSERT_TRUE(ReadKamokuFile(dir.path(), list, found).mbOk);
  EXPECT_FALSE(found);
  EXPECT_EQ(list.CountKamokuLst(), 49);
}

TEST_F(KamokuFileTest, BadAttributeFieldIsFatal) {
  struct Case {
    QByteArray bytes;
    const char* error;
  };
  const Case cases[] = {
      {kTwoLines + "壊れ\t\t経費\t1\t0\t\tx\r\n", "3行目: 'x' is not a valid integer value"},
      {"\r\n" + kTwoLines, "1行目: '' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    WriteAll(Path("$KAMOKU.DAT"), kBom + c.bytes);
    TKamokuLst list;
    list.InitLst(ekk一般用);
    bool found = false;
    const RKamokuFileResult r = ReadKamokuFile(dir.path(), list, found);
    EXPECT_FALSE(r.mbOk);
    EXPECT_TRUE(r.mbFatal);
    EXPECT_EQ(r.msMessage,
              U("科目リストファイルの読込に失敗しました:") + Path("$KAMOKU.DAT") + U("\r\n(") + U(c.error) + U(")"));
    // A fatal read leaves the list as InitLst built it.
    EXPECT_EQ(list.CountKamokuLst(), 52);
  }
}

TEST_F(KamokuFileTest, WritesUtf8WithBackups) {
  const QByteArray older = ToCp932(UserLine(U("古"), U("経費")).toUtf8());
  WriteAll(Path("KAMOKU.DAT"), older);
  const TKamokuLst first = ListOf({UserLine(U("雑費>>事務用品費"), U("経費"))});
  // The first write creates $KAMOKU.DAT in UTF-8 with BOM and CRLF and renames the plain file to
  // KAMOKU.DAT.BAK.
  ASSERT_TRUE(WriteKamokuFile(dir.path(), first).mbOk);
  const QByteArray firstBytes = kBom + QByteArray("雑費>>事務用品費\t\t経費\t1\t0\t\t1\r\n");
  EXPECT_EQ(ReadAll(Path("$KAMOKU.DAT")), firstBytes);
  EXPECT_EQ(ReadAll(Path("KAMOKU.DAT.BAK")), older);
  EXPECT_FALSE(QFile::exists(Path("KAMOKU.DAT")));

  TKamokuLst second;
  second.InitLst(ekk一般用);
  second.SetLst({second.Accounts().constLast()});
  // The second write moves the earlier $KAMOKU.DAT to $KAMOKU.BAK and leaves KAMOKU.DAT.BAK alone.
  ASSERT_TRUE(WriteKamokuFile(dir.path(), second).mbOk);
  EXPECT_EQ(ReadAll(Path("$KAMOKU.DAT")), kBom + QByteArray("前期繰越\t\t(例外)\t0\t0\t\t0\r\n"));
  EXPECT_EQ(ReadAll(Path("$KAMOKU.BAK")), firstBytes);
  EXPECT_EQ(ReadAll(Path("KAMOKU.DAT.BAK")), older);
}

TEST_F(KamokuFileTest, ReferenceModeWritesNothing) {
  WriteAll(Path("KAMOKU.DAT"), "x");
  TKamokuLst list;
  list.InitLst(ekk一般用);
  // With the third argument true, nothing is written or renamed.
  ASSERT_TRUE(WriteKamokuFile(dir.path(), list, true).mbOk);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"KAMOKU.DAT"});
}

TEST_F(KamokuFileTest, WriteFailureNamesTheFile) {
  const QString folder = Path("missing");
  TKamokuLst list;
  list.InitLst(ekk一般用);
  const RKamokuFileResult r = WriteKamokuFile(folder, list);
  EXPECT_FALSE(r.mbOk);
  // Not fatal; the message names the full path and puts a non-empty system reason in parentheses.
  EXPECT_FALSE(r.mbFatal);
  const QString head = U("ファイルの書き込みに失敗しました:") + folder + U("/$KAMOKU.DAT\r\n(");
  EXPECT_TRUE(r.msMessage.startsWith(head)) << r.msMessage.toStdString();
  EXPECT_TRUE(r.msMessage.endsWith(U(")")));
  EXPECT_GT(r.msMessage.size(), head.size() + 1);
}

TEST_F(KamokuFileTest, LoadAppliesUserStringsReconcilesAndOrders) {
  // 前期繰越 stored as "(例外)"; 現金 given a wrong kind; 雑費 (system) and
  // 売上 (user) missing.
  WriteAll(Path("$KAMOKU.DAT"),
           kBom + (UserLine(U("現金"), U("経費")) + U("\r\n") + UserLine(U("旧>>食費"), U("事業主貸")) + U("\r\n") +
                   UserLine(U("得意先"), U("売掛金"), U("$(取引)")) + U("\r\n") +
                   UserLine(U("取引"), U("売上"), U("商店:住所")) + U("\r\n") + U("前期繰越\t\t(例外)\t0\t0\t\t0\r\n"))
                      .toUtf8());
  TKamokuLst list;
  list.InitLst(ekk一般用);
  KamokuAiteMap aite;
  const RKamokuUserStrs strs{U(",\"旧\""), U("-1"), U(",\"得意先\",\"なし\",\"食費\"")};
  ASSERT_TRUE(LoadBookKamokuLst(list, aite, dir.path(), ekk一般用, strs).mbOk);

  // 得意先 swapped to the front; 食費 then sits before position 2 and is
  // not searched for again.
  EXPECT_EQ(list.CurrentNames().mid(0, 3), (QStringList{U("得意先"), U("食費"), U("現金")}));
  // "(例外)" reads back as EKK_BTM, and 現金's wrong kind gives way to its built-in one.
  EXPECT_EQ(list.GetKKind(U("前期繰越")), EKK_BTM);
  EXPECT_EQ(list.GetKKind(U("現金")), ekk現金);
  // A missing system account is restored; a missing user account is not.
  EXPECT_TRUE(list.IsVldKamoku(U("雑費")));
  EXPECT_FALSE(list.IsVldKamoku(U("売上")));
  // The user's strings decide the flags of the file's accounts; restored
  // built-in accounts come with the table's flags.
  EXPECT_EQ(list.GetLstNFUseStr().left(5), U(",\"食費\""));
  EXPECT_FALSE(list.IsNFUse(U("現金")));
  EXPECT_TRUE(list.IsNFUse(U("雑費")));
  EXPECT_TRUE(list.IsKUse(U("食費")));
  EXPECT_FALSE(list.IsKUse(U("現金")));

  // 取引's title 商店:住所 gives 商店, and 得意先, titled $(取引), gets the same.
  EXPECT_EQ(aite.value(KamokuAiteKey(eds入金, U("得意先"))), U("商店"));
  EXPECT_EQ(aite.value(KamokuAiteKey(eds出金, U("取引"))), U("商店"));
  // 現金 has an entry with an empty value, since the default "?" is not returned.
  EXPECT_EQ(aite.value(KamokuAiteKey(eds出金, U("現金")), U("?")), QString());
  EXPECT_FALSE(aite.contains(KamokuAiteKey(eds振替, U("取引"))));
  EXPECT_TRUE(aite.contains(U("-1")));
  EXPECT_EQ(aite.value(U("-1"), U("?")), QString());
  EXPECT_EQ(aite.value(U("0\t取引")), U("商店"));
}

TEST_F(KamokuFileTest, LoadWithoutFileKeepsTheListAndOrdersIt) {
  TKamokuLst list;
  list.InitLst(ekk一般用);
  KamokuAiteMap aite;
  RKamokuUserStrs strs;
  strs.msOrd = U(",\"雑費\"");
  // With no file, the list keeps the rows InitLst built, though another type is passed, and is
  // only reordered.
  ASSERT_TRUE(LoadBookKamokuLst(list, aite, dir.path(), ekk農業所得用, strs).mbOk);
  EXPECT_EQ(list.CountKamokuLst(), 52);
  EXPECT_EQ(list.CurrentNameAt(0), U("雑費"));
  EXPECT_EQ(aite.value(KamokuAiteKey(eds入金, U("売上"))), U("(店名)"));
}

TEST_F(KamokuFileTest, FailedLoadChangesNothing) {
  // The empty attribute field makes this load fatal.
  WriteAll(Path("$KAMOKU.DAT"), "A\t\t経費\t1\t0\t\t\r\n");
  TKamokuLst list;
  list.InitLst(ekk一般用);
  KamokuAiteMap aite{{U("k"), U("v")}};
  const RKamokuFileResult r = LoadBookKamokuLst(list, aite, dir.path(), ekk一般用, {});
  EXPECT_TRUE(r.mbFatal);
  // On failure, neither list nor map is touched.
  EXPECT_EQ(list.CountKamokuLst(), 52);
  EXPECT_EQ(aite.size(), 1);
}

TEST_F(KamokuFileTest, WrittenDefaultListLoadsBackUnchanged) {
  for (EKKType type : {ekk一般用, ekk農業所得用}) {
    TestTempDir folder;
    // Each type's default file must load back, with that table's own user strings, to the same
    // file text as a fresh table.
    ASSERT_TRUE(WriteDefaultKamokuFile(folder.path(), type).mbOk);
    TKamokuLst written;
    written.InitLst(type);
    TKamokuLst read;
    KamokuAiteMap aite;
    ASSERT_TRUE(LoadBookKamokuLst(read, aite, folder.path(), type, KamokuUserStrsOf(written)).mbOk);
    EXPECT_EQ(KamokuFileText(read), KamokuFileText(written)) << type;
  }
}

}  // namespace
