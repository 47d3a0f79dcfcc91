// 変更履歴: the book's history of changes ($HISTORY.LOG) shown to a person
// (TfrmHistory). Three views share the window: the versions of one voucher
// or ledger item (its file followed back through its renames, with its
// images), the deleted vouchers, and the whole book; each can be narrowed
// by the day the change was made, the input user, the kind of change and
// late entries (an addition or change made more than the set period after
// the voucher date, marked 遅延入力).
//
// The upper list holds one row per record: time, user, kind, number,
// voucher date, what changed and the late mark. The lower grid shows the
// chosen record's content before and after field by field, the changed
// fields marked (coloured and bold, and "≠" in the mark column). A
// deleted voucher's row shows its last content. この伝票の履歴(&V) (or
// Enter on a row) narrows the view to the chosen record's voucher; 全体(&A)
// shows every record again. Breaks of the hash chain are named above the
// list. Read only: the window never writes the book.
//
// GUI thread only; modal, made for one use by the main window.
#pragma once

#include <QDialog>
#include <QVector>

#include "storage/history_filter.h"
#include "storage/history_record.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class THistRecordTable;

// What the window shows first.
struct RHistScope {
  QString msFile;   // a voucher or ledger item file name; empty: the whole book
  QString msTitle;  // what the caption names ("伝票 12")
  EHistKind meKind = EHistKind::All;
};

class TfrmHistory : public QDialog {
  Q_OBJECT

 public:
  TfrmHistory(const QString& voucherDir, int lateMonths, const RHistScope& scope, QWidget* parent = nullptr);

  enum EColumn { ehcTime, ehcUser, ehcKind, ehcNumber, ehcDate, ehcChanges, ehcLate, ehcCount };
  enum EFieldColumn { ehfMark, ehfLabel, ehfOld, ehfNew, ehfCount };
  // The data role of a field row telling it changed (bool).
  static constexpr int kChangedRole = Qt::UserRole + 1;

  QTableView* Records() const { return records_; }
  // The text of a cell of the list.
  QString CellText(int row, int column) const;
  int RowCount() const;
  QTableWidget* Fields() const { return fields_; }
  QLineEdit* FromBox() const { return from_; }
  QLineEdit* ToBox() const { return to_; }
  QComboBox* UserBox() const { return user_; }
  QComboBox* KindBox() const { return kind_; }
  QCheckBox* LateOnlyBox() const { return lateOnly_; }
  QPushButton* VoucherButton() const { return voucher_; }
  QPushButton* WholeButton() const { return whole_; }
  QLabel* ProblemLabel() const { return problems_; }
  // The record shown on a row of the list (null for none).
  const RHistRecord* RecordAt(int row) const;
  // The file whose history is shown; empty: the whole book.
  const QString& ScopeFile() const { return scopeFile_; }

  // Narrows to the voucher (or ledger item) of the current row's record.
  void ShowRecordFile();
  // Every record of the book again (the filters stay).
  void ShowWholeBook();
  // The list anew from the filter boxes.
  void Refresh();

 private:
  void BuildWindow();
  void ReadRecords(const QString& voucherDir);
  RHistFilter FilterOfBoxes() const;
  void ShowFields();
  void UpdateCaption();

  QVector<RHistRecord> all_;
  QVector<int> shown_;  // indexes into all_ of the list's rows
  QString scopeFile_;
  QString scopeTitle_;
  int lateMonths_;
  THistRecordTable* table_ = nullptr;
  QTableView* records_ = nullptr;
  QTableWidget* fields_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QComboBox* user_ = nullptr;
  QComboBox* kind_ = nullptr;
  QCheckBox* lateOnly_ = nullptr;
  QPushButton* voucher_ = nullptr;
  QPushButton* whole_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* problems_ = nullptr;
};
