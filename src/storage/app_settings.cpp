/*
 * Holds the settings of one settings file in memory as text keyed by setting name, and finds each
 * key's section from its section entry. The sort/filter section and the ones after it are named by
 * kinds (general, user, machine, user@machine) kept under kSectionKeys. Load reads those kinds
 * first, recomputes the section names and then reads every key from its section. Getters fall back
 * to a key's default when the file gave no valid value. Setters update the in-memory value and
 * write it through WriteRaw, which records the last and the first write error.
 */
#include "storage/app_settings.h"

#include <utility>

#include "core/tallyo_error.h"

namespace {

const QString kGeneral = QStringLiteral("GENERAL");

// The keys that follow the account-list, balance-list and voucher-list
// sections when those are changed.
bool FollowsSectionChange(const RAppSettingKey& k) {
  // Every key of the sort/filter section, plus the listed names, is rewritten into its new section
  // when the kinds change, so the values carry over.
  if (k.meSection == easSortFilt) return true;
  static const QStringList carried = {
      "NFUSE",          "KUSE",           "ORD_KAMOKULST", "WEBPASTE_SKAMOKU_LST", "CSV_IMPORT_PROFILES",
      "MEMOCALC_GZCAP", "MEMOCALC_INPVAL"};
  return carried.contains(k.msKey);
}

QString NormalFolder(const QString& value) {
  QString v = value.trimmed();
  // Empty, "/" and "\" mean no folder. Otherwise backslashes become slashes and a slash is
  // appended when missing: " C:\data " gives "C:/data/".
  if (v.isEmpty() || v == QStringLiteral("/") || v == QStringLiteral("\\")) return {};
  v.replace(u'\\', u'/');
  if (!v.endsWith(u'/')) v += u'/';
  return v;
}

}  // namespace

QString FontStyleText(bool bold, bool italic, bool underline, bool strikeOut) {
  QString s;
  // Four characters in the order bold, italic, underline, strike-out: bold with underline gives
  // "1010".
  for (bool b : {bold, italic, underline, strikeOut}) s += b ? u'1' : u'0';
  return s;
}

std::array<bool, 4> FontStyleFlags(const QString& style) {
  std::array<bool, 4> flags{};
  // A short text leaves the remaining flags false, extra characters are ignored, and any character
  // but '1' reads as false.
  for (int i = 0; i < 4 && i < style.size(); ++i) flags[i] = style[i] == u'1';
  return flags;
}

QString SettingsWriteErrorText(const QString& path, const QString& reason) {
  return QStringLiteral("ファイルの書き込みに失敗しました:") + path + QStringLiteral("\r\n(") + reason +
         QStringLiteral(")");
}

TAppSettings::TAppSettings(const QString& folder, const QString& name, const QString& inputUser,
                           const QString& computerSection, bool referenceMode)
    : lcFile(folder, name, referenceMode), lsInputUser(inputUser), lsComputer(computerSection) {
  lcFile.SetConfinedToFolder(false);
  // Until Load runs, the kinds come from the keys' defaults, so section names are usable at once.
  for (size_t i = 0; i < kSectionKeys.size(); ++i)
    laKinds[i] = static_cast<ESecKind>(Entry(kSectionKeys[i]).msDefault.toInt());
  ComputeSections();
}

QString TAppSettings::NameOfKind(ESecKind kind, const QString& inputUser, const QString& computer) {
  switch (kind) {
    case eskUSER: return inputUser;
    case eskMACHINE: return computer;
    case eskUSR_MAC: return inputUser + QLatin1Char('@') + computer;
    case eskGENERAL: break;
  }
  // eskGENERAL, and any value outside the enum, give the GENERAL section.
  return kGeneral;
}

const RAppSettingKey& TAppSettings::Entry(const QString& key) const {
  const RAppSettingKey* entry = FindAppSettingKey(key);
  // An unknown key throws instead of yielding a default, so a misspelled key fails at its call.
  if (!entry) throw ETallyoError(QStringLiteral("UT_AppSettings"), QStringLiteral("001"));
  return *entry;
}

void TAppSettings::ComputeSections() {
  // laSectionNames is indexed by EAppSection: the first two names are fixed, the rest follow
  // laKinds in order.
  laSectionNames[easGeneral] = kGeneral;
  laSectionNames[easComputer] = lsComputer;
  for (size_t i = 0; i < laKinds.size(); ++i)
    laSectionNames[easSortFilt + i] = NameOfKind(laKinds[i], lsInputUser, lsComputer);
}

void TAppSettings::Load() {
  lvValues.clear();
  // The kinds must be known before any other key is read, because the section each key is read
  // from depends on them.
  for (const QString& key : kSectionKeys) ReadKey(Entry(key));
  for (size_t i = 0; i < kSectionKeys.size(); ++i) laKinds[i] = static_cast<ESecKind>(Int(kSectionKeys[i]));
  ComputeSections();
  for (const RAppSettingKey& entry : AppSettingKeys()) ReadKey(entry);
}

void TAppSettings::ReadKey(const RAppSettingKey& entry) {
  const QString section = SectionOf(entry.meSection);
  if (!lcFile.ValueExists(section, entry.msKey)) {
    // A key absent from its section drops any value held, so its getter falls back to the default.
    lvValues.remove(entry.msKey);
    return;
  }
  switch (entry.meType) {
    case eavBool: {
      // Any integer, non-zero true; not a number keeps the default.
      bool ok = false;
      const int v = lcFile.ReadString(section, entry.msKey).trimmed().toInt(&ok);
      if (ok) lvValues.insert(entry.msKey, v ? QStringLiteral("1") : QStringLiteral("0"));
      break;
    }
    case eavInt: {
      bool ok = false;
      const int v = lcFile.ReadString(section, entry.msKey).trimmed().toInt(&ok);
      // A number outside the key's range is ignored: with miMin 1 and miMax 10, "12" keeps the
      // default.
      if (ok && v >= entry.miMin && v <= entry.miMax) lvValues.insert(entry.msKey, QString::number(v));
      break;
    }
    case eavLongText: lvValues.insert(entry.msKey, lcFile.ReadLongString(section, entry.msKey)); break;
    // Normalised on reading as well as in Folder, so a value read from the file is a normal folder
    // text.
    case eavFolder: lvValues.insert(entry.msKey, NormalFolder(lcFile.ReadString(section, entry.msKey))); break;
    case eavText: lvValues.insert(entry.msKey, lcFile.ReadString(section, entry.msKey)); break;
  }
}

void TAppSettings::SetInputUserName(const QString& name) {
  lsInputUser = name;
  ComputeSections();
}

ESecKind TAppSettings::SectionKind(EAppSection section) const {
  // The two fixed sections report their kind: general, and the computer section as machine.
  if (section < easSortFilt) return section == easGeneral ? eskGENERAL : eskMACHINE;
  return laKinds[section - easSortFilt];
}

TSectionKinds TAppSettings::SectionKinds() const { return laKinds; }

QString TAppSettings::SectionOf(EAppSection section) const { return laSectionNames[section]; }

QString TAppSettings::SectionOfKey(const QString& key) const { return SectionOf(Entry(key).meSection); }

bool TAppSettings::Bool(const QString& key) const {
  const RAppSettingKey& e = Entry(key);
  // Every held or default text except "0" reads as true.
  return lvValues.value(e.msKey, e.msDefault) != QStringLiteral("0");
}

int TAppSettings::Int(const QString& key, int fallback) const {
  const RAppSettingKey& e = Entry(key);
  const QString v = lvValues.value(e.msKey, e.msDefault);
  // An empty value gives fallback; a text that is not a number gives 0 from toInt.
  return v.isEmpty() ? fallback : v.toInt();
}

QString TAppSettings::Str(const QString& key) const {
  const RAppSettingKey& e = Entry(key);
  return lvValues.value(e.msKey, e.msDefault);
}

QString TAppSettings::Folder(const QString& key) const { return NormalFolder(Str(key)); }

bool TAppSettings::WriteRaw(const QString& section, const QString& key, const QString& value) {
  lsWriteError.clear();
  if (lcFile.WriteString(section, key, value)) return true;
  // lsWriteError holds only the latest call's failure, while lsFirstWriteError keeps the earliest
  // one until TakeFirstWriteError.
  lsWriteError = SettingsWriteErrorText(lcFile.CurrentPath(), lcFile.LastError());
  if (lsFirstWriteError.isEmpty()) lsFirstWriteError = lsWriteError;
  return false;
}

// Hands out the earliest recorded failure and clears it, so the next failure is recorded afresh.
QString TAppSettings::TakeFirstWriteError() { return std::exchange(lsFirstWriteError, QString()); }

void TAppSettings::Remember(const QString& section, const QString& key, const QString& value) {
  // Only a write to the key's own section changes what the program uses.
  const RAppSettingKey* entry = FindAppSettingKey(key);
  // The section is compared without regard to case. An unknown key, or a write to another section,
  // leaves memory as it was.
  if (entry && SectionOf(entry->meSection).compare(section, Qt::CaseInsensitive) == 0)
    lvValues.insert(entry->msKey, value);
}

bool TAppSettings::Store(const RAppSettingKey& entry, const QString& value) {
  // The value is held in memory even when writing it fails.
  lvValues.insert(entry.msKey, value);
  return WriteRaw(SectionOf(entry.meSection), entry.msKey, value);
}

bool TAppSettings::SetBool(const QString& key, bool value) {
  return Store(Entry(key), value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TAppSettings::SetInt(const QString& key, int value) {
  const RAppSettingKey& e = Entry(key);
  // A section-kind key goes through SetSectionKinds, so the section names and the keys that follow
  // them move with it.
  for (size_t i = 0; i < kSectionKeys.size(); ++i) {
    if (kSectionKeys[i] != e.msKey) continue;
    TSectionKinds kinds = laKinds;
    kinds[i] = static_cast<ESecKind>(value);
    return SetSectionKinds(kinds);
  }
  return Store(e, QString::number(value));
}

bool TAppSettings::SetStr(const QString& key, const QString& value) { return Store(Entry(key), value); }

bool TAppSettings::SetFolder(const QString& key, const QString& value) {
  return Store(Entry(key), NormalFolder(value));
}

RFontSetting TAppSettings::Font(const QString& prefix) const {
  RFontSetting f;
  f.msName = Str(prefix + QStringLiteral("FONT_NAME"));
  // Size is read only when the prefix has a FONT_SIZE key. FONT_NAME and FONT_STYLE must exist for
  // the prefix, since Str throws on an unknown key.
  if (FindAppSettingKey(prefix + QStringLiteral("FONT_SIZE"))) f.miSize = Int(prefix + QStringLiteral("FONT_SIZE"));
  const QString style = Str(prefix + QStringLiteral("FONT_STYLE"));
  // An empty style keeps RFontSetting's own default.
  if (!style.isEmpty()) f.msStyle = style;
  return f;
}

bool TAppSettings::SetFont(const QString& prefix, const RFontSetting& font) {
  bool ok = true;
  if (FindAppSettingKey(prefix + QStringLiteral("FONT_SIZE")))
    ok = SetInt(prefix + QStringLiteral("FONT_SIZE"), font.miSize) && ok;
  ok = SetStr(prefix + QStringLiteral("FONT_STYLE"), font.msStyle) && ok;
  ok = SetStr(prefix + QStringLiteral("FONT_NAME"), font.msName) && ok;
  return ok;
}

bool TAppSettings::SetSectionKinds(const TSectionKinds& kinds) {
  bool ok = true;
  for (size_t i = 0; i < kSectionKeys.size(); ++i) {
    // Memory is updated even when the write fails.
    lvValues.insert(kSectionKeys[i], QString::number(kinds[i]));
    ok = WriteRaw(kGeneral, kSectionKeys[i], QString::number(kinds[i])) && ok;
  }
  // The message as left by the last kind write, kept in case no later write fails first.
  QString error = lsWriteError;
  laKinds = kinds;
  ComputeSections();
  // With the new sections in place, each following key is rewritten there with its current value,
  // or its default when none is held.
  for (const RAppSettingKey& entry : AppSettingKeys()) {
    if (!FollowsSectionChange(entry)) continue;
    // A following key's message replaces the kept one only if nothing had failed before it.
    if (!WriteRaw(SectionOf(entry.meSection), entry.msKey, Str(entry.msKey)) && ok) {
      ok = false;
      error = lsWriteError;
    }
  }
  lsWriteError = ok ? QString() : error;
  return ok;
}

bool TAppSettings::SetIniAssBool(const QString& key, bool value) {
  const QString v = value ? QStringLiteral("1") : QStringLiteral("0");
  // Written to the computer section under the raw key; memory changes only when that is the key's
  // own section.
  Remember(lsComputer, key, v);
  return WriteRaw(lsComputer, key, v);
}

bool TAppSettings::SetIniAssInt(const QString& key, int value, bool secGen) {
  // secGen writes to GENERAL instead of the computer section.
  const QString section = secGen ? kGeneral : lsComputer;
  Remember(section, key, QString::number(value));
  return WriteRaw(section, key, QString::number(value));
}

bool TAppSettings::SetIniAssStr(const QString& key, const QString& value) {
  Remember(lsComputer, key, value);
  return WriteRaw(lsComputer, key, value);
}

bool TAppSettings::WriteIni(const QString& ident, const QVariant& value, const QString& section) {
  QString text;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // The four integer types are written in decimal and a string as it is; any other type, bool
    // included, throws.
    case QMetaType::ULongLong: text = QString::number(value.toLongLong()); break;
    case QMetaType::QString: text = value.toString(); break;
    default: throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("035"));
  }
  Remember(section, ident, text);
  return WriteRaw(section, ident, text);
}
