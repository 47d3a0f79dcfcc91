// 家事按分 (固定資産等期末処理 → 家事按分(&A)...): the business shares of the
// book's mixed expenses and their year-end run (TfrmKajiAnbun). One row per
// expense account that has a share or postings in the year: the year's
// total, the business share from the start of the year (editable; an empty
// cell removes it), the changes later in the year (set with tallyo-cli
// allocation --from), the private and business amounts the shares give, the
// household account that takes the private share (a choice of the accounts
// of kind 事業主貸) and whether the run's vouchers book it already.
//
// 保存(&S) writes the share table to the book (under the book's lock);
// 計上(&R) writes it and calls the run the main window hands in, then shows
// the rows anew. Closing drops edits not saved.
//
// GUI thread only; modal, made for one use by the main window.
#pragma once

#include <QDialog>
#include <functional>

#include "storage/allocation_file.h"
#include "vouchers/allocation_run.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TBook;
class IPrompt;

class TfrmKajiAnbun : public QDialog {
  Q_OBJECT

 public:
  // The run: books the year's private shares; false when it did not run.
  using TRun = std::function<bool(int year)>;

  TfrmKajiAnbun(TBook& book, IPrompt& prompt, int year, TRun run, QWidget* parent = nullptr);

  // Column indexes of the grid.
  enum EColumn { ecAccount, ecTotal, ecShare, ecLater, ecPrivate, ecBusiness, ecCategory, ecState, ecCount };

  QTableWidget* Grid() const { return grid_; }
  QSpinBox* YearBox() const { return year_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* RunButton() const { return run_; }
  QLabel* StateLabel() const { return state_; }
  const RAllocations& Table() const { return table_; }
  // The row of an account; -1 when it is not shown.
  int RowOf(const QString& account) const;
  // Sets the share (percent text, empty: none) of a row's account from the
  // start, as typing it in the grid does; false when the text is refused.
  bool SetShareText(int row, const QString& text);
  void SetCategory(int row, const QString& category);
  bool SaveTable();
  void RunNow();

 private:
  void Refresh();
  void FillRow(int row, const RAllocationRow& r, const RAccountAllocation* a);
  QString AccountAt(int row) const;

  TBook& book_;
  IPrompt& prompt_;
  TRun runner_;
  RAllocations table_;
  bool readable_ = true;  // the file was read: it may be written
  bool filling_ = false;
  QTableWidget* grid_ = nullptr;
  QSpinBox* year_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* run_ = nullptr;
  QLabel* state_ = nullptr;
};
