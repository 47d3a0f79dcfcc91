/*
 * Tests the allocation table, which gives each account business shares that take effect from given
 * days and an optional household category, and its file $KAJIANBUN.DAT in a book folder. Shares
 * are Money values scaled by kMoneyScale and are looked up by day. The file is UTF-8 with a mark,
 * one tab-separated line per share, and ParseAllocationText refuses malformed text with an error
 * naming the line.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/dates.h"
#include "core/file_util.h"
#include "storage/allocation_file.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

// Percent(60) is 60 whole percent; the 335000 below is written out as 33.5, that is, the share
// divided by kMoneyScale.
constexpr Money Percent(int p) { return p * kMoneyScale; }

QByteArray Bytes(const QString& path) {
  QFile f(path);
  // A missing or unreadable file gives empty bytes.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(AllocationFile, ATableWithSharesFromDaysAndHouseholdAccountsIsWrittenAndReadBackAsItWas) {
  TestTempDir tmp;
  RAllocations table;
  SetBusinessShare(table, S(u"地代家賃"), Percent(60), 0);
  SetBusinessShare(table, S(u"水道光熱費"), Percent(40), 0);
  SetBusinessShare(table, S(u"水道光熱費"), 335000, EncodeDate(2025, 7, 1));  // 33.5 %
  SetAllocationCategory(table, S(u"地代家賃"), S(u"住居･光熱"));
  SetAllocationCategory(table, S(u"減価償却費"), S(u"交通･通信"));
  // The false argument marks a book that is not a reference book; the next test shows true
  // refusing the write.
  ASSERT_TRUE(WriteAllocationFile(tmp.path(), table, false));

  const QByteArray bytes = Bytes(JoinPath(tmp.path(), "$KAJIANBUN.DAT"));
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  // The line holds the account, the day as yyyy/mm/dd, the percent and an empty category, ending
  // in a tab and CRLF.
  EXPECT_TRUE(QString::fromUtf8(bytes).contains(S(u"水道光熱費\t2025/07/01\t33.5\t\r\n")));
  RAllocations read;
  ASSERT_TRUE(ReadAllocationFile(tmp.path(), read));
  EXPECT_EQ(read, table);
}

TEST(AllocationFile, ABookWithoutTheFileHasNoSharesAndAReferenceBookIsNeverWritten) {
  TestTempDir tmp;
  RAllocations table;
  SetBusinessShare(table, S(u"通信費"), Percent(70), 0);
  // Reading a folder without the file succeeds and clears the shares the table held before.
  ASSERT_TRUE(ReadAllocationFile(tmp.path(), table));
  EXPECT_TRUE(table.accounts.isEmpty());
  SetBusinessShare(table, S(u"通信費"), Percent(70), 0);
  EXPECT_FALSE(WriteAllocationFile(tmp.path(), table, true));
  EXPECT_FALSE(QFile::exists(JoinPath(tmp.path(), "$KAJIANBUN.DAT")));
}

TEST(AllocationFile, TheShareInEffectOnADayIsTheLastOneFromThatDayOrBefore) {
  RAllocations table;
  // Shares are set out of order, and lookup takes the latest start on or before the day.
  SetBusinessShare(table, S(u"地代家賃"), Percent(50), EncodeDate(2025, 7, 1));
  SetBusinessShare(table, S(u"地代家賃"), Percent(60), EncodeDate(2025, 4, 1));
  const RAccountAllocation& a = *FindAllocation(table, S(u"地代家賃"));
  const struct {
    TDateTime day;
    Money share;
  } cases[] = {
      {EncodeDate(2025, 3, 31), -1},  // before the first: wholly business
      {EncodeDate(2025, 4, 1), Percent(60)}, {EncodeDate(2025, 6, 30), Percent(60)},
      {EncodeDate(2025, 7, 1), Percent(50)}, {EncodeDate(2026, 1, 1), Percent(50)},
  };
  for (const auto& c : cases) EXPECT_EQ(BusinessShareOn(a, c.day), c.share) << DateToStrYMD(c.day).toStdString();
  // A share set again for the same day replaces it.
  SetBusinessShare(table, S(u"地代家賃"), Percent(55), EncodeDate(2025, 7, 1));
  EXPECT_EQ(FindAllocation(table, S(u"地代家賃"))->shares.size(), 2);
  EXPECT_EQ(BusinessShareOn(*FindAllocation(table, S(u"地代家賃")), EncodeDate(2025, 8, 1)), Percent(55));
}

TEST(AllocationFile, RemovingTheLastShareOfAnAccountWithoutAHouseholdAccountRemovesTheAccount) {
  RAllocations table;
  SetBusinessShare(table, S(u"通信費"), Percent(70), 0);
  SetBusinessShare(table, S(u"通信費"), Percent(50), EncodeDate(2025, 10, 1));
  // Removing fails when no share starts on that day; the call with -1 removes the remaining share
  // and, with no category set, the account itself.
  EXPECT_FALSE(RemoveBusinessShare(table, S(u"通信費"), EncodeDate(2025, 9, 1)));
  EXPECT_TRUE(RemoveBusinessShare(table, S(u"通信費"), EncodeDate(2025, 10, 1)));
  ASSERT_NE(FindAllocation(table, S(u"通信費")), nullptr);
  EXPECT_TRUE(RemoveBusinessShare(table, S(u"通信費"), -1));
  EXPECT_EQ(FindAllocation(table, S(u"通信費")), nullptr);
  EXPECT_FALSE(RemoveBusinessShare(table, S(u"通信費"), -1));
}

TEST(AllocationFile, MalformedLinesAreRefusedNamingTheLine) {
  const struct {
    const char16_t* text;
    const char* problem;
  } cases[] = {
      {u"地代家賃\t\t101\t", "1行目"},
      {u"#heading\r\n地代家賃\t\t-1\t", "2行目"},
      {u"地代家賃\t2025/13/01\t60\t", "1行目"},
      {u"\t\t60\t", "1行目"},
      {u"地代家賃\t2025/07/01\t\t住居･光熱", "1行目"},
      {u"地代家賃\t\t\t", "1行目"},
      {u"地代家賃\t\t60\t住居･光熱\tmore", "1行目"},
      {u"地代家賃\t\tsixty\t", "1行目"},
  };
  for (const auto& c : cases) {
    RAllocations table;
    QString error;
    EXPECT_FALSE(ParseAllocationText(S(c.text), table, &error)) << QString::fromUtf16(c.text).toStdString();
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.problem))) << error.toStdString();
  }
  RAllocations table;
  // Blank lines and '#' lines are skipped, and a share written with '%' is accepted.
  ASSERT_TRUE(ParseAllocationText(S(u"\r\n# a comment\r\n通信費\t\t70%\t\r\n"), table));
  EXPECT_EQ(BusinessShareOn(table.accounts.value(0), EncodeDate(2025, 1, 1)), Percent(70));
}
