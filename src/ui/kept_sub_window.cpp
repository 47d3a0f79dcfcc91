#include "ui/kept_sub_window.h"

#include <QCloseEvent>
#include <QMdiArea>

TKeptSubWindow::TKeptSubWindow(QWidget* parent) : QMdiSubWindow(parent) { setAttribute(Qt::WA_DeleteOnClose, false); }

void TKeptSubWindow::Restore() {
  if (widget()) widget()->show();
  showNormal();
  if (mdiArea()) mdiArea()->setActiveSubWindow(this);
}

void TKeptSubWindow::closeEvent(QCloseEvent* event) {
  // The child window is neither closed nor deleted: it keeps its state.
  event->ignore();
  hide();
}
