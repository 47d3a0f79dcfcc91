// What the program's one-line and multi-line edits share, over either Qt
// edit: Esc undoes; files dragged from the file manager are taken, when
// permitted, and the first one's path becomes the text (when not permitted
// they are refused, rather than landing as the text of their paths); the
// input method is put back on leaving as it was on entering, when asked.
#pragma once

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <type_traits>

#include "ui/fenk_events.h"
#include "ui/ime_state.h"

template <class TEditBase>
class TFenkTextBehaviour : public TEditBase {
 public:
  using TEditBase::TEditBase;

  bool PermitDropFiles() const { return lbPermitDropFiles; }
  void SetPermitDropFiles(bool permit) {
    lbPermitDropFiles = permit;
    // Files land on the edit, or on a memo's viewport, which must take
    // drops also when the edit is read-only.
    if (permit) {
      this->setAcceptDrops(true);
      if constexpr (std::is_base_of_v<QAbstractScrollArea, TEditBase>) this->viewport()->setAcceptDrops(true);
    }
  }
  // Puts the input method back as it was on entering when the edit is left.
  bool RestoreIME() const { return lbRestoreIME; }
  void SetRestoreIME(bool restore) { lbRestoreIME = restore; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      this->undo();
      event->accept();
      return;
    }
    TEditBase::keyPressEvent(event);
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (CarriesFiles(event->mimeData())) {
      AnswerFiles(event);
      return;
    }
    TEditBase::dragEnterEvent(event);
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (CarriesFiles(event->mimeData())) {
      AnswerFiles(event);
      return;
    }
    TEditBase::dragMoveEvent(event);
  }
  void dropEvent(QDropEvent* event) override {
    if (CarriesFiles(event->mimeData())) {
      AnswerFiles(event);
      if (lbPermitDropFiles) SetWholeText(DroppedFileNames(event->mimeData()).first());
      return;
    }
    TEditBase::dropEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    if (lbRestoreIME) lrEnterIme = ImeControl().GetImeMode(this);
    TEditBase::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    if (lbRestoreIME) ImeControl().SetImeMode(this, lrEnterIme);
    TEditBase::focusOutEvent(event);
  }

  // The whole text replaced, with the change signals.
  void SetWholeText(const QString& text) {
    if constexpr (std::is_base_of_v<QLineEdit, TEditBase>) {
      this->setText(text);
    } else {
      this->setPlainText(text);
    }
  }

 private:
  static bool CarriesFiles(const QMimeData* data) { return !DroppedFileNames(data).isEmpty(); }
  void AnswerFiles(QDropEvent* event) const {
    if (lbPermitDropFiles) {
      event->acceptProposedAction();
    } else {
      event->ignore();
    }
  }

  bool lbPermitDropFiles = false;
  bool lbRestoreIME = false;
  RImeMode lrEnterIme;
};
