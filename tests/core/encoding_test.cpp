/*
 * Checks the project's text encoder against the external iconv program for CP932, and checks how
 * byte order marks are written and skipped for UTF-8 and UTF-16. IconvProgram pipes UTF-8 through
 * iconv and returns whatever reaches its standard output.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "core/encoding.h"

namespace {
// Bytes as the iconv program produces them, independently of our encoder.
QByteArray IconvProgram(const QByteArray& utf8, const char* to) {
  QProcess p;
  p.start(QStringLiteral("iconv"),
          {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QString::fromLatin1(to)});
  p.write(utf8);
  // Closing the write channel gives iconv the end of its input. Without it, iconv would keep
  // waiting, and waitForFinished would wait with it.
  p.closeWriteChannel();
  p.waitForFinished();
  return p.readAllStandardOutput();
}
}  // namespace

TEST(Encoding, Cp932RoundTripsAndMatchesIconv) {
  // The text mixes tabs, CRLF line ends and the characters ～, ① and 髙, all of which CP932 holds.
  const QString text = QStringLiteral("出\t2025/03/19\t12\t山田～①髙\r\n文具代\t経費\t1980\t現金\t1980\r\n");
  const QByteArray ansi = EncodeText(text, ETextEncoding::Ansi);
  EXPECT_EQ(ansi, IconvProgram(text.toUtf8(), "CP932"));
  EXPECT_EQ(DecodeText(ansi, ETextEncoding::Ansi), text);
  EXPECT_EQ(DecodeText(IconvProgram(text.toUtf8(), "CP932"), ETextEncoding::Ansi), text);
  // A character CP932 cannot hold becomes "?" instead of ending the text.
  EXPECT_EQ(DecodeText(EncodeText(QStringLiteral("a😀b"), ETextEncoding::Ansi), ETextEncoding::Ansi),
            QStringLiteral("a??b"));
  // Invalid bytes decode to the replacement character, the rest survives.
  EXPECT_EQ(DecodeText(QByteArray("a\x81", 2), ETextEncoding::Ansi), QString::fromUtf16(u"a\uFFFD"));
}

TEST(Encoding, ByteOrderMarksAreWrittenAndSkipped) {
  const QString text = QStringLiteral("科目");
  const QByteArray utf8 = EncodeText(text, ETextEncoding::Utf8);
  // UTF-8 is written with the EF BB BF mark, and decoding accepts text with or without it.
  EXPECT_TRUE(utf8.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(DecodeText(utf8, ETextEncoding::Utf8), text);
  EXPECT_EQ(DecodeText(text.toUtf8(), ETextEncoding::Utf8), text);
  const QByteArray utf16 = EncodeText(QStringLiteral("A"), ETextEncoding::Utf16);
  // UTF-16 is written little-endian after the FF FE mark.
  EXPECT_EQ(utf16, QByteArray("\xFF\xFE"
                              "A\0",
                              4));
  EXPECT_EQ(DecodeText(utf16, ETextEncoding::Utf16), QStringLiteral("A"));
  // Passing false as the third argument leaves the mark out.
  EXPECT_EQ(EncodeText(text, ETextEncoding::Utf8, false), text.toUtf8());
}
