// Building the account list when a book is opened.
#pragma once

#include <QHash>
#include <QString>

#include "accounts/kamoku_file.h"
#include "accounts/kamoku_lst.h"

// Each user's view of the list, kept in the program settings.
struct RKamokuUserStrs {
  QString msNFUse = QStringLiteral("-1");  // "NFUSE"
  QString msKUse = QStringLiteral("-1");   // "KUSE"
  QString msOrd;                           // "ORD_KAMOKULST"
};

// The per-user strings as the list now stands.
RKamokuUserStrs KamokuUserStrsOf(const TKamokuLst& list);

// Counterparty names for summary texts: key voucher kind ordinal (入金 or
// 出金) + TAB + current name -> the account's resolved title string up to
// its first ":". The key "-1" maps to an empty text.
using KamokuAiteMap = QHash<QString, QString>;
QString KamokuAiteKey(EDenSyu kind, const QString& name);
KamokuAiteMap BuildKamokuAiteMap(const TKamokuLst& list);
// The program's one lookup, rebuilt with every book load.
KamokuAiteMap& KamokuAiteLst();

// Fills list from the book's account file (or keeps it when the folder has
// none), applies the user's display flags, reconciles it with the built-in
// table of the account type and puts it in the user's order; then rebuilds
// aite. On failure neither list nor aite changes and the result is fatal.
RKamokuFileResult LoadBookKamokuLst(TKamokuLst& list, KamokuAiteMap& aite, const QString& voucherFolder, EKKType kkType,
                                    const RKamokuUserStrs& strs);
// The same on the program's list and lookup.
RKamokuFileResult LoadBookKamokuLst(const QString& voucherFolder, EKKType kkType, const RKamokuUserStrs& strs);
