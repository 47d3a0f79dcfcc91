// The remembered layouts of statement files: per heading row (its text
// hashed as web paste hashes a page's first row), the column roles, the
// account and how years of two digits read, so that the next month's file
// of the same bank needs no choices. Each profile also has a name (the
// account's, unless given) by which tallyo-cli picks it.
//
// Stored in the setting kStatementProfilesKey: one line per profile of
// comma-separated quoted fields (key, name, account, date, payment date,
// payment, receipt, signed, balance, summary columns joined by ";", card
// 0/1, years), the lines joined by CR LF and escaped as the web paste list
// is (EscapeFieldText).
//
// Threads: any; values only.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "accounts/kamoku_lst.h"
#include "exchange/statement_csv.h"
#include "storage/app_settings.h"

extern const QString kStatementProfilesKey;  // "CSV_IMPORT_PROFILES"

struct RStatementProfile {
  QString msKey;  // HeadingRowKey of the heading row's text
  QString msName;
  QString msAccount;
  RStatementLayout mrLayout;
};

QVector<RStatementProfile> ReadStatementProfiles(const QString& stored);
QString StatementProfilesText(const QVector<RStatementProfile>& profiles);
// The profile remembered for a heading row's text; null when none.
const RStatementProfile* FindProfileByKeyText(const QVector<RStatementProfile>& profiles, const QString& keyText);
const RStatementProfile* FindProfileByName(const QVector<RStatementProfile>& profiles, const QString& name);
// Replaces the profile of the same key (or appends it).
void RememberStatementProfile(QVector<RStatementProfile>& profiles, const RStatementProfile& profile);

// After an account edit, the account each profile names under its name
// now: the list's current name for a name it still knows (a former name
// the edit kept, or an account merged into another's history), else the
// name renamed (former name -> name now, TKamokuEdit::Renames) gives. A
// profile named after its account takes the new name too. A profile whose
// account is gone keeps the name, which then proposes no account. True
// when any profile changed.
bool FollowAccountNames(QVector<RStatementProfile>& profiles, const TKamokuLst& accounts,
                        const QHash<QString, QString>& renamed);

// The same on the profiles stored in the program settings
// ("CSV_IMPORT_PROFILES") and on the remembered account of each web page
// ("WEBPASTE_SKAMOKU_LST"), each written back when any changed.
void FollowAccountNamesInSettings(TAppSettings& settings, const TKamokuLst& accounts,
                                  const QHash<QString, QString>& renamed);

// Reads a statement file with the profile its heading row is remembered
// under (or, when no heading row is recognised, the first profile whose
// heading row the file holds); without a profile the headings decide.
// used: the profile read with (null: none). ignoreProfiles: read as if
// none were remembered (Shift held).
bool ReadStatementRemembered(const QByteArray& bytes, const QString& defYear,
                             const QVector<RStatementProfile>& profiles, bool ignoreProfiles,
                             const RStatementProfile*& used, RStatement& out);
// Reads a statement file with the given profile's layout.
bool ReadStatementWithProfile(const QByteArray& bytes, const QString& defYear, const RStatementProfile& profile,
                              RStatement& out);
