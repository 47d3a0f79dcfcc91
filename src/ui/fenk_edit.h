// Single-line and multi-line edits of the program: Esc undoes, files dropped
// from the file manager become the text, and a pasted text can be rewritten
// by the owner before it lands.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/fenk_events.h"
#include "ui/ime_state.h"

class TFenkEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TFenkEdit(QWidget* parent = nullptr);

  bool PermitDropFiles() const { return lbPermitDropFiles; }
  void SetPermitDropFiles(bool permit) { lbPermitDropFiles = permit; }
  // Puts the input method back as it was on entering when the edit is left.
  bool RestoreIME() const { return lbRestoreIME; }
  void SetRestoreIME(bool restore) { lbRestoreIME = restore; }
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
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool lbPermitDropFiles = false;
  bool lbRestoreIME = false;
  RImeMode lrEnterIme;
};

class TFenkMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TFenkMemo(QWidget* parent = nullptr);

  bool PermitDropFiles() const { return lbPermitDropFiles; }
  void SetPermitDropFiles(bool permit) { lbPermitDropFiles = permit; }
  bool RestoreIME() const { return lbRestoreIME; }
  void SetRestoreIME(bool restore) { lbRestoreIME = restore; }

  QString Text() const { return toPlainText(); }
  void SetText(const QString& text);
  void SetTextQuiet(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool lbPermitDropFiles = false;
  bool lbRestoreIME = false;
  RImeMode lrEnterIme;
};
