/*
 * Works out the folders, settings file, fiscal year and window caption a start uses from its
 * environment and command-line arguments. ResolveFolders fills one RResolvedFolders: defaults
 * first, then a reference mode chosen by the arguments, then the caption. Folder values from
 * settings or arguments pass through FolderSetting, so callers get either an empty string or a
 * path with forward slashes ending in "/". A non-empty msFatal means the folder argument was
 * rejected and the rest was left unset.
 */
#include "book/folders.h"

#include <QDir>
#include <QFileInfo>

#include "core/dates.h"
#include "core/file_util.h"
#include "platform/profile_file.h"
#include "storage/app_settings.h"
#include "storage/data_files.h"

QString SectionName(ESecKind kind, const QString& inputUser, const QString& computer) {
  return TAppSettings::NameOfKind(kind, inputUser, computer);
}

QString FolderSetting(const QString& value) {
  QString v = value.trimmed();
  // An empty setting (or a bare separator left by an empty one) is "not
  // set": the root folder is never taken for a book.
  if (v.isEmpty() || v == QStringLiteral("/") || v == QStringLiteral("\\")) return {};
  // Example: " C:\Books\2024 " is trimmed, turned into "C:/Books/2024" and given a trailing "/".
  v.replace(u'\\', u'/');
  if (!v.endsWith(u'/')) v += u'/';
  return v;
}

namespace {

void SetFiscalYear(RResolvedFolders& r) {
  const QDate today = DecodeDate(AppNow());
  // Shifts today's date by whole years so that its year is the one FiscalYearAt gives. If that is
  // one less than the calendar year, the date moves back a year, and the year-end day is computed
  // for that year.
  const QDate inBookYear = today.addYears(FiscalYearAt(today) - today.year());
  r.msNendoText = NendoText(EncodeDate(inBookYear));
  r.miNendoYear = inBookYear.year();
  r.msYearEndDay = MonthEndDayText(QString::number(inBookYear.year()), r.msCloseMonth);
}

void ReadFolderSettings(RResolvedFolders& r) {
  const TProfileFile ini(r.msSettingsFolder, r.msSettingsName, true);
  // A missing SK_PATH counts as kind 2. The kind, together with the input user and computer, names
  // the section that the folders are read from.
  const auto kind = static_cast<ESecKind>(ini.ReadInteger(QStringLiteral("GENERAL"), QStringLiteral("SK_PATH"), 2));
  const QString section = SectionName(kind, r.msInputUserName, r.msComputerSection);
  // A missing key keeps the value already in r, which is still normalized, so an empty default
  // stays empty.
  r.msWorkDir = FolderSetting(ini.ReadString(section, QStringLiteral("WORKDIR"), r.msWorkDir));
  r.msDenpyoDir = FolderSetting(ini.ReadString(section, QStringLiteral("DENPYODIR"), r.msDenpyoDir));
}

}  // namespace

RResolvedFolders ResolveFolders(const RStartEnv& env) {
  RResolvedFolders r;
  const QString product = env.msProductName;
  r.msLogonUserName = env.msLogonUserName.isEmpty() ? QStringLiteral("UnknownUser") : env.msLogonUserName;
  r.msInputUserName = r.msLogonUserName;
  r.msComputerSection = env.msComputerName.isEmpty() ? QStringLiteral("GENERAL") : env.msComputerName;
  r.msSettingsFolder = env.msCurrentDir;
  r.msSettingsName = env.msProgramName + QStringLiteral(".INI");
  r.msRefCaptionPrefix = product + QStringLiteral(" - 参照");
  SetFiscalYear(r);

  QString folderText;
  if (env.mlArgs.size() >= 2 && env.mlArgs[0].compare(QStringLiteral("/R"), Qt::CaseInsensitive) == 0) {
    r.meMode = EStartMode::RefSettings;
    r.mbRefMode = true;
    r.msSettingsName = QFileInfo(env.mlArgs[1]).completeBaseName() + QStringLiteral(".INI");
    folderText = QStringLiteral("作業フォルダ: ") + env.msCurrentDir;
  } else if (!env.mlArgs.isEmpty() && env.mlArgs[0].compare(QStringLiteral("/R"), Qt::CaseInsensitive) != 0) {
    r.meMode = EStartMode::RefFolder;
    r.mbRefMode = true;
    const QString arg = env.mlArgs[0];
    if (!QFileInfo(arg).isDir()) {
      r.msFatal = QStringLiteral("(RefMode)フォルダエラー:") + arg;
      // Returns before the caption is built, so the caller must check msFatal first.
      return r;
    }
    ETextEncoding enc;
    if (DataFileForRead(arg, QStringLiteral("KAMOKU.DAT"), enc).isEmpty()) {
      r.msFatal = QStringLiteral("(RefMode)フォルダエラー(\\):") + arg;
      return r;
    }
    r.msDenpyoDir = FolderSetting(arg);
    const QString sub = JoinPath(r.msDenpyoDir, QStringLiteral("WorkDir"));
    // A "WorkDir" subfolder, when present, holds the work files; otherwise they share the voucher
    // folder.
    r.msWorkDir = QFileInfo(sub).isDir() ? FolderSetting(sub) : r.msDenpyoDir;
    const bool keepSettings =
        env.mlArgs.size() >= 2 && env.mlArgs[1].compare(QStringLiteral("/S"), Qt::CaseInsensitive) == 0;
    // With "/S" the settings stay in the current folder even when the work folder has its own.
    if (!keepSettings) {
      const TProfileFile inWork(r.msWorkDir, r.msSettingsName, true);
      if (QFileInfo::exists(inWork.CurrentPath()) || QFileInfo::exists(inWork.OlderPath())) {
        r.msSettingsFolder = r.msWorkDir;
      }
    }
    folderText = arg;
  }

  if (r.mbRefMode) {
    r.msCaption = product + QStringLiteral(" - 参照") + QLatin1Char('[') + folderText + QLatin1Char(']');
  } else {
    r.msCaption = product + QStringLiteral(" - 現在の入力者名【") + r.msInputUserName +
                  QStringLiteral("】 - ログオンユーザー【") + r.msLogonUserName + QStringLiteral("】");
  }
  // RefFolder already took both folders from its argument, so the settings file must not override
  // them.
  if (r.meMode != EStartMode::RefFolder) ReadFolderSettings(r);
  return r;
}
