// How a history record reads to a person: the kind of change in Japanese,
// the fields of the content before and after side by side, the fields that
// changed, and whether the record was entered late (more than a period
// after its voucher date). Plain functions; any thread.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "storage/history_record.h"

// "追加", "変更", "無効化", ... for the record's action; the action itself
// when unknown.
QString HistActionText(const QString& action);

// One field of a file's content: a label ("日付", "2行目 借方金額") and its value.
struct RHistField {
  QString msLabel;
  QString msValue;
};
// The fields of a voucher or ledger item text (relPath tells which); other
// texts give one field per line.
QVector<RHistField> HistFields(const QString& relPath, const QString& text);

// One row of the side-by-side view: the label, the value before and after.
struct RHistFieldPair {
  QString msLabel;
  QString msOld;
  QString msNew;
  bool mbChanged = false;
};
// The fields of the record's old and new content, in order, matched by label.
QVector<RHistFieldPair> HistFieldPairs(const RHistRecord& r);
// The changed fields as "label: old → new" (the update stamp left out, it
// always changes); for an image its hash, for a deletion the number.
QStringList HistChanges(const RHistRecord& r);

// The date of the record's time (local), invalid when unreadable.
QDate HistRecordDate(const RHistRecord& r);
// The record adds or changes a voucher more than months after the voucher's
// date (late entry).
bool IsLateHistEntry(const RHistRecord& r, int months);
// The default period after which an entry is late.
inline constexpr int kDefaultLateMonths = 2;
// The longest period the settings take (ten years).
inline constexpr int kMaxLateMonths = 120;
// The program setting that holds the period.
inline const QString kHistLateMonthsKey = QStringLiteral("HIST_LATE_MONTHS");
