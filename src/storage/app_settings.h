// The program settings file: every key with its section, type and default,
// read once at start and written at once on every change.
//
// Design: one table (AppSettingKeys()) names each key, the kind of section
// it lives in, its type and default. TAppSettings holds the values read at
// start in memory, answers them through typed getters (a key missing from
// the file, one that does not parse or one out of its range answers the
// default) and writes each change straight through to the file (the "%"
// UTF-16 form; an older CP932 file is migrated first by TProfileFile). In
// reference mode nothing is written; the changed values are kept in memory.
//
// Sections: "GENERAL", the computer section, and five selectable sections
// whose names follow from the section keys SK_SORT_FILT, SK_KAMOKU_DK,
// SK_GEN_ZAN_LIST, SK_SCREEN and SK_PATH (an ESecKind each) and from the
// input-user and computer names. They are computed after the section keys
// are read and again whenever a section key or the input-user name changes.
//
// Value forms: integers in decimal, Booleans "1"/"0" (any non-zero integer
// reads true), enumerations as their ordinal, folders with a trailing "/"
// (an empty folder is "not set"; "\" and "/" read as not set), font styles
// as four "0"/"1" characters for bold, italic, underline and strike-out.
// List keys are read with the long-value reader.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

#include "core/types.h"
#include "platform/profile_file.h"

// Where a key lives.
enum EAppSection {
  easGeneral,     // "GENERAL"
  easComputer,    // the computer section
  easSortFilt,    // chosen by SK_SORT_FILT
  easKamokuDK,    // chosen by SK_KAMOKU_DK
  easGenZanList,  // chosen by SK_GEN_ZAN_LIST
  easScreen,      // chosen by SK_SCREEN
  easPath,        // chosen by SK_PATH
};

enum EAppValueType {
  eavBool,
  eavInt,
  eavText,
  eavLongText,  // a list: read with room for TProfileFile::kLongValueMax characters
  eavFolder,    // text used with a trailing "/"; empty: not set
};

struct RAppSettingKey {
  QString msKey;
  EAppSection meSection;
  EAppValueType meType;
  // The value when the key is missing, in its stored form. Empty for an
  // integer means "the caller's designed value" (window placements, fonts).
  QString msDefault;
  int miMin = INT_MIN;  // integers outside [miMin, miMax] read as the default
  int miMax = INT_MAX;
};

// Every key of the settings file.
const std::vector<RAppSettingKey>& AppSettingKeys();
// The entry of key (upper case); null when there is none.
const RAppSettingKey* FindAppSettingKey(const QString& key);

// The five section keys, in the order of the selectable sections
// easSortFilt .. easPath.
inline const std::array<QString, 5> kSectionKeys = {QStringLiteral("SK_SORT_FILT"), QStringLiteral("SK_KAMOKU_DK"),
                                                    QStringLiteral("SK_GEN_ZAN_LIST"), QStringLiteral("SK_SCREEN"),
                                                    QStringLiteral("SK_PATH")};
using TSectionKinds = std::array<ESecKind, 5>;

// The rows-per-page keys of the workbooks, in the order of the settings
// window's grid, and their defaults.
inline const std::array<QString, 8> kLinesPerPageKeys = {
    QStringLiteral("MAX_SHIWAKELINPERPAGE"),    QStringLiteral("MAX_SOUKANJYOULINPERPAGE"),
    QStringLiteral("MAX_SOUKANJZANLINPERPAGE"), QStringLiteral("MAX_GENSUILINPERPAGE"),
    QStringLiteral("MAX_YOSUILINPERPAGE"),      QStringLiteral("MAX_URIKAILINPERPAGE"),
    QStringLiteral("MAX_TEGATAKILINPERPAGE"),   QStringLiteral("MAX_KAKEILINPERPAGE")};
inline constexpr std::array<int, 8> kLinesPerPageDefaults = {51, 51, 51, 51, 51, 51, 51, 52};

// A font as stored: name, point size and style ("1000" is bold).
struct RFontSetting {
  QString msName;  // empty: the window's designed font
  int miSize = 0;  // 0: the designed size
  QString msStyle = QStringLiteral("0000");
  bool operator==(const RFontSetting&) const = default;
};
// The style text of the four flags, and back (a short or odd text reads
// the missing flags as off).
QString FontStyleText(bool bold, bool italic, bool underline, bool strikeOut);
std::array<bool, 4> FontStyleFlags(const QString& style);

// The key prefixes of the fonts the settings window edits: the four docked
// windows, the ledger detail grid ("_FONT_SIZE", "_FONT_STYLE", "_FONT_NAME"
// follow) and the household accounts of the entry window (name and style).
inline const QString kFontDenList = QStringLiteral("SUBDENLIST_");
inline const QString kFontDenpyo = QStringLiteral("SUBDENPYO_");
inline const QString kFontGenZanList = QStringLiteral("SUBGENZANLIST_");
inline const QString kFontKoteiShisan = QStringLiteral("SUBKOTEISHISAN_");
inline const QString kFontKsMeisai = QStringLiteral("SUBKSMEISAI_");
inline const QString kFontKKamoku = QStringLiteral("KKAMOKU_");

// The message of a failed write of a settings file.
QString SettingsWriteErrorText(const QString& path, const QString& reason);

class TAppSettings {
 public:
  // folder, name: the settings file (plain name, e.g. "tallyo.INI"; the
  // "%" form is used first). computerSection: the computer name, or
  // "GENERAL" when the platform gives none.
  TAppSettings(const QString& folder, const QString& name, const QString& inputUser, const QString& computerSection,
               bool referenceMode = false);

  // Reads the section keys, computes the section names, then every key.
  // A missing file leaves every default.
  void Load();

  bool ReferenceMode() const { return lcFile.ReferenceMode(); }
  const TProfileFile& File() const { return lcFile; }
  QString FilePath() const { return lcFile.CurrentPath(); }

  QString InputUserName() const { return lsInputUser; }
  QString ComputerSection() const { return lsComputer; }
  // The input-user name changed: the selectable sections follow it.
  void SetInputUserName(const QString& name);

  ESecKind SectionKind(EAppSection section) const;
  TSectionKinds SectionKinds() const;
  // The section name of a section kind for an input user and a computer.
  static QString NameOfKind(ESecKind kind, const QString& inputUser, const QString& computer);
  // The name of the section a key of this kind is read from and written to.
  QString SectionOf(EAppSection section) const;
  QString SectionOfKey(const QString& key) const;

  // Typed reads. A key without a value answers its default; fallback is
  // used for keys whose default is the caller's designed value.
  bool Bool(const QString& key) const;
  int Int(const QString& key, int fallback = 0) const;
  QString Str(const QString& key) const;
  QString Folder(const QString& key) const;  // with "/", or empty
  bool HasValue(const QString& key) const { return lvValues.contains(key); }

  // Typed writes: the value in memory changes and is written at once.
  // false when the write failed (the memory keeps the new value);
  // WriteErrorText() then has the message to show.
  bool SetBool(const QString& key, bool value);
  bool SetInt(const QString& key, int value);
  bool SetStr(const QString& key, const QString& value);
  bool SetFolder(const QString& key, const QString& value);

  RFontSetting Font(const QString& prefix) const;
  bool SetFont(const QString& prefix, const RFontSetting& font);

  // Changes the section keys: writes the five to "GENERAL", recomputes the
  // section names and writes the account-list keys (NFUSE, KUSE,
  // ORD_KAMOKULST, WEBPASTE_SKAMOKU_LST), MEMOCALC_GZCAP and MEMOCALC_INPVAL,
  // and the voucher-list keys into their new sections, so that they follow.
  bool SetSectionKinds(const TSectionKinds& kinds);

  // The one-key writers other windows call when the user changes an option.
  // SetIniAssBool and SetIniAssStr write to the computer section;
  // SetIniAssInt to "GENERAL" when secGen, else to the computer section;
  // WriteIni an integer or a text to the given section (any other value
  // kind is an internal error).
  bool SetIniAssBool(const QString& key, bool value);
  bool SetIniAssInt(const QString& key, int value, bool secGen);
  bool SetIniAssStr(const QString& key, const QString& value);
  bool WriteIni(const QString& ident, const QVariant& value, const QString& section);

  // Why the last write failed, as the program shows it; empty after success.
  QString WriteErrorText() const { return lsWriteError; }
  // The message of the first failed write since the last call (empty when
  // every write succeeded), and forgets it: for a series of writes, such
  // as those at close, that reports one failure.
  QString TakeFirstWriteError();

 private:
  const RAppSettingKey& Entry(const QString& key) const;
  void ComputeSections();
  void ReadKey(const RAppSettingKey& entry);
  bool WriteRaw(const QString& section, const QString& key, const QString& value);
  bool Store(const RAppSettingKey& entry, const QString& value);
  void Remember(const QString& section, const QString& key, const QString& value);

  TProfileFile lcFile;
  QString lsInputUser;
  QString lsComputer;
  TSectionKinds laKinds{eskUSER, eskUSER, eskUSER, eskUSR_MAC, eskUSR_MAC};
  std::array<QString, 7> laSectionNames;
  QHash<QString, QString> lvValues;  // keys present, in stored form
  QString lsWriteError;
  QString lsFirstWriteError;
};
