// Single-line and multi-line edits of the program: Esc undoes, files dropped
// from the file manager become the text, and a pasted text can be rewritten
// by the owner before it lands. The shared handlers are in
// fenk_text_behaviour.h.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/fenk_events.h"
#include "ui/fenk_text_behaviour.h"

class TFenkEdit : public TFenkTextBehaviour<QLineEdit> {
  Q_OBJECT

 public:
  explicit TFenkEdit(QWidget* parent = nullptr);

  Qt::Alignment Alignment() const { return alignment(); }
  void SetAlignment(Qt::Alignment a) { setAlignment(a); }

  // Sets the text; nothing happens (no change signal) when it is the same.
  void SetText(const QString& text);
  // Sets the text without the change signals.
  void SetTextQuiet(const QString& text);
  // Paste through OnPasteText when it is assigned and the clipboard has text.
  void Paste();

  // May rewrite the text about to be pasted.
  TPasteTextEvent OnPasteText;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class TFenkMemo : public TFenkTextBehaviour<QPlainTextEdit> {
  Q_OBJECT

 public:
  explicit TFenkMemo(QWidget* parent = nullptr);

  QString Text() const { return toPlainText(); }
  void SetText(const QString& text);
  void SetTextQuiet(const QString& text);
};
