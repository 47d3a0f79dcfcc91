// The voucher list without its window: the view (the entries of the book
// that pass the filters, sorted, ending in the new-input row), its columns,
// the selection held in the entries' mbSelItem with the click rules, the
// flag commands, stepping between vouchers, the selection totals and the
// content check. The window draws it and forwards the user's input.
#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "core/types.h"
#include "core/ui_interfaces.h"
#include "vouchers/list_columns.h"
#include "vouchers/list_filter.h"
#include "vouchers/list_sort.h"

class TBook;

class TDenListModel {
 public:
  explicit TDenListModel(TBook& book);

  TBook& Book() { return book_; }

  // --- the view ---------------------------------------------------------------
  // Rebuilds the view from the book: filter, sort. Answers its row count
  // (the new-input row included).
  int SetVwDenList();
  // Appends an entry (a fresh new-input row) without filtering.
  void DenListIDDenpyoAdd(PIDDenpyo entry);
  int RowCount() const { return static_cast<int>(view_.size()); }
  PIDDenpyo At(int row) const { return row >= 0 && row < RowCount() ? view_[row] : nullptr; }
  int RowOf(const RIDDenpyo* entry) const;
  int RowOfID(TDenID id) const;
  const std::vector<PIDDenpyo>& View() const { return view_; }
  // The first entry after id in the view that is not deleted, the new-input
  // row excluded; nullptr when none.
  PIDDenpyo ScanNextDenList(TDenID id) const;
  // Moves next to directly after base in the view.
  void SideBySide(PIDDenpyo base, PIDDenpyo next);
  // The row of the entry open in the entry window, or -1.
  int EditRow() const;

  // --- columns ------------------------------------------------------------------
  // Column code of each display column.
  const std::array<int, kDenListCols>& ColumnCodes() const { return codes_; }
  int CodeAt(int displayCol) const { return codes_[displayCol]; }
  // Moves a data column (the fixed column stays first).
  bool MoveColumn(int from, int to);
  bool SetColumnCodes(const std::array<int, kDenListCols>& codes);
  int WidthOf(int code) const { return widths_[code]; }
  void SetWidthOf(int code, int width) { widths_[code] = width; }
  QString CellText(int row, int displayCol) const;
  QString HeaderText(int displayCol) const;
  QString Hint(int row, int displayCol) const;
  void SetDupKamoku(int mode) { dupMode_ = mode; }
  int DupKamoku() const { return dupMode_; }

  // --- filters ------------------------------------------------------------------
  RDenListFilter& Filter() { return filter_; }
  const RDenListFilter& Filter() const { return filter_; }
  // Every filter off; answers true when none had been on.
  bool ResetFilterDL();

  // --- sorting ------------------------------------------------------------------
  const TSortKeys& SortKeys() const { return sort_; }
  const TSortKeys& UndoSortKeys() const { return undo_; }
  void SetSortKeys(const TSortKeys& keys) { sort_ = keys; }
  void SetUndoSortKeys(const TSortKeys& keys) { undo_ = keys; }
  // A header click on a display column; rebuilds.
  void HeaderClick(int displayCol, bool ctrl);
  // A right click on the header: the keys go, not kept for undo; rebuilds.
  bool DropSortKeys();
  // Drops the keys (kept for undo with saveInf); the view keeps its order.
  bool CancelSortDenList(bool saveInf);
  // Restores the keys in force before the last cancellation; rebuilds.
  bool UndoDLSort();

  // --- selection ------------------------------------------------------------------
  // A left press on a data row with the modifiers held. Answers whether the
  // selection changed.
  bool Click(int row, int col, bool ctrl, bool shift);
  // Dragging with the button held from the anchor to row.
  bool DragTo(int row);
  QList<PIDDenpyo> Selected() const;
  int SelectedCount() const;
  // Clears the selection; answers whether something was selected.
  bool CancelSel();
  void SelectDLAll();
  void SelectDLFlag(bool unflagged);
  void SelectDLLst(const QList<PIDDenpyo>& entries);
  // Makes row the only selection, as a plain click does.
  void SelectOnly(int row);
  int LatestSelRow() const { return latestRow_; }
  int LatestSelCol() const { return latestCol_; }
  PIDDenpyo LatestSelected() const;

  // --- flags ------------------------------------------------------------------------
  // Answer whether a selected row changed (the book is then modified).
  bool CheckDLFlag(bool ctrl);
  bool UncheckDLFlag(bool ctrl, bool shift);
  bool SortsByFlag() const;

  // --- moving -----------------------------------------------------------------------
  // The row offset away from the open one; -1 when none.
  int MoveTarget(int offset) const;
  // The nearest flagged row after (before) the open one; -1 when none.
  int FlagTarget(bool forward) const;

  // --- totals -----------------------------------------------------------------------
  // The selection totals; the farm quantities when sumNouSu.
  QString SelectionTotals(bool sumNouSu) const;

  // --- content check -----------------------------------------------------------------
  // The entry window's check of one voucher: text, editable, invalid.
  using TDenpyoCheck = std::function<bool(PIDDenpyo, const QString&, bool, bool)>;
  struct RCheckResult {
    bool mbOk = false;
    bool mbEscaped = false;
    int miValid = 0;
    int miInvalid = 0;
    PIDDenpyo mpLast = nullptr;    // the last checked voucher
    PIDDenpyo mpFailed = nullptr;  // the voucher that failed its check
  };
  RCheckResult CheckSelected(const TDenpyoCheck& check, IProgress& progress,
                             const std::function<bool(PIDDenpyo)>& isActive,
                             const std::function<QString(PIDDenpyo)>& text);

  // The clock of the date filter (the program's by default).
  void SetClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }

 private:
  void RequireNewInputRow(const QString& code) const;
  bool IsNewInput(int row) const;
  bool SetSel(int row, bool on);

  TBook& book_;
  std::vector<PIDDenpyo> view_;
  std::array<int, kDenListCols> codes_;
  std::array<int, kDenListCols> widths_;
  int dupMode_ = edk諸口;
  RDenListFilter filter_;
  TSortKeys sort_;
  TSortKeys undo_;
  int anchorRow_ = -1;     // the press that starts a drag or a Shift range
  int lastClickRow_ = -1;  // the last click that changed the selection
  int latestRow_ = -1;     // the last clicked cell whose row ended selected
  int latestCol_ = -1;
  std::function<TDateTime()> clock_;
};

// The selection-total text, its status texts and the content check's.
QString CheckDoneStatus(int valid, int invalid);
