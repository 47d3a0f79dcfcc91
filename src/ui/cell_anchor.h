// The spot a balloon about one cell of a table points at: an invisible,
// mouse-transparent child of the view's viewport laid over the cell. One
// anchor per view, moved to the cell asked for.
#pragma once

#include <QModelIndex>

class QAbstractItemView;
class QWidget;

QWidget* CellBllonAnchor(QAbstractItemView* view, const QModelIndex& index);
