/*
 * Keeps the per-document record of the voucher numbers a saving paste assigned. The constructor
 * fixes the record's path once from the document's SHA-256. Previous reads the numbers back from
 * JSON, Write replaces the file atomically, and Remove deletes it. SavedVoucherNumbered checks one
 * number against the book's stored vouchers.
 */
#include "cli/paste_journal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/file_util.h"
#include "storage/data_files.h"

namespace {

// Hex digits of the digest in the record's name.
constexpr int kDigestDigits = 16;
const QString kNumbersKey = QStringLiteral("numbers");

}  // namespace

TPasteJournal::TPasteJournal(const QString& voucherDir, const QByteArray& document) {
  const QString digest = QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex());
  // Only the first 16 hex digits are used, uppercased, so a digest beginning "a3f0" gives a name
  // beginning "PASTE-A3F0".
  path_ = JoinPath(voucherDir,
                   QStringLiteral("PASTE-") + digest.left(kDigestDigits).toUpper() + QStringLiteral(".journal"));
}

QStringList TPasteJournal::Previous() const {
  QByteArray bytes;
  if (!QFile::exists(path_) || !ReadFileBytes(path_, bytes)) return {};
  QStringList out;
  // A missing key or a file that is not a JSON object yields an empty list, and non-string entries
  // become empty strings, which keeps the positions.
  for (const QJsonValue& v : QJsonDocument::fromJson(bytes).object().value(kNumbersKey).toArray()) {
    out << v.toString();
  }
  return out;
}

bool TPasteJournal::Write(const QStringList& numbers, QString* error) const {
  const QJsonObject o{{kNumbersKey, QJsonArray::fromStringList(numbers)}};
  return WriteFileAtomic(path_, QJsonDocument(o).toJson(QJsonDocument::Compact), error);
}

void TPasteJournal::Remove() const { QFile::remove(path_); }

bool SavedVoucherNumbered(const TBook& book, const QString& number) {
  if (number.isEmpty()) return false;
  for (const auto& e : book.Vouchers()) {
    // Rows still being entered, deleted vouchers and vouchers with no file are skipped, so only
    // vouchers stored on disk count.
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->msFName.isEmpty()) continue;
    if (e->msLI_DenNo == number) return true;
  }
  return false;
}
