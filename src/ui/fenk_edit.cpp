/*
 * Every paste into a TFenkEdit goes through Paste, whether it comes from Ctrl+V, the context menu
 * or CtlPaste, so OnPasteText can rewrite the text. Both edits get a SetText that skips equal text
 * and a SetTextQuiet that sets text with signals blocked.
 */
#include "ui/fenk_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalBlocker>

TFenkEdit::TFenkEdit(QWidget* parent) : TFenkTextBehaviour<QLineEdit>(parent) {}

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
  // Without text or without a hook, the ordinary paste runs. With both, the hook may rewrite the
  // text, and insert then replaces any selection with it.
  if (text.isEmpty() || !OnPasteText) {
    paste();
    return;
  }
  OnPasteText(this, text);
  insert(text);
}

void TFenkEdit::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Paste) {
    Paste();
    event->accept();
    return;
  }
  TFenkTextBehaviour<QLineEdit>::keyPressEvent(event);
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

TFenkMemo::TFenkMemo(QWidget* parent) : TFenkTextBehaviour<QPlainTextEdit>(parent) {}

void TFenkMemo::SetText(const QString& text) {
  if (text != toPlainText()) setPlainText(text);
}

void TFenkMemo::SetTextQuiet(const QString& text) {
  const QSignalBlocker block(this);
  setPlainText(text);
}
