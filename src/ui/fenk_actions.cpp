/*
 * Turns the shared edit operations into actions whose enabled state tracks the current control.
 * EffectiveTarget takes the fixed target, or else the focused widget lifted to its parent when
 * that parent is one of the program's combo boxes, and drops any control IsHandled rejects.
 * Subclasses supply only CanRun and Run. UpdateEnabled reruns after each trigger and on changes of
 * focus, clipboard and the watched control's selection. The Ctl functions dispatch on control type
 * and reach a combo through its edit part.
 */
#include "ui/fenk_actions.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "ui/fenk_combo.h"
#include "ui/fenk_edit.h"

namespace {

// The edit behind a control: itself, or a combo box's edit part.
QLineEdit* LineEditOf(QWidget* control) {
  if (auto* combo = qobject_cast<TFenkComboBox*>(control)) return combo->lineEdit();
  // The focus lands on a combo's edit part, not on the combo.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit;
  return nullptr;
}

// Memos, rich edits and the program's combo boxes always count. A line edit counts unless its
// parent is some other QComboBox, and null never counts.
bool IsHandled(QWidget* control) {
  if (!control) return false;
  if (qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control)) return true;
  if (qobject_cast<TFenkComboBox*>(control)) return true;
  auto* edit = qobject_cast<QLineEdit*>(control);
  if (!edit) return false;
  // Line edits inside other combo boxes or spin boxes are not edits of ours.
  QWidget* parent = edit->parentWidget();
  return !parent || qobject_cast<TFenkComboBox*>(parent) || !parent->inherits("QComboBox");
}

bool ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace

bool CtlHasSelection(QWidget* control) {
  if (QLineEdit* edit = LineEditOf(control)) return edit->hasSelectedText();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->textCursor().hasSelection();
  if (auto* rich = qobject_cast<QTextEdit*>(control)) return rich->textCursor().hasSelection();
  return false;
}

void CtlCopy(QWidget* control) {
  if (QLineEdit* edit = LineEditOf(control))
    edit->copy();
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
    memo->copy();
  else if (auto* rich = qobject_cast<QTextEdit*>(control))
    rich->copy();
}

void CtlCut(QWidget* control) {
  if (QLineEdit* edit = LineEditOf(control))
    edit->cut();
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
    memo->cut();
  else if (auto* rich = qobject_cast<QTextEdit*>(control))
    rich->cut();
}

// A TFenkEdit is tested first so that its paste goes through Paste and OnPasteText, not the plain
// QLineEdit paste that LineEditOf would reach.
void CtlPaste(QWidget* control) {
  if (auto* fenk = qobject_cast<TFenkEdit*>(control))
    fenk->Paste();
  else if (QLineEdit* edit = LineEditOf(control))
    edit->paste();
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
    memo->paste();
  else if (auto* rich = qobject_cast<QTextEdit*>(control))
    rich->paste();
}

// Only a selection is removed. A line edit without one is left alone because del would erase the
// character after the cursor, and removeSelectedText does nothing when no text is selected.
void CtlDelete(QWidget* control) {
  if (QLineEdit* edit = LineEditOf(control)) {
    if (edit->hasSelectedText()) edit->del();
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
    memo->textCursor().removeSelectedText();
  } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
    rich->textCursor().removeSelectedText();
  }
}

// A direct UpdateEnabled here would reach the pure virtual CanRun while only the base part exists,
// so the first update is queued.
TFenkCtlAction::TFenkCtlAction(const QString& caption, QObject* parent) : QAction(caption, parent) {
  // The target and CanRun are read again at trigger time because the enabled state may be stale.
  // The refresh afterwards covers a selection or clipboard that the operation changed.
  connect(this, &QAction::triggered, this, [this] {
    if (QWidget* target = EffectiveTarget(); target && CanRun(target)) Run(target);
    UpdateEnabled();
  });
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateEnabled(); });
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateEnabled(); });
  // The first update runs once the derived action exists.
  QMetaObject::invokeMethod(
      this, [this] { UpdateEnabled(); }, Qt::QueuedConnection);
}

void TFenkCtlAction::SetTarget(QWidget* target) {
  lcTarget = target;
  UpdateEnabled();
}

// A fixed target is used as set, without the combo lift, and both kinds then pass IsHandled.
// Example: with no fixed target and the focus in a TFenkComboBox's edit part, the result is the
// combo.
QWidget* TFenkCtlAction::EffectiveTarget() const {
  QWidget* control = lcTarget ? lcTarget.data() : QApplication::focusWidget();
  // The focus sits in a combo's edit part; the action works on the combo.
  if (control && !lcTarget) {
    if (auto* combo = qobject_cast<TFenkComboBox*>(control->parentWidget())) control = combo;
  }
  return IsHandled(control) ? control : nullptr;
}

// Keeps one selectionChanged connection to the current target or its edit part, so selecting text
// enables copy without any focus change. An unchanged target returns early, and a null target
// leaves no connection.
void TFenkCtlAction::WatchTarget() {
  QWidget* target = EffectiveTarget();
  if (target == lcWatched) return;
  disconnect(lcSelectionConn);
  lcWatched = target;
  QObject* source = LineEditOf(target) ? static_cast<QObject*>(LineEditOf(target)) : target;
  if (auto* edit = qobject_cast<QLineEdit*>(source)) {
    lcSelectionConn = connect(edit, &QLineEdit::selectionChanged, this, [this] { UpdateEnabled(); });
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(source)) {
    lcSelectionConn = connect(memo, &QPlainTextEdit::selectionChanged, this, [this] { UpdateEnabled(); });
  } else if (auto* rich = qobject_cast<QTextEdit*>(source)) {
    lcSelectionConn = connect(rich, &QTextEdit::selectionChanged, this, [this] { UpdateEnabled(); });
  }
}

void TFenkCtlAction::UpdateEnabled() {
  WatchTarget();
  QWidget* target = EffectiveTarget();
  setEnabled(target && CanRun(target));
}

// Copy, cut and delete need a selection, while paste needs only text on the clipboard.
TFenkCtlCopy::TFenkCtlCopy(QObject* parent) : TFenkCtlAction(QStringLiteral("コピー"), parent) {}
bool TFenkCtlCopy::CanRun(QWidget* target) const { return CtlHasSelection(target); }
void TFenkCtlCopy::Run(QWidget* target) { CtlCopy(target); }

TFenkCtlCut::TFenkCtlCut(QObject* parent) : TFenkCtlAction(QStringLiteral("切り取り"), parent) {}
bool TFenkCtlCut::CanRun(QWidget* target) const { return CtlHasSelection(target); }
void TFenkCtlCut::Run(QWidget* target) { CtlCut(target); }

TFenkCtlPaste::TFenkCtlPaste(QObject* parent) : TFenkCtlAction(QStringLiteral("貼り付け"), parent) {}
bool TFenkCtlPaste::CanRun(QWidget*) const { return ClipboardHasText(); }
void TFenkCtlPaste::Run(QWidget* target) { CtlPaste(target); }

TFenkCtlDelete::TFenkCtlDelete(QObject* parent) : TFenkCtlAction(QStringLiteral("削除"), parent) {}
bool TFenkCtlDelete::CanRun(QWidget* target) const { return CtlHasSelection(target); }
void TFenkCtlDelete::Run(QWidget* target) { CtlDelete(target); }
