// The record a saving paste keeps while it saves: which voucher numbers its
// vouchers got, in the order of the pasted document. A paste with many
// vouchers writes one file each, so a kill (or a full disk) can leave some
// saved and others not; the record makes a rerun of the same document
// save only the ones that are missing, and say which were saved before,
// instead of saving them twice.
//
// The record is the file "PASTE-<digest>.journal" in the voucher folder,
// the digest (SHA-256, 16 hex digits) being the pasted document's bytes:
// another document has its own record. It is removed once the paste is
// saved whole. It holds voucher numbers only; a number counts as saved when
// a saved voucher of the book carries it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "book/book.h"

class TPasteJournal {
 public:
  TPasteJournal(const QString& voucherDir, const QByteArray& document);

  QString Path() const { return path_; }
  // The numbers the last stopped paste of this document gave, by position
  // in the document; empty when there was none (or it is unreadable).
  QStringList Previous() const;
  // Writes the numbers of this run's vouchers, by position.
  bool Write(const QStringList& numbers, QString* error) const;
  void Remove() const;

 private:
  QString path_;
};

// Whether the book holds a saved voucher (with its file, not deleted) of
// that number.
bool SavedVoucherNumbered(const TBook& book, const QString& number);
