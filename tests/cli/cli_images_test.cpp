/*
 * Tests the attach and images commands on a new book. Enter adds a voucher dated 2025/03/01 and
 * returns the tab fields of add's first output line from the second onward, which the tests use as
 * the voucher file name. Source writes a named file into the temporary folder to be attached.
 * States keeps the first two tab fields of each images line: the state and the stored name.
 * Attachments are expected in a folder beside the voucher file, named after its base name with
 * .FLDR added.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

class CliImages : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = tmp_.filePath("book");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
  }
  // Enters one voucher of the kind; returns its file name.
  QString Enter(const QString& kind, const QString& line) {
    const CliResult r = RunCli({"add", book_, "--kind", kind, "--date", "2025/03/01", "--line", line});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // section('\t', 1) returns everything from field 1 to the end of the line, not just field 1.
    return r.lines().value(0).section('\t', 1);
  }
  QString Source(const QString& name, const QByteArray& content) {
    const QString path = tmp_.filePath(name);
    WriteAll(path, content);
    return path;
  }
  QStringList States(const QString& number) {
    QStringList out;
    // The listing's third field, a timestamp, is dropped so cases can compare without the clock.
    for (const QString& l : RunCli({"images", book_, "--number", number}).lines()) out << l.section('\t', 0, 1);
    return out;
  }

  TestTempDir tmp_;
  QString book_;
};

}  // namespace

TEST_F(CliImages, AttachedFilesAreSavedConfirmedInTheVouchersFolder) {
  const QString file = Enter(S(u"出"), S(u"文具,消耗品費,1000,,"));
  CliResult r = RunCli({"attach", book_, "--number", "1", Source("a.jpg", "one"), Source("b.pdf", "two")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines(), (QStringList{"a.jpg", "b.pdf"}));
  // completeBaseName strips only the last suffix, so the folder keeps the rest of the voucher file
  // name.
  const QString folder = book_ + "/" + QFileInfo(file).completeBaseName() + ".FLDR";
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"a.jpg", "b.pdf"}));
  // A saved business voucher is fixed: its confirmed images stay.
  EXPECT_EQ(States("1"), (QStringList{S(u"確定\ta.jpg"), S(u"確定\tb.pdf")}));
  const QStringList line = RunCli({"images", book_, "--number", "1"}).lines().value(0).split('\t');
  ASSERT_EQ(line.size(), 3);
  // The third field is a time stamp the length of "yyyy/MM/dd hh:mm", 16 characters.
  EXPECT_EQ(line[2].size(), QStringLiteral("yyyy/MM/dd hh:mm").size());
}

TEST_F(CliImages, TheSameNameAgainIsNumberedAndAHouseholdVouchersImagesMayBeDeleted) {
  Enter(S(u"家"), S(u"食料,事業主元入金,,食費,-800"));
  ASSERT_EQ(RunCli({"attach", book_, "--number", "1", Source("a.jpg", "one")}).exitCode, 0);
  QDir().mkpath(tmp_.filePath("other"));
  WriteAll(tmp_.filePath("other/a.jpg"), "two");
  // A second file named a.jpg with different content comes from another folder. It must be stored
  // under a numbered name rather than replace the first.
  const CliResult r = RunCli({"attach", book_, "--number", "1", tmp_.filePath("other/a.jpg")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines(), QStringList{"a(1).jpg"});
  // Household voucher images list as 削除可, and a(1).jpg is listed before a.jpg.
  EXPECT_EQ(States("1"), (QStringList{S(u"削除可\ta(1).jpg"), S(u"削除可\ta.jpg")}));
}

TEST_F(CliImages, AnEscapeFolderGetsCopiesNamedAfterTheVoucherFileAndTheImage) {
  const QString file = Enter(S(u"出"), S(u"文具,消耗品費,1000,,"));
  const QString escape = tmp_.filePath("escape");
  QDir().mkpath(escape);
  const CliResult r =
      RunCli({"attach", book_, "--number", "1", "--escape", escape, Source("a.jpg", "one"), Source("b.jpg", "two")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString base = QFileInfo(file).completeBaseName();
  // Copies in the escape folder are named voucher base name, underscore, image name; for example,
  // base_a.jpg.
  EXPECT_EQ(QDir(escape).entryList(QDir::Files, QDir::Name), (QStringList{base + "_a.jpg", base + "_b.jpg"}));
}

TEST_F(CliImages, WrongUseIsRefusedWithTheReason) {
  Enter(S(u"出"), S(u"文具,消耗品費,1000,,"));
  const struct {
    QStringList args;
    const char16_t* says;
  } cases[] = {
      {{"attach", "BOOK", "--number", "9", "SRC"}, u"伝票番号の伝票がありません: 9"},
      {{"attach", "BOOK", "--number", "1", "MISSING"}, u"ファイルがありません: "},
      {{"attach", "BOOK", "SRC"}, u"usage: tallyo-cli attach"},
      {{"images", "BOOK"}, u"usage: tallyo-cli images"},
  };
  const QString src = Source("a.jpg", "one");
  // BOOK, SRC and MISSING in each case are placeholders, swapped here for the book, an existing
  // source and a path that doesn't exist.
  for (const auto& c : cases) {
    QStringList args = c.args;
    args.replaceInStrings("BOOK", book_);
    args.replaceInStrings("SRC", src);
    args.replaceInStrings("MISSING", tmp_.filePath("missing.jpg"));
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(S(c.says))) << r.err.toStdString();
  }
  // No failed attach may create a folder named _UNDEF_.FLDR in the book.
  EXPECT_FALSE(QFileInfo::exists(book_ + "/_UNDEF_.FLDR"));
}
