// The work files of the work folder: the voucher list with its cached
// columns, the balance users and one balance file per user. They only make
// start-up fast and can always be rebuilt from the voucher folder.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/encoding.h"
#include "core/sides.h"
#include "core/text_hash.h"
#include "core/text_util.h"
#include "core/types.h"

inline const QString kDenLstName = QStringLiteral("DENLST.DAT");
inline const QString kZanUserName = QStringLiteral("KGZANUSER.DAT");
// The lock file held while a save puts the work files in place.
inline const QString kWorkLockName = QStringLiteral("WORK.LOCK");

// "KGZANDAKA.DAT" for the whole book (user 0), "KGZANDAKA<n>.DAT" for user
// n; with the extension ".KAR" for the provisional closing.
QString BalanceFileName(int user, bool provisional);
// The name with its ".DAT" changed to ".KAR" when provisional.
QString WorkFileName(const QString& name, bool provisional);

// A balance user's line of the user file, without its break: the name with
// every control character (TAB and line breaks included) as a space, as
// the loader reads it back.
QString BalanceUserLine(const QString& name);

// One voucher list line: 19 comma-separated fields, and a 20th,
// "size:time", when the voucher file's size and time are known (the list
// is trusted for a voucher only while its file still has them).
QString DenLstLine(const RIDDenpyo& entry);
// The same appended to out, for writing a whole list without a copy per line.
void AppendDenLstLine(QString& out, const RIDDenpyo& entry);

// A voucher list line read back into a cleared entry. Throws
// std::runtime_error on a malformed number; olderForm is set for a line
// that ends after field 13.
// The account-name fields repeat from line to line: a cache maps a field's
// text to its list, so that equal lists are parsed once and shared.
// The keys are a field's text as it stands in the line (views into the
// file's text, which outlives the cache), hashed cheaply: they are short
// and many. The table's nodes stay put, so the last list of each side is
// kept by address: lines in a row often repeat it.
struct TNameListCache {
  std::unordered_map<QStringView, QStringList, TCheapTextHash> mhAll;
  TwoSides<QStringView> mvLastKey;  // the last names field read for each side
  TwoSides<const QStringList*> mpLastList{nullptr, nullptr};
};
// shareText: the entry's texts refer to the line's storage instead of
// copies; the caller must keep that text alive as long as the entry.
void ParseDenLstLine(QStringView line, RIDDenpyo& entry, bool& olderForm, TNameListCache* cache = nullptr,
                     bool shareText = false);

// A voucher list file read on several threads: its bytes are cut at line
// breaks into parts, several per core so that the cores finish together
// even when one of them has other work; the threads take the parts in
// turn and parse them. A part is read on its UTF-8 bytes (another encoding
// is converted to UTF-8 first), each line as ParseDenLstLine reads its
// decoded text; only the text fields are decoded. A part keeps the decoded
// texts its entries refer to (they share them).
struct RDenLstPart {
  qsizetype miFirstByte = 0;  // where the part starts in the bytes
  QString msText;
  std::vector<std::unique_ptr<RIDDenpyo>> mlEntries;
  std::vector<bool> mlOlder;  // per entry: the line ended after field 13
  QString msError;            // why the line after the last entry is unreadable
};
// bytes without the byte-order mark. adopt(entry, part, partIndex, index)
// runs on the parsing thread for each entry parsed, while it is fresh in
// that thread's cache; it must touch nothing another part's adopt touches,
// except what belongs to the part (partIndex is below kMaxListParts). A
// file under bytesPerPart is one part.
constexpr int kMaxListParts = 16;
using DenLstAdopt = std::function<void(RIDDenpyo& entry, const RDenLstPart& part, int partIndex, qsizetype index)>;
std::vector<RDenLstPart> ParseDenLstBytes(QByteArrayView bytes, ETextEncoding encoding, const DenLstAdopt& adopt,
                                          qsizetype bytesPerPart = 256 * 1024);

// Lines of a text, split at CR LF, CR or LF; a final break adds no line.
QStringList TextLines(const QString& text);
