// The history's pending records after a kill: each is chained when its
// change was made (finishing a half-made rename), dropped when it was not
// (undoing a rename whose content was not written yet), and never twice.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "storage/history_check.h"
#include "storage/history_step.h"
#include "support/temp_dir.h"

namespace {

// The voucher file the book starts with, and the name that an invalidation renames it to.
const QString kOld = QStringLiteral("$1,AAA.DEN");
const QString kInvalid = QStringLiteral("J1,BBB.DEN");
// Two different voucher contents, so settling can tell whether the new content reached the disk.
const QByteArray kOldBytes("\xEF\xBB\xBF\xE5\x87\xBA\t2025/03/10\t1\r\nold\tA\t1\tB\t1\r\n");
const QByteArray kNewBytes("\xEF\xBB\xBF\xE5\x87\xBA\t2025/03/10\t1\r\nnew\tA\t2\tB\t2\r\n");

// Each test works on a book folder whose history starts with kOld as its base, then leaves a
// pending-records file as a killed save would and settles it.
class HistoryPending : public ::testing::Test {
 protected:
  void SetUp() override { Fresh("book"); }
  // A new book folder holding kOld, its history started.
  void Fresh(const QString& name) {
    dir_ = tmp_.filePath(name);
    ASSERT_TRUE(QDir().mkpath(dir_));
    WriteAll(Path(kOld), kOldBytes);
    THistoryStep start(dir_, QStringLiteral("tester"));  // the base: kOld
    ASSERT_TRUE(start.Ok()) << start.Refusal().toStdString();
  }
  QString Path(const QString& name) const { return QDir(dir_).filePath(name); }
  // A pending file as a step killed after its record was on the disk.
  void LeavePending(const QVector<RHistRecord>& records, const QByteArray& cutLine = {}) {
    QByteArray bytes;
    int n = 0;
    for (RHistRecord r : records) {
      r.msTime = QStringLiteral("2025-03-19T12:00:00.000+09:00");
      r.msUser = QStringLiteral("tester");
      r.msStep = QStringLiteral("killed.") + QString::number(++n);
      bytes += HistBodyLine(r).toUtf8() + '\n';
    }
    WriteAll(Path(kHistoryPendingName), bytes + cutLine);
  }
  QVector<RHistRecord> Records() { return ReadHistory(dir_).maRecords; }
  // Settles, then expects an intact history and book.
  void SettleAndCheck() {
    QString error;
    ASSERT_TRUE(SettlePendingHistory(dir_, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(Path(kHistoryPendingName)));
    const RHistoryCheck check = CheckHistory(dir_);
    EXPECT_TRUE(check.maDifferences.isEmpty()) << check.maDifferences.join('\n').toStdString();
  }

  TestTempDir tmp_;
  QString dir_;
};

// The pending change record is chained only if kNewBytes really replaced kOld's content; otherwise
// it is dropped and the record count stays the same.
TEST_F(HistoryPending, AChangeNotMadeIsDroppedAndOneMadeIsChained) {
  struct RCase {
    const char* name;
    bool made;
  };
  for (const RCase& c : {RCase{"killed before the write", false}, RCase{"killed after the write", true}}) {
    SCOPED_TRACE(c.name);
    Fresh(QString::fromLatin1(c.name).replace(' ', '-'));
    const RHistRecord change = FileWriteRecord(hist::kChange, dir_, kOld, kOld, kNewBytes, QStringLiteral("new"));
    const auto before = Records().size();
    LeavePending({change});
    if (c.made) WriteAll(Path(kOld), kNewBytes);
    SettleAndCheck();
    EXPECT_EQ(Records().size(), before + (c.made ? 1 : 0));
    if (c.made) {
      EXPECT_EQ(Records().last().msAction, hist::kChange);
    }
  }
}

// An invalidation renames kOld to kInvalid with new content. If only the rename happened, the
// content is still old, so settling undoes it back to kOld with no record. If the new file was
// written while kOld still existed, settling finishes by moving kOld aside, leaving kInvalid and
// one record.
TEST_F(HistoryPending, AHalfMadeRenameIsFinishedOrUndone) {
  struct RCase {
    const char* name;
    std::function<void(const QString& dir)> kill;  // what the killed save left
    bool recorded;
    const QString& left;  // the one voucher file after settling
  };
  const std::vector<RCase> cases = {
      {"renamed, content not rewritten yet",
       [](const QString& d) { ASSERT_TRUE(QFile::rename(QDir(d).filePath(kOld), QDir(d).filePath(kInvalid))); }, false,
       kOld},
      {"new file written, old name not moved aside yet",
       [](const QString& d) { WriteAll(QDir(d).filePath(kInvalid), kNewBytes); }, true, kInvalid},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(QString::fromLatin1(c.name).replace(' ', '-').replace(',', '-'));
    const RHistRecord invalidate =
        FileWriteRecord(hist::kInvalidate, dir_, kOld, kInvalid, kNewBytes, QStringLiteral("new"));
    const auto before = Records().size();
    LeavePending({invalidate});
    c.kill(dir_);
    SettleAndCheck();
    EXPECT_EQ(Records().size(), before + (c.recorded ? 1 : 0));
    EXPECT_EQ(QDir(dir_).entryList({"*.DEN"}), QStringList{c.left});
  }
}

// killed.1 was already chained and the history file ends in a cut line. Settling must drop that
// line, skip killed.1 and chain only killed.2, so the last two records are killed.1 and killed.2;
// the pending file's own cut line goes too.
TEST_F(HistoryPending, RecordsChainedBeforeTheKillAreNotChainedTwiceAndACutLineGoes) {
  const QString second = QStringLiteral("$2,CCC.DEN");
  const RHistRecord add1 = FileWriteRecord(hist::kAdd, dir_, QString(), second, kNewBytes, QStringLiteral("new"));
  const RHistRecord change = FileWriteRecord(hist::kChange, dir_, kOld, kOld, kNewBytes, QStringLiteral("new"));
  LeavePending({add1, change}, "seq=99\taction=add\tfile=half");
  WriteAll(Path(second), kNewBytes);
  WriteAll(Path(kOld), kNewBytes);
  // The killed step had chained its first record and was cut short in the
  // second line of its append.
  {
    RHistRecord first = add1;
    first.msStep = QStringLiteral("killed.1");
    QVector<RHistRecord> records = Records();
    QFile f(HistoryPath(dir_));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Chained by hand with the next sequence number, linked to the last record's hash.
    first.miSeq = records.last().miSeq + 1;
    f.write(HistChainedLine(first, records.last().msHash).toUtf8() + "\nseq=" + QByteArray::number(first.miSeq + 1) +
            "\taction=cha");
  }
  SettleAndCheck();
  const QVector<RHistRecord> records = Records();
  ASSERT_GE(records.size(), 2);
  EXPECT_EQ(records[records.size() - 2].msStep, QStringLiteral("killed.1"));
  EXPECT_EQ(records.last().msStep, QStringLiteral("killed.2"));
  EXPECT_EQ(records.last().msAction, hist::kChange);
}

// msNew holds a tab, CR LF and a backslash. The line contains no newline, parses back to the same
// value, and its hash matches. A backslash is written doubled, so c\d appears as c\\d, and
// changing one byte there changes the hash.
TEST(HistoryRecord, ValuesWithTabsAndLineBreaksSurviveTheLineAndTheHashCoversEveryByte) {
  RHistRecord r;
  r.miSeq = 7;
  r.msAction = hist::kChange;
  r.msNew = QStringLiteral("a\tb\r\nc\\d");
  const QString line = HistChainedLine(r, kHistNoHash);
  EXPECT_FALSE(line.contains('\n'));
  RHistRecord back;
  ASSERT_TRUE(ParseHistLine(line, back));
  EXPECT_EQ(back.msNew, r.msNew);
  EXPECT_EQ(ExpectedHistHash(line), back.msHash);
  QString altered = line;
  altered.replace(QStringLiteral("c\\\\d"), QStringLiteral("c\\\\e"));
  EXPECT_NE(ExpectedHistHash(altered), back.msHash);
}

}  // namespace
