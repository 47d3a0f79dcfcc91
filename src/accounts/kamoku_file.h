// The account file of a book, "KAMOKU.DAT" in the voucher folder: one line
// per account in list order ("$KAMOKU.DAT" in UTF-8, or the older plain
// name in CP932).
#pragma once

#include <QString>

#include "accounts/kamoku_lst.h"

// Outcome of reading or writing the account file. The core never shows or
// ends anything itself: on failure the caller shows msMessage, and when
// mbFatal is set it then shows its title + "を強制終了します" and ends.
struct RKamokuFileResult {
  bool mbOk = true;
  bool mbFatal = false;
  QString msMessage;
};

inline const QString kKamokuFileName = QStringLiteral("KAMOKU.DAT");

// Replaces list by the accounts of the folder's account file, in file
// order (the name index stays stale until the next rebuild). found is false
// and the list untouched when the folder has none. On failure the list is
// untouched and the result fatal.
RKamokuFileResult ReadKamokuFile(const QString& folder, TKamokuLst& list, bool& found);
// Writes the list as "$KAMOKU.DAT", moving the older plain file to
// "KAMOKU.DAT.BAK" and a previous "$KAMOKU.DAT" to "$KAMOKU.BAK" first. In
// reference mode nothing is moved or written.
RKamokuFileResult WriteKamokuFile(const QString& folder, const TKamokuLst& list, bool referenceMode = false);
// A new book's account file: the built-in accounts of the type.
RKamokuFileResult WriteDefaultKamokuFile(const QString& folder, EKKType kkType, bool referenceMode = false);
// The file's text: each account's line followed by CR LF.
QString KamokuFileText(const TKamokuLst& list);
