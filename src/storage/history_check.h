// Reading the book's history back: the records in order with every break
// of the hash chain, the state of the book's files the records lead to,
// and the check of the voucher folder against that state (tallyo-cli
// verify). Read-only; any thread, one call at a time per folder.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "storage/history_record.h"

struct RHistoryRead {
  bool mbFound = false;            // the book has a history file
  QString msError;                 // it could not be read
  QVector<RHistRecord> maRecords;  // every record that could be read, in file order
  QStringList maProblems;          // breaks of the chain, each naming its record
};

// Reads the history of the voucher folder. Without content the records'
// "old" and "new" texts are left empty (faster, for the check).
RHistoryRead ReadHistory(const QString& voucherDir, bool withContent = true);

// The book's files as the records leave them: relative path -> SHA-256.
using THistFiles = QHash<QString, QString>;
// Applies one record to files: a rename moves the file (and its images),
// a deletion removes the voucher's images with it.
void ApplyHistRecord(THistFiles& files, const RHistRecord& r);

struct RHistoryCheck {
  bool mbFound = false;
  QString msError;
  QStringList maDifferences;  // chain breaks, then files, each naming what differs
  int miRecords = 0;
  int miFiles = 0;  // files checked
};

// Checks the chain and that every voucher, ledger item and image file of
// the folder is what the history last recorded, and no other is there.
RHistoryCheck CheckHistory(const QString& voucherDir);
