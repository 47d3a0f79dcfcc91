/*
 * Tests the round trip of vouchers through tallyo-cli's clipboard documents: copy writes a text or
 * HTML document to stdout, Write saves it to a file, and paste reads it back with --from into
 * another book. SetUp makes the empty books `from` and `to` and gives `from` vouchers 1 and 2;
 * Listed then compares books by kind and total in list order. Further tests cover a broken block
 * count, LibreOffice reading the HTML table, web-paste of a passbook page with its balance check,
 * and refusals when a total or a balance would leave the money range. Refusals exit 2 and a
 * differing balance exits 3.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

class CliClip : public ::testing::Test {
 protected:
  void SetUp() override {
    from_ = tmp_.filePath("from");
    to_ = tmp_.filePath("to");
    ASSERT_EQ(RunCli({"new-book", from_}).exitCode, 0);
    ASSERT_EQ(RunCli({"new-book", to_}).exitCode, 0);
    // The summary is a quoted CSV field holding a comma and doubled quotes, so the copy and paste
    // must keep its quoting intact.
    AddTo(from_, S(u"出"), {S(u"\"文具, \"\"A4\"\"\",消耗品費,1980,,")});
    AddTo(from_, S(u"振"), {S(u"振込,貸付金,5000,借入金,5000"), S(u"手数料,雑費,440,借入金,440")});
  }
  void AddTo(const QString& book, const QString& kind, const QStringList& lines) {
    QStringList args{"add", book, "--kind", kind, "--date", "2025/03/01"};
    for (const QString& l : lines) args << "--line" << l;
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  // WriteOnly truncates any earlier file, and the QFile closes when it goes out of scope, so the
  // bytes are on disk before the returned path is handed to the next command.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = tmp_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // kind, date and total of every voucher of a book.
  QStringList Listed(const QString& book) {
    QStringList out;
    for (const QString& l : RunCli({"list", book}).lines()) {
      // list lines are tab-separated; value() yields an empty string for a missing field instead
      // of failing on a short line.
      const QStringList f = l.split(u'\t');
      out << f.value(0) + u'\t' + f.value(3);
    }
    return out;
  }

  TestTempDir tmp_;
  QString from_, to_;
};

}  // namespace

TEST_F(CliClip, CopiedVouchersPasteIntoASecondBookAsTextAndAsHtml) {
  // Each format pastes into its own new book, so the second pass is not added on top of the first.
  for (bool html : {false, true}) {
    SCOPED_TRACE(html);
    QStringList args{"copy", from_, "--number", "1", "--number", "2"};
    if (html) args << "--html";
    const CliResult copy = RunCli(args);
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    // The text form begins with its block count (2 for the two vouchers); the HTML form begins
    // with the clipboard's Version header.
    EXPECT_TRUE(copy.out.startsWith(html ? S(u"Version:0.9\r\n") : S(u"#>>2\r\n")));
    const QString file = Write(html ? "copy.html" : "copy.txt", copy.out.toUtf8());
    const QString book = tmp_.filePath(html ? "second-html" : "second-text");
    ASSERT_EQ(RunCli({"new-book", book}).exitCode, 0);
    const CliResult paste = RunCli({"paste", book, "--from", file, "--save"});
    ASSERT_EQ(paste.exitCode, 0) << paste.err.toStdString();
    EXPECT_EQ(paste.lines().size(), 2);
    // Equal lists mean the same kinds and totals in the same order as the source book.
    EXPECT_EQ(Listed(book), Listed(from_));
  }
}

TEST_F(CliClip, ABrokenBlockCountIsRefusedWithAMessage) {
  // A negative block count in the header.
  const QString file = Write("bad.txt", "#>>-2\r\nx\r\n#<<\r\n");
  const CliResult r = RunCli({"paste", to_, "--from", file, "--save"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains(S(u"クリップボードからの伝票データ取得に失敗しました"))) << r.err.toStdString();
  // The refusal saves nothing in `to`.
  EXPECT_TRUE(Listed(to_).isEmpty());
}

// A copied voucher table opened by a spreadsheet gives the same cells.
TEST_F(CliClip, ACopiedTableReadsAsTheSameCellsInLibreOffice) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
  const CliResult copy = RunCli({"copy", from_, "--number", "2", "--html"});
  ASSERT_EQ(copy.exitCode, 0);
  const QByteArray bytes = copy.out.toUtf8();
  // Cuts the clipboard header off at <!DOCTYPE so LibreOffice is given a plain HTML page.
  const QString html = Write("table.html", bytes.mid(bytes.indexOf("<!DOCTYPE")));
  const QString outDir = tmp_.filePath("csv");
  ASSERT_TRUE(QDir().mkpath(outDir));
  QProcess p;
  p.setWorkingDirectory(outDir);
  // A profile under the temporary folder keeps the run off the user's own LibreOffice settings.
  p.start(soffice,
          {"-env:UserInstallation=file://" + tmp_.filePath("profile"), "--headless", "--infilter=HTML (StarCalc)",
           "--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76", "--outdir", outDir, html});
  // Allows up to 180 seconds for the conversion.
  ASSERT_TRUE(p.waitForFinished(180000));
  QFile csv(outDir + "/table.csv");
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
  QStringList rows = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
  // trimmed() drops the \r of each line and the quotes around cells are removed before comparing.
  for (QString& r : rows) r = r.trimmed().remove(u'"');
  // Five rows: the two heading rows, the voucher's H1 row and its two D1 lines.
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0], S(u"HC\t伝種\t日付\tNo.\t登録者\t登録日\t更新者\t更新日"));
  EXPECT_EQ(rows[1], S(u"DC\t摘要\t借方科目\t借方金額\t貸方科目\t貸方金額"));
  EXPECT_TRUE(rows[2].startsWith(S(u"H1\t振\t2025/03/01\t2\t"))) << rows[2].toStdString();
  EXPECT_EQ(rows[3], S(u"D1\t振込\t貸付金\t5000\t借入金\t5000"));
  EXPECT_EQ(rows[4], S(u"D1\t手数料\t雑費\t440\t借入金\t440"));
}

TEST_F(CliClip, AWebPageMakesVouchersAndExitsThreeWhenTheBalanceDiffers) {
  const QString page = QStringLiteral(TALLYO_SOURCE_DIR "/tests/exchange/web_pages/passbook.html");
  // An empty book: the page's balance of 107,500 is not the book's.
  CliResult r = RunCli({"web-paste", to_, "--html", page, "--account", S(u"貸付金")});
  EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
  // Three vouchers are made from the page.
  EXPECT_EQ(r.lines().size(), 3);
  EXPECT_TRUE(r.lines().value(0).startsWith(S(u"2025/03/01\t")));
  EXPECT_TRUE(r.err.contains(S(u"3件を追加")));
  EXPECT_TRUE(r.err.contains(S(u"残高が一致しません。(100,000 円)"))) << r.err.toStdString();
  // The opening 100,000 makes it agree.
  AddTo(to_, S(u"振"), {S(u"期首,貸付金,100000,元入金,100000")});
  r = RunCli({"web-paste", to_, "--html", page, "--account", S(u"貸付金")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"残高が一致しました。")));
  // Without --account the command is refused with exit 2.
  EXPECT_EQ(RunCli({"web-paste", to_, "--html", page}).exitCode, 2);  // no account
}

// A pasted voucher of two lines at the top of the money range has totals
// that would wrap round: paste refuses it (exit 2) and saves nothing.
TEST_F(CliClip, APastedVoucherWhoseTotalLeavesTheMoneyRangeIsRefused) {
  // Voucher 3 gets amounts that occur nowhere else in the copy, so they can be replaced in its
  // text.
  AddTo(from_, S(u"振"), {S(u"a,雑費,1111,現金,1111"), S(u"b,雑費,2222,現金,2222")});
  const CliResult copy = RunCli({"copy", from_, "--number", "3"});
  ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
  QString text = copy.out;
  ASSERT_TRUE(text.contains("1111") && text.contains("2222")) << text.toStdString();
  // Both lines become the top of the money range; their sum is twice that and does not fit.
  text.replace("1111", "922337203685477.5807").replace("2222", "922337203685477.5807");
  const QString file = Write("top.txt", text.toUtf8());
  // The refusal holds whether the paste saves or only shows.
  for (bool save : {true, false}) {
    SCOPED_TRACE(save);
    QStringList args{"paste", to_, "--from", file};
    if (save) args << "--save";
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(S(u"借方の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。")))
        << r.err.toStdString();
    // Wrapped in 64-bit units, (2^63 − 1) × 2 gives −2, shown as -0.0002, so this output would
    // mean the total overflowed unchecked.
    EXPECT_FALSE(r.out.contains("-0.0002")) << r.out.toStdString();
    EXPECT_TRUE(Listed(to_).isEmpty());
  }
}

// A saving paste takes all of its vouchers or none: one that would take a
// balance out of the money range stops it with nothing saved.
TEST_F(CliClip, APasteWhoseVoucherWouldTakeABalanceOutOfTheMoneyRangeSavesNothing) {
  // The cash account of `to` already sits at the top of the money range.
  AddTo(to_, S(u"振"), {S(u"x,現金,922337203685477.5807,売上,922337203685477.5807")});
  // Voucher 3 takes 300 more into cash; voucher 2, copied with it, touches no cash and would save
  // alone, yet nothing of the paste may be saved.
  AddTo(from_, S(u"入"), {S(u"売上,現金,,売上,300")});
  const CliResult copy = RunCli({"copy", from_, "--number", "2", "--number", "3"});
  ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
  const QString file = Write("two.txt", copy.out.toUtf8());
  const QStringList before = Listed(to_);
  const CliResult r = RunCli({"paste", to_, "--from", file, "--save"});
  EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"「現金」の残高が金額の範囲"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"保存しませんでした"))) << r.err.toStdString();
  // `to` still lists exactly what it did before the paste.
  EXPECT_EQ(Listed(to_), before);
}

// The program leaves the other side of a passbook row blank for the user;
// a saving web paste needs it named (--other) and then saves every row.
TEST_F(CliClip, AWebPasteSavesThePassbookWithTheOtherSideNamed) {
  const QString page = QStringLiteral(TALLYO_SOURCE_DIR "/tests/exchange/web_pages/passbook.html");
  AddTo(to_, S(u"振"), {S(u"期首,貸付金,100000,元入金,100000")});
  CliResult r = RunCli({"web-paste", to_, "--html", page, "--account", S(u"貸付金"), "--save"});
  // Saving without --other is refused with exit 2, leaving only the opening voucher.
  EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("--other")) << r.err.toStdString();
  EXPECT_EQ(Listed(to_).size(), 1);
  r = RunCli({"web-paste", to_, "--html", page, "--account", S(u"貸付金"), "--other", S(u"雑費"), "--save"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.lines().value(1).endsWith(S(u"\t雑費\t3300\t貸付金\t3300"))) << r.out.toStdString();
  // The opening voucher and the three rows of the page, in list order.
  EXPECT_EQ(Listed(to_), (QStringList{S(u"振\t100000"), S(u"振\t12000"), S(u"振\t3300"), S(u"振\t1200")}));
  EXPECT_EQ(RunCli({"check", to_}).exitCode, 0);
  // An --other account the book does not hold is refused with exit 2.
  EXPECT_EQ(RunCli({"web-paste", to_, "--html", page, "--account", S(u"貸付金"), "--other", S(u"無い科目")}).exitCode,
            2);
}
