// The table a drag carries and the lines a drop reads: the GUI-free halves
// of dragging grids out as HTML tables and dropping such tables on them.
//
// Pure functions of their arguments; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "exchange/html_table.h"

// What a drag's data is made of: the heading row's cells (a row of their
// own when hasHead) and the data rows as the window wrote them, each
// already between kOleRowStart and kOleRowEnd.
// The rows go into the clipboard document of MakeClipHtmlDocument.
constexpr QStringView kOleRowStart = u"<tr>";
constexpr QStringView kOleRowEnd = u"</tr>\r\n";
QString OleDragRows(bool hasHead, const QString& headCells, const QString& contRows);
// The text a drag carries beside the document, for programs that take only
// text: each table row with its cells TAB-separated and their entities
// decoded, CR LF after every row.
QString OleDragText(const QByteArray& clipHtml);

// The lines of a dropped table: the bytes (at most kClipHtmlMaxBytes of
// them are looked at, up to the first zero byte) with every UTF-8 no-break
// space as two spaces, decoded and read by ParseHtmlTable with trim and
// progress. False, lines untouched, when there are no bytes to read; a
// document without a table gives no lines and true.
bool ReadOleDropTable(const QByteArray& bytes, bool trim, QStringList& lines, const THtmlProgress& progress = {});
