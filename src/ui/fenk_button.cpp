/*
 * A drag is accepted only while it carries local file paths, so other drags are refused. On a drop
 * each path goes to OnDropFileName in list order. Drops arrive only after
 * SetPermitDropFiles(true).
 */
#include "ui/fenk_button.h"

#include <QDropEvent>
#include <QMimeData>

TFenkButton::TFenkButton(QWidget* parent) : QPushButton(parent) {}
TFenkButton::TFenkButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void TFenkButton::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFileNames(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TFenkButton::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedFileNames(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TFenkButton::dropEvent(QDropEvent* event) {
  const QStringList names = DroppedFileNames(event->mimeData());
  if (names.isEmpty()) return;
  event->acceptProposedAction();
  for (const QString& name : names) {
    if (OnDropFileName) OnDropFileName(this, name);
  }
}
