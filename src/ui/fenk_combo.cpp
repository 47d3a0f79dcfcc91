/*
 * Sets up an editable combo whose typed text is never added to its list. It adds an owner hook
 * that can stop the list from opening, and an Esc key that undoes typing.
 */
#include "ui/fenk_combo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
constexpr int kDropDownCount = 8;
const QSize kDesignSize(145, 25);
}  // namespace

TFenkComboBox::TFenkComboBox(QWidget* parent) : QComboBox(parent) {
  setMaxVisibleItems(kDropDownCount);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

// The combo is never smaller than 145 by 25, though the style may ask for more.
QSize TFenkComboBox::sizeHint() const { return QComboBox::sizeHint().expandedTo(kDesignSize); }

void TFenkComboBox::SetBorderStyle(EBorderStyle style) {
  leBorderStyle = style;
  setFrame(style == bsSingle);
}

void TFenkComboBox::CutToClipboard() {
  if (lineEdit()) lineEdit()->cut();
}
void TFenkComboBox::CopyToClipboard() {
  if (lineEdit()) lineEdit()->copy();
}
void TFenkComboBox::PasteFromClipboard() {
  if (lineEdit()) lineEdit()->paste();
}
void TFenkComboBox::ClearSelection() {
  if (lineEdit()) lineEdit()->del();
}
void TFenkComboBox::SelectAll() {
  if (lineEdit()) lineEdit()->selectAll();
}
bool TFenkComboBox::HasSelectedText() const { return lineEdit() && lineEdit()->hasSelectedText(); }

bool TFenkComboBox::QueryDropDownCancelled() {
  bool cancel = false;
  if (OnQueryDropDown) OnQueryDropDown(this, cancel);
  return cancel;
}

void TFenkComboBox::mousePressEvent(QMouseEvent* event) {
  // Any left press that reaches the combo itself asks the owner first. A cancelled press is
  // consumed, so QComboBox never opens the list.
  if (event->button() == Qt::LeftButton && QueryDropDownCancelled()) {
    event->accept();
    return;
  }
  QComboBox::mousePressEvent(event);
}

void TFenkComboBox::keyPressEvent(QKeyEvent* event) {
  // The open list handles Enter and Esc itself; here the list is shut.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Only a bare Esc undoes; Shift+Esc and other combinations go on to QComboBox.
    if (lineEdit()) lineEdit()->undo();
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}
