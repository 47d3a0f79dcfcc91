// One record of the book's history (docs/history-format.md): a line of
// "key=value" fields separated by TAB, every value escaped so that it holds
// no TAB, CR or LF. A record in the history file ends with the SHA-256 of
// the previous record ("prev") and its own ("sha256": of the line's UTF-8
// bytes up to the TAB before "sha256="), so that a changed, dropped or
// moved record breaks the chain. Plain values; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The kinds of change a record tells of.
namespace hist {
inline const QString kBegin = QStringLiteral("begin");  // the history starts (first record)
inline const QString kBase = QStringLiteral("base");    // a file the book held when the history started
inline const QString kAdd = QStringLiteral("add");      // voucher added
inline const QString kChange = QStringLiteral("change");
inline const QString kInvalidate = QStringLiteral("invalidate");
inline const QString kRestore = QStringLiteral("restore");  // an invalid voucher made valid again
inline const QString kDelete = QStringLiteral("delete");
inline const QString kImageAdd = QStringLiteral("image-add");
inline const QString kImageRemove = QStringLiteral("image-remove");
inline const QString kItemAdd = QStringLiteral("item-add");  // fixed-asset ledger item
inline const QString kItemChange = QStringLiteral("item-change");
inline const QString kItemDelete = QStringLiteral("item-delete");
inline const QString kAccounts = QStringLiteral("accounts");  // the account file written anew
inline const QString kCarryForward = QStringLiteral("carry-forward");
}  // namespace hist

// The SHA-256 of nothing that went before: the "prev" of the first record.
inline const QString kHistNoHash = QString(64, QLatin1Char('0'));

struct RHistRecord {
  qint64 miSeq = 0;   // 1 for the first record, one more for each next
  QString msTime;     // local time with milliseconds and offset, ISO 8601
  QString msUser;     // the input user
  QString msHost;     // the computer
  QString msAction;   // one of hist::
  QString msFile;     // the file the change leaves (relative to the voucher folder)
  QString msFrom;     // the file's name before, when the change renamed it
  QString msNumber;   // voucher or ledger item number
  QString msDate;     // voucher date "yyyy/mm/dd" (of the new content, or the last for a deletion)
  QString msOldHash;  // SHA-256 (hex) of the file's bytes before; empty: there was none
  QString msNewHash;  // and after; empty: there is none
  QString msOld;      // the content before, as text
  QString msNew;      // the content after, as text
  QString msNote;
  QString msStep;  // the save that wrote it (one id per save)
  QString msPrev;  // SHA-256 of the previous record
  QString msHash;  // SHA-256 of this record
};

// "\" "\t" "\r" "\n" for backslash, TAB, CR, LF.
QString EscapeHistValue(const QString& value);
QString UnescapeHistValue(QStringView value);

// The record's line without "prev" and "sha256" (the form of the pending
// file, whose records are not chained yet).
QString HistBodyLine(const RHistRecord& r);
// The chained line: body + prev + sha256, the hash computed here (and set
// in r).
QString HistChainedLine(RHistRecord& r, const QString& prev);
// Reads a line (without its line break). False when it is not a record line
// (no "seq" or "action"). Without content the long "old" and "new" fields
// are left empty.
bool ParseHistLine(QStringView line, RHistRecord& r, bool withContent = true);
// The SHA-256 (hex) that the line's own "sha256" field should hold; empty
// when the line has no such field.
QString ExpectedHistHash(QStringView line);

// SHA-256 of bytes, lower-case hex.
QString Sha256Hex(const QByteArray& bytes);
// The current local time as records hold it.
QString HistNow();
