// The voucher entry window's own drag and drop: a whole voucher travels as
// an HTML table of four parts (the header headings, the header values, the
// detail headings and the detail lines as the grid shows them), and such a
// table, or one from a spreadsheet with the same column titles, dropped on
// the window fills its header and appends its lines.
//
// Pure functions of their arguments (the account list is only read); any
// thread. The window applies the results.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "vouchers/den_check.h"

class TKamokuLst;

// A header field of the entry window as a column of the dragged table.
enum EDenHeadField : int {
  edh日付,
  edhNo,
  edh係印,  // the input person (入力者 in 家計)
  edh収支対象,
  edhなし,  // a column without a field (and without a title)
};

struct RDenHeadColumn {
  QString msLabel;  // empty for a column without a field
  EDenHeadField meField = edhなし;
};

// The header columns of a format in dragged order: 入金 and 出金 日付, No.,
// 係印; the 振替 formats the same and two columns without title; 家計 No.,
// 収支対象, 日付, 入力者.
QVector<RDenHeadColumn> DenHeadColumns(EDenSyu format);

// How the window draws the voucher: its heading background (lcDenBTColor)
// and voucher colour (lcDenColor), each six hexadecimal digits RRGGBB, and
// whether it only shows the voucher (reference mode: the values are grey).
struct RDenDragLook {
  QString msHeadBack;
  QString msColour;
  bool mbRefMode = false;
};

// The dragged table: its heading row holds the header field labels; the
// rows after it, each between rowStart and rowEnd, are the header values,
// the detail headings and the detail lines, which run to the last row with
// any text. Amounts are shown as the grid shows them ("1,200").
QString DenDragHeadCells(const RDenForm& form, const RDenDragLook& look);
QString DenDragContRows(const RDenForm& form, const RDenDragLook& look, const QString& rowStart, const QString& rowEnd);
// The whole table as the clipboard HTML document (the data a drag carries).
QByteArray DenDragDocument(const RDenForm& form, const RDenDragLook& look);

// What a dropped table does to a form.
struct RDenDrop {
  // False when some column of the window has no column in the table;
  // msMessage then names them and the form is unchanged.
  bool mbColumnsMatch = false;
  QString msMessage;
  RDenForm mrForm;                   // the form after the drop
  QVector<EDenHeadField> mcChanged;  // header fields that took a dropped value
  QVector<int> mcRows;               // grid rows that took a dropped line
};

// Drops a table (one TAB-separated text per row, cells undecoded, as
// ParseHtmlTable gives them) onto the form, in the form's format. Columns
// are matched by title after removing blanks: the first line against the
// header labels, the third line (the first when no header label matched)
// against the detail titles; each table column serves one window column at
// most. The second line holds the header values: a field that differs takes
// the value (dates compared as dates; the 収支対象 only when it is an
// account of the list; the number without the characters a file name may
// not hold). The lines from the fourth on are appended from the row after
// the last row with any text: amounts as money texts read leniently (when
// not empty), accounts only when they are accounts of the list, the
// summary as it is; a cell is written only when it differs, and a row with
// a written cell counts.
RDenDrop DenDropTable(const QStringList& lines, const RDenForm& form, const TKamokuLst& accounts);

// "ドラッグ元の表に列「" + the missing titles joined by "," + "」が含まれていません。"
QString DenDropMissingMessage(const QStringList& titles);
// The status after a drop that added rows: n + "行のデータを追加しました。"
QString DenDropAddedStatus(int rows);
// The notice after a drop that added nothing.
QString DenDropNothingNotice();
