/*
 * Tests TAppSettings, which keeps program settings in tallyo.INI through TProfileFile and picks
 * each group of keys' section from section-kind keys (SK_*). Loaded() builds and loads a fresh
 * object each time, so expectations read what is on disk, while Ini() and Put() open the same file
 * directly to check or plant values. The tests cover defaults, section choice, value checking,
 * long list values, migration of the older form, reference mode and write failures.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/encoding.h"
#include "core/tallyo_error.h"
#include "platform/profile_file.h"
#include "storage/app_settings.h"
#include "support/temp_dir.h"

namespace {

const QString kName = QStringLiteral("tallyo.INI");
const QString kUser = QStringLiteral("yamada");
const QString kPc = QStringLiteral("PC1");

class AppSettingsTest : public ::testing::Test {
 protected:
  QString Dir() const { return dir_.path(); }
  TProfileFile Ini() const { return TProfileFile(Dir(), kName); }
  TAppSettings Loaded(bool referenceMode = false) const {
    // The user and machine names, together with the mode, decide which sections keys are read from
    // and written to.
    TAppSettings s(Dir(), kName, kUser, kPc, referenceMode);
    s.Load();
    return s;
  }
  void Put(const QString& section, const QString& key, const QString& value) {
    // Written through a separate TProfileFile, as a hand edit made between loads.
    ASSERT_TRUE(Ini().WriteString(section, key, value));
  }
  TestTempDir dir_;
};

TEST_F(AppSettingsTest, MissingFileGivesEveryDefault) {
  const TAppSettings s = Loaded();
  struct Case {
    const char* key;
    int value;
  };
  const Case ints[] = {{"SK_SORT_FILT", 0},
                       {"SK_KAMOKU_DK", 0},
                       {"SK_GEN_ZAN_LIST", 0},
                       {"SK_SCREEN", 2},
                       {"SK_PATH", 2},
                       {"KSISLIST_CNT", 11},
                       {"MAX_DENLIN", 10},
                       {"MAX_KAKEILIN", 100},
                       {"MAX_KAKEILINPERPAGE", 52},
                       {"MAX_SHIWAKELINPERPAGE", 51},
                       {"MAX_TEGATAKILINPERPAGE", 51},
                       {"WATCH_INTERVAL_DEN_DIR", 1},
                       {"AFTER_CREATE_QZ", 1},
                       {"KSRECALC_GENKIN", 2},
                       {"KKD_LIMIT", 1},
                       {"LOD_DEN_SYU", 1},
                       {"DEN_UNI_INTERVAL", 50},
                       {"SMEMO_UNI_INTERVAL", 1000},
                       {"ASS_DEC_FRACT", 2},
                       {"DSP_KLHGT", 180},
                       {"DENTXTCLIP_FORMAT", 1}};
  for (const Case& c : ints) EXPECT_EQ(s.Int(c.key), c.value) << c.key;
  for (size_t i = 0; i < kLinesPerPageKeys.size(); ++i)
    EXPECT_EQ(s.Int(kLinesPerPageKeys[i]), kLinesPerPageDefaults[i]) << kLinesPerPageKeys[i].toStdString();
  for (const char* key : {"GEN_BUN_PAR_REN", "XL_SPC_INV_LIN", "XL_SPC_SYO_LIN", "KK_INC_URIKAJI",
                          "XLLIN_ADD_JIZENGETSU", "XLXML_2003", "WATCH_DEN_DIR", "SKAM_SONSCOLOR"})
    EXPECT_TRUE(s.Bool(key)) << key;
  for (const char* key : {"TYC_ADD_NO", "DUPVOL_ESCDENIMGD", "SKIP_REF_QZ_INI", "NONINQ_UNCHKDEN"})
    EXPECT_FALSE(s.Bool(key)) << key;
  EXPECT_EQ(s.Str("TYC_FMT"), "(%s)");
  EXPECT_EQ(s.Str("TYC_FMT_ADD_SEI"), QStringLiteral("%s、"));
  EXPECT_EQ(s.Str("HIK_KURIIRE_WARI"), "5.5");
  EXPECT_EQ(s.Str("NFUSE"), "-1");
  // With no file, the folder default is empty rather than a separator.
  EXPECT_EQ(s.Folder("WORKDIR"), "");
  // Placements default to the caller's designed value.
  EXPECT_EQ(s.Int("SUBDENLIST_WIDTH", 788), 788);
  // Loading alone creates no file.
  EXPECT_FALSE(QFileInfo::exists(s.FilePath()));
}

TEST_F(AppSettingsTest, SectionKeysChooseWhereKeysAreRead) {
  Put(kUser + "@" + kPc, "WORKDIR", "/data/work");
  Put("GENERAL", "WORKDIR", "/data/general");
  // With SK_PATH at its default of 2, folder keys are read from the user@machine section, and
  // Folder adds the trailing '/'.
  EXPECT_EQ(Loaded().Folder("WORKDIR"), "/data/work/");
  EXPECT_EQ(Loaded().SectionOf(easPath), kUser + "@" + kPc);

  TAppSettings s = Loaded();
  ASSERT_TRUE(s.SetInt("SK_PATH", eskGENERAL));
  EXPECT_EQ(s.SectionOf(easPath), "GENERAL");
  // eskGENERAL is stored as "3" under GENERAL, and a reload then reads WORKDIR from GENERAL.
  EXPECT_EQ(Ini().ReadString("GENERAL", "SK_PATH"), "3");
  EXPECT_EQ(Loaded().Folder("WORKDIR"), "/data/general/");

  // Every kind names its section.
  const std::pair<ESecKind, QString> kinds[] = {
      {eskUSER, kUser}, {eskMACHINE, kPc}, {eskUSR_MAC, kUser + "@" + kPc}, {eskGENERAL, "GENERAL"}};
  for (const auto& [kind, name] : kinds) {
    ASSERT_TRUE(s.SetInt("SK_SCREEN", kind));
    EXPECT_EQ(s.SectionOf(easScreen), name);
    // Each kind is saved at once, so a fresh load agrees.
    EXPECT_EQ(Loaded().SectionOf(easScreen), name);
  }
  // The input-user name is part of three of them.
  s.SetInputUserName("suzuki");
  EXPECT_EQ(s.SectionOf(easSortFilt), "suzuki");
  ASSERT_TRUE(s.SetInt("SK_SCREEN", eskUSR_MAC));
  EXPECT_EQ(s.SectionOf(easScreen), "suzuki@" + kPc);
}

TEST_F(AppSettingsTest, ChangingSectionsCarriesTheListKeys) {
  Put(kUser, "NFUSE", "1,0,1");
  Put(kUser, "DLSORTINF", "2,1");
  Put(kUser, "MEMOCALC_GZCAP", "cap");
  TAppSettings s = Loaded();
  ASSERT_EQ(s.Str("NFUSE"), "1,0,1");
  // One kind is given per area; the list keys move from the old user section to their new
  // sections, NFUSE to the machine section and the other two to GENERAL.
  ASSERT_TRUE(s.SetSectionKinds({eskGENERAL, eskMACHINE, eskGENERAL, eskUSR_MAC, eskUSR_MAC}));
  const TProfileFile ini = Ini();
  EXPECT_EQ(ini.ReadString(kPc, "NFUSE"), "1,0,1");
  EXPECT_EQ(ini.ReadString("GENERAL", "DLSORTINF"), "2,1");
  EXPECT_EQ(ini.ReadString("GENERAL", "MEMOCALC_GZCAP"), "cap");
  const TAppSettings next = Loaded();
  EXPECT_EQ(next.Str("NFUSE"), "1,0,1");
  EXPECT_EQ(next.SectionKinds()[1], eskMACHINE);
}

TEST_F(AppSettingsTest, ValueForms) {
  struct Case {
    const char* key;
    const char* stored;
    const char* read;  // through Str, the stored form after checking
  };
  // Booleans: any integer, non-zero true; not a number keeps the default.
  // Integers: out of range or not a number is the default.
  const Case cases[] = {
      {"WATCH_DEN_DIR", "0", "0"},      {"WATCH_DEN_DIR", "7", "1"},   {"WATCH_DEN_DIR", "x", "1"},
      {"MAX_DENLIN", " 25 ", "25"},     {"MAX_DENLIN", "0", "10"},     {"MAX_DENLIN", "abc", "10"},
      {"DEN_UNI_INTERVAL", "20", "50"}, {"AFTER_CREATE_QZ", "4", "1"}, {"MAX_SHIWAKELINPERPAGE", "1", "51"},
      {"DENPYODIR", "/b", "/b/"},       {"DENPYODIR", "\\", ""},       {"DENPYODIR", "/", ""},
      {"TYC_FMT", "No.%s,x", "No.%s,x"}};
  for (const Case& c : cases) {
    // The value is written to the section a loaded object reads the key from.
    const QString section = Loaded().SectionOfKey(c.key);
    Put(section, c.key, c.stored);
    EXPECT_EQ(Loaded().Str(c.key), c.read) << c.key << " = " << c.stored;
  }
  TAppSettings s = Loaded();
  ASSERT_TRUE(s.SetBool("XLXML_2003", false));
  ASSERT_TRUE(s.SetFolder("ESCDENIMGDIR", "/img"));
  // The four style flags are stored as a string of 0s and 1s, here "1000", which FontStyleFlags
  // parses back.
  ASSERT_TRUE(s.SetFont(kFontDenList, {"Noto Sans CJK JP", 11, FontStyleText(true, false, false, false)}));
  const TProfileFile ini = Ini();
  EXPECT_EQ(ini.ReadString(kPc, "XLXML_2003"), "0");
  EXPECT_EQ(ini.ReadString(s.SectionOf(easPath), "ESCDENIMGDIR"), "/img/");
  EXPECT_EQ(ini.ReadString(s.SectionOf(easScreen), "SUBDENLIST_FONT_STYLE"), "1000");
  EXPECT_EQ(Loaded().Font(kFontDenList), (RFontSetting{"Noto Sans CJK JP", 11, "1000"}));
  EXPECT_EQ(FontStyleFlags("0101"), (std::array<bool, 4>{false, true, false, true}));
}

TEST_F(AppSettingsTest, ListKeysHoldLongValues) {
  const QString longList = QString(TProfileFile::kLongValueMax + 10, u'1');
  Put(kUser, "ORD_KAMOKULST", longList);
  // List keys are cut to kLongValueMax characters on reading.
  EXPECT_EQ(Loaded().Str("ORD_KAMOKULST").size(), TProfileFile::kLongValueMax);
}

TEST_F(AppSettingsTest, OlderFileIsReadAndMigratedOnFirstWrite) {
  WriteAll(QDir(Dir()).filePath(kName), EncodeText("[PC1]\r\nMAX_DENLIN=30\r\n", ETextEncoding::Ansi));
  TAppSettings s = Loaded();
  EXPECT_EQ(s.Int("MAX_DENLIN"), 30);
  // The first write migrates: the current form and the .BAK appear, and the older value of 30
  // survives.
  ASSERT_TRUE(s.SetInt("MAX_KAKEILIN", 40));
  EXPECT_TRUE(QFileInfo::exists(QDir(Dir()).filePath("%" + kName)));
  EXPECT_TRUE(QFileInfo::exists(QDir(Dir()).filePath(kName + ".BAK")));
  EXPECT_EQ(Loaded().Int("MAX_DENLIN"), 30);
}

TEST_F(AppSettingsTest, ReferenceModeNeverWrites) {
  TAppSettings s = Loaded(true);
  // In reference mode setters succeed and the values take effect in memory, but no file is
  // written.
  ASSERT_TRUE(s.SetInt("MAX_DENLIN", 33));
  ASSERT_TRUE(s.SetSectionKinds({eskGENERAL, eskGENERAL, eskGENERAL, eskGENERAL, eskGENERAL}));
  EXPECT_TRUE(s.SetIniAssBool("WATCH_DEN_DIR", false));
  EXPECT_EQ(s.Int("MAX_DENLIN"), 33);
  EXPECT_FALSE(s.Bool("WATCH_DEN_DIR"));
  EXPECT_TRUE(QDir(Dir()).entryList(QDir::Files).isEmpty());
}

TEST_F(AppSettingsTest, OneKeyWritersChooseTheirSection) {
  TAppSettings s = Loaded();
  ASSERT_TRUE(s.SetIniAssBool("DTC_REPLACE_YEAR", true));
  // The last argument chooses the section: true writes to GENERAL, false to the machine section.
  ASSERT_TRUE(s.SetIniAssInt("MOTOCYO_KIND", 1, true));
  ASSERT_TRUE(s.SetIniAssInt("ASS_AFTADDUPDFOCUS", 2, false));
  ASSERT_TRUE(s.SetIniAssStr("RK_ASS_DEFYEAR", "2024"));
  ASSERT_TRUE(s.WriteIni("DSP_KLHGT", 200, s.SectionOf(easScreen)));
  ASSERT_TRUE(s.WriteIni("DLSORTINF", QStringLiteral("1,0"), s.SectionOf(easSortFilt)));
  const TProfileFile ini = Ini();
  EXPECT_EQ(ini.ReadString(kPc, "DTC_REPLACE_YEAR"), "1");
  EXPECT_EQ(ini.ReadString("GENERAL", "MOTOCYO_KIND"), "1");
  EXPECT_EQ(ini.ReadString(kPc, "ASS_AFTADDUPDFOCUS"), "2");
  EXPECT_EQ(ini.ReadString(kPc, "RK_ASS_DEFYEAR"), "2024");
  EXPECT_TRUE(s.Bool("DTC_REPLACE_YEAR"));
  EXPECT_EQ(s.Int("MOTOCYO_KIND"), 1);
  EXPECT_EQ(s.Int("DSP_KLHGT"), 200);
  EXPECT_EQ(s.Str("DLSORTINF"), "1,0");
  try {
    // A value of an unsupported type makes WriteIni throw ETallyoError with a fixed message.
    s.WriteIni("DSP_KLHGT", 1.5, "GENERAL");
    FAIL() << "no error";
  } catch (const ETallyoError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("[frmMain]なんかすっげーえらー#035"));
  }
}

TEST_F(AppSettingsTest, FailedWriteKeepsTheValueAndSaysWhy) {
  TAppSettings s(QDir(Dir()).filePath("missing/folder"), kName, kUser, kPc);
  s.Load();
  // The write fails, yet the new value is kept in memory.
  EXPECT_FALSE(s.SetInt("MAX_DENLIN", 20));
  EXPECT_EQ(s.Int("MAX_DENLIN"), 20);
  EXPECT_TRUE(
      s.WriteErrorText().startsWith(QStringLiteral("ファイルの書き込みに失敗しました:") + s.FilePath() + "\r\n("))
      << s.WriteErrorText().toStdString();
  EXPECT_TRUE(s.WriteErrorText().endsWith(")"));
}

}  // namespace
