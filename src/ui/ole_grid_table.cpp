/*
 * Builds the HTML heading cells and data cells of a grid's table from the view's model. Columns
 * are walked in the header's visual order, and hidden columns and hidden rows are skipped. Each
 * cell carries its display text, or the checked mark when only a checked box is set, and each data
 * cell carries an align attribute taken from its text-alignment role. NewGridDrag wires these
 * builders into a TOleDrag whose start region is either the data viewport or the heading.
 */
#include "ui/ole_grid_table.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "ui/ole_drag.h"

namespace {

QList<int> VisibleColumns(const QTableView& grid) {
  QList<int> columns;
  const QHeaderView* header = grid.horizontalHeader();
  // v is a visual position and logicalIndex maps it to the model column, so moved columns come out
  // in the order the user sees them.
  for (int v = 0; v < header->count(); ++v) {
    const int c = header->logicalIndex(v);
    if (!grid.isColumnHidden(c)) columns << c;
  }
  return columns;
}

QString CellText(const QModelIndex& index) {
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty()) return text;
  const QVariant check = index.data(Qt::CheckStateRole);
  // A non-empty display text always wins. An unchecked or partly checked box, or no check role at
  // all, gives an empty cell.
  return check.isValid() && check.toInt() == Qt::Checked ? OleCheckedMark() : QString();
}

QString AlignAttribute(const QModelIndex& index) {
  const int align = index.data(Qt::TextAlignmentRole).toInt();
  // Right is tested before centre, so a value that carries both flags is written as right. Left
  // alignment, or none, writes no attribute.
  if (align & Qt::AlignRight) return QStringLiteral(" align=\"right\"");
  if (align & Qt::AlignHCenter) return QStringLiteral(" align=\"center\"");
  return QString();
}

// A press on the border between two headings resizes a column; it does not
// drag the table.
bool OnSectionEdge(const QHeaderView& header, const QPoint& at) {
  const int section = header.logicalIndexAt(at);
  const int margin = header.style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, &header);
  const int start = header.sectionViewportPosition(section);
  const int end = start + header.sectionSize(section);
  // Both edges count, each within the style's grip margin. With margin 4 and a section from 100 to
  // 180, x 103 and x 176 are on the border, while x 104 and x 175 are not.
  return at.x() - start < margin || end - at.x() <= margin;
}

}  // namespace

QString OleCheckedMark() { return QStringLiteral("○"); }

QString OleGridHeadCells(const QTableView& grid, const QString& colour) {
  const QAbstractItemModel* model = grid.model();
  QString cells;
  for (int c : VisibleColumns(grid)) {
    QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    title.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    cells += QStringLiteral("<th width=\"%1\"").arg(grid.columnWidth(c));
    if (!colour.isEmpty()) cells += QStringLiteral(" bgcolor=\"#") + colour + u'"';
    cells += u'>' + title.toHtmlEscaped() + QStringLiteral("</th>");
  }
  return cells;
}

QString OleGridRows(const QTableView& grid, const QString& rowStart, const QString& rowEnd, const QList<int>& rows) {
  const QAbstractItemModel* model = grid.model();
  QList<int> shown = rows;
  // An empty list means every row the grid does not hide, so zero rows cannot be asked for this
  // way.
  if (rows.isEmpty()) {
    for (int r = 0; r < model->rowCount(); ++r) {
      if (!grid.isRowHidden(r)) shown << r;
    }
  }
  const QList<int> columns = VisibleColumns(grid);
  QString html;
  for (int r : shown) {
    html += rowStart;
    for (int c : columns) {
      const QModelIndex index = model->index(r, c);
      html += QStringLiteral("<td") + AlignAttribute(index) + u'>' + CellText(index).toHtmlEscaped() +
              QStringLiteral("</td>");
    }
    html += rowEnd;
  }
  return html;
}

TOleDrag* NewGridDrag(QTableView* grid, EOleDragStart start, const QString& headColour) {
  TOleDrag* drag = nullptr;
  if (start == EOleDragStart::Heading) {
    QHeaderView* header = grid->horizontalHeader();
    drag = new TOleDrag(header->viewport());
    // A press must hit a heading section and stay off its border, where the header resizes the
    // column instead.
    drag->lfArmsAt = [header](const QPoint& at) {
      return header->logicalIndexAt(at) >= 0 && !OnSectionEdge(*header, at);
    };
  } else {
    drag = new TOleDrag(grid->viewport());
    drag->lfArmsAt = [grid](const QPoint& at) { return grid->indexAt(at).isValid(); };
  }
  // The lambdas keep the grid pointer and the colour by value. The drag is parented to a viewport
  // inside the grid, so it goes away together with the grid.
  drag->pevGetDataHTMLHead = [grid, headColour] { return OleGridHeadCells(*grid, headColour); };
  drag->pevGetDataHTMLCont = [grid](const QString& start, const QString& end) {
    // The default empty row list is used, so the drag carries every shown row, not the current
    // selection.
    return OleGridRows(*grid, start, end);
  };
  return drag;
}
