/*
 * Gives every TTallyoSubForm a key preview and placement handling. The first form constructed
 * installs one application-wide event filter. That filter sends each key press or release aimed at
 * the focused widget to the nearest TTallyoSubForm ancestor within the same window. PreviewKey
 * lets the form itself handle the key first and then offers it to the frame's IFormKeys. Placement
 * is read and written on the enclosing MDI sub-window when there is one, otherwise on the form
 * itself.
 */
#include "ui/sub_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace {

// The key preview of every child window: an application filter that hands a
// key to the child window holding the focused control before that control
// sees it.
class TKeyPreview : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // A key travels up the parents when a widget ignores it; only its first
    // delivery, to the focused widget, is previewed.
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Keys passed on to parents after the focused widget ignored them are not previewed, so each
    // key reaches the preview at most once.
    if (!widget || widget != QApplication::focusWidget()) return false;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
      if (auto* form = qobject_cast<TTallyoSubForm*>(w)) return form->PreviewKey(static_cast<QKeyEvent*>(event));
      // The search stops at the top-level window, so a focused control in a separate dialog never
      // reaches a form behind it.
      if (w->isWindow()) break;
    }
    return false;
  }
};

void EnsureKeyPreview() {
  static TKeyPreview* preview = nullptr;
  // Installed once per process and parented to the application object; nothing is installed while
  // no QApplication exists, and a later form tries again.
  if (!preview && qApp) {
    preview = new TKeyPreview(qApp);
    qApp->installEventFilter(preview);
  }
}

}  // namespace

TTallyoSubForm::TTallyoSubForm(QWidget* parent) : QWidget(parent) { EnsureKeyPreview(); }

RWinStat TTallyoSubForm::DefWinStat() const {
  RWinStat stat;
  GetDefWinPos(stat.miTop, stat.miLeft, stat.miWidth, stat.miHeight);
  stat.miWindowState = kWinStateNormal;
  return stat;
}

QWidget* TTallyoSubForm::PlacementWidget() const {
  QWidget* parent = parentWidget();
  if (qobject_cast<QMdiSubWindow*>(parent)) return parent;
  return const_cast<TTallyoSubForm*>(this);
}

RWinStat TTallyoSubForm::WinStat() const {
  const QWidget* w = PlacementWidget();
  RWinStat stat;
  const Qt::WindowStates state = w->windowState();
  stat.miWindowState = state.testFlag(Qt::WindowMinimized)   ? kWinStateMinimized
                       : state.testFlag(Qt::WindowMaximized) ? kWinStateMaximized
                                                             : kWinStateNormal;
  const QRect g = w->geometry();
  stat.miHeight = g.height();
  stat.miWidth = g.width();
  stat.miTop = g.top();
  stat.miLeft = g.left();
  return stat;
}

void TTallyoSubForm::SetWinStat(const RWinStat& stat) {
  QWidget* w = PlacementWidget();
  // Leaves minimised or maximised first so the geometry below applies to the normal placement; the
  // saved state is put back last.
  if (w->windowState() != Qt::WindowNoState) w->setWindowState(Qt::WindowNoState);
  w->resize(w->width(), stat.miHeight);
  w->resize(stat.miWidth, w->height());
  w->move(w->x(), stat.miTop);
  w->move(stat.miLeft, w->y());
  switch (stat.miWindowState) {
    case kWinStateMinimized: w->setWindowState(Qt::WindowMinimized); break;
    case kWinStateMaximized: w->setWindowState(Qt::WindowMaximized); break;
    default: break;
  }
}

bool TTallyoSubForm::SubFormKeyDown(QKeyEvent*) { return false; }
bool TTallyoSubForm::SubFormKeyUp(QKeyEvent*) { return false; }

bool TTallyoSubForm::PreviewKey(QKeyEvent* event) {
  const bool down = event->type() == QEvent::KeyPress;
  if (down ? SubFormKeyDown(event) : SubFormKeyUp(event)) return true;
  // Without frame keys, a key the form did not swallow goes on unchanged to its control.
  if (!lcFormKeys) return false;
  return down ? lcFormKeys->FormKeyDown(this, event) : lcFormKeys->FormKeyUp(this, event);
}
