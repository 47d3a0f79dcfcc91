// Combo box of the program: the owner may refuse to open the list (and show
// a picker of its own instead), Esc undoes the typed text, and a flat look
// without a border is available.
#pragma once

#include <QComboBox>

#include "ui/fenk_events.h"

class TFenkComboBox : public QComboBox {
  Q_OBJECT

 public:
  enum EBorderStyle { bsNone, bsSingle };

  explicit TFenkComboBox(QWidget* parent = nullptr);

  EBorderStyle BorderStyle() const { return leBorderStyle; }
  void SetBorderStyle(EBorderStyle style);

  // The text of the edit part (the current item's text when not editable).
  QString Text() const { return currentText(); }
  // Edit-part operations; they do nothing on a combo without an edit part.
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelection();
  void SelectAll();
  bool HasSelectedText() const;

  // Asked before each left-button press on the combo's button; setting
  // cancel keeps the list shut.
  TCanDoEvent OnQueryDropDown;

  QSize sizeHint() const override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool QueryDropDownCancelled();
  EBorderStyle leBorderStyle = bsSingle;
};
