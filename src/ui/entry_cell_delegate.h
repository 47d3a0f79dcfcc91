// The in-cell editors of the voucher grid: a drop-down with completion for
// accounts, a calculator edit for amounts, a plain edit for summaries.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

#include "vouchers/den_check.h"

class TfrmSubDenpyo;

// The raw cell text (a calculator cell keeps "==" and its expression) is
// kept in this role; the display role holds the text as shown.
constexpr int kDenRawRole = Qt::UserRole + 1;

class TDenCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TDenCellDelegate(TfrmSubDenpyo* form);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  QWidget* Editor() const { return lcEditor.data(); }

 private:
  TfrmSubDenpyo* lcForm;
  mutable QPointer<QWidget> lcEditor;
};
