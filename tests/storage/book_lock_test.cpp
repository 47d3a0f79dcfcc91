#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include "storage/book_lock.h"
#include "support/temp_dir.h"

using namespace std::chrono_literals;

namespace {

TEST(BookLock, LiesBesideTheVoucherFolderSoThatItStaysWhenTheFolderIsRenamed) {
  EXPECT_EQ(BookLockPath("/books/DENPYO/"), QString("/books/DENPYO.lock"));
  EXPECT_EQ(BookLockPath("/books/DENPYO"), QString("/books/DENPYO.lock"));
}

TEST(BookLock, IsSharedWithinOneProcessAndGoesWithTheLastHolder) {
  TestTempDir tmp;
  const QString den = tmp.filePath("den");
  {
    TBookLock outer(den, 0ms);
    ASSERT_TRUE(outer.Locked());
    {
      TBookLock inner(den, 0ms);
      EXPECT_TRUE(inner.Locked());
    }
    EXPECT_TRUE(QFileInfo::exists(BookLockPath(den)));
  }
  EXPECT_FALSE(QFileInfo::exists(BookLockPath(den)));
}

// Another holder (here a lock file of this live process that the book lock
// does not know, as another process's would be) is waited for, with a tick
// a second, and the refusal names the lock file.
TEST(BookLock, ALockOfALiveHolderIsWaitedForAndThenRefusedByName) {
  TestTempDir tmp;
  const QString den = tmp.filePath("den");
  QLockFile other(BookLockPath(den));
  ASSERT_TRUE(other.tryLock(0));
  int ticks = 0;
  TBookLock lock(den, 1500ms, [&](int) { return ++ticks, true; });
  EXPECT_FALSE(lock.Locked());
  EXPECT_TRUE(lock.HeldElsewhere());
  EXPECT_GE(ticks, 1);
  EXPECT_TRUE(lock.Refusal().contains(QFileInfo(BookLockPath(den)).fileName())) << lock.Refusal().toStdString();
  EXPECT_TRUE(QFileInfo::exists(BookLockPath(den)));
  other.unlock();
  EXPECT_TRUE(TBookLock(den, 0ms).Locked());
}

TEST(BookLock, ALockOfAProcessThatEndedIsTakenOver) {
  TestTempDir tmp;
  const QString den = tmp.filePath("den");
  QProcess p;
  p.start("true", {});
  ASSERT_TRUE(p.waitForStarted());
  const qint64 pid = p.processId();
  p.waitForFinished();
  WriteAll(BookLockPath(den), QByteArray::number(pid) + "\ntallyo-cli\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  TBookLock lock(den, 2000ms);
  EXPECT_TRUE(lock.Locked()) << lock.Refusal().toStdString();
}

// A process killed while it wrote the lock file left it empty: such a file
// is waited for while it may still be being written, and taken over once it
// is older than writing one takes.
TEST(BookLock, AnEmptyLockFileIsTakenOverOnceItIsNotBeingWritten) {
  TestTempDir tmp;
  const QString den = tmp.filePath("den");
  WriteAll(BookLockPath(den), QByteArray());
  EXPECT_FALSE(TBookLock(den, 0ms).Locked());
  TBookLock lock(den, 5000ms);
  EXPECT_TRUE(lock.Locked()) << lock.Refusal().toStdString();
}

}  // namespace
