// Where the book's two folders come from: the command line and the program
// settings file. A pure function of its inputs, so that every start-up form
// is testable.
#pragma once

#include <QString>
#include <QStringList>

#include "core/types.h"

struct RStartEnv {
  QStringList mlArgs;       // command-line arguments without the program
  QString msCurrentDir;     // the process's current directory at start
  QString msProgramName;    // the program file's base name ("tallyo")
  QString msComputerName;   // empty when the platform gives none
  QString msLogonUserName;  // empty when the platform gives none
  QString msProductName;    // the default caption
};

enum class EStartMode { Normal, RefFolder, RefSettings };

struct RResolvedFolders {
  EStartMode meMode = EStartMode::Normal;
  bool mbRefMode = false;
  // Both end in "/" when set; empty means "not set" (never "/").
  QString msDenpyoDir;
  QString msWorkDir;
  QString msSettingsFolder;  // folder of the program settings file
  QString msSettingsName;    // its plain name ("tallyo.INI"); "%" form first
  QString msInputUserName;
  QString msLogonUserName;
  QString msComputerSection;  // the per-computer settings section
  QString msCaption;
  QString msRefCaptionPrefix;  // default caption + " - 参照"
  QString msNendoText;         // the current fiscal year in era form
  int miNendoYear = 0;
  QString msCloseMonth = QStringLiteral("12");
  QString msFirstMonth = QStringLiteral("1");
  QString msYearEndDay;
  // Set when the program must end after showing it.
  QString msFatal;
};

// The settings section named by a section kind.
QString SectionName(ESecKind kind, const QString& inputUser, const QString& computer);
// A folder setting as used: with a trailing "/", or empty when not set.
QString FolderSetting(const QString& value);

RResolvedFolders ResolveFolders(const RStartEnv& env);
