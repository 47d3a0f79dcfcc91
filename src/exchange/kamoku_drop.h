// A table dropped on the account settings window (its OLEDrop): the rows
// of the account edit updated, or added, by account. The first line holds
// the column titles; the key column is "科目", the others are matched to
// the grid's captions ("代替入力", "種別", "伝票科目リスト", "家計簿科目リスト",
// "表題文字列") with the blanks and line breaks of both removed. Each later
// line updates the row that shares a name with its account (only cells
// that row may edit, and only where they differ; a kind change asks its
// questions through the edit's prompt) or, when no row does, appends a
// user account of that name (a name the checks would refuse is passed
// over). Cells are HTML texts as ParseHtmlTable leaves them.
//
// Threads: whatever thread owns the edit; the edit is borrowed.
#pragma once

#include <QString>
#include <QStringList>

class TKamokuEdit;

struct RKamokuDrop {
  bool mbKeyFound = false;
  int miUpdated = 0;
  int miAdded = 0;
};

RKamokuDrop KamokuOLEDrop(TKamokuEdit& edit, const QStringList& lines);
// The outcome in words: the missing key column, the counts updated and
// added, or that nothing changed.
QString KamokuDropMessage(const RKamokuDrop& drop);
// A check-box cell of a dropped table: checked unless empty, "0", "×" or
// "false" (in any letter case).
bool DroppedCheck(const QString& cell);
