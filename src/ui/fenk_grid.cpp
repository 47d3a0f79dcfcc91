/*
 * Adds file drops, owner-decided cell hints, a veto on column drags and a single notice after a
 * header press resizes columns. A filter on the header's viewport brackets each press and release.
 * While the button is down, a section resize is only flagged; the release reports it once through
 * OnColWidthsChanged and lifts any drag veto set at the press. Cell access takes the column before
 * the row, the reverse of QTableWidget.
 */
#include "ui/fenk_grid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

namespace {
constexpr int kHintBelowCell = 6;
}  // namespace

TFenkStringGrid::TFenkStringGrid(QWidget* parent) : QTableWidget(parent) { Init(); }

TFenkStringGrid::TFenkStringGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
  Init();
}

void TFenkStringGrid::Init() {
  QHeaderView* header = horizontalHeader();
  header->viewport()->installEventFilter(this);
  connect(header, &QHeaderView::sectionResized, this, [this] {
    if (lbHeaderPressed) lbWidthsChanged = true;
  });
}

// Turning the flag off only clears it, and the drag handlers then leave the drop to QTableWidget.
void TFenkStringGrid::SetPermitDropFiles(bool permit) {
  lbPermitDropFiles = permit;
  // Drops land on the viewport, which must accept them itself.
  if (permit) {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
  }
}

void TFenkStringGrid::SetColMoving(bool moving) {
  lbColMoving = moving;
  horizontalHeader()->setSectionsMovable(moving);
}

QString TFenkStringGrid::Cell(int aCol, int aRow) const {
  const QTableWidgetItem* it = item(aRow, aCol);
  return it ? it->text() : QString();
}

void TFenkStringGrid::SetCell(int aCol, int aRow, const QString& text) {
  // A cell without an item gets a new one, which the table owns.
  if (QTableWidgetItem* it = item(aRow, aCol)) {
    it->setText(text);
  } else {
    setItem(aRow, aCol, new QTableWidgetItem(text));
  }
}

void TFenkStringGrid::MoveColRow(int aCol, int aRow, bool show) {
  // Setting the current cell scrolls by itself unless auto-scroll is off.
  const bool autoScroll = hasAutoScroll();
  // With show off, auto-scroll is paused only for setCurrentCell and then restored to its old
  // value, so the view stays put.
  if (!show) setAutoScroll(false);
  setCurrentCell(aRow, aCol);
  if (show) {
    // Empty cells have no item, so the scroll goes by model index.
    if (QTableWidgetItem* it = item(aRow, aCol))
      scrollToItem(it);
    else
      scrollTo(model()->index(aRow, aCol));
  }
  setAutoScroll(autoScroll);
}

bool TFenkStringGrid::CellHint(const QPoint& viewportPos, QString& text, QRect& rect, QPoint& tipPos) {
  const QModelIndex index = indexAt(viewportPos);
  if (!index.isValid()) return false;
  rect = visualRect(index);
  // The tip sits 1 plus 6 pixels below the cell, so a cell whose bottom is 40 puts it at 47.
  tipPos = QPoint(rect.left(), rect.bottom() + 1 + kHintBelowCell);
  // The grid's own tool tip is the default text. The hook may change it or clear canShow, and an
  // empty text shows nothing.
  text = toolTip();
  bool canShow = true;
  if (OnShowHintCell) OnShowHintCell(this, index.column(), index.row(), text, canShow);
  return canShow && !text.isEmpty();
}

bool TFenkStringGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QString text;
    QRect rect;
    QPoint tipPos;
    if (CellHint(help->pos(), text, rect, tipPos)) {
      // The cell is the hint's area: moving to another cell shows a new hint.
      QToolTip::showText(viewport()->mapToGlobal(tipPos), text, viewport(), rect);
    } else {
      QToolTip::hideText();
    }
    // Every tool tip event is consumed here, so QTableWidget's item tool tips never appear.
    event->accept();
    return true;
  }
  return QTableWidget::viewportEvent(event);
}

bool TFenkStringGrid::AllowColumnDrag(const QPoint& headerPos) {
  if (!OnCheckColumnDrag) return true;
  // Both ends start as the column under the press; logicalIndexAt gives -1 when the press is off
  // any section.
  int origin = horizontalHeader()->logicalIndexAt(headerPos);
  int destination = origin;
  return OnCheckColumnDrag(origin, destination, headerPos);
}

bool TFenkStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched != horizontalHeader()->viewport()) return QTableWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      lbHeaderPressed = true;
      lbWidthsChanged = false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // A refused drag: the heading is not movable until the button is up.
      if (lbColMoving && mouse->button() == Qt::LeftButton && !AllowColumnDrag(mouse->position().toPoint())) {
        lbDragRefused = true;
        horizontalHeader()->setSectionsMovable(false);
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (lbDragRefused) {
        lbDragRefused = false;
        horizontalHeader()->setSectionsMovable(lbColMoving);
      }
      lbHeaderPressed = false;
      if (lbWidthsChanged && OnColWidthsChanged) OnColWidthsChanged(this);
      lbWidthsChanged = false;
      break;
    default: break;
  }
  // The header still gets every press and release.
  return QTableWidget::eventFilter(watched, event);
}

void TFenkStringGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (lbPermitDropFiles && !DroppedFileNames(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QTableWidget::dragEnterEvent(event);
}

void TFenkStringGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (lbPermitDropFiles && !DroppedFileNames(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QTableWidget::dragMoveEvent(event);
}

void TFenkStringGrid::dropEvent(QDropEvent* event) {
  const QStringList names = DroppedFileNames(event->mimeData());
  if (!lbPermitDropFiles || names.isEmpty()) {
    QTableWidget::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  // OnDropFiles sees the whole event first, and then OnDropFileName gets each path in order.
  if (OnDropFiles) OnDropFiles(*event);
  for (const QString& name : names) {
    if (OnDropFileName) OnDropFileName(this, name);
  }
}
