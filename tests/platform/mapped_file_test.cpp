/*
 * TMappedFile gives a file's bytes after Open, and a later Open replaces them. An empty file gives
 * empty bytes. A failed open returns false, fills the optional error text and leaves Bytes empty.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/mapped_file.h"
#include "support/temp_dir.h"

TEST(MappedFile, GivesTheBytesOfAFileOrSaysWhyNot) {
  QTemporaryDir dir;
  WriteAll(dir.filePath("list"), "abc\r\ndef");
  WriteAll(dir.filePath("empty"), "");
  TMappedFile file;
  ASSERT_TRUE(file.Open(dir.filePath("list")));
  EXPECT_EQ(file.Bytes(), QByteArrayView("abc\r\ndef"));
  ASSERT_TRUE(file.Open(dir.filePath("empty")));
  EXPECT_TRUE(file.Bytes().isEmpty());
  QString error;
  EXPECT_FALSE(file.Open(dir.filePath("missing"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(file.Bytes().isEmpty());
}
