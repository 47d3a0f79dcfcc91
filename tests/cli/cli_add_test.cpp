/*
 * Tests how the command-line tool adds, deletes, invalidates and lists vouchers in a new temporary
 * book. Accepted vouchers get numbers and files and count in the balances; vouchers that fail the
 * checks leave every file as it was. Fixed vouchers cannot be deleted, and two processes writing
 * at once still get distinct numbers. A tampered list file is refused and rebuilt. Amounts are
 * read as numbers or expressions within the money range. Every call goes through RunCli, with the
 * book made in SetUp, and Add always uses the date 2025/03/01.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "cli/cli_runner.h"
#include "core/encoding.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

class CliAdd : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = tmp_.filePath("book");
    // Every test starts from a book made by new-book in its own temporary folder.
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
  }
  CliResult Add(const QString& kind, const QStringList& lines, QStringList extra = {}) {
    QStringList args{"add", book_, "--kind", kind, "--date", "2025/03/01"};
    // Each voucher line is passed as its own --line argument, in the order given. Extra arguments
    // come after all of them.
    for (const QString& l : lines) args << "--line" << l;
    return RunCli(args + extra);
  }
  // Returns the first balances line for the account, filtered by user when one is given. Returns
  // an empty string when no line matches.
  QString Row(const QString& account, const QString& user = QString()) {
    QStringList args{"balances", book_};
    if (!user.isEmpty()) args << "--user" << user;
    for (const QString& l : RunCli(args).lines()) {
      if (l.startsWith(account + "\t")) return l;
    }
    return {};
  }
  QStringList Files() const { return QDir(book_).entryList(QDir::Files, QDir::Name); }
  QStringList DenFiles() const { return QDir(book_).entryList({"*.DEN"}, QDir::Files, QDir::Name); }

  TestTempDir tmp_;
  QString book_;
};

}  // namespace

TEST_F(CliAdd, AVoucherGetsTheNextNumberAndCountsInTheBalances) {
  CliResult r = Add(S(u"出"), {S(u"文具,消耗品費,1000,,")}, {"--user", "A"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_EQ(r.lines().size(), 1);
  // The single output line is the new number and the voucher file name, which is relative to the
  // book folder.
  const QStringList out = r.lines()[0].split('\t');
  EXPECT_EQ(out[0], "1");
  EXPECT_TRUE(QFileInfo::exists(book_ + "/" + out[1]));
  r = Add(S(u"入"), {S(u"売上,現金,,売上,300"), S(u"雑,,,雑収入,50")}, {"--user", "A"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.lines()[0].startsWith("2\t"));
  // 1000 paid out and 300 + 50 received give -650, both for the whole book and for user A, who
  // entered both vouchers.
  EXPECT_EQ(Row(S(u"現金")), S(u"現金\t0\t-650"));
  EXPECT_EQ(Row(S(u"現金"), "A"), S(u"現金\t0\t-650"));
  // Without a work folder nothing but the voucher files, the book settings
  // and the book's history.
  EXPECT_EQ(Files().size(), 5);
  // Two voucher files plus three other files make five.
  EXPECT_EQ(DenFiles().size(), 2);
  EXPECT_TRUE(Files().contains("$HISTORY.LOG"));
}

TEST_F(CliAdd, AVoucherFailingTheChecksWritesNothing) {
  // One accepted voucher comes first, so the book has settings and a file list to compare against.
  ASSERT_EQ(Add(S(u"出"), {S(u"文具,消耗品費,1,,")}).exitCode, 0);
  const QByteArray settings = ReadAll(book_ + "/%DEN.INI");
  const QStringList before = Files();
  struct Case {
    QString kind;
    QStringList lines;
    const char16_t* message;
  };
  const Case cases[] = {
      {S(u"振"), {S(u"x,雑費,100,現金,90")}, u"借方、貸方の合計が一致しません。"},
      {S(u"振"), {S(u"x,雑費,100,売上,100")}, u"伝票を現金科目で分割しますか?"},
      {S(u"出"), {S(u"x,謎の科目,100,,")}, u"未定義科目が指定されています。"},
      {S(u"出"), {}, u"データが1件も入力されていません。"},
      {S(u"入"), {S(u"x,,,前期繰越,100")}, u"期首の伝票は作成出来ません(前期繰越)"},
      {S(u"入"), {S(u"x,雑費,100,売上,100")}, u"入金伝票の借方は現金です"},
      {S(u"家"), {S(u"食料,事業主元入金,,食費,-99999999999999999999")}, u"金額が読み取れません: -99999999999999999999"},
  };
  for (const Case& c : cases) {
    // --work is passed, so the test can show that a refused add does not even create the work
    // folder.
    const CliResult r = Add(c.kind, c.lines, {"--work", tmp_.filePath("work")});
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.message))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(ReadAll(book_ + "/%DEN.INI"), settings);
  EXPECT_FALSE(QFileInfo::exists(tmp_.filePath("work")));

  // With --unchecked, the unbalanced voucher is still refused, with a different message, and
  // nothing is written.
  const CliResult unchecked = Add(S(u"振"), {S(u"x,雑費,100,現金,90")}, {"--unchecked"});
  EXPECT_EQ(unchecked.exitCode, 2);
  EXPECT_TRUE(unchecked.err.contains(S(u"編集の完了していない伝票が存在します。")));
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(ReadAll(book_ + "/%DEN.INI"), settings);
}

TEST_F(CliAdd, OnlyVouchersNotFixedAreDeletedOrInvalidated) {
  ASSERT_EQ(Add(S(u"出"), {S(u"文具,消耗品費,1000,,")}).exitCode, 0);
  ASSERT_EQ(Add(S(u"家"), {S(u"食料,事業主元入金,,食費,-800")}).exitCode, 0);
  ASSERT_EQ(Add(S(u"家"), {S(u"給付,事業主元入金,,事業主借,500")}).exitCode, 0);
  // Voucher 1 is fixed, so deleting it is refused. Number 99 does not exist and is refused too.
  // The two household vouchers that follow are not fixed.
  const CliResult fixed = RunCli({"delete", book_, "--number", "1"});
  EXPECT_EQ(fixed.exitCode, 2);
  EXPECT_TRUE(fixed.err.contains(S(u"確定済み")));
  EXPECT_EQ(RunCli({"delete", book_, "--number", "99"}).exitCode, 2);

  CliResult r = RunCli({"delete", book_, "--number", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines(), QStringList{S(u"1件を削除")});
  r = RunCli({"invalidate", book_, "--number", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines(), QStringList{S(u"1件を無効に設定")});
  const QStringList list = RunCli({"list", book_}).lines();
  // The invalidated voucher stays listed, so two lines remain; the filter must match only one of
  // them.
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.filter("\tJ3,").size(), 1) << list.join('|').toStdString();
  // One backup file is left by the delete and one by the invalidation.
  EXPECT_EQ(QDir(book_).entryList({"*.BAK"}, QDir::Files).size(), 2);
}

// Two users add vouchers to one shared folder at the same time, each with
// its own work folder: every voucher gets its own number and file.
TEST_F(CliAdd, TwoUsersAddingAtOnceGetDistinctNumbers) {
  constexpr int kPerUser = 100;
  // Each loop adds kPerUser cash vouchers with amounts 1 to kPerUser. It stops with exit 1 at the
  // first failed add.
  const QString script =
      QStringLiteral(
          "for i in $(seq 1 %1); do \"$CLI\" add \"$BOOK\" --work \"$WORK\" --user \"$WHO\" --kind 出 "
          "--date 2025/03/01 --line \"x,消耗品費,$i,,\" >/dev/null || exit 1; done")
          .arg(kPerUser);
  QList<QProcess*> loops;
  for (const QString& who : {QStringLiteral("A"), QStringLiteral("B")}) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CLI", TALLYO_CLI_PATH);
    env.insert("BOOK", book_);
    env.insert("WORK", tmp_.filePath("work" + who));
    env.insert("WHO", who);
    p->setProcessEnvironment(env);
    p->start("bash", {"-c", script});
    loops << p;
  }
  for (QProcess* p : loops) {
    // Waits up to 600000 ms, i.e. ten minutes, for each loop.
    EXPECT_TRUE(p->waitForFinished(600000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    delete p;
  }
  const QStringList list = RunCli({"list", book_}).lines();
  ASSERT_EQ(list.size(), 2 * kPerUser);
  EXPECT_EQ(DenFiles().size(), 2 * kPerUser);
  QSet<QString> numbers;
  // Field 2 of a list line is the voucher number. A set as large as the list means no number was
  // given twice.
  for (const QString& line : list) numbers.insert(line.split('\t')[2]);
  EXPECT_EQ(numbers.size(), 2 * kPerUser);
  // Each user paid 1 + 2 + ... + 100 in cash.
  const int each = kPerUser * (kPerUser + 1) / 2;
  // Each user paid 5050, so cash stands at -10100 in all and at -5050 for each user.
  EXPECT_EQ(Row(S(u"現金")), S(u"現金\t0\t") + QString::number(-2 * each));
  EXPECT_EQ(Row(S(u"現金"), "A"), S(u"現金\t0\t") + QString::number(-each));
  EXPECT_EQ(Row(S(u"現金"), "B"), S(u"現金\t0\t") + QString::number(-each));
}

// A crafted list line cannot make delete touch anything outside the book:
// the list is refused and rebuilt from the voucher files.
TEST_F(CliAdd, ACraftedListLineNeverReachesOutsideTheBook) {
  const QString work = tmp_.filePath("work");
  // A household voucher: it may always be deleted.
  ASSERT_EQ(Add(S(u"家"), {S(u"食料,事業主元入金,,食費,-800")}, {"--work", work}).exitCode, 0);
  const QString outside = tmp_.filePath("outside.DEN");
  WriteAll(outside, "not the book's");
  QString list = DecodeText(ReadAll(work + "/$DENLST.DAT"), ETextEncoding::Utf8);
  const QString name = DenFiles().first();
  ASSERT_TRUE(list.contains("\"" + name + "\""));
  // The quoted file name is replaced by a path that leads out of the book folder.
  list.replace("\"" + name + "\"", "\"../outside.DEN\"");
  WriteAll(work + "/$DENLST.DAT", EncodeText(list, ETextEncoding::Utf8));
  // check and delete must both refuse the list, and neither may change or remove the outside file.
  for (const char* command : {"check", "delete"}) {
    QStringList args{command, book_, "--work", work};
    if (QString(command) == "delete") args.append({"--number", "1"});
    const CliResult r = RunCli(args);
    EXPECT_TRUE(r.err.contains(S(u"伝票ファイル名が正しくありません"))) << command << r.err.toStdString();
    EXPECT_EQ(ReadAll(outside), "not the book's") << command;
    EXPECT_TRUE(QFileInfo::exists(outside)) << command;
  }
  // After the list is rebuilt from the voucher files, the delete of voucher 1 still goes through.
  EXPECT_TRUE(DenFiles().isEmpty()) << "the voucher itself was deleted";
}

// Amount arguments are read as an amount cell reads them: a number or an
// expression, with or without "="; anything else and any amount or total
// out of the money range is refused (exit 2) with nothing written.
TEST_F(CliAdd, AmountsAreNumbersOrExpressionsAndStayInTheMoneyRange) {
  // The largest amount the money range allows, written with four decimals.
  const QString top = "922337203685477.5807";
  struct Case {
    QString kind;
    QStringList lines;
    const char* total;        // the listed total of the voucher entered
    const char16_t* refusal;  // or a part of the message of the refusal
  };
  const Case cases[] = {
      {S(u"出"), {S(u"x,消耗品費,1980*3,,")}, "5940", nullptr},
      {S(u"出"), {S(u"x,消耗品費,=1980*3,,")}, "5940", nullptr},
      {S(u"出"), {S(u"x,消耗品費,2+3,,")}, "5", nullptr},
      {S(u"出"), {S(u"x,消耗品費,10000/1.1,,")}, "9090.9091", nullptr},
      {S(u"出"), {S(u"x,消耗品費,1/3,,")}, "0.3333", nullptr},
      {S(u"出"), {S(u"x,消耗品費,\"1,980\",,")}, "1980", nullptr},
      {S(u"出"), {S(u"x,消耗品費,１９８０,,")}, "1980", nullptr},
      {S(u"出"), {S(u"x,消耗品費,¥500,,")}, "500", nullptr},
      {S(u"振"), {S(u"x,消耗品費,") + top + S(u",現金,") + top}, "922337203685477.5807", nullptr},
      {S(u"出"), {S(u"x,消耗品費,1e3,,")}, nullptr, u"「1e3」は金額として読めません"},
      {S(u"出"), {S(u"x,消耗品費,12a,,")}, nullptr, u"金額として読めません"},
      {S(u"出"), {S(u"x,消耗品費,1980*,,")}, nullptr, u"構文不正"},
      {S(u"出"), {S(u"x,消耗品費,99999999999999999999,,")}, nullptr, u"金額の範囲"},
      {S(u"出"), {S(u"x,消耗品費,10^20,,")}, nullptr, u"金額の範囲を超えています"},
      {S(u"振"),
       {S(u"x,消耗品費,") + top + S(u",現金,") + top, S(u"y,消耗品費,") + top + S(u",現金,") + top},
       nullptr,
       u"借方の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。"},
      {S(u"出"), {S(u"x,消耗品費,") + top + S(u",,"), S(u"y,消耗品費,1,,")}, nullptr, u"金額の合計が金額の範囲"},
      {S(u"家"), {S(u"x,事業主元入金,,食費,1e3")}, nullptr, u"金額として読めません"},
  };
  // Counts the accepted vouchers, so the list length can be checked after each one.
  int entered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join('|').toStdString());
    const QStringList before = Files();
    const CliResult r = Add(c.kind, c.lines);
    if (c.total) {
      ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
      ++entered;
      const QStringList list = RunCli({"list", book_}).lines();
      ASSERT_EQ(list.size(), entered);
      // Field 3 of a list line is the total, kept to four decimals: 10000/1.1 gives 9090.9091 and
      // 1/3 gives 0.3333.
      EXPECT_EQ(list.last().split('\t').value(3), QString::fromLatin1(c.total)) << list.last().toStdString();
    } else {
      EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
      EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.refusal))) << r.err.toStdString();
      // A refused amount leaves the book's files as they were before the call.
      EXPECT_EQ(Files(), before);
    }
  }
}
