// Writing the book's history ("$HISTORY.LOG" in the voucher folder, format
// in docs/history-format.md) in the same step as the changes it records.
//
// A step (THistoryStep) holds the book's lock (book_lock.h) from its start
// to its end, so the records of several processes sharing one voucher
// folder never interleave within a line or lose one another. Before a file
// of the book is changed, its record is put in the pending file
// ("$HISTORY.PENDING") and flushed to the disk; when the step ends, every
// pending record whose change is found made is chained onto the history
// and flushed, and the pending file is removed. A step that finds a pending
// file left by a killed process first settles it (SettlePendingHistory):
// a change found made is recorded (a half-made one is finished first), a
// change not made is dropped (a half-made rename is undone first). So the
// history holds a record for every change saved and none for a change that
// was not.
//
// A book without a history starts one at its first step: the "begin"
// record and one "base" record for each voucher, ledger item and image
// file it holds then.
//
// Steps nest within a process: a step started while another of the same
// folder runs on this process joins it (its records are chained when the
// outer one ends). Steps are used on one thread at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

#include "core/encoding.h"
#include "storage/history_record.h"

inline const QString kHistoryFileName = QStringLiteral("$HISTORY.LOG");
inline const QString kHistoryPendingName = QStringLiteral("$HISTORY.PENDING");
// How long a step waits for the book's lock held by another process.
inline constexpr std::chrono::milliseconds kHistoryLockWait{15000};

QString HistoryPath(const QString& voucherDir);

// The record of writing bytes (text: their content) to the file newName,
// replacing the file oldName (empty: none; the same name: written in
// place). The file's present bytes give the old hash and content.
RHistRecord FileWriteRecord(const QString& action, const QString& voucherDir, const QString& oldName,
                            const QString& newName, const QByteArray& bytes, const QString& text);
// The record of the file name going away (moved aside or removed), with its
// last content.
RHistRecord FileRemoveRecord(const QString& action, const QString& voucherDir, const QString& name);
// The record of an image: added (its bytes at source, to be stored at
// relPath "<voucher>.FLDR/<name>") or removed (relPath's present bytes).
RHistRecord ImageRecord(const QString& action, const QString& voucherDir, const QString& relPath,
                        const QString& source = QString());
// The text of a voucher, ledger item or account file's bytes (by its name's
// encoding); empty for other files.
QString HistContentText(const QString& relPath, const QByteArray& bytes);
// Number and date of a voucher text, or the number of a ledger item text.
void FillHistKeys(RHistRecord& r);

// The benchmark of the history's cost measures a save with and without it:
// off, steps neither lock nor record anything. On unless turned off; the
// programs never turn it off.
void SetHistoryRecordedForMeasurement(bool on);

class THistoryStep {
 public:
  THistoryStep(const QString& voucherDir, const QString& user, std::chrono::milliseconds wait = kHistoryLockWait);
  ~THistoryStep();
  THistoryStep(const THistoryStep&) = delete;
  THistoryStep& operator=(const THistoryStep&) = delete;

  // False when the book's lock or the history could not be had: nothing may
  // be changed then (Refusal says why).
  bool Ok() const { return ok_; }
  const QString& Refusal() const { return refusal_; }
  // Puts r in the pending file, on the disk, before its change is made.
  // A record whose old and new hashes are equal (no change) is skipped.
  bool Intend(RHistRecord r, QString* error = nullptr);
  // Chains the pending records now (the outermost step only; otherwise
  // nothing): false with error when the history could not be written.
  bool Commit(QString* error = nullptr);

  struct RShared;

 private:
  QString dir_;
  QString user_;
  bool ok_ = false;
  bool outer_ = false;
  bool off_ = false;  // recording is turned off for a measurement
  QString refusal_;
};

// Settles what a killed step left (see above), holding the book's lock;
// nothing when no pending file is there. False with error when it could
// not be done (the lock is held elsewhere, a file cannot be written).
bool SettlePendingHistory(const QString& voucherDir, QString* error = nullptr);
// Appends records to the history as they are (seq, prev and hash set
// here), holding the book's lock: for records without a file change (the
// carry-forward).
bool AppendHistoryRecords(const QString& voucherDir, const QString& user, QVector<RHistRecord> records,
                          QString* error = nullptr);
