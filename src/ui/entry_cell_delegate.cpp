/*
 * Builds the in-cell editors of the voucher grid, loads them from each cell and writes their
 * results back through the entry window. createEditor asks the window which field the column
 * holds: account columns get an editable combo with inline completion, and every other column gets
 * a frameless line edit. It remembers the editor in lcEditor so the window can commit it from
 * outside. setEditorData loads the raw-role text, and setModelData hands that text to the window
 * to resolve an account or evaluate an amount. It writes both roles only when the text changed and
 * then tells the window.
 */
#include "ui/entry_cell_delegate.h"

#include <QCompleter>
#include <QLineEdit>

#include "calc/formula_cell.h"
#include "core/numbers.h"
#include "ui/entry_window.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_edit.h"
#include "vouchers/entry_model.h"

namespace {
bool IsAccount(EDenField f) { return f == edf借方科目 || f == edf貸方科目; }
bool IsAmount(EDenField f) { return f == edf借方金額 || f == edf貸方金額; }
}  // namespace

TDenCellDelegate::TDenCellDelegate(TfrmSubDenpyo* form) : QStyledItemDelegate(form), lcForm(form) {}

QWidget* TDenCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  const EDenField field = lcForm->ColumnField(index.column());
  QWidget* editor = nullptr;
  if (IsAccount(field)) {
    auto* combo = new TFenkComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(lcForm->Choices(field));
    // Inline completion: Enter takes the completed name at once, with no
    // pop-up in between.
    combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
    combo->SetBorderStyle(TFenkComboBox::bsNone);
    TfrmSubDenpyo* form = lcForm;
    // The lambda captures copies of form, combo and field, not the delegate. Setting cancel to
    // true keeps the drop-down closed because the window showed its account picker instead.
    combo->OnQueryDropDown = [form, combo, field](QObject*, bool& cancel) {
      cancel = form->PickAccountInstead(combo, field);
    };
    editor = combo;
  } else {
    auto* edit = new TFenkEdit(parent);
    edit->setFrame(false);
    if (IsAmount(field)) edit->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor = edit;
  }
  // lcEditor is a mutable QPointer because createEditor is const. It goes null by itself if the
  // widget is deleted elsewhere.
  lcEditor = editor;
  return editor;
}

void TDenCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString raw = index.data(kDenRawRole).toString();
  const EDenField field = lcForm->ColumnField(index.column());
  if (auto* combo = qobject_cast<TFenkComboBox*>(editor)) {
    // findText gives -1 when the raw text names no item, which clears the selection. setEditText
    // then puts the raw text back, so an unknown account still shows as typed.
    combo->setCurrentIndex(combo->findText(raw));
    combo->setEditText(raw);
  } else if (auto* edit = qobject_cast<TFenkEdit*>(editor)) {
    // An amount cell opens with FormulaText of the raw text rather than the formatted figure shown
    // in the grid.
    edit->setText(IsAmount(field) ? FormulaText(raw) : raw);
  }
}

void TDenCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QString raw = index.data(kDenRawRole).toString();
  const EDenField field = lcForm->ColumnField(index.column());
  QString text;
  if (auto* combo = qobject_cast<TFenkComboBox*>(editor)) {
    text = lcForm->ResolveAccountInput(OneLineCellText(combo->currentText().trimmed()));
  } else if (auto* edit = qobject_cast<TFenkEdit*>(editor)) {
    text = OneLineCellText(edit->text());
    if (IsAmount(field)) {
      QString result;
      // When EvalAmount answers false, the cell keeps its old text. This happens when the text is
      // refused (a balloon has been shown) or when nothing is to be set.
      if (!lcForm->EvalAmount(index.row(), index.column(), raw, text, result)) return;
      text = result;
    }
  }
  // If the text is unchanged, nothing is written and CellEdited is not called, so the voucher is
  // not marked modified.
  if (text == raw) return;
  model->setData(index, text, kDenRawRole);
  // An empty amount is shown empty. Any other amount shows the formatted value of its formula,
  // while the raw role keeps the formula itself.
  model->setData(index, IsAmount(field) && !text.trimmed().isEmpty() ? FormatMoneyGrid(FormulaValue(text)) : text,
                 Qt::DisplayRole);
  if (IsAccount(field)) lcForm->AccountChosen(index.row(), text);
  lcForm->CellEdited();
}

void TDenCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (lcEditor == editor) lcEditor = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}
