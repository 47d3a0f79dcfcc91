// The detail lines of the item being edited as a table model (QtCore only):
// the 14 columns of the ledger editor's grid with their two header rows.
// Setting a cell recomputes the line's derived cells — the steps the edited
// column asks for — and reports every cell that may have changed.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include "assets/ks_meisai.h"

// The two header rows of a column: the group ("取  得", "現  在", …; empty
// for a single header) and the column's own header.
struct RKSHeader {
  QString group;
  QString title;
};
RKSHeader KSMeisaiHeader(int col);

// The recomputation steps (TKSMeisaiGrid::ERecalcStep) an edit of col asks for.
int KSRecalcStepsFor(int col);

// It declares no signals or slots of its own, so it needs no moc step.
class TKSMeisaiModel : public QAbstractTableModel {
 public:
  TKSMeisaiModel(RKoteiShisan& item, int decFract, QObject* parent = nullptr);

  TKSMeisaiGrid& Grid() { return grid_; }
  // The item's lines changed as a whole (automatic writing, a new item).
  void Reload();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // Display and edit role: the cell text; column 0 the date "yyyy/mm/dd".
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Horizontal display role: group and title on two lines.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  TKSMeisaiGrid grid_;
};
