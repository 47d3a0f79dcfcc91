#include "ui/kept_sub_window.h"

#include <QCloseEvent>
#include <QMdiArea>

TKeptSubWindow::TKeptSubWindow(QWidget* parent) : QMdiSubWindow(parent) { setAttribute(Qt::WA_DeleteOnClose, false); }

void TKeptSubWindow::Restore() {
  if (widget()) widget()->show();
  // A maximised window stays maximised; a minimised one comes back.
  if (isMinimized())
    showNormal();
  else
    show();
  if (mdiArea()) mdiArea()->setActiveSubWindow(this);
}

void TKeptSubWindow::closeEvent(QCloseEvent* event) {
  // The child window is neither closed nor deleted: it keeps its state.
  event->ignore();
  // An unfinished edit is settled as when it is left otherwise; cancelling
  // keeps the window.
  if (mayHide_ && !mayHide_()) return;
  hide();
}
