// The remains of a voucher's change of class (valid <-> invalid) that was
// stopped between its two files, as a kill of an older version or of
// another computer's program leaves them: a valid ("#"/"$") and an invalid
// ("I"/"J") voucher file of the same voucher number (the name part before
// the stamp) whose vouchers are the same apart from the update time and
// user. Read as they are, the voucher would count in the balances and show
// as invalid at once.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "core/ui_interfaces.h"

struct RClassChangeRemains {
  QString msNewer;  // the file name with the newer stamp: the one that stays
  QString msOlder;  // the other, to be moved to its ".BAK"
};

// The remains among the voucher file names of folder (other names are
// passed over); a file belongs to one pair at most. Only files whose names
// carry a stamp and that read as vouchers are compared.
std::vector<RClassChangeRemains> FindClassChangeRemains(const QString& folder, const QStringList& fileNames);
// The same among names that are views into a listing (RFileNameText):
// only the names sharing a voucher number with an invalid file's become
// texts of their own.
std::vector<RClassChangeRemains> FindClassChangeRemainsInListing(const QString& folder,
                                                                 const std::vector<QStringView>& fileNames);
// "A と B" with both paths, for messages.
QString ClassChangeRemainsFiles(const QString& folder, const RClassChangeRemains& remains);
// Settles every pair found among names: the older file is moved to its
// ".BAK" (not in reference mode, where the folder is left as it is), taken
// out of names, and the user is told through prompt naming both files.
// Returns the number of pairs.
int SettleClassChangeRemains(const QString& folder, QStringList& names, bool referenceMode, IPrompt& prompt);
