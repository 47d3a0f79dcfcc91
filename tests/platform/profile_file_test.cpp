/*
 * Exercises TProfileFile, the INI-style settings store, against real files in a per-test temporary
 * folder. From the base name DEN.INI, TProfileFile derives the current form (a '%' prefix,
 * UTF-16LE text with a mark and CRLF line ends), the older plain-named form and its .BAK backup.
 * The older form is only read while no current form exists, and it ends up under the .BAK name at
 * the first write made outside reference mode. The fixture's helpers read and write the current
 * form as whole text, so expectations can compare exact file contents, and Entries shows which
 * files a call created or renamed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/encoding.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"

using namespace Qt::StringLiterals;

namespace {

// Only the base name is given to TProfileFile; PathsOfTheTwoForms shows the three file names it
// builds from it.
const QString kName = u"DEN.INI"_s;
const QString kGeneral = u"GENERAL"_s;

class ProfileFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  // Returned without a trailing separator; PathsOfTheTwoForms passes one to show that both
  // spellings give the same paths.
  QString Folder() const { return dir_.path(); }
  // The current-form file as text, checked to start with the UTF-16LE mark.
  QString CurrentText() const {
    QByteArray bytes = ReadAll(Path(u"%DEN.INI"_s));
    // EXPECT rather than ASSERT, so the text is still decoded and the caller's comparison reports
    // what the file holds.
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    return DecodeText(bytes, ETextEncoding::Utf16);
  }
  // Encoded as UTF-16 so TProfileFile takes it as the current form, as if another program had
  // edited the file.
  void WriteCurrentText(const QString& text) { WriteAll(Path(u"%DEN.INI"_s), EncodeText(text, ETextEncoding::Utf16)); }
  // Files only, hidden ones included, so subfolders never appear while every file that
  // TProfileFile leaves behind does.
  QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

  // gtest builds a new fixture for each test, so each test gets its own dir_; the tests that
  // expect an empty listing rely on this.
  TestTempDir dir_;
};

TEST_F(ProfileFileTest, PathsOfTheTwoForms) {
  // The trailing '/' must not double the separator in the derived paths.
  TProfileFile ini(Folder() + u'/', kName);
  EXPECT_EQ(ini.CurrentPath(), Path(u"%DEN.INI"_s));
  EXPECT_EQ(ini.OlderPath(), Path(u"DEN.INI"_s));
  EXPECT_EQ(ini.BackupPath(), Path(u"DEN.INI.BAK"_s));
}

// Each value looks like INI syntax (quotes, separators, comment and section markers, edge blanks,
// an empty string), yet it must come back unchanged, both from the writer's own copy and from a
// fresh reader.
TEST_F(ProfileFileTest, ValuesRoundTripVerbatim) {
  const QString section = u"山田太郎@PC-01"_s;
  const QStringList values = {
      u"C:\\Books\\2024\\"_s,
      u"\\"_s,
      u"1,2,,3"_s,
      u"say \"hi\""_s,
      u"\"quoted\""_s,
      u"'single'"_s,
      u"a=b=c"_s,
      u"  lead and trail  "_s,
      u"\ttab"_s,
      u"全角空白　"_s,
      u"△"_s,
      u""_s,
      u";not a comment"_s,
      u"[not a section]"_s,
  };
  TProfileFile writer(Folder(), kName);
  for (int i = 0; i < values.size(); ++i) {
    ASSERT_TRUE(writer.WriteString(section, u"K%1"_s.arg(i), values[i])) << writer.LastError().toStdString();
  }
  // A separate object, so its answers come from parsing the file on disk and not from the writer's
  // memory.
  TProfileFile reader(Folder(), kName);
  for (int i = 0; i < values.size(); ++i) {
    EXPECT_EQ(reader.ReadString(section, u"K%1"_s.arg(i), u"missing"_s), values[i]) << i;
    EXPECT_EQ(writer.ReadString(section, u"K%1"_s.arg(i), u"missing"_s), values[i]) << i;
  }
  EXPECT_EQ(reader.ReadSections(), QStringList{section});
  // One key per value, 14 in all; the empty value still counts as a key.
  EXPECT_EQ(reader.ReadSectionKeys(section).size(), values.size());
}

TEST_F(ProfileFileTest, LineBreakInValueDoesNotBreakTheFile) {
  TProfileFile ini(Folder(), kName);
  // Each line break becomes one space, with CRLF counted as a single break: "one\r\n[EVIL]\nB=2"
  // is stored as "one [EVIL] B=2", so no injected header starts a line of its own.
  ASSERT_TRUE(ini.WriteString(kGeneral, u"A"_s, u"one\r\n[EVIL]\nB=2"_s));
  EXPECT_EQ(CurrentText(), u"[GENERAL]\r\nA=one [EVIL] B=2\r\n"_s);
  EXPECT_EQ(TProfileFile(Folder(), kName).ReadSections(), QStringList{kGeneral});
}

// The cases cover fullwidth letters, Greek letters and accented Latin letters, not just ASCII.
TEST_F(ProfileFileTest, LookUpIgnoresLetterCase) {
  struct Case {
    QString writtenSection, writtenKey, readSection, readKey;
  };
  const Case cases[] = {
      {u"General"_s, u"Kk_Type"_s, u"GENERAL"_s, u"kk_type"_s},
      {u"ｔａｒｏ@ｐｃ"_s, u"ＫＥＹ"_s, u"ＴＡＲＯ@ＰＣ"_s, u"ｋｅｙ"_s},
      {u"Ωmega"_s, u"Äpfel"_s, u"ωMEGA"_s, u"äPFEL"_s},
  };
  TProfileFile ini(Folder(), kName);
  for (const Case& c : cases) {
    ASSERT_TRUE(ini.WriteString(c.writtenSection, c.writtenKey, u"1"_s));
    EXPECT_EQ(ini.ReadString(c.readSection, c.readKey), u"1"_s) << c.readSection.toStdString();
    // Writing under the other spelling changes the same line.
    ASSERT_TRUE(ini.WriteString(c.readSection, c.readKey, u"2"_s));
    // After the rewrite under the other spelling, the key list still shows the first spelling, so
    // the existing line was changed in place and no second key was added.
    EXPECT_EQ(ini.ReadSectionKeys(c.writtenSection), QStringList{c.writtenKey});
    EXPECT_EQ(ini.ReadString(c.writtenSection, c.writtenKey), u"2"_s);
  }
  // Three sections, not six, because each rewrite landed in the section already there.
  EXPECT_EQ(ini.ReadSections().size(), 3);
}

TEST_F(ProfileFileTest, UnknownLinesAndOrderAreKept) {
  // Hand-written content: a comment before any section, blanks around '=', a line without '=' and
  // a blank line that separates the sections.
  WriteCurrentText(
      u"; settings of the book\r\n"
      "[GENERAL]\r\n"
      "KK_TYPE = 1\r\n"
      "a line without equals sign\r\n"
      "\r\n"
      "[OTHER]\r\n"
      "A=1\r\n"
      "Z=9\r\n"_s);
  TProfileFile ini(Folder(), kName);
  EXPECT_EQ(ini.ReadInteger(kGeneral, u"KK_TYPE"_s, 0), 1);
  // A new key in an existing section goes after the section's last non-blank line, here after the
  // line without '=', so the blank separator stays in front of [OTHER].
  ASSERT_TRUE(ini.WriteString(kGeneral, u"SEC_DEN_NO"_s, u"5"_s));
  ASSERT_TRUE(ini.WriteString(u"OTHER"_s, u"A"_s, u"2"_s));
  // A new section is appended at the end of the file.
  ASSERT_TRUE(ini.WriteString(u"NEW"_s, u"B"_s, u"3"_s));
  EXPECT_EQ(CurrentText(),
            u"; settings of the book\r\n"
            "[GENERAL]\r\n"
            "KK_TYPE = 1\r\n"
            "a line without equals sign\r\n"
            "SEC_DEN_NO=5\r\n"
            "\r\n"
            "[OTHER]\r\n"
            "A=2\r\n"
            "Z=9\r\n"
            "[NEW]\r\n"
            "B=3\r\n"_s);
  EXPECT_EQ(ini.ReadSections(), QStringList({kGeneral, u"OTHER"_s, u"NEW"_s}));
  EXPECT_EQ(ini.ReadSectionKeys(kGeneral), QStringList({u"KK_TYPE"_s, u"SEC_DEN_NO"_s}));

  // Lookup ignores case here too. EraseSection then removes the header, every line under it (the
  // unknown line and the blank one included) and nothing before it, so the leading comment stays.
  ASSERT_TRUE(ini.EraseKey(u"other"_s, u"a"_s));
  ASSERT_TRUE(ini.EraseSection(kGeneral));
  EXPECT_EQ(CurrentText(),
            u"; settings of the book\r\n"
            "[OTHER]\r\n"
            "Z=9\r\n"
            "[NEW]\r\n"
            "B=3\r\n"_s);
}

TEST_F(ProfileFileTest, ReadsUtf16FileWrittenByHand) {
  // "[GENERAL]\r\nAKADEN_PREFIX=△\n" in UTF-16LE with its mark; the last line
  // ends with LF only, as an editor might leave it.
  QByteArray bytes("\xFF\xFE", 2);
  // Each ASCII byte followed by a zero byte is its UTF-16LE unit.
  for (char c : QByteArray("[GENERAL]\r\nAKADEN_PREFIX=")) {
    if (c) bytes.append(c).append('\0');
  }
  // The final unit is a bare LF, with no CR before it.
  bytes.append("\xB3\x25\n\0", 4);
  WriteAll(Path(u"%DEN.INI"_s), bytes);
  TProfileFile ini(Folder(), kName);
  EXPECT_EQ(ini.ReadString(kGeneral, u"AKADEN_PREFIX"_s), u"△"_s);
}

TEST_F(ProfileFileTest, WritesUtf16LeWithMarkAndCrLf) {
  TProfileFile ini(Folder(), kName);
  ASSERT_TRUE(ini.WriteString(u"G"_s, u"A"_s, u"△"_s));
  // The explicit length of 22 is needed because the literal holds zero bytes: 2 for the mark, 10
  // for "[G]\r\n" and 10 for the five units of "A=△\r\n".
  const QByteArray expected(
      "\xFF\xFE"
      "[\0G\0]\0\r\0\n\0"
      "A\0=\0\xB3\x25\r\0\n\0",
      22);
  EXPECT_EQ(ReadAll(Path(u"%DEN.INI"_s)), expected);
  // With nothing to migrate, no older file and no backup are made.
  EXPECT_EQ(Entries(), QStringList{u"%DEN.INI"_s});
}

TEST_F(ProfileFileTest, OlderFileIsReadThenMigratedAtFirstWrite) {
  // CP932: "△" is 81 A2, "メモ" is 83 81 83 82.
  const QByteArray older("[GENERAL]\r\nAKADEN_PREFIX=\x81\xA2\r\nSEC_DEN_NO=41\r\n; \x83\x81\x83\x82\r\n");
  WriteAll(Path(u"DEN.INI"_s), older);
  WriteAll(Path(u"DEN.INI.BAK"_s), "stale backup");

  // The third argument turns on reference mode, as ReferenceMode() confirms in a later test.
  TProfileFile reference(Folder(), kName, true);
  EXPECT_EQ(reference.ReadString(kGeneral, u"AKADEN_PREFIX"_s), u"△"_s);
  EXPECT_EQ(reference.ReadInt64(kGeneral, u"SEC_DEN_NO"_s, 1), 41);
  // The write succeeds and the next read sees 42, although the disk is untouched; reference mode
  // keeps changes in memory only.
  ASSERT_TRUE(reference.WriteInt64(kGeneral, u"SEC_DEN_NO"_s, 42));
  EXPECT_EQ(reference.ReadInt64(kGeneral, u"SEC_DEN_NO"_s, 1), 42);
  EXPECT_TRUE(reference.EraseSection(kGeneral));
  EXPECT_FALSE(reference.SectionExists(kGeneral));
  // Reference mode wrote, created and renamed nothing.
  EXPECT_EQ(Entries(), QStringList({u"DEN.INI"_s, u"DEN.INI.BAK"_s}));
  EXPECT_EQ(ReadAll(Path(u"DEN.INI"_s)), older);
  EXPECT_EQ(ReadAll(Path(u"DEN.INI.BAK"_s)), QByteArray("stale backup"));

  // A normal instance's first write migrates the file: the older bytes replace the stale backup,
  // and the converted text becomes the current form with the new value and the comment line kept.
  TProfileFile ini(Folder(), kName);
  ASSERT_TRUE(ini.WriteInt64(kGeneral, u"SEC_DEN_NO"_s, 42)) << ini.LastError().toStdString();
  EXPECT_EQ(Entries(), QStringList({u"%DEN.INI"_s, u"DEN.INI.BAK"_s}));
  EXPECT_EQ(ReadAll(Path(u"DEN.INI.BAK"_s)), older);
  EXPECT_EQ(CurrentText(), u"[GENERAL]\r\nAKADEN_PREFIX=△\r\nSEC_DEN_NO=42\r\n; メモ\r\n"_s);
}

// When both forms exist, the current one is read and written, the older one is left as it is and
// no backup appears.
TEST_F(ProfileFileTest, CurrentFormWinsOverOlder) {
  WriteAll(Path(u"DEN.INI"_s), "[GENERAL]\r\nKK_TYPE=1\r\n");
  WriteCurrentText(u"[GENERAL]\r\nKK_TYPE=2\r\n"_s);
  TProfileFile ini(Folder(), kName);
  EXPECT_EQ(ini.ReadInteger(kGeneral, u"KK_TYPE"_s, 0), 2);
  ASSERT_TRUE(ini.WriteInteger(kGeneral, u"KK_TYPE"_s, 3));
  EXPECT_EQ(Entries(), QStringList({u"%DEN.INI"_s, u"DEN.INI"_s}));
}

TEST_F(ProfileFileTest, ReferenceModeWithoutFileWritesNothing) {
  TProfileFile ini(Folder(), kName, true);
  EXPECT_TRUE(ini.ReferenceMode());
  // Success is reported and the read sees the value, yet the folder stays empty.
  ASSERT_TRUE(ini.WriteBool(kGeneral, u"WATCH_DEN_DIR"_s, false));
  EXPECT_FALSE(ini.ReadBool(kGeneral, u"WATCH_DEN_DIR"_s, true));
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(ProfileFileTest, ChangesByOthersAreSeenAndKept) {
  TProfileFile ini(Folder(), kName);
  // The object caches the file, so each of the following steps checks that a change made on disk
  // by another writer is noticed.
  ASSERT_TRUE(ini.WriteInt64(kGeneral, u"SEC_DEN_NO"_s, 10));
  EXPECT_EQ(ini.ReadInt64(kGeneral, u"SEC_DEN_NO"_s, 1), 10);

  // Another user draws numbers and adds a key.
  WriteCurrentText(u"[GENERAL]\r\nSEC_DEN_NO=11\r\nKK_TYPE=1\r\n"_s);
  EXPECT_EQ(ini.ReadInt64(kGeneral, u"SEC_DEN_NO"_s, 1), 11);
  EXPECT_EQ(ini.ReadInteger(kGeneral, u"KK_TYPE"_s, 0), 1);

  // Same size and possibly the same time stamp: a write still sees it.
  WriteCurrentText(u"[GENERAL]\r\nSEC_DEN_NO=12\r\nKK_TYPE=1\r\n"_s);
  ASSERT_TRUE(ini.WriteString(kGeneral, u"AKADEN_PREFIX"_s, u"▲"_s));
  EXPECT_EQ(CurrentText(), u"[GENERAL]\r\nSEC_DEN_NO=12\r\nKK_TYPE=1\r\nAKADEN_PREFIX=▲\r\n"_s);
}

// Each stored string is read through ReadInteger (default -7) and ReadBool (default true). Blanks
// are trimmed (" 42 " gives 42), while hex, decimals, words, empty text and values beyond int
// range give the default. "0" gives false, any other integer gives true, and a non-number keeps
// the default true.
TEST_F(ProfileFileTest, TypedValues) {
  struct Case {
    QString stored;
    int integer;   // read with default -7
    bool boolean;  // read with default true
  };
  const Case cases[] = {
      {u"0"_s, 0, false},    {u"1"_s, 1, true},    {u"-3"_s, -3, true},
      {u" 42 "_s, 42, true}, {u"abc"_s, -7, true}, {u""_s, -7, true},
      {u"0x10"_s, -7, true}, {u"1.5"_s, -7, true}, {u"99999999999"_s, -7, true},
  };
  TProfileFile ini(Folder(), kName);
  for (const Case& c : cases) {
    ASSERT_TRUE(ini.WriteString(kGeneral, u"V"_s, c.stored));
    EXPECT_EQ(ini.ReadInteger(kGeneral, u"V"_s, -7), c.integer) << c.stored.toStdString();
    EXPECT_EQ(ini.ReadBool(kGeneral, u"V"_s, true), c.boolean) << c.stored.toStdString();
  }
  // V still holds the last case's value, which is too large for ReadInteger but is read whole by
  // ReadInt64.
  EXPECT_EQ(ini.ReadInt64(kGeneral, u"V"_s, 0), 99999999999LL);
  EXPECT_EQ(ini.ReadInteger(kGeneral, u"MISSING"_s, 11), 11);
  ASSERT_TRUE(ini.WriteBool(kGeneral, u"T"_s, true));
  ASSERT_TRUE(ini.WriteBool(kGeneral, u"F"_s, false));
  // WriteBool stores 1 and 0; both keys are appended under GENERAL, the last section in the file.
  EXPECT_TRUE(CurrentText().endsWith(u"T=1\r\nF=0\r\n"_s));
}

TEST_F(ProfileFileTest, LongValueReaderHasItsLimit) {
  const QString longList(200000, u'x');
  TProfileFile ini(Folder(), kName);
  ASSERT_TRUE(ini.WriteString(kGeneral, u"NFUSE"_s, longList));
  EXPECT_EQ(ini.ReadString(kGeneral, u"NFUSE"_s), longList);
  // ReadString returns all 200000 characters, while ReadLongString returns only the first 131071;
  // a missing key gives the default passed in.
  EXPECT_EQ(ini.ReadLongString(kGeneral, u"NFUSE"_s), longList.left(131071));
  EXPECT_EQ(ini.ReadLongString(kGeneral, u"KUSE"_s, u"d"_s), u"d"_s);
}

TEST_F(ProfileFileTest, FailuresAreReported) {
  TProfileFile missingFolder(Path(u"no such folder"_s), kName);
  EXPECT_FALSE(missingFolder.WriteString(kGeneral, u"A"_s, u"1"_s));
  // The error text names the file that could not be written.
  EXPECT_TRUE(missingFolder.LastError().contains(missingFolder.CurrentPath()));

  struct Case {
    QString section, key;
  };
  // A section name is refused if it holds ']' or is empty; a key is refused if it holds '=',
  // starts with ';' or '[', or is blank.
  const Case invalid[] = {{u"a]b"_s, u"K"_s},  {u""_s, u"K"_s},     {kGeneral, u"a=b"_s},
                          {kGeneral, u";K"_s}, {kGeneral, u"[K"_s}, {kGeneral, u" "_s}};
  TProfileFile ini(Folder(), kName);
  for (const Case& c : invalid) {
    EXPECT_FALSE(ini.WriteString(c.section, c.key, u"1"_s)) << c.key.toStdString();
    EXPECT_FALSE(ini.LastError().isEmpty());
  }
  // The refused names were rejected before any file was created.
  EXPECT_TRUE(Entries().isEmpty());
  ASSERT_TRUE(ini.WriteString(kGeneral, u"A"_s, u"1"_s));
  // A later successful write clears the previous error.
  EXPECT_TRUE(ini.LastError().isEmpty());
}

TEST_F(ProfileFileTest, UnreadableFileIsNotOverwritten) {
  // A folder in place of the file stands for any file that cannot be read.
  ASSERT_TRUE(QDir(Folder()).mkdir(u"%DEN.INI"_s));
  TProfileFile ini(Folder(), kName);
  // The unreadable file makes reads fall back to the default, and the write fails rather than
  // replacing what is there.
  EXPECT_EQ(ini.ReadString(kGeneral, u"A"_s, u"d"_s), u"d"_s);
  EXPECT_FALSE(ini.WriteString(kGeneral, u"A"_s, u"1"_s));
  EXPECT_FALSE(ini.LastError().isEmpty());
  EXPECT_TRUE(QFileInfo(Path(u"%DEN.INI"_s)).isDir());
}

}  // namespace
