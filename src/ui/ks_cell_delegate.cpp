/*
 * Chooses and runs the editors of the asset grid's cells: a date editor for kscTsukiHi, an
 * editable choice list for kscTekiyo, and a line edit for every other column. The amount columns
 * keep raw formula text under EditRole. The edit shows it as FormulaText, the parser checks it on
 * commit, and the cell is painted with its computed value. A refused amount is shown in the status
 * line and in a balloon at the cell, and the cell keeps its old text. lcEditor remembers the open
 * editor until destroyEditor runs.
 */
#include "ui/ks_cell_delegate.h"

#include <QAbstractItemView>
#include <QCompleter>

#include "assets/ks_kinds.h"
#include "assets/ks_meisai.h"
#include "calc/formula_cell.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "ui/bllon_msg.h"
#include "ui/cell_anchor.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"

// These columns are right-aligned and go through the formula parser on both edit and display.
bool IsKSAmountColumn(int col) {
  switch (col) {
    case kscSytSuryo:
    case kscSytTanka:
    case kscSytKingaku:
    case kscSyokyakuGaku:
    case kscIdoSuryo:
    case kscIdoKingaku:
    case kscGenSuryo:
    case kscGenKingaku:
    case kscHitsuyoGaku: return true;
    default: return false;
  }
}

TKSCellDelegate::TKSCellDelegate(ClsParser& parser, IStatus& status, QObject* parent)
    : QStyledItemDelegate(parent), lcParser(parser), lcStatus(status) {}

QWidget* TKSCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  QWidget* editor = nullptr;
  if (index.column() == kscTsukiHi) {
    auto* date = new TFenkDateTimeEdit(parent);
    date->SetBookYear(liBookYear);
    date->setFrame(false);
    editor = date;
  } else if (index.column() == kscTekiyo) {
    auto* combo = new TFenkComboBox(parent);
    combo->setEditable(true);
    // NoInsert keeps typed text out of the choice list; inline completion fills in the rest of a
    // matching choice.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(KTKndChoices());
    combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
    combo->SetBorderStyle(TFenkComboBox::bsNone);
    editor = combo;
  } else {
    auto* edit = new TFenkEdit(parent);
    edit->setFrame(false);
    if (IsKSAmountColumn(index.column())) edit->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor = edit;
  }
  lcEditor = editor;
  return editor;
}

void TKSCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString raw = index.data(Qt::EditRole).toString();
  if (auto* date = qobject_cast<TFenkDateTimeEdit*>(editor)) {
    date->SetDate(StrToDateYMD(raw));
  } else if (auto* combo = qobject_cast<TFenkComboBox*>(editor)) {
    // The text is set after the index, so raw text that is not among the choices is still shown as
    // it stands.
    combo->setCurrentIndex(combo->findText(raw));
    combo->setEditText(raw);
  } else if (auto* edit = qobject_cast<TFenkEdit*>(editor)) {
    edit->setText(IsKSAmountColumn(index.column()) ? FormulaText(raw) : raw);
  }
}

void TKSCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QString raw = index.data(Qt::EditRole).toString();
  QString text;
  if (auto* date = qobject_cast<TFenkDateTimeEdit*>(editor)) {
    // Clearing the date editor empties the cell instead of evaluating a date.
    if (date->text().trimmed().isEmpty()) {
      text.clear();
    } else {
      // DateEval runs before Date is read, so the stored text comes from the evaluated date.
      date->DateEval();
      text = DateToStrYMD(date->Date());
    }
  } else if (auto* combo = qobject_cast<TFenkComboBox*>(editor)) {
    text = combo->currentText().trimmed();
  } else if (auto* edit = qobject_cast<TFenkEdit*>(editor)) {
    text = edit->text();
    if (IsKSAmountColumn(index.column())) {
      // The editor sits on the view's viewport, so the balloon is anchored at the cell; without a
      // view it falls back to the editor's window.
      QWidget* viewport = editor->parentWidget();
      auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
      const RAmountCellEdit edit = EditAmount(raw, text, view ? CellBllonAnchor(view, index) : editor->window());
      // A refused amount returns without setData, so the cell keeps its previous text.
      if (!edit.mbSet) return;
      text = edit.msCell;
    }
  }
  // Unchanged text is not written back, so the model sees no change.
  if (text == raw) return;
  model->setData(index, text, Qt::EditRole);
}

void TKSCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // Cleared only when the editor being destroyed is the remembered one.
  if (lcEditor == editor) lcEditor = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}

RAmountCellEdit TKSCellDelegate::EditAmount(const QString& cellText, const QString& edited, QWidget* at) const {
  const RAmountCellEdit edit = EditAmountCell(lcParser, cellText, edited);
  if (edit.Refused()) {
    lcStatus.ShowStatus(edit.msError, EStatusStyle::Error);
    ShowBllonMsg(at, edit.msError, mb::NonModal | mb::IconWarning);
  }
  return edit;
}

void TKSCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (!IsKSAmountColumn(index.column())) return;
  const QString raw = index.data(Qt::EditRole).toString();
  // Filled amount cells paint their computed value as money; unfilled cells paint nothing.
  option->text = IsFilledCell(raw) ? FormatMoneyGrid(FormulaValue(raw)) : QString();
  option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}
