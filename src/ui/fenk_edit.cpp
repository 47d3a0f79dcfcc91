#include "ui/fenk_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>

namespace {

bool HasDroppedFiles(bool permit, const QMimeData* data) {
  return permit && !DroppedFileNames(data).isEmpty();
}

}  // namespace

TFenkEdit::TFenkEdit(QWidget* parent) : QLineEdit(parent) {}

void TFenkEdit::SetText(const QString& text) {
  if (text != this->text()) setText(text);
}

void TFenkEdit::SetTextQuiet(const QString& text) {
  const QSignalBlocker block(this);
  setText(text);
}

void TFenkEdit::Paste() {
  if (isReadOnly()) return;
  QString text = QApplication::clipboard()->text();
  if (text.isEmpty() || !OnPasteText) {
    paste();
    return;
  }
  OnPasteText(this, text);
  insert(text);
}

void TFenkEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    undo();
    event->accept();
    return;
  }
  if (event == QKeySequence::Paste) {
    Paste();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TFenkEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The menu's paste goes through the same hook as Ctrl+V.
  if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
    disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this, &TFenkEdit::Paste);
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TFenkEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (HasDroppedFiles(lbPermitDropFiles, event->mimeData())) {
    event->acceptProposedAction();
    return;
  }
  QLineEdit::dragEnterEvent(event);
}

void TFenkEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (HasDroppedFiles(lbPermitDropFiles, event->mimeData())) {
    event->acceptProposedAction();
    return;
  }
  QLineEdit::dragMoveEvent(event);
}

void TFenkEdit::dropEvent(QDropEvent* event) {
  if (HasDroppedFiles(lbPermitDropFiles, event->mimeData())) {
    setText(DroppedFileNames(event->mimeData()).first());
    event->acceptProposedAction();
    return;
  }
  QLineEdit::dropEvent(event);
}

void TFenkEdit::focusInEvent(QFocusEvent* event) {
  if (lbRestoreIME) lrEnterIme = ImeControl().GetImeMode(this);
  QLineEdit::focusInEvent(event);
}

void TFenkEdit::focusOutEvent(QFocusEvent* event) {
  if (lbRestoreIME) ImeControl().SetImeMode(this, lrEnterIme);
  QLineEdit::focusOutEvent(event);
}

TFenkMemo::TFenkMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TFenkMemo::SetText(const QString& text) {
  if (text != toPlainText()) setPlainText(text);
}

void TFenkMemo::SetTextQuiet(const QString& text) {
  const QSignalBlocker block(this);
  setPlainText(text);
}

void TFenkMemo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    undo();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TFenkMemo::dragEnterEvent(QDragEnterEvent* event) {
  if (HasDroppedFiles(lbPermitDropFiles, event->mimeData())) {
    event->acceptProposedAction();
    return;
  }
  QPlainTextEdit::dragEnterEvent(event);
}

void TFenkMemo::dragMoveEvent(QDragMoveEvent* event) {
  if (HasDroppedFiles(lbPermitDropFiles, event->mimeData())) {
    event->acceptProposedAction();
    return;
  }
  QPlainTextEdit::dragMoveEvent(event);
}

void TFenkMemo::dropEvent(QDropEvent* event) {
  if (HasDroppedFiles(lbPermitDropFiles, event->mimeData())) {
    setPlainText(DroppedFileNames(event->mimeData()).first());
    event->acceptProposedAction();
    return;
  }
  QPlainTextEdit::dropEvent(event);
}

void TFenkMemo::focusInEvent(QFocusEvent* event) {
  if (lbRestoreIME) lrEnterIme = ImeControl().GetImeMode(this);
  QPlainTextEdit::focusInEvent(event);
}

void TFenkMemo::focusOutEvent(QFocusEvent* event) {
  if (lbRestoreIME) ImeControl().SetImeMode(this, lrEnterIme);
  QPlainTextEdit::focusOutEvent(event);
}
