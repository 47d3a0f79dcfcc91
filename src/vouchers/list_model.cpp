/*
 * TDenListModel holds the list's view as pointers taken from the book's vouchers. SetVwDenList
 * rebuilds the view by filter and sort keys, and DenListIDDenpyoAdd appends the new-input row
 * afterwards. Display columns map to column codes through codes_, with code 0 fixed first. The
 * selection lives in each entry's mbSelItem, and the click, drag and latest rows track where it
 * was made. Several commands require the new-input row to be last and throw otherwise. Flag
 * changes mark the book modified and drop flag sort keys.
 */
#include "vouchers/list_model.h"

#include <algorithm>

#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/tallyo_error.h"

// Codes start as identity (display column i shows code i) with default widths; SetClock can
// replace AppNow for the date filter.
TDenListModel::TDenListModel(TBook& book) : book_(book), clock_([] { return AppNow(); }) {
  for (int i = 0; i < kDenListCols; ++i) {
    codes_[i] = i;
    widths_[i] = DenListDefaultWidth(i);
  }
}

void TDenListModel::RequireNewInputRow(const QString& code) const {
  // The code argument names the calling command (004 to 009) in the thrown ETallyoError.
  if (view_.empty() || !view_.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmSubDenList"), code);
  }
}

bool TDenListModel::IsNewInput(int row) const {
  const PIDDenpyo e = At(row);
  return e && e->msDLStat.has(sds新入力行);
}

int TDenListModel::SetVwDenList() {
  // Rows change on rebuild, so the Shift anchor is forgotten; a Shift click then toggles a single
  // row.
  lastClickRow_ = -1;
  view_.clear();
  const TDateTime now = clock_();
  for (const auto& e : book_.Vouchers()) {
    // Deleted vouchers are left out before any filter runs.
    if (e->mbDelFlg) continue;
    if (DenListPasses(filter_, *e, book_.Accounts(), now)) view_.push_back(e.get());
  }
  // Sorting is skipped for zero or one row.
  if (view_.size() > 1) SortDenView(view_, sort_, dupMode_, book_.Settings().msAkaDenPrefix);
  return RowCount();
}

// The entry is neither filtered nor sorted; placing it last is what RequireNewInputRow expects.
void TDenListModel::DenListIDDenpyoAdd(PIDDenpyo entry) { view_.push_back(entry); }

int TDenListModel::RowOf(const RIDDenpyo* entry) const {
  const auto it = std::find(view_.begin(), view_.end(), entry);
  // Matches by pointer identity, not by voucher ID.
  return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

int TDenListModel::RowOfID(TDenID id) const {
  for (int r = 0; r < RowCount(); ++r) {
    // The new-input row is passed over even when its ID matches.
    if (view_[r]->miDenID == id && !view_[r]->msDLStat.has(sds新入力行)) return r;
  }
  return -1;
}

PIDDenpyo TDenListModel::ScanNextDenList(TDenID id) const {
  RequireNewInputRow(QStringLiteral("008"));
  const int row = RowOfID(id);
  if (row < 0) return nullptr;
  // mbDelFlg is tested again because the view is filtered only at rebuild.
  for (int r = row + 1; r < RowCount(); ++r) {
    if (!view_[r]->mbDelFlg && !view_[r]->msDLStat.has(sds新入力行)) return view_[r];
  }
  return nullptr;
}

void TDenListModel::SideBySide(PIDDenpyo base, PIDDenpyo next) {
  const int from = RowOf(next);
  if (from < 0 || RowOf(base) < 0) return;
  // The erase comes first and base's row is looked up afresh. Example: base at 5 and next at 2;
  // after the erase base is at 4, and next goes in at 5.
  view_.erase(view_.begin() + from);
  view_.insert(view_.begin() + RowOf(base) + 1, next);
}

int TDenListModel::EditRow() const {
  for (int r = 0; r < RowCount(); ++r) {
    if (view_[r]->msDLStat.has(sds編集中)) return r;
  }
  return -1;
}

// --- columns --------------------------------------------------------------------

bool TDenListModel::MoveColumn(int from, int to) {
  // Column 0 is the fixed column and cannot move or be a target.
  if (from < 1 || to < 1 || from >= kDenListCols || to >= kDenListCols || from == to) return false;
  const int code = codes_[from];
  // Example: codes 0..10 with from 2 and to 5 give 0,1,3,4,5,2,6...; codes 3 to 5 slide left.
  if (from < to)
    std::copy(codes_.begin() + from + 1, codes_.begin() + to + 1, codes_.begin() + from);
  else
    std::copy_backward(codes_.begin() + to, codes_.begin() + from, codes_.begin() + from + 1);
  codes_[to] = code;
  return true;
}

bool TDenListModel::SetColumnCodes(const std::array<int, kDenListCols>& codes) {
  // A permutation with the fixed column first; anything else is ignored.
  std::array<int, kDenListCols> sorted = codes;
  // After sorting, a permutation of 0..10 reads 0,1,...,10. Any duplicate or out-of-range code
  // fails this test.
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < kDenListCols; ++i) {
    if (sorted[i] != i) return false;
  }
  if (codes[0] != edlcFixed) return false;
  codes_ = codes;
  return true;
}

QString TDenListModel::CellText(int row, int displayCol) const {
  const PIDDenpyo e = At(row);
  if (!e || displayCol < 0 || displayCol >= kDenListCols) return {};
  return DenListCellText(*e, codes_[displayCol], dupMode_);
}

QString TDenListModel::HeaderText(int displayCol) const {
  const int code = codes_[displayCol];
  return SortedCaption(DenListCaption(code), code, sort_);
}

QString TDenListModel::Hint(int row, int displayCol) const {
  const PIDDenpyo e = At(row);
  return e && displayCol >= 0 && displayCol < kDenListCols ? DenListHint(*e, codes_[displayCol]) : QString();
}

// --- filters and sort ---------------------------------------------------------------

bool TDenListModel::ResetFilterDL() {
  // The answer is taken before clearing. msUser and mfSearch stay; only the switches go off.
  const bool noneOn = !filter_.AnyOn();
  filter_.msKamoku.clear();
  filter_.miDate = 0;
  filter_.mbFlagB = filter_.mbOther = filter_.mbUser = filter_.mbSrch = false;
  SetVwDenList();
  return noneOn;
}

void TDenListModel::HeaderClick(int displayCol, bool ctrl) {
  // The fixed column and out-of-range columns do not sort.
  if (displayCol < 1 || displayCol >= kDenListCols) return;
  sort_ = HeaderClickKeys(sort_, codes_[displayCol], ctrl);
  SetVwDenList();
}

bool TDenListModel::DropSortKeys() {
  if (sort_.isEmpty()) return false;
  sort_.clear();
  SetVwDenList();
  return true;
}

bool TDenListModel::CancelSortDenList(bool saveInf) {
  if (sort_.isEmpty()) return false;
  // Without saveInf, the earlier undo keys stay. The view is not rebuilt, so rows keep the order
  // of the dropped keys.
  if (saveInf) undo_ = sort_;
  sort_.clear();
  return true;
}

bool TDenListModel::UndoDLSort() {
  if (undo_.isEmpty()) return false;
  sort_ = undo_;
  // Undo is cleared, so a second undo answers false.
  undo_.clear();
  SetVwDenList();
  return true;
}

// --- selection ------------------------------------------------------------------------

bool TDenListModel::SetSel(int row, bool on) {
  const PIDDenpyo e = At(row);
  if (!e || e->msDLStat.has(sds新入力行)) return false;  // the new-input row is never selected
  // Unchanged answers false so callers can OR the results into "changed".
  if (e->mbSelItem == on) return false;
  e->mbSelItem = on;
  return true;
}

bool TDenListModel::Click(int row, int col, bool ctrl, bool shift) {
  if (!At(row)) return false;
  bool changed = false;
  // Ctrl toggles one row.
  if (ctrl) {
    changed = SetSel(row, !At(row)->mbSelItem);
  } else if (shift) {
    const PIDDenpyo anchor = At(lastClickRow_);
    // Shift extends only from a previous click whose row is still selected, and adds without
    // clearing. Example: last click on row 3 selected, Shift on 7: rows 3 to 7 are selected.
    if (anchor && anchor->mbSelItem) {
      const auto [lo, hi] = std::minmax(lastClickRow_, row);
      for (int r = lo; r <= hi; ++r) changed |= SetSel(r, true);
    } else {
      changed = SetSel(row, !At(row)->mbSelItem);
    }
  } else {
    // A plain click clears everything first, then selects the row.
    changed = CancelSel();
    changed |= SetSel(row, true);
  }
  anchorRow_ = row;
  lastClickRow_ = row;
  // A Ctrl click that deselects its row leaves the latest cell as it was.
  if (At(row)->mbSelItem) {
    latestRow_ = row;
    latestCol_ = col;
  }
  return changed;
}

bool TDenListModel::DragTo(int row) {
  // A drag only adds rows from the anchor to row; it never deselects, even rows outside that
  // range.
  if (!At(anchorRow_) || !At(row)) return false;
  bool changed = false;
  const auto [lo, hi] = std::minmax(anchorRow_, row);
  for (int r = lo; r <= hi; ++r) changed |= SetSel(r, true);
  return changed;
}

QList<PIDDenpyo> TDenListModel::Selected() const {
  QList<PIDDenpyo> rows;
  for (PIDDenpyo e : view_) {
    if (e->mbSelItem && !e->msDLStat.has(sds新入力行)) rows << e;
  }
  return rows;
}

int TDenListModel::SelectedCount() const {
  return static_cast<int>(std::count_if(view_.begin(), view_.end(),
                                        [](PIDDenpyo e) { return e->mbSelItem && !e->msDLStat.has(sds新入力行); }));
}

// Any mbSelItem is cleared, including one set on the new-input row.
bool TDenListModel::CancelSel() {
  bool changed = false;
  for (PIDDenpyo e : view_) {
    if (e->mbSelItem) {
      e->mbSelItem = false;
      changed = true;
    }
  }
  return changed;
}

void TDenListModel::SelectDLAll() {
  RequireNewInputRow(QStringLiteral("007"));
  // SetSel skips the new-input row.
  for (int r = 0; r < RowCount(); ++r) SetSel(r, true);
}

void TDenListModel::SelectDLFlag(bool unflagged) {
  RequireNewInputRow(QStringLiteral("006"));
  // Every row is set: false selects exactly the blue-flagged rows, true exactly the unflagged
  // ones.
  for (int r = 0; r < RowCount(); ++r) SetSel(r, view_[r]->mbFlag[0] != unflagged);
}

void TDenListModel::SelectDLLst(const QList<PIDDenpyo>& entries) {
  RequireNewInputRow(QStringLiteral("009"));
  for (int r = 0; r < RowCount(); ++r) SetSel(r, entries.contains(view_[r]));
}

void TDenListModel::SelectOnly(int row) {
  CancelSel();
  SetSel(row, true);
  // The anchors are set even for an invalid row.
  lastClickRow_ = anchorRow_ = row;
  if (At(row) && At(row)->mbSelItem) latestRow_ = row;
}

PIDDenpyo TDenListModel::LatestSelected() const {
  const PIDDenpyo e = At(latestRow_);
  // latestRow_ survives rebuilds, so the row is checked to be still present and still selected.
  return e && e->mbSelItem ? e : nullptr;
}

// --- flags ------------------------------------------------------------------------------

bool TDenListModel::SortsByFlag() const {
  return std::any_of(sort_.begin(), sort_.end(), [](const RIniSortInf& k) { return k.miCLC == edlcFlag; });
}

bool TDenListModel::CheckDLFlag(bool ctrl) {
  RequireNewInputRow(QStringLiteral("004"));
  bool changed = false;
  for (PIDDenpyo e : view_) {
    if (e->msDLStat.has(sds新入力行)) continue;
    // Selected rows are flagged. Without Ctrl, unselected rows keep their flag; with Ctrl they
    // lose it, so the flags equal the selection.
    const bool want = e->mbSelItem || (!ctrl && e->mbFlag[0]);
    if (e->mbFlag[0] != want) {
      changed = true;  // flags live in the list file: any change is to be saved
      e->mbFlag[0] = want;
    }
  }
  if (changed) book_.SetModified();
  // A flag sort would now be stale; its keys are dropped but kept for undo, and the view order
  // stays as it is.
  if (SortsByFlag()) CancelSortDenList(true);
  return changed;
}

bool TDenListModel::UncheckDLFlag(bool ctrl, bool shift) {
  RequireNewInputRow(QStringLiteral("005"));
  bool changed = false;
  for (PIDDenpyo e : Selected()) {
    const std::array<bool, 2> before = e->mbFlag;
    // Ctrl toggles the blue flag, otherwise it is cleared; Shift also clears the second flag.
    e->mbFlag[0] = ctrl ? !e->mbFlag[0] : false;
    if (shift) e->mbFlag[1] = false;
    changed |= before != e->mbFlag;
  }
  if (changed) book_.SetModified();
  if (SortsByFlag()) CancelSortDenList(true);
  return changed;
}

// --- moving ------------------------------------------------------------------------------

int TDenListModel::MoveTarget(int offset) const {
  const int from = EditRow();
  if (from < 0) return -1;
  const int to = from + offset;
  return to >= 0 && to < RowCount() ? to : -1;
}

int TDenListModel::FlagTarget(bool forward) const {
  const int from = EditRow();
  if (from < 0) return -1;
  // The walk starts next to the open row and goes one way only; it does not wrap.
  for (int r = forward ? from + 1 : from - 1; r >= 0 && r < RowCount(); r += forward ? 1 : -1) {
    if (view_[r]->mbFlag[0] && !view_[r]->msDLStat.has(sds新入力行)) return r;
  }
  return -1;
}

// --- content check --------------------------------------------------------------------------

TDenListModel::RCheckResult TDenListModel::CheckSelected(const TDenpyoCheck& check, IProgress& progress,
                                                         const std::function<bool(PIDDenpyo)>& isActive,
                                                         const std::function<QString(PIDDenpyo)>& text) {
  RCheckResult result;
  // Progress counts every row, though only selected, active rows are checked.
  progress.Start(ersProcessinESC, RowCount());
  for (int r = 0; r < RowCount(); ++r) {
    // The step is reported before the cancel test, so the bar reaches the row where the user
    // escaped.
    progress.Step(r + 1);
    if (progress.CancelRequested()) {
      result.mbEscaped = true;
      progress.End(ersAbort);
      return result;
    }
    const PIDDenpyo e = view_[r];
    // Rows that are unselected, the new-input row and rows isActive rejects are passed over.
    if (!e->mbSelItem || e->msDLStat.has(sds新入力行) || !isActive(e)) continue;
    if (!check(e, text(e), e->mbLI_CanDeleteFlg, e->mbInvFlg)) {
      // The failed voucher becomes the only one marked as editing in the whole book, so EditRow
      // finds it.
      for (const auto& other : book_.Vouchers()) other->msDLStat.exclude(sds編集中);
      e->msDLStat.include(sds編集中);
      result.mpFailed = e;
      progress.End(ersProcessEnd);
      // mbOk stays false, while rows checked before the failure stay counted and deselected.
      return result;
    }
    // Only a voucher that waited for the check is to be saved now; a fixed
    // one stays fixed (marking it unsaved would make it changeable again).
    if (e->msDLStat.has(sds未チェック)) {
      e->msDLStat.exclude(sds未チェック);
      e->msDLStat.include(sds未登録);
      book_.SetModified();
    }
    // Deselecting each checked row lets a rerun after a failure or escape go on with only the
    // rest.
    e->mbSelItem = false;
    // The ternary picks which counter is incremented: invalid vouchers count separately from valid
    // ones.
    ++(e->mbInvFlg ? result.miInvalid : result.miValid);
    result.mpLast = e;
  }
  progress.End(ersProcessEnd);
  result.mbOk = true;
  return result;
}

QString CheckDoneStatus(int valid, int invalid) {
  QString text = FormatCount(valid) + QStringLiteral("件の伝票内容チェックが正常終了しました");
  // Example: valid 12 and invalid 2 append the bracket with the count 2 before the final "。"; with
  // invalid 0 there is no bracket.
  if (invalid > 0) text += QStringLiteral("(") + FormatCount(invalid) + QStringLiteral("件無効伝票が含まれています)");
  return text + QStringLiteral("。");
}
