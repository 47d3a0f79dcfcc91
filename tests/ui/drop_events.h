// Drags and drops delivered to a widget as the desktop delivers them: the
// entry first, and the drop only to a widget that accepted the entry.
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

// Whether target accepts the drag of data (entering at its centre).
inline bool DragEnterOn(QWidget* target, const QMimeData* data) {
  QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  return enter.isAccepted();
}

// Drops data on target; false when the entry was refused (nothing dropped).
inline bool DropOn(QWidget* target, const QMimeData* data) {
  if (!DragEnterOn(target, data)) return false;
  QDropEvent drop(target->rect().center(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return true;
}

// A mouse event of the given type at a point of w.
inline void MouseOn(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A left-button press at from and a move to to, as a user starts a drag.
inline void PressAndPull(QWidget* w, QPoint from, QPoint to) {
  MouseOn(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  MouseOn(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
}
