// The work files of the work folder: the voucher list with its cached
// columns, the balance users and one balance file per user. They only make
// start-up fast and can always be rebuilt from the voucher folder.
#pragma once

#include <QHash>
#include <QStringView>
#include <cstdint>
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
// A field's text as it stands in the line (a view into the file's text,
// which outlives the cache), hashed cheaply: the keys are short and many.
struct TNameListKey {
  QStringView mvText;
  bool operator==(const TNameListKey& o) const { return mvText == o.mvText; }
};
inline size_t qHash(const TNameListKey& key, size_t seed = 0) noexcept {
  std::uint64_t h = 1469598103934665603ULL ^ seed;
  for (QChar c : key.mvText) h = (h ^ c.unicode()) * 1099511628211ULL;
  return static_cast<size_t>(h);
}
struct TNameListCache {
  QHash<TNameListKey, QStringList> mhAll;
  // Lines in a row often repeat a side's list: the last one of each side
  // is compared before the table is searched.
  QStringView mvLastKey[2];
  QStringList mlLastList[2];
};
// shareText: the entry's texts refer to the line's storage instead of
// copies; the caller must keep that text alive as long as the entry.
void ParseDenLstLine(QStringView line, RIDDenpyo& entry, bool& olderForm, TNameListCache* cache = nullptr,
                     bool shareText = false);

// Lines of a text, split at CR LF, CR or LF; a final break adds no line.
QStringList TextLines(const QString& text);
