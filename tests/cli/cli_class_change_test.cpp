// What tallyo-cli makes of a valid and an invalid file of one voucher left
// by a change of class that was stopped midway.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

// One leftover state: `what` names the test instance, `valid` and `invalid` are the two names the
// same voucher file is left under, and `keepValid` says which of the two a load is expected to
// keep.
struct RLeftover {
  const char* what;
  const char* valid;
  const char* invalid;
  bool keepValid;
};

// Only the first case expects the valid name to be kept; in the other two the invalid name wins,
// so the kept file does not follow the $ or J prefix alone.
const RLeftover kLeftovers[] = {
    {"NewerValid", "$1,B.DEN", "J1,A.DEN", true},
    {"NewerInvalid", "$1,A.DEN", "J1,B.DEN", false},
    {"NewerInvalidBySuffix", "$1,A.DEN", "J1,A_1.DEN", false},
};

class CliClassChangeLeftover : public ::testing::TestWithParam<RLeftover> {
 protected:
  void SetUp() override {
    book_ = tmp_.filePath("book");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
    const CliResult added =
        RunCli({"add", book_, "--kind", S(u"出"), "--date", "2025/03/01", "--line", S(u"文具,消耗品費,1980,,")});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    // value(0) gives an empty string when the book holds no .DEN file, so the assertion below
    // stops the test instead of indexing an empty list.
    const QString saved = DenFiles().value(0);
    ASSERT_FALSE(saved.isEmpty());
    // One voucher under both names, as a stopped change leaves it.
    ASSERT_TRUE(QFile::copy(book_ + "/" + saved, book_ + "/" + GetParam().invalid));
    ASSERT_TRUE(QFile::rename(book_ + "/" + saved, book_ + "/" + GetParam().valid));
  }
  // Sorted by name, so the list can be compared whole with an expected QStringList.
  QStringList DenFiles() const { return QDir(book_).entryList({"*.DEN"}, QDir::Files, QDir::Name); }

  TestTempDir tmp_;
  QString book_;
};

}  // namespace

// check only reports: exit 2 with both names on stderr, and both files still on disk afterwards.
TEST_P(CliClassChangeLeftover, CheckReportsBothFilesAsAFault) {
  const CliResult r = RunCli({"check", book_});
  EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
  EXPECT_TRUE(r.err.contains(GetParam().valid) && r.err.contains(GetParam().invalid)) << r.err.toStdString();
  EXPECT_EQ(DenFiles().size(), 2) << "check changes nothing";
}

TEST_P(CliClassChangeLeftover, TheLoadKeepsTheNewerFileAndMovesTheOlderToItsBackup) {
  const RLeftover& c = GetParam();
  const QString kept = c.keepValid ? c.valid : c.invalid;
  const QString older = c.keepValid ? c.invalid : c.valid;
  const CliResult r = RunCli({"list", book_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The two files load as a single voucher, not two.
  ASSERT_EQ(r.lines().size(), 1) << r.out.toStdString();
  EXPECT_TRUE(r.lines()[0].endsWith(kept));
  EXPECT_TRUE(r.err.contains(kept) && r.err.contains(older)) << r.err.toStdString();
  EXPECT_EQ(DenFiles(), QStringList{kept});
  // The backup takes the older name with its four-character ".DEN" cut off, e.g. "J1,A.DEN" gives
  // "J1,A.BAK".
  EXPECT_TRUE(QFileInfo::exists(book_ + "/" + older.left(older.size() - 4) + ".BAK"));
  // Once the load has settled the leftover, check finds nothing to report.
  const CliResult check = RunCli({"check", book_});
  EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
}

// Each instance is named by `what`, e.g.
// LeftoverStates/CliClassChangeLeftover.TheLoad…/NewerValid.
INSTANTIATE_TEST_SUITE_P(LeftoverStates, CliClassChangeLeftover, ::testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.what); });

// The command itself leaves one file for the voucher and the old one's backup.
TEST(CliClassChange, InvalidateLeavesOneVoucherFileAndItsBackup) {
  TestTempDir tmp;
  const QString book = tmp.filePath("book");
  ASSERT_EQ(RunCli({"new-book", book}).exitCode, 0);
  ASSERT_EQ(
      RunCli({"add", book, "--kind", S(u"家"), "--date", "2025/03/01", "--line", S(u"食料,事業主元入金,,食費,-800")})
          .exitCode,
      0);
  const QStringList before = QDir(book).entryList({"*.DEN"}, QDir::Files);
  ASSERT_EQ(before.size(), 1);
  const CliResult r = RunCli({"invalidate", book, "--number", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList after = QDir(book).entryList({"*.DEN"}, QDir::Files);
  ASSERT_EQ(after.size(), 1);
  // The voucher's only file now carries the "J1," name the leftover cases use for the invalid
  // side.
  EXPECT_TRUE(after[0].startsWith("J1,")) << after[0].toStdString();
  EXPECT_TRUE(QFileInfo::exists(book + "/" + before[0].left(before[0].size() - 4) + ".BAK"));
  EXPECT_EQ(RunCli({"check", book}).exitCode, 0);
}
