/*
 * Checks ResolveFolders, which turns the start arguments and a settings file into the folders,
 * mode, caption and fiscal year a book opens with. A plain start reads the user@machine section of
 * the settings file. A folder argument selects reference mode on that voucher folder, which must
 * hold $KAMOKU.DAT. /R with a program path selects reference mode using a settings file named
 * after that program. FolderSetting normalises a single stored path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "book/folders.h"
#include "core/dates.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {
class Folders : public ::testing::Test {
 protected:
  // A fixed clock keeps the fiscal-year text stable; TearDown puts the real clock back.
  void SetUp() override { SetAppNowForTest(QDateTime(QDate(2025, 2, 10), QTime(9, 0))); }
  void TearDown() override { ResetAppNow(); }
  RStartEnv Env(QStringList args) const { return {args, tmp_.path(), "tallyo", "pc1", S(u"山田"), "Tallyo"}; }
  TestTempDir tmp_;
};
}  // namespace

TEST_F(Folders, NormalStartReadsThePathSection) {
  TProfileFile ini(tmp_.path(), "tallyo.INI");
  ini.WriteString(S(u"山田@pc1"), "WORKDIR", "/books/work");
  ini.WriteString(S(u"山田@pc1"), "DENPYODIR", "");
  const RResolvedFolders r = ResolveFolders(Env({}));
  EXPECT_TRUE(r.msFatal.isEmpty());
  EXPECT_FALSE(r.mbRefMode);
  EXPECT_EQ(r.msWorkDir, "/books/work/");
  EXPECT_EQ(r.msDenpyoDir, QString());  // empty is "not set", never "/"
  EXPECT_EQ(r.msCaption, S(u"Tallyo - 現在の入力者名【山田】 - ログオンユーザー【山田】"));
  EXPECT_EQ(r.msNendoText, S(u"令和6"));  // February counts to the previous fiscal year
  EXPECT_EQ(r.miNendoYear, 2024);
  EXPECT_EQ(r.msYearEndDay, "31");

  // Both the stored "\\" and "/" count as no folder, so neither may resolve to the root.
  ini.WriteInteger("GENERAL", "SK_PATH", 3);
  ini.WriteString("GENERAL", "DENPYODIR", "\\");
  EXPECT_EQ(ResolveFolders(Env({})).msDenpyoDir, QString());
  EXPECT_EQ(FolderSetting("/"), QString());
  EXPECT_EQ(FolderSetting("/a/b"), "/a/b/");
}

TEST_F(Folders, ReferenceModeOnAVoucherFolder) {
  const QString book = tmp_.filePath("book");
  QDir().mkpath(book);
  RResolvedFolders r = ResolveFolders(Env({book}));
  // An existing folder without $KAMOKU.DAT and a folder that does not exist fail with different
  // messages.
  EXPECT_EQ(r.msFatal, S(u"(RefMode)フォルダエラー(\\):") + book);
  EXPECT_EQ(ResolveFolders(Env({tmp_.filePath("none")})).msFatal,
            S(u"(RefMode)フォルダエラー:") + tmp_.filePath("none"));

  WriteAll(book + "/$KAMOKU.DAT", "");
  r = ResolveFolders(Env({book}));
  EXPECT_TRUE(r.msFatal.isEmpty());
  EXPECT_TRUE(r.mbRefMode);
  EXPECT_EQ(r.msDenpyoDir, book + "/");
  EXPECT_EQ(r.msWorkDir, book + "/");  // no WorkDir sub-folder
  EXPECT_EQ(r.msCaption, S(u"Tallyo - 参照[") + book + "]");

  // A WorkDir sub-folder holding %tallyo.INI becomes both the work folder and the settings folder,
  // unless /S keeps the settings in the start folder.
  QDir().mkpath(book + "/WorkDir");
  WriteAll(book + "/WorkDir/%tallyo.INI", "");
  r = ResolveFolders(Env({book}));
  EXPECT_EQ(r.msWorkDir, book + "/WorkDir/");
  EXPECT_EQ(r.msSettingsFolder, book + "/WorkDir/");
  EXPECT_EQ(ResolveFolders(Env({book, "/S"})).msSettingsFolder, tmp_.path());
}

TEST_F(Folders, ReferenceModeWithASettingsName) {
  TProfileFile ini(tmp_.path(), "other.INI");
  ini.WriteString(S(u"山田@pc1"), "DENPYODIR", "/old/den");
  const RResolvedFolders r = ResolveFolders(Env({"/R", "/opt/other.exe"}));
  EXPECT_TRUE(r.mbRefMode);
  EXPECT_EQ(r.msSettingsName, "other.INI");
  EXPECT_EQ(r.msDenpyoDir, "/old/den/");
  EXPECT_EQ(r.msCaption, S(u"Tallyo - 参照[作業フォルダ: ") + tmp_.path() + "]");
}
