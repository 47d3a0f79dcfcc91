// Tables dropped on the fixed-asset ledger window: on the item list and on
// the detail panel (the window's OLEDrop). The rows come from ParseHtmlTable
// (trimmed), the first holding the column titles, compared without blanks
// and line breaks.
//
// The detail panel takes detail lines: the key columns 年月日 and 摘要 must be
// present; every later row is appended to the item being edited, from the
// line after the last one with any cell filled, each matched column set as
// if typed (so the derived cells follow; numbers without their thousands
// separators); the lines run out at the model's last line. On the item
// list a table needs the asset-name key column; items are not updated from
// a dropped list (the blue-return workbook's statement table is not told
// apart from other lists yet), so a list with the key is refused with a
// pointer to the detail lines. Nothing changes on a refusal.
//
// Threads: whatever thread owns the model; the model is borrowed.
#pragma once

#include <QString>
#include <QStringList>

class TKSMeisaiModel;

struct RKsDrop {
  bool mbAccepted = false;  // the table had its key columns
  int miAdded = 0;          // detail lines written
  QString msMessage;        // what the window shows
  bool mbWarning = false;   // shown as a refusal (balloon) rather than a result
};

RKsDrop KsMeisaiOLEDrop(TKSMeisaiModel& model, const QStringList& lines);
RKsDrop KsListOLEDrop(const QStringList& lines);
