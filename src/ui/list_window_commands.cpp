// The voucher list window's operations and commands: rebuilding the view,
// the cursor, the selection commands, flags, filters, moving, the content
// check and provisional closing.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

#include "book/book.h"
#include "core/numbers.h"
#include "storage/app_settings.h"
#include "ui/kamoku_picker.h"
#include "ui/list_window.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kari_jime.h"
#include "vouchers/list_settings.h"

// --- the view ----------------------------------------------------------------------------

void TfrmSubDenList::SetVwDenList(bool bMoveLeft) {
  // The user filter always takes the book's current input user name before the model rebuilds, so
  // a change of user is picked up on the next rebuild even when the filter's button was not
  // touched.
  model_->Filter().msUser = lcBook.InputUserName();
  const int count = model_->SetVwDenList();
  // The rows have changed, so the search highlight is dropped and the next-search status returns
  // to efoFirst; a later 次の伝票を検索 starts as a first search.
  SetSearchLight(-1);
  leDLNextSchStatus = efoFirst;
  lcTable->Reset();
  ApplyColumnWidths();
  emit SelectionChanged(model_->Selected());
  // The scroll to the top comes before the cursor moves to the last row, whose scrollTo sets the
  // final vertical position; on an empty view the top stays and the cursor is untouched.
  DenListMoveTopPage(bMoveLeft);
  lcStatus.ShowStatus(FormatCount(count) + QStringLiteral("件表示"), EStatusStyle::Normal);
  NoticeFilterLimit();
  memStatus->setText(QStringLiteral("選択行の合計 ") + model_->SelectionTotals(lbSumNouSu));
  DenListSetColRowMoveLast();
  // Drawing switched off by DisableListDraw is switched back on here, so every rebuild ends with
  // the grid drawing again.
  lbDisableListDraw = false;
  dgDenList->viewport()->setUpdatesEnabled(true);
}

void TfrmSubDenList::AfterBookLoaded() {
  InitRelCtl();
  // When the model cannot restore stored sort keys it builds the view unsorted instead; either way
  // the keys in effect are stored and the window rebuilds.
  if (!model_->UndoDLSort()) model_->SetVwDenList();
  StoreSortKeys();
  SetVwDenList(true);
  // Restoring has used up the previous sort, so the undo command and button start disabled.
  tbUndoSort->setEnabled(false);
  emit UndoSortAvailable(false);
}

// The cursor is kept by row number, not by voucher: after a deletion it lands on whatever voucher
// now has that row, and when the view became shorter it stays on the last row that SetVwDenList
// chose.
void TfrmSubDenList::RebuildList(bool keepCursor) {
  const int row = CurrentRow();
  const int x = dgDenList->horizontalScrollBar()->value();
  SetVwDenList(false);
  dgDenList->horizontalScrollBar()->setValue(x);
  if (keepCursor && row >= 0 && row < model_->RowCount()) {
    // qMax with 1 keeps the cursor off column 0; with no current index column() is -1 and the
    // cursor goes to column 1.
    dgDenList->setCurrentIndex(lcTable->index(row, qMax(dgDenList->currentIndex().column(), 1)));
  }
}

void TfrmSubDenList::DenListIDDenpyoAdd(PIDDenpyo pIDP) {
  // The model's append runs inside AppendRow so the grid learns of the new row while it is
  // inserted.
  lcTable->AppendRow([&] { model_->DenListIDDenpyoAdd(pIDP); });
}

void TfrmSubDenList::FollowNewInputRow() {
  auto& list = lcBook.Vouchers();
  // Only the book's last voucher, and only when it carries sds新入力行, is followed.
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) return;
  const PIDDenpyo fresh = list.back().get();
  // Already the view's last row: nothing is appended, so repeated calls add the fresh row once.
  if (model_->RowCount() > 0 && model_->At(model_->RowCount() - 1) == fresh) return;
  DenListIDDenpyoAdd(fresh);
}

void TfrmSubDenList::SetListCursor(const RIDDenpyo& entry) {
  // The new-input row is appended first so that the ID lookup below can find it.
  FollowNewInputRow();
  DenListSetColRowByDenID(entry.miDenID);
}

void TfrmSubDenList::SetListCursorLast() {
  FollowNewInputRow();
  DenListSetColRowMoveLast();
  DenListRepaint();
}

int TfrmSubDenList::CurrentRow() const {
  const QModelIndex at = dgDenList->currentIndex();
  return at.isValid() ? at.row() : -1;
}

void TfrmSubDenList::DenListSetColRowMoveLast() {
  // On an empty view nothing moves; otherwise the current column is kept, but never below 1.
  if (model_->RowCount() == 0) return;
  const int col = qMax(dgDenList->currentIndex().column(), 1);
  const QModelIndex last = lcTable->index(model_->RowCount() - 1, col);
  dgDenList->setCurrentIndex(last);
  dgDenList->scrollTo(last);
}

void TfrmSubDenList::DenListSetColRowByDenID(TDenID piID) {
  const int row = model_->RowOfID(piID);
  // A voucher the filters hide has no row (-1), and the cursor stays where it was.
  if (row < 0) return;
  const QModelIndex at = lcTable->index(row, qMax(dgDenList->currentIndex().column(), 1));
  dgDenList->setCurrentIndex(at);
  dgDenList->scrollTo(at);
  DenListRepaint();
}

void TfrmSubDenList::DenListMoveTopPage(bool bMoveLeft) {
  dgDenList->verticalScrollBar()->setValue(0);
  if (bMoveLeft) dgDenList->horizontalScrollBar()->setValue(0);
}

void TfrmSubDenList::DenListCancelSelItm(bool bNoRepaint) {
  // SelectionChanged is sent with an empty list even when nothing was selected; the repaint
  // happens only when the model reports a change and the caller allows it.
  const bool changed = model_->CancelSel();
  emit SelectionChanged({});
  if (changed && !bNoRepaint) DenListRepaint();
}

void TfrmSubDenList::DenListRepaint() {
  lcTable->RepaintAll();
  dgDenList->viewport()->update();
}

void TfrmSubDenList::DisableListDraw() {
  lbDisableListDraw = true;
  dgDenList->viewport()->setUpdatesEnabled(false);
}

void TfrmSubDenList::CancelSortDenList(bool bSaveInf) {
  // The sort keys are stored again only when the model reports that a sort was cancelled; the
  // cells repaint in every case.
  if (model_->CancelSortDenList(bSaveInf)) StoreSortKeys();
  lcTable->RepaintAll();
}

void TfrmSubDenList::SideBySide(PIDDenpyo pIDBaseP, PIDDenpyo pIDNextP) {
  model_->SideBySide(pIDBaseP, pIDNextP);
  DenListRepaint();
}

void TfrmSubDenList::SelectDLLst(const QList<PIDDenpyo>& pcSelLst) {
  model_->SelectDLLst(pcSelLst);
  AfterSelectionChange(true);
}

void TfrmSubDenList::f選択行の合計表示() {
  // With no selection the memo keeps its previous text.
  if (model_->SelectedCount() == 0) return;
  memStatus->setText(QStringLiteral("選択行の合計 ") + model_->SelectionTotals(lbSumNouSu));
}

void TfrmSubDenList::AfterSelectionChange(bool scrollToFirst) {
  emit SelectionChanged(model_->Selected());
  const int n = model_->SelectedCount();
  if (n > 0) {
    f選択行の合計表示();
    lcStatus.ShowStatus(FormatCount(n) + QStringLiteral("件選択"), EStatusStyle::Normal);
    if (scrollToFirst) {
      // The grid scrolls to the first selected row in view order, at column 1.
      for (int r = 0; r < model_->RowCount(); ++r) {
        if (model_->At(r)->mbSelItem) {
          dgDenList->scrollTo(lcTable->index(r, 1));
          break;
        }
      }
    }
  }
  // The repaint runs even when the selection is empty, so cleared selection marks disappear.
  DenListRepaint();
}

// --- selection commands ------------------------------------------------------------------

void TfrmSubDenList::AfterRowsChanged(int count) {
  // A command that changed rows rebuilds the view with the cursor row kept; a command that changed
  // nothing only repaints.
  if (count > 0)
    RebuildList(true);
  else
    DenListRepaint();
}

int TfrmSubDenList::DenpyoDelExecute() {
  // Each selection command hands the model's selected vouchers to TDenpyoOps and answers the count
  // it reports.
  const int n = lcOps.DenpyoDelExecute(model_->Selected());
  AfterRowsChanged(n);
  return n;
}

int TfrmSubDenList::DenpyoInvExecute() {
  const int n = lcOps.DenpyoInvExecute(model_->Selected());
  AfterRowsChanged(n);
  return n;
}

int TfrmSubDenList::DenpyoCopyExecute() {
  const int n = lcOps.DenpyoCopyExecute(model_->Selected());
  AfterRowsChanged(n);
  // After the rebuild has restored the old cursor row, the cursor moves on to the last row.
  if (n > 0) DenListSetColRowMoveLast();
  return n;
}

int TfrmSubDenList::DenpyoAkaCopyExecute() {
  const int n = lcOps.DenpyoAkaCopyExecute(model_->Selected());
  AfterRowsChanged(n);
  if (n > 0) DenListSetColRowMoveLast();
  return n;
}

int TfrmSubDenList::DenpyoMergeExecute() {
  const int n = lcOps.DenpyoMergeExecute(model_->Selected());
  AfterRowsChanged(n);
  return n;
}

int TfrmSubDenList::DenpyoSyncDTExecute(ESyncDTSelDenMode mode) {
  // The most recently selected voucher is passed along with the selection and the mode.
  const int n = lcOps.DenpyoSyncDTExecute(model_->Selected(), model_->LatestSelected(), mode);
  AfterRowsChanged(n);
  return n;
}

// --- flags and selection -------------------------------------------------------------------

void TfrmSubDenList::CheckDLFlag(Qt::KeyboardModifiers modifiers) {
  // Whether the view sorts by flag is read before the flags change, and the sort keys are stored
  // again only in that case.
  const bool sorted = model_->SortsByFlag();
  model_->CheckDLFlag(modifiers & Qt::ControlModifier);
  if (sorted) StoreSortKeys();
  DenListRepaint();
}

void TfrmSubDenList::UncheckDLFlag(Qt::KeyboardModifiers modifiers) {
  const bool sorted = model_->SortsByFlag();
  model_->UncheckDLFlag(modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
  if (sorted) StoreSortKeys();
  DenListRepaint();
}

void TfrmSubDenList::SelectDLFlag(Qt::KeyboardModifiers modifiers) {
  model_->SelectDLFlag(modifiers & Qt::ControlModifier);
  AfterSelectionChange(true);
}

void TfrmSubDenList::SelectDLAll() {
  model_->SelectDLAll();
  AfterSelectionChange(true);
}

// --- filters and sort -----------------------------------------------------------------------

bool TfrmSubDenList::UndoDLSort() {
  // The sort keys are stored whether or not the undo succeeded; the view rebuilds only on success.
  const bool done = model_->UndoDLSort();
  StoreSortKeys();
  if (done) SetVwDenList(true);
  return done;
}

bool TfrmSubDenList::ResetFilterDL() {
  const bool noneOn = model_->ResetFilterDL();
  // The model's reset leaves the account filter to the window, which clears it to kNoKamokuItem
  // before the buttons and the view follow.
  model_->Filter().msKamoku = kNoKamokuItem;
  SyncFilterButtons();
  SetVwDenList(true);
  return noneOn;
}

bool TfrmSubDenList::FilterDLUser(bool on) {
  // Each flag filter sets the model, mirrors the state on its button and rebuilds; the answer is
  // the state asked for.
  model_->Filter().mbUser = on;
  tbcFilterDLUser->setChecked(on);
  SetVwDenList(true);
  return on;
}

bool TfrmSubDenList::FilterDLFlagB(bool on) {
  model_->Filter().mbFlagB = on;
  tbcFilterDLFlagB->setChecked(on);
  SetVwDenList(true);
  return on;
}

bool TfrmSubDenList::FilterDLOther(bool on) {
  model_->Filter().mbOther = on;
  tbcFilterDLOther->setChecked(on);
  SetVwDenList(true);
  return on;
}

bool TfrmSubDenList::DropDownFilter(bool account) {
  // Both drop-downs depend on the date box being enabled, the account one as well.
  if (!cmbFilterDLDate->isEnabled()) return false;
  QComboBox* box = account ? cmbFilterDLSKamoku : cmbFilterDLDate;
  box->setFocus();
  if (account && UsesKamokuPicker(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
    PickFilterKamoku();
  } else {
    box->showPopup();
  }
  return true;
}

bool TfrmSubDenList::UsesKamokuPicker(bool ctrl) const {
  const bool byDefault = lcSettings && lcSettings->Bool(QStringLiteral("ASS_DEF_KAMOKUDLG"));
  // The setting and Ctrl act as an exclusive or: setting on without Ctrl gives true, on with Ctrl
  // false, off with Ctrl true. Without a settings file the setting counts as off.
  return byDefault != ctrl;
}

void TfrmSubDenList::SetPickerFont(const QFont& font) {
  lfrmMCFiltKam->setFont(font);
  lfrmMCFiltKam->Rebuild();  // the cells take the widest name in that font
}

bool TfrmSubDenList::PickFilterKamoku() {
  const QString chosen = lfrmMCFiltKam->Pick({}, true);
  // An empty string from the picker means nothing was chosen.
  if (chosen.isEmpty()) return false;
  SetKamokuFilter(chosen);
  return true;
}

void TfrmSubDenList::SetDateFilter(int index) {
  // An index outside the date filter's range is ignored.
  if (index < 0 || index >= kDateFilterCount) return;
  model_->Filter().miDate = index;
  cmbFilterDLDate->setCurrentIndex(index);
  SetVwDenList(true);
}

void TfrmSubDenList::SetKamokuFilter(const QString& account) {
  // While lbUpdatingControls is set the call does nothing, so the filter and view stay as they
  // are.
  if (lbUpdatingControls) return;
  model_->Filter().msKamoku = account;
  const int k = cmbFilterDLSKamoku->findText(account);
  // An account the box does not list shows item 0, while the model's filter still holds the
  // account given.
  cmbFilterDLSKamoku->setCurrentIndex(k < 0 ? 0 : k);
  SetVwDenList(true);
}

// --- moving ------------------------------------------------------------------------------------

bool TfrmSubDenList::ShowOnlyOneRow(int row) {
  if (row < 0) return false;  // the main window beeps
  // Only this row stays selected, and its voucher opens in the entry window.
  model_->SelectOnly(row);
  emit SelectionChanged(model_->Selected());
  f選択行の合計表示();
  OpenRow(row);
  DenListRepaint();
  return true;
}

bool TfrmSubDenList::MoveCrrDenList(int piOffset) { return ShowOnlyOneRow(model_->MoveTarget(piOffset)); }
bool TfrmSubDenList::ForwardCrrFlgDenList() { return ShowOnlyOneRow(model_->FlagTarget(true)); }
bool TfrmSubDenList::BackwardCrrFlgDenList() { return ShowOnlyOneRow(model_->FlagTarget(false)); }

// --- content check -------------------------------------------------------------------------------

bool TfrmSubDenList::SelDenListCheck() {
  // Without the entry window's check every voucher passes as it stands.
  const TDenListModel::TDenpyoCheck check =
      lfDenpyoCheck ? lfDenpyoCheck : [](PIDDenpyo, const QString&, bool, bool) { return true; };
  // Each selected voucher goes through the entry window's check; the active test and the voucher
  // text come from TDenpyoOps.
  const TDenListModel::RCheckResult r = model_->CheckSelected(
      check, lcProgress, [this](PIDDenpyo e) { return lcOps.IsActiveDenpyo(e); },
      [this](PIDDenpyo e) { return lcOps.GetDenpyoStr(e); });
  if (r.mbEscaped) {
    lcPrompt.ShowMessage(QStringLiteral("Escキーにより処理を中断しました。"), mb::IconWarning);
    lcStatus.ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Highlighted);
    DenListRepaint();
    return false;
  }
  // On a failed voucher the cursor moves to it and the check stops with false.
  if (!r.mbOk) {
    DenListSetColRowByDenID(r.mpFailed->miDenID);
    DenListRepaint();
    return false;
  }
  AfterSelectionChange(false);
  // A false answer from the opening-balance check makes the result false, but the status with the
  // counts is still shown.
  bool ok = !lfOpeningCheck || lfOpeningCheck();
  lcStatus.ShowStatus(CheckDoneStatus(r.miValid, r.miInvalid), EStatusStyle::Highlighted);
  if (r.mpLast) OpenRow(model_->RowOf(r.mpLast));
  return ok;
}

// --- provisional closing ---------------------------------------------------------------------------

int TfrmSubDenList::ModeKariJime(bool on) {
  // Turning the mode on when the book is not already in it asks first; a refusal unchecks the
  // button, reports the mode off and returns 0 marks.
  if (on && !lcBook.KariJimeMode() && !AskKariJimeMode(lcPrompt)) {
    tbcModeKariJime->setChecked(false);
    emit KariJimeModeChanged(false);
    return 0;
  }
  tbcModeKariJime->setChecked(on);
  for (QAction* a : lcKariJimeItems) a->setVisible(on);
  // Whether filters were on is read before they are reset: turning the mode on with filters on
  // gives a highlighted status.
  const bool filtersWereOn = model_->Filter().AnyOn();
  model_->ResetFilterDL();
  model_->Filter().msKamoku = kNoKamokuItem;
  SyncFilterButtons();
  // The marks change and the current balances are recalculated before the rebuild, so the view
  // shows the new balances.
  const int marked = ChgModeKariJime(lcBook, !on, liBookYear, lcStatus, lcProgress);
  lcBook.RecalcGenZanExecute();
  SetVwDenList(true);
  lcStatus.ShowStatus(ModeKariJimeStatus(!on, marked, filtersWereOn),
                      on && filtersWereOn ? EStatusStyle::Highlighted : EStatusStyle::Normal);
  emit KariJimeModeChanged(on);
  return marked;
}

void TfrmSubDenList::CheckKJDen(Qt::KeyboardModifiers modifiers) {
  // The marks apply to every voucher in the view, not just to the selected ones.
  const int n = ::CheckKJDen(lcOps, ViewList(), modifiers & Qt::ControlModifier);
  lcStatus.ShowStatus(CheckKJDenStatus(n), EStatusStyle::Normal);
  DenListRepaint();
  emit BalancesRecalcNeeded();
}

void TfrmSubDenList::UncheckKJDen(Qt::KeyboardModifiers modifiers) {
  const RUncheckKJResult r = ::UncheckKJDen(lcOps, ViewList(), modifiers & Qt::ControlModifier);
  lcStatus.ShowStatus(UncheckKJDenStatus(r), EStatusStyle::Normal);
  DenListRepaint();
  emit BalancesRecalcNeeded();
}

QList<PIDDenpyo> TfrmSubDenList::ViewList() const {
  QList<PIDDenpyo> rows;
  for (PIDDenpyo e : model_->View()) rows << e;
  return rows;
}

void TfrmSubDenList::ToggleSumNouSu(bool on) {
  // The totals change at once only when rows are selected.
  lbSumNouSu = on;
  tbcSumNouSu->setChecked(on);
  f選択行の合計表示();
}
