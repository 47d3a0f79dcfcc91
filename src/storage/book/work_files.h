// The work files of the work folder: the voucher list with its cached
// columns, the balance users and one balance file per user. They only make
// start-up fast and can always be rebuilt from the voucher folder.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "core/text_util.h"
#include "core/types.h"

inline const QString kDenLstName = QStringLiteral("DENLST.DAT");
inline const QString kZanUserName = QStringLiteral("KGZANUSER.DAT");

// "KGZANDAKA.DAT" for the whole book (user 0), "KGZANDAKA<n>.DAT" for user
// n; with the extension ".KAR" for the provisional closing.
QString BalanceFileName(int user, bool provisional);
// The name with its ".DAT" changed to ".KAR" when provisional.
QString WorkFileName(const QString& name, bool provisional);

// One voucher list line: 19 comma-separated fields.
QString DenLstLine(const RIDDenpyo& entry);

// A voucher list line read back into a cleared entry. Throws
// std::runtime_error on a malformed number; olderForm is set for a line
// that ends after field 13.
// The account-name fields repeat from line to line: a cache maps a field's
// text to its list, so that equal lists are parsed once and shared.
using TNameListCache = QHash<QString, QStringList>;
void ParseDenLstLine(QStringView line, RIDDenpyo& entry, bool& olderForm, TNameListCache* cache = nullptr);

// Lines of a text, split at CR LF, CR or LF; a final break adds no line.
QStringList TextLines(const QString& text);
