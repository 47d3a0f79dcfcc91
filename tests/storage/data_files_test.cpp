/*
 * Tests how data files are found and prepared. The current form carries a "$" prefix and is read
 * as UTF-8; the older form is unprefixed and read as ANSI. When both exist, the current form is
 * read first. Writing outside reference mode renames the older file to .BAK. Folder scans match
 * whole extensions in any letter case and leave out folders whose names look like files.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "storage/data_files.h"
#include "storage/dir_search.h"
#include "support/temp_dir.h"

TEST(DataFiles, CurrentFormFirstThenOlderForm) {
  TestTempDir dir;
  ETextEncoding enc;
  // With neither form present, the result is empty and no path is made up.
  EXPECT_TRUE(DataFileForRead(dir.path(), QStringLiteral("KAMOKU.DAT"), enc).isEmpty());

  WriteAll(dir.filePath("KAMOKU.DAT"), "old");
  EXPECT_EQ(DataFileForRead(dir.path(), QStringLiteral("KAMOKU.DAT"), enc), dir.filePath("KAMOKU.DAT"));
  EXPECT_EQ(enc, ETextEncoding::Ansi);

  // Writing in reference mode leaves the older file alone.
  DataFileForWrite(dir.path(), QStringLiteral("KAMOKU.DAT"), enc, true);
  // The reference-mode call above returns a path that is not checked; only the survival of the
  // older file matters here.
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("KAMOKU.DAT")));

  // The write path is always the "$" form in UTF-8. The older file is not deleted but renamed,
  // with .BAK appended to its full name.
  EXPECT_EQ(DataFileForWrite(dir.path(), QStringLiteral("KAMOKU.DAT"), enc), dir.filePath("$KAMOKU.DAT"));
  EXPECT_EQ(enc, ETextEncoding::Utf8);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("KAMOKU.DAT")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("KAMOKU.DAT.BAK")));

  QString error;
  ASSERT_TRUE(WriteTextFile(dir.filePath("$KAMOKU.DAT"), ETextEncoding::Utf8, QStringLiteral("新"), &error));
  // Once both forms exist, reading picks the "$" form.
  EXPECT_EQ(DataFileForRead(dir.path(), QStringLiteral("KAMOKU.DAT"), enc), dir.filePath("$KAMOKU.DAT"));
  QString text;
  ASSERT_TRUE(ReadTextFile(dir.filePath("$KAMOKU.DAT"), enc, text));
  EXPECT_EQ(text, QStringLiteral("新"));
  // A missing file fails and fills the error text.
  EXPECT_FALSE(ReadTextFile(dir.filePath("missing"), enc, text, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(DataFiles, ExtensionsMatchInAnyLetterCase) {
  TestTempDir dir;
  WriteAll(dir.filePath("$1,a.den"), "");
  WriteAll(dir.filePath("$2,b.Den"), "");
  WriteAll(dir.filePath("$3,c.KS"), "");
  WriteAll(dir.filePath("$denlst.dat"), "");
  WriteAll(dir.filePath(QStringLiteral("$4,摘要.dEn")), "");
  WriteAll(dir.filePath("$5,e.DENX"), "");
  WriteAll(dir.filePath("$6,f.DE"), "");
  // ".DENX" and ".DE" are left out, so the whole extension must match, not a prefix of it. Results
  // come back sorted by name.
  EXPECT_EQ(FindFiles(dir.path(), QStringLiteral("*.DEN")),
            (QStringList{"$1,a.den", "$2,b.Den", QStringLiteral("$4,摘要.dEn")}));
  EXPECT_EQ(FindFiles(dir.path(), QStringLiteral("$*.ks")), (QStringList{"$3,c.KS"}));
  // One pass for several patterns; a folder named like a file is no file.
  QDir(dir.path()).mkdir("$2,b.fldr");
  // A folder named like a voucher file must not appear among the files.
  QDir(dir.path()).mkdir("$9,z.DEN");
  // Returns one file list per file pattern and one folder list per folder pattern, each in the
  // order the patterns were given.
  const RFolderScan scan = ScanFolder(dir.path(), {"*.DEN", "*.KS"}, {"*.FLDR"});
  EXPECT_EQ(scan.files, (QList<QStringList>{{"$1,a.den", "$2,b.Den", QStringLiteral("$4,摘要.dEn")}, {"$3,c.KS"}}));
  EXPECT_EQ(scan.folders, (QList<QStringList>{{"$2,b.fldr"}}));
  // The same pass with the voucher files' names kept in one text.
  RFileNameText names;
  // Names with the literal extension are collected into the one shared text, not into rest.files.
  // Only the other patterns fill rest.files. The order is not fixed, so the list is sorted before
  // comparing.
  RFolderScan rest = ScanFolderUnsorted(dir.path(), QLatin1StringView(".DEN"), names, {"*.KS"});
  auto texts = [](const std::vector<QStringView>& views) {
    QStringList out;
    for (QStringView v : views) out << v.toString();
    return out;
  };
  QStringList listed = texts(names.mlNames);
  listed.sort();
  EXPECT_EQ(listed, scan.files[0]);
  EXPECT_EQ(rest.files, QList<QStringList>{{"$3,c.KS"}});
  // After the move, the views must still point at live characters, so the move keeps the text's
  // buffer in place.
  const RFileNameText moved = std::move(names);  // the views stay with the text
  EXPECT_TRUE(texts(moved.mlNames).contains(QStringLiteral("$4,摘要.dEn")));
  EXPECT_EQ(UpperExt(QStringLiteral("$1,a.den")), QStringLiteral(".DEN"));
  ETextEncoding enc;
  // The name before the extension must match exactly.
  EXPECT_TRUE(DataFileForRead(dir.path(), QStringLiteral("DENLST.DAT"), enc).isEmpty());
  // The pattern covers the part after the "$", and the lowercase name on disk matches the
  // lowercase pattern.
  EXPECT_EQ(DataFileForReadMatching(dir.path(), QStringLiteral("denlst.*"), enc), dir.filePath("$denlst.dat"));
}
