// Choosing the records of the book's history that a view shows: by the
// day they were made, the input user, the kind of change and whether the
// entry was late; and the records of one voucher or ledger item file,
// followed back through its renames (invalidating and restoring a voucher
// rename its file) together with its images. Plain functions on records
// read with ReadHistory; any thread.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "storage/history_record.h"
#include "storage/history_view.h"

// The kinds of change a view filters by; several actions may share one.
enum class EHistKind { All, Add, Change, Invalidate, Restore, Delete, Image, Item, Accounts, Other };
inline constexpr int kHistKindCount = static_cast<int>(EHistKind::Other) + 1;

// The kind of an action ("image-add" and "image-remove" are Image, every
// "item-*" is Item, "begin", "base" and "carry-forward" are Other).
EHistKind HistKindOf(const QString& action);
// "すべて", "追加", ... for the kind's choice.
QString HistKindText(EHistKind kind);

struct RHistFilter {
  QDate mdFrom;    // the record's day (local) from; invalid: no bound
  QDate mdTo;      // to, inclusive; invalid: no bound
  QString msUser;  // the input user; empty: any
  EHistKind meKind = EHistKind::All;
  bool mbLateOnly = false;                // only late entries (IsLateHistEntry)
  int miLateMonths = kDefaultLateMonths;  // the period after which an entry is late
};

bool HistRecordPasses(const RHistRecord& r, const RHistFilter& filter);

// The indexes (in file order) of the records of the file relPath (a
// voucher or ledger item file name): those that leave it, those under any
// earlier name it had, and those of its images.
QVector<int> HistRecordsOfFile(const QVector<RHistRecord>& records, const QString& relPath);

// The input users of the records, each once, sorted.
QStringList HistUsers(const QVector<RHistRecord>& records);
