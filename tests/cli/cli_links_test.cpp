// Symbolic links inside a book that lead out of it: nothing is written,
// moved or deleted through them, and the refused file is named. Canary
// files outside the book show that nothing there changed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

// Each test gets a fresh book and a sibling folder outside_ holding canary files. Links made
// inside the book lead into outside_, and FilesUnder(outside_) must read the same before and after
// each command.
class CliLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = tmp_.filePath("book");
    outside_ = tmp_.filePath("outside");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
    ASSERT_TRUE(QDir().mkpath(outside_ + "/images"));
    WriteAll(outside_ + "/images/canary.jpg", "canary");
    WriteAll(outside_ + "/canary.txt", "canary");
    source_ = tmp_.filePath("scan.jpg");
    WriteAll(source_, "scan");
  }
  // Enters one household voucher (deletable): its number and file name.
  std::pair<QString, QString> Enter() {
    const CliResult r = RunCli(
        {"add", book_, "--kind", S(u"家"), "--date", "2025/03/01", "--line", S(u"食料,事業主元入金,,食費,-800")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first output line is tab-separated: field 0 is the voucher number used by --number, and
    // field 1 is its file name used by Images().
    const QStringList fields = r.lines().value(0).split('\t');
    return {fields.value(0), fields.value(1)};
  }
  QString Images(const QString& voucher, const char* ext) const {
    // completeBaseName drops only the last suffix, so a voucher file "A.B" gives book_/A plus ext.
    return book_ + "/" + QFileInfo(voucher).completeBaseName() + ext;
  }

  TestTempDir tmp_;
  QString book_, outside_, source_;
};

TEST_F(CliLinks, ASettingsFileLinkedOutsideTheBookIsNotRewritten) {
  const QString settings = book_ + "/%DEN.INI";
  // A new book may or may not have the settings file. Either way it ends up outside and is
  // replaced by a link, so the add must not write through it.
  if (QFileInfo::exists(settings)) {
    ASSERT_TRUE(QFile::rename(settings, outside_ + "/den.ini"));
  } else {
    WriteAll(outside_ + "/den.ini", "");
  }
  ASSERT_TRUE(QFile::link(outside_ + "/den.ini", settings));
  const auto before = FilesUnder(outside_);
  const CliResult r =
      RunCli({"add", book_, "--kind", S(u"出"), "--date", "2025/03/01", "--line", S(u"文具,消耗品費,1000,,")});
  EXPECT_EQ(FilesUnder(outside_), before);
  // Only the naming of the refused file is checked here, not the exit code.
  EXPECT_TRUE(r.err.contains("%DEN.INI")) << r.err.toStdString();
}

TEST_F(CliLinks, AnImageFolderLinkedOutsideReceivesNoImage) {
  const auto [number, voucher] = Enter();
  ASSERT_FALSE(voucher.isEmpty());
  // The .FLDR folder that attach would fill is made a link to the outside images folder first.
  ASSERT_TRUE(QFile::link(outside_ + "/images", Images(voucher, ".FLDR")));
  const auto before = FilesUnder(outside_);
  const CliResult r = RunCli({"attach", book_, "--number", number, source_});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(r.err.contains(QFileInfo(Images(voucher, ".FLDR")).fileName())) << r.err.toStdString();
  EXPECT_EQ(FilesUnder(outside_), before);
}

// The deleted voucher's images go aside beside it; neither an image folder
// nor an aside folder that leads outside moves anything through it.
TEST_F(CliLinks, DeletingAVoucherMovesNoFileThroughALinkedImageFolder) {
  // In the first case the image folder links outside while a real aside folder holds an old image.
  // In the second case the voucher has a real attached image and its .FLDRBAK aside folder links
  // outside.
  const struct {
    const char* what;
    bool linkedImages;  // else the aside folder is the link
  } cases[] = {{"image folder linked outside, aside folder there", true}, {"aside folder linked outside", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [number, voucher] = Enter();
    ASSERT_FALSE(voucher.isEmpty());
    if (c.linkedImages) {
      ASSERT_TRUE(QFile::link(outside_ + "/images", Images(voucher, ".FLDR")));
      ASSERT_TRUE(QDir().mkpath(Images(voucher, ".FLDRBAK")));
      WriteAll(Images(voucher, ".FLDRBAK") + "/old.jpg", "old");
    } else {
      ASSERT_EQ(RunCli({"attach", book_, "--number", number, source_}).exitCode, 0);
      ASSERT_TRUE(QFile::link(outside_ + "/images", Images(voucher, ".FLDRBAK")));
    }
    const auto before = FilesUnder(outside_);
    const CliResult r = RunCli({"delete", book_, "--number", number});
    EXPECT_EQ(FilesUnder(outside_), before) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QFileInfo(Images(voucher, c.linkedImages ? ".FLDR" : ".FLDRBAK")).fileName()))
        << r.err.toStdString();
    if (!c.linkedImages) {
      // When the aside folder is the link, the attached image stays in the voucher's own folder
      // instead of moving through the link.
      EXPECT_TRUE(QFileInfo::exists(Images(voucher, ".FLDR") + "/scan.jpg"));
    }
  }
}

TEST_F(CliLinks, AWorkbookIsNotWrittenThroughALinkAtItsOutputName) {
  for (const char* format : {"xml", "xlsx"}) {
    SCOPED_TRACE(format);
    // Each format gets its own output folder, so each pass starts with a fresh link.
    const QString out = tmp_.filePath(QStringLiteral("out-") + format);
    const QString name = S(u"QZAOIRO連係.") + format;
    ASSERT_TRUE(QDir().mkpath(out));
    // The workbook's output name is pre-linked to the outside canary. The run must fail, name the
    // file and leave canary.txt as it was.
    ASSERT_TRUE(QFile::link(outside_ + "/canary.txt", out + "/" + name));
    const auto before = FilesUnder(outside_);
    const CliResult r =
        RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out, "--format", format});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(name)) << r.err.toStdString();
    EXPECT_EQ(FilesUnder(outside_), before);
  }
}

TEST_F(CliLinks, AWorkbookIsNotWrittenIntoTheVoucherFolderOrTheRoot) {
  const auto before = FilesUnder(book_);
  // The book folder, a folder inside it and the filesystem root are each refused with exit code 2,
  // naming the path in native separators. The book's files stay unchanged.
  for (const QString& out : {book_, book_ + "/sub", QString("/")}) {
    SCOPED_TRACE(out.toStdString());
    const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(out))) << r.err.toStdString();
  }
  EXPECT_EQ(FilesUnder(book_), before);
}

}  // namespace
