// The temporary folder of the tests: made, or the test program stops.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "support/temp_dir.h"

TEST(TestTempDir, IsAMadeFolderWithANonEmptyPath) {
  TestTempDir dir;
  EXPECT_FALSE(dir.path().isEmpty());
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
  EXPECT_TRUE(dir.filePath("den").startsWith(dir.path() + "/"));
}

TEST(TestTempDirDeathTest, StopsTheProgramWhenTheFolderCannotBeMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(TestTempDir("/proc/no-such-folder/tallyo-XXXXXX"), "cannot make a temporary folder");
}
