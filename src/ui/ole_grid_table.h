// A grid's heading and rows as the HTML cells of a dragged table, read from
// the view's model as the grid shows it: columns in visual order without
// the hidden ones, the text shown (a check box as "○" when checked), data
// cells aligned as drawn. For windows whose table is what the grid shows.
//
// User-interface thread only; the view is borrowed.
#pragma once

#include <QList>
#include <QString>

class QTableView;
class TOleDrag;

// The heading cells: per column ‹<th width="W"[ bgcolor="#C"]>› + title +
// "</th>", W the column width, C colour (six hex digits) when given. Line
// breaks in a title become spaces.
QString OleGridHeadCells(const QTableView& grid, const QString& colour = QString());
// The data rows (the rows given, or every row that is not hidden), each
// between rowStart and rowEnd.
QString OleGridRows(const QTableView& grid, const QString& rowStart, const QString& rowEnd,
                    const QList<int>& rows = {});
// The checked mark of a check-box cell in a dragged table.
QString OleCheckedMark();

// Where a press arms the drag of a whole grid.
enum class EOleDragStart { DataCells, Heading };
// The drag of the grid's heading and every shown row (heading cells on
// headColour when given), armed in the start region (on the heading, not
// on the border between two headings, where a press resizes a column). The
// grid's region widget owns it.
TOleDrag* NewGridDrag(QTableView* grid, EOleDragStart start, const QString& headColour = QString());
