/*
 * Tests the text layer under the profile file. EncodeProfileValue and DecodeProfileValue map a
 * value to its stored form and back, ParseProfileLine classifies one raw line, and TProfileDoc
 * holds a parsed document, answers lookups and writes it back with CRLF.
 */
#include <gtest/gtest.h>

#include "platform/profile_doc.h"
#include "platform/profile_text.h"

using namespace Qt::StringLiterals;

namespace {

struct StoredForm {
  const char16_t* value;
  const char16_t* stored;
};

TEST(ProfileText, StoredFormOfValues) {
  // Values with a leading or trailing blank, or starting with a quote, are wrapped in double
  // quotes; "\"quoted\"" gains a second pair so that decoding strips only the outer one. Line
  // breaks become spaces.
  const StoredForm cases[] = {
      {u"C:\\Data\\", u"C:\\Data\\"},
      {u"1,2,3", u"1,2,3"},
      {u"a=b", u"a=b"},
      {u"say \"hi\"", u"say \"hi\""},
      {u" lead", u"\" lead\""},
      {u"trail\t", u"\"trail\t\""},
      {u"'quoted'", u"\"'quoted'\""},
      {u"\"quoted\"", u"\"\"quoted\"\""},
      {u"全角空白　", u"全角空白　"},
      {u"a\r\nb\rc\nd", u"a b c d"},
      {u"", u""},
  };
  for (const StoredForm& c : cases) {
    QString value = QString::fromUtf16(c.value);
    EXPECT_EQ(EncodeProfileValue(value), QString::fromUtf16(c.stored)) << value.toStdString();
    // Values with line breaks cannot round trip, because encoding replaced the breaks with spaces.
    if (!value.contains(u'\r') && !value.contains(u'\n')) {
      EXPECT_EQ(DecodeProfileValue(EncodeProfileValue(value)), value) << value.toStdString();
    }
  }
}

TEST(ProfileText, HandEditedLines) {
  struct Case {
    const char16_t* line;
    EProfileLineKind kind;
    const char16_t* name;
    const char16_t* value;
  };
  // Split at the first '=' with the name and value trimmed: "KEY=='x'" keeps "='x'" as it is,
  // while "KEY='x'" loses its quotes. A section name is trimmed and a trailing "; note" is
  // ignored. msText always keeps the raw line.
  const Case cases[] = {
      {u"KK_TYPE = 1 ", EProfileLineKind::Entry, u"KK_TYPE", u"1"},
      {u"\tKEY=='x'", EProfileLineKind::Entry, u"KEY", u"='x'"},
      {u"KEY='x'", EProfileLineKind::Entry, u"KEY", u"x"},
      {u"[ 山田@PC ] ; note", EProfileLineKind::Section, u"山田@PC", u""},
      {u"; KEY=1", EProfileLineKind::Other, u"", u""},
      {u"=orphan", EProfileLineKind::Other, u"", u""},
      {u"no equals sign", EProfileLineKind::Other, u"", u""},
      {u"[unclosed", EProfileLineKind::Other, u"", u""},
  };
  for (const Case& c : cases) {
    RProfileLine line = ParseProfileLine(QString::fromUtf16(c.line));
    QString what = QString::fromUtf16(c.line);
    EXPECT_EQ(line.meKind, c.kind) << what.toStdString();
    EXPECT_EQ(line.msName, QString::fromUtf16(c.name)) << what.toStdString();
    EXPECT_EQ(line.msValue, QString::fromUtf16(c.value)) << what.toStdString();
    EXPECT_EQ(line.msText, what);
  }
}

TEST(ProfileDoc, RepeatedSectionActsAsOne) {
  // Section names compare without regard to case, so [a] continues [A]; a key defined in both
  // blocks takes its value from the first block.
  TProfileDoc doc = TProfileDoc::FromText(u"[A]\nX=1\n[B]\nY=2\n[a]\nX=3\nZ=4\n"_s);
  EXPECT_EQ(doc.Value(u"A"_s, u"X"_s), u"1"_s);  // the first one wins
  EXPECT_EQ(doc.Value(u"A"_s, u"Z"_s), u"4"_s);
  EXPECT_EQ(doc.Sections(), QStringList({u"A"_s, u"B"_s}));
  EXPECT_EQ(doc.Keys(u"a"_s), QStringList({u"X"_s, u"Z"_s}));

  // Erasing must not let the shadowed duplicate come back.
  EXPECT_TRUE(doc.EraseKey(u"A"_s, u"X"_s));
  EXPECT_FALSE(doc.Value(u"A"_s, u"X"_s).has_value());
  EXPECT_TRUE(doc.EraseSection(u"A"_s));
  // Both A blocks went, and the text is written back with CRLF.
  EXPECT_EQ(doc.ToText(), u"[B]\r\nY=2\r\n"_s);
}

}  // namespace
