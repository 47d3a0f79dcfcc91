/*
 * Keeps one anchor widget per view, found by object name among the viewport's direct children or
 * made once, then scrolls to the cell and lays the anchor over its rectangle.
 */
#include "ui/cell_anchor.h"

#include <QAbstractItemView>

namespace {
const QString kAnchorName = QStringLiteral("cellBllonAnchor");
}  // namespace

QWidget* CellBllonAnchor(QAbstractItemView* view, const QModelIndex& index) {
  QWidget* viewport = view->viewport();
  auto* anchor = viewport->findChild<QWidget*>(kAnchorName, Qt::FindDirectChildrenOnly);
  if (!anchor) {
    anchor = new QWidget(viewport);
    anchor->setObjectName(kAnchorName);
    anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  view->scrollTo(index);
  anchor->setGeometry(view->visualRect(index));
  anchor->show();
  return anchor;
}
