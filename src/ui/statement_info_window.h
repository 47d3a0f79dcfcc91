// 決算書情報 (TfrmStatementInfo): the modal window that edits what the
// blue-return statement needs and the book cannot know (TStatementInfo, the
// file "$決算書情報.txt" of the voucher folder), opened from the period
// dialog of the linkage workbook. One row per entry, 項目 and 値: the
// single items are always listed; a person's, payee's or crop's item is
// written "field:name" (年齢:山田花子). OK checks every row, saves and
// closes; a refused row is pointed at and nothing is saved. Reference mode
// shows the entries read-only. User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

#include "workbook/statement_info.h"

class QPushButton;
class QTableWidget;

class TfrmStatementInfo : public QDialog {
  Q_OBJECT

 public:
  TfrmStatementInfo(const QString& voucherFolder, bool referenceMode, QWidget* parent = nullptr);

  QTableWidget* Grid() const { return grid_; }
  QPushButton* OkButton() const { return btnOk_; }
  QPushButton* AddButton() const { return btnAdd_; }
  // Checks and saves the rows; true when saved (the window then closes).
  bool Save();

 private:
  void Fill(const TStatementInfo& info);
  void AddRow(const QString& key, const QString& value);

  QString path_;
  bool readOnly_;
  TStatementInfo info_;
  QTableWidget* grid_;
  QPushButton* btnAdd_;
  QPushButton* btnOk_;
  QPushButton* btnCancel_;
};
