// Tables dropped on the fixed-asset ledger window: on the item list and on
// the detail panel (the window's OLEDrop). The rows come from ParseHtmlTable
// (trimmed), the first holding the column titles, compared without blanks
// and line breaks.
//
// The detail panel takes detail lines: the key columns 年月日 and 摘要 must be
// present; every later row is appended to the item being edited, from the
// line after the last one with any cell filled, each matched column set as
// if typed (so the derived cells follow; numbers without their thousands
// separators); the lines run out at the model's last line.
//
// On the item list a table needs the asset-name key column (a title
// starting "減価償却資産の名称等"). Titles are compared without blanks and
// without a leading mark such as "㋑", "[イ]" or "(K)", so the blue-return
// workbook's depreciation sheets ("取得価額", "㋠事業専用割合", ...) and the
// list's own drag ("[イ]取得価格", "[チ]事業専用割合", ...) read alike. A
// table is taken for a list from another sheet, and refused, when it has
// the name column but none of the statement columns the drop can apply:
// 面積又は数量, 取得年月, 取得価額, 償却方法, 耐用年数, 事業専用割合, 残存割合,
// 償却可能限度額割合. Every later row with a name updates the first entry
// (book order, not deleted or empty) with that 資産名: the header fields
// that differ (acquisition date, life, method, the default business share,
// residual and limit shares) and, on the last 新規購入 line, the purchase
// quantity and amount (not for a 少額減価償却資産 of several purchases,
// whose amount is their sum), with the running amounts recomputed from
// that line.
// An invalid match is left as it is. A name not found becomes a new item
// (life 7, 定額法, shares 100/10/5 unless given, one 新規購入 line on the
// acquisition date) in the next empty entry, as the paste fills them, but
// never the entry being edited (a new item typed there stays). Both
// are entered unchecked, so the ledger's check looks at them again. A cell
// that does not read (a date, a number, a method name) leaves its field;
// the statement's 摘要 is made from the detail lines and is not taken back.
// Names left over when the empty entries run out are not added.
//
// Threads: the detail drop runs on whatever thread owns the model (borrowed);
// the list drop on the user-interface thread, as it changes the open book's
// ledger through ops (borrowed).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/types.h"

class TDaichoOps;
class TKSMeisaiModel;

struct RKsDrop {
  bool mbAccepted = false;       // the table had its key columns
  int miAdded = 0;               // detail lines written, or items added to the list
  int miUpdated = 0;             // list items updated
  std::vector<PKsis> mcChanged;  // the list entries updated or added, in order
  QString msMessage;             // what the window shows
  bool mbWarning = false;        // shown as a refusal (balloon) rather than a result
};

RKsDrop KsMeisaiOLEDrop(TKSMeisaiModel& model, const QStringList& lines);
// The list drop: view and editing choose the empty entries as the paste
// does; the rows are rebuilt for year.
RKsDrop KsListOLEDrop(TDaichoOps& ops, const std::vector<PKsis>& view, TDenID editing, const QStringList& lines,
                      int year);
