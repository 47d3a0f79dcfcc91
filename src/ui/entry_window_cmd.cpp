// The voucher entry window: new input, showing, committing and the keys.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "balances/opening_balances.h"
#include "core/dates.h"
#include "ui/entry_cell_delegate.h"
#include "ui/entry_window.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui/kamoku_picker.h"

// Drives the voucher form through new input, showing a stored voucher, checking, committing, the
// save-or-discard question and the Enter and Ctrl keys of the form and grid. Steps that read the
// form close any open cell editor with lcGrid->FinishEdit before ReadForm, so typed text reaches
// lcModel, and steps that change lcModel's form redraw it with WriteForm. Drawing a loaded voucher
// is deferred through lbDrawPending, so DrawShownVoucher draws it at most once. Changes of state
// are announced with StateChanged.
void TfrmSubDenpyo::DenpyoNewInp(bool bEdit) {
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  ReadForm();
  // The form is copied here, before NewInput clears it, so the assist options below can carry its
  // date, number and accounts over.
  const RDenForm kept = lcModel.Form();
  const bool ref = !bEdit || lcBook.RefMode();
  TDateTime date = DateOf(AppNow());
  // The date defaults to today; with mbDisableToriBiNow it is the kept date when mbToriBiKeep is
  // set, and 0 otherwise.
  if (lrAssist.mbDisableToriBiNow) date = lrAssist.mbToriBiKeep ? kept.mtToriBi : 0;
  lcModel.NewInput(date, lcBook.InputUserName(), ref || lrAssist.mbDisableDenNoInc);
  RDenForm& f = lcModel.Form();
  if (lrAssist.mbDisableDenNoInc && lrAssist.mbDenNoKeep) f.msDenNo = kept.msDenNo;
  if (lrAssist.mbKamokuKeep) f.msKakeiSsiKam = kept.msKakeiSsiKam;
  if (lrAssist.mbMeisaiKamokuKeep) {
    // Only rows present in both forms are copied.
    for (int r = 0; r < f.rows.size() && r < kept.rows.size(); ++r) f.rows[r].msKamoku = kept.rows[r].msKamoku;
  }
  // A zero date is left alone; any other date becomes its period-end date in the eds振期末 format.
  if (lcModel.Format() == eds振期末 && f.mtToriBi != 0) f.mtToriBi = PeriodEndDate(f.mtToriBi);
  ApplyFormat();
  WriteForm();
  HideDropMarkers();
  SetEditable(!ref);
  // Reference mode shows no form to type into.
  ShowPanels(!ref);
  lcGrid->setCurrentCell(0, 0);
  if (!ref) {
    // Typing replaces the preset date.
    lcDate->setFocus();
    lcDate->selectAll();
  }
  emit StateChanged();
}

void TfrmSubDenpyo::DenpyoEdit(TDenID piID, const QString& psDen, bool pbEdit, bool pbInvFlg) {
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  // The voucher is editable only when asked for and the book is not in reference mode; setting
  // lbDrawPending before DrawShownVoucher draws it at once.
  lcModel.ShowVoucher(piID, psDen, lcBook.InputUserName(), pbEdit && !lcBook.RefMode(), pbInvFlg);
  lbShownEditable = pbEdit && !lcBook.RefMode();
  lbDrawPending = true;
  DrawShownVoucher();
}

void TfrmSubDenpyo::DrawShownVoucher() {
  // Clearing the flag first makes later calls, such as those from DragLook or OLEDrop, do nothing
  // until another voucher is loaded.
  if (!lbDrawPending) return;
  lbDrawPending = false;
  ApplyFormat();
  WriteForm();
  HideDropMarkers();
  SetEditable(lbShownEditable);
  ShowPanels(true);
  lcGrid->setCurrentCell(0, 0);
  emit StateChanged();
}

bool TfrmSubDenpyo::DenpyoCheck(TDenID piID, const QString& psDen, bool pbEdit, bool pbInvFlg) {
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  lcModel.ShowVoucher(piID, psDen, lcBook.InputUserName(), pbEdit && !lcBook.RefMode(), pbInvFlg);
  lbShownEditable = pbEdit && !lcBook.RefMode();
  // The voucher is drawn only where the check stops at it, so that a check
  // of many vouchers draws none of those that pass.
  lbDrawPending = true;
  // The callback draws the voucher and points the prompt at the field where the check stops; a
  // failure without it is still drawn below, and lbDrawPending keeps it from being drawn twice.
  const bool ok = lcModel
                      .Check([this](int row, EDenField field) {
                        DrawShownVoucher();
                        Locate(row, field);
                      })
                      .mbOk;
  if (!ok) DrawShownVoucher();
  return ok;
}

// Points lcPrompt at the widget holding a field: the header widget for date, number and 収支対象,
// otherwise the grid cell, over which lcAnchor is laid so messages appear beside it.
void TfrmSubDenpyo::Locate(int row, EDenField field) {
  QWidget* owner = nullptr;
  switch (field) {
    case edf日付: owner = lcDate; break;
    case edfNo: owner = lcNo; break;
    case edf収支対象: owner = lcSsi; break;
    default: {
      // A negative column or row, such as -1, becomes 0.
      const int col = std::max(0, DenGridColumnOf(lcModel.Format(), field));
      const int r = std::max(0, row);
      lcGrid->setCurrentCell(r, col);
      const QModelIndex index = lcGrid->model()->index(r, col);
      lcGrid->scrollTo(index);
      lcAnchor->setGeometry(lcGrid->visualRect(index));
      lcAnchor->show();
      owner = lcAnchor;
      break;
    }
  }
  lcPrompt.SetOwner(owner);
}

namespace {
const QString kHiddenByFilter = QStringLiteral(" (一覧のフィルタ条件により非表示)");
}  // namespace

bool TfrmSubDenpyo::Commit(bool unchecked) {
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  ReadForm();
  lcPrompt.SetOwner(this);
  // Taken before the commit, which gives a new voucher its ID; -1 marks new input.
  const bool wasNewInput = lcModel.CurrDenID() == -1;
  // Commit messages are anchored at the failing field through Locate; the anchor is hidden and the
  // prompt owner reset whatever the result.
  const RDenCommit c = lcModel.Commit(unchecked, false, [this](int row, EDenField field) { Locate(row, field); });
  lcAnchor->hide();
  lcPrompt.SetOwner(this);
  if (!c.mbDone) {
    WriteForm();  // the household checks may have moved amounts
    return false;
  }
  if (wasNewInput) AdoptNewInputImages(c.mpEntry);
  const TDenID id = lcModel.CurrDenID();
  // The extra voucher of a cash split is a new voucher like any other.
  if (c.mpSplit && lcOuter) lcOuter->RecordPastVoucher(*c.mpSplit);
  if (lcOps.IsKisyuDen(id)) ChkAndDspKisyuZanMsg(lcBook.Balances(), lcBook.Accounts(), lcPrompt, false);
  lcOps.EditDenpyo(id, true);
  FocusAfterCommit();
  if (lcOuter) {
    lcOuter->RebuildList(true);
    lcOuter->RecalcBalanceList();
  }
  // A voucher the list's filters hide must not seem to vanish.
  const bool hidden = lfListShows && !lfListShows(id);
  lcStatus.ShowStatus(hidden ? c.msStatus + kHiddenByFilter : c.msStatus,
                      c.mbStrong || hidden ? EStatusStyle::Highlighted : EStatusStyle::Normal);
  emit StateChanged();
  return true;
}

void TfrmSubDenpyo::FlushEditDenpyo() { Commit(false); }
void TfrmSubDenpyo::FlushEditUnChkDenpyo() { Commit(true); }

bool TfrmSubDenpyo::SettleUnfinishedEdit() { return !lcModel.Modified() || Commit(true); }

// Returns idOK when nothing is unsaved, idYes after a successful commit, idNo when the changes are
// discarded, and idCancel when both questions are declined or the commit fails; bForce skips the
// questions and commits.
int TfrmSubDenpyo::SaveCurDenpyoRec(bool bForce) {
  if (!lcModel.Modified()) return idOK;
  lcPrompt.SetOwner(this);
  if (!bForce) {
    if (lcPrompt.ShowMessage(QStringLiteral("入力伝票を追加変更しますか?"), mb::YesNo | mb::IconInformation) != idYes) {
      if (lcPrompt.ShowMessage(QStringLiteral("入力伝票を破棄しますか?"), mb::YesNo | mb::IconInformation) != idYes) {
        return idCancel;
      }
      // Discarding only clears the modified flag; images added during new input are dropped as
      // well.
      lcModel.SetModified(false);
      if (ShowsNewInput()) DiscardNewInputImages();
      emit StateChanged();
      return idNo;
    }
  }
  return Commit(false) ? idYes : idCancel;
}

void TfrmSubDenpyo::ResetInpCtl() {
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  // The form is read before ApplyFormat so what was typed survives the rebuilt pickers and layout.
  lfrmMCDenKam->Rebuild();
  lfrmMCKeiKam->Rebuild();
  ReadForm();
  ApplyFormat();
  WriteForm();
}

void TfrmSubDenpyo::InitRelCtl() {
  ApplyFormat();
  WriteForm();
}

void TfrmSubDenpyo::EditDenpyoCurrDen() {
  if (lcModel.CurrDenID() != -1)
    lcOps.EditDenpyo(lcModel.CurrDenID(), false);
  else
    DenpyoNewInp(!lcBook.RefMode());
}

void TfrmSubDenpyo::ShowPanels(bool show) {
  for (QWidget* w : {static_cast<QWidget*>(lcTitle), static_cast<QWidget*>(lcGrid), static_cast<QWidget*>(lcTotal),
                     static_cast<QWidget*>(lcBtnAddUpd)}) {
    w->setVisible(show);
  }
}

void TfrmSubDenpyo::CopyDenRMCell() {
  // A focused line edit's text wins, then the current cell's; with neither, the clipboard is set
  // to an empty string.
  QWidget* fw = QApplication::focusWidget();
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(fw)) {
    text = edit->text();
  } else if (lcGrid->currentRow() >= 0 && lcGrid->currentColumn() >= 0) {
    const QTableWidgetItem* item = lcGrid->item(lcGrid->currentRow(), lcGrid->currentColumn());
    text = item ? item->text() : QString();
  }
  QGuiApplication::clipboard()->setText(text);
}

void TfrmSubDenpyo::MoveNextCell() {
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  const int r = std::max(0, lcGrid->currentRow());
  const int c = std::max(0, lcGrid->currentColumn());
  const int cols = lcGrid->columnCount();
  // In 家計 an account that is spent from goes straight to 支出.
  if (lcModel.Format() == eds家計 && ColumnField(c) == edf貸方科目) {
    const EKKind k = lcBook.Accounts().GetKKind(Raw(r, c));
    if (k == ekk事業主貸 || k == ekk事業主負債) {
      lcGrid->setCurrentCell(r, DenGridColumnOf(eds家計, edf貸方金額));
      return;
    }
  }
  // From the last column Enter goes to lcBtnAddUpd when mbKinRtBtnAddUpd is set, else to column 0
  // of the next row; in the last cell of the last row the cursor stays.
  if (c + 1 < cols) {
    lcGrid->setCurrentCell(r, c + 1);
  } else if (lrAssist.mbKinRtBtnAddUpd) {
    lcBtnAddUpd->setFocus();
    return;
  } else if (r + 1 < lcGrid->rowCount()) {
    lcGrid->setCurrentCell(r + 1, 0);
  }
  lcGrid->setFocus();
}

void TfrmSubDenpyo::OnDateReturn() {
  lcDate->DateEval();
  CellEdited();
  // With mbToriBiRtMeisai Enter on the date goes to the grid's first cell instead of the next
  // widget.
  if (lrAssist.mbToriBiRtMeisai) {
    lcGrid->setCurrentCell(0, 0);
    lcGrid->setFocus();
  } else {
    focusNextChild();
  }
}

bool TfrmSubDenpyo::LineShortcut(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int key = event->key();
  // Only D, I, K, T, Y, R and Shift+U are handled; other keys return false; Shift+U reaches the
  // default branch.
  if (key != Qt::Key_D && key != Qt::Key_I && key != Qt::Key_K && key != Qt::Key_T && key != Qt::Key_Y &&
      key != Qt::Key_R && !(key == Qt::Key_U && shift)) {
    return false;
  }
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  ReadForm();
  RDenForm& f = lcModel.Form();
  TDenLineEdit& lines = lcModel.Lines();
  const int row = std::max(0, lcGrid->currentRow());
  const EDenField field = ColumnField(lcGrid->currentColumn());
  // A form that is not editable takes only Ctrl+D, with CutRow's third argument set; the other
  // commands are swallowed.
  if (!lbEditable) {
    if (key == Qt::Key_D) lines.CutRow(f, row, true);
    return true;
  }
  switch (key) {
    case Qt::Key_D: lines.CutRow(f, row); break;
    case Qt::Key_I: lines.InsertRow(f, row); break;
    case Qt::Key_K: lines.CutToEnd(f, row); break;
    case Qt::Key_T: lines.CutClear(f, row); break;
    case Qt::Key_Y: lines.Paste(f, row, lcBook.Accounts()); break;
    case Qt::Key_R:
      // Debit amount or account columns copy for the debit side, any other column for the credit
      // side.
      lines.CopyAmount(f, row, field == edf借方金額 || field == edf借方科目 ? ESide::Debit : ESide::Credit, shift);
      break;
    default: lines.Reverse(f); break;
  }
  // The column is kept across WriteForm so the cursor stays on the cell the command was given in.
  const int col = lcGrid->currentColumn();
  WriteForm();
  lcGrid->setCurrentCell(row, col);
  CellEdited();
  return true;
}

bool TfrmSubDenpyo::SubFormKeyDown(QKeyEvent* event) {
  // The past-voucher assist sees every key first.
  if (KkdKeyDown(event)) return true;
  QWidget* fw = QApplication::focusWidget();
  if (!fw) return false;
  const bool inGrid = fw == lcGrid || lcGrid->isAncestorOf(fw);
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Keypad Enter counts too, since the keypad modifier was masked off.
  if (enter && mods == Qt::NoModifier) {
    if (inGrid) {
      MoveNextCell();
      return true;
    }
    if (fw == lcDate) {
      OnDateReturn();
      return true;
    }
    if (fw == lcNo || fw == lcUser || fw == lcSsi || lcSsi->isAncestorOf(fw)) {
      focusNextChild();
      return true;
    }
    return false;
  }
  if (inGrid && mods == Qt::ControlModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right))
    return MoveByColumn(event->key() == Qt::Key_Right ? 1 : -1);
  if (inGrid && (mods & Qt::ControlModifier)) return LineShortcut(event);
  return false;
}

bool TfrmSubDenpyo::MoveByColumn(int step) {
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  const int cols = lcGrid->columnCount();
  // Cells are counted row by row, so a step wraps: with 4 columns, row 1 column 3 plus 1 gives 8,
  // which is row 2 column 0.
  const int at = std::max(lcGrid->currentRow(), 0) * cols + std::max(lcGrid->currentColumn(), 0) + step;
  if (at < 0 || at >= lcGrid->rowCount() * cols) return true;  // the first or last cell stays
  lcGrid->setCurrentCell(at / cols, at % cols);
  return true;
}
