// The in-cell editors of the ledger's detail grid: a date edit for the
// date, a drop-down of the line kinds for the summary, a calculator edit
// for the amount cells (the cell keeps "value==expression", as the voucher
// entry window's amount cells do) and a plain edit for the rest. Amount
// cells are shown "#,##0.####".
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include "calc/formula_cell.h"
#include "core/ui_interfaces.h"

class ClsParser;

// Whether a detail column holds an amount that may be an expression.
bool IsKSAmountColumn(int col);

class TKSCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // parser: the program's calculator; status: where a refused expression
  // is reported. Both outlive the delegate.
  TKSCellDelegate(ClsParser& parser, IStatus& status, QObject* parent = nullptr);
  // The western year a date typed without one takes.
  void SetBookYear(int year) { liBookYear = year; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
  QWidget* Editor() const { return lcEditor.data(); }
  // What an amount cell becomes as edited (EditAmountCell); a refused
  // text is reported in a balloon at `at` and in the status line.
  RAmountCellEdit EditAmount(const QString& cellText, const QString& edited, QWidget* at) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  ClsParser& lcParser;
  IStatus& lcStatus;
  int liBookYear = 0;
  mutable QPointer<QWidget> lcEditor;
};
