// The entry window's side of the past-voucher assist: Ctrl+Space shows the
// next earlier voucher resembling the form as typed, previewed in grey in
// the cells it would fill, with its date, number, user and counterparty in
// read-only grey boxes standing in for the form's own; Esc drops the
// preview, any other key takes it into the form and then acts as usual.
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "calc/formula_cell.h"
#include "core/dates.h"
#include "storage/den_file.h"
#include "ui/entry_window.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "vouchers/den_check.h"
#include "vouchers/entry_model.h"
#include "vouchers/kako_den.h"

namespace {
// The assist holds two copies of the form: lrKkdTyped, the form as typed when it started, and
// lrKkdCand, the candidate from lcKkdScan. While lbKkdMode is set, lcModel holds the typed form
// merged with the candidate, PaintKkdPreview greys the cells that differ from the typed ones, and
// the boxes made by BuildKkdBoxes replace the header fields. EndKkd restores lrKkdTyped or keeps
// the merged form as an unsaved change.
constexpr QRgb kPreviewBack = 0xFFD0D0D0;
constexpr QRgb kPreviewText = 0xFF606060;

bool IsAmount(EDenField f) { return f == edf借方金額 || f == edf貸方金額; }

// Puts box right after the form's own field, with the same share of the row.
void InsertBeside(QHBoxLayout* row, QWidget* own, QWidget* box) {
  // The box gets its neighbour's stretch factor and starts hidden; ShowKkdBoxes swaps the two.
  const int at = row->indexOf(own);
  row->insertWidget(at + 1, box, row->stretch(at));
  box->hide();
}

QLineEdit* ReadOnlyBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  // Click focus only, so tabbing through the form skips the boxes.
  box->setFocusPolicy(Qt::ClickFocus);
  box->setStyleSheet(QStringLiteral("QLineEdit { background: #D0D0D0; }"));
  return box;
}

QLabel* ReadOnlyLabel(const QString& name, QWidget* parent) {
  auto* box = new QLabel(parent);
  box->setObjectName(name);
  box->setFrameShape(QFrame::Panel);
  box->setFrameShadow(QFrame::Sunken);
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(kPreviewBack));
  box->setPalette(pal);
  return box;
}

}  // namespace

void TfrmSubDenpyo::BuildKkdBoxes(QHBoxLayout* header, QHBoxLayout* second) {
  lcKkdDate = ReadOnlyBox(QStringLiteral("edtKkdToriBi"), this);
  lcKkdNo = ReadOnlyBox(QStringLiteral("edtKkdDenNo"), this);
  lcKkdUser = ReadOnlyBox(QStringLiteral("edtKkdUpdUName"), this);
  lcKkdAite = ReadOnlyLabel(QStringLiteral("lblKkdAite"), this);
  lcKkdEntDate = ReadOnlyLabel(QStringLiteral("lblKkdEntDate"), this);
  InsertBeside(header, lcDate, lcKkdDate);
  InsertBeside(header, lcNo, lcKkdNo);
  InsertBeside(header, lcUser, lcKkdUser);
  InsertBeside(second, lcAite, lcKkdAite);
  InsertBeside(second, lcEntDate, lcKkdEntDate);
}

void TfrmSubDenpyo::ShowKkdBoxes(const RDenpyo* candidate) {
  const EDenSyu f = lcModel.Format();
  // The counterparty box is swapped only for formats with a cash side and the entry-date box only
  // for the household layout.
  const bool nyuSyu = DenKind(f).HasCashSide();
  const bool kakei = DenKind(f).layout == EDenLayout::Household;
  if (candidate) {
    lcKkdDate->setText(DateToStrYMD(candidate->mtToriBi));
    lcKkdNo->setText(candidate->msDenNo);
    lcKkdUser->setText(candidate->msUpdUName);
    // The counterparty is named from lrKkdCand, which KakoDenInp sets before this call; without
    // lcAiteMap the box stays empty.
    lcKkdAite->setText(lcAiteMap ? DenAiteName(lrKkdCand, lcBook.Accounts(), *lcAiteMap) : QString());
    lcKkdEntDate->setText(DateToStrYMD(DateOf(candidate->mtUpdDateTime)));
  }
  // With nullptr the old texts stay but the boxes hide and the form's own fields return.
  const bool on = candidate != nullptr;
  const std::pair<QWidget*, QWidget*> pairs[] = {{lcDate, lcKkdDate},
                                                 {lcNo, lcKkdNo},
                                                 {lcUser, lcKkdUser},
                                                 {lcAite, nyuSyu ? lcKkdAite : nullptr},
                                                 {lcEntDate, kakei ? lcKkdEntDate : nullptr}};
  for (const auto& [own, box] : pairs) {
    if (!box) continue;
    box->setVisible(on);
    own->setVisible(!on);
  }
}

void TfrmSubDenpyo::KakoDenInpDct(bool backward) {
  if (lbKkdInp方向遡 == backward) return;
  lbKkdInp方向遡 = backward;
  emit KkdDirectionChanged(backward);
}

bool TfrmSubDenpyo::KakoDenInp(bool cellMatch) {
  // Without a scanner, or with the book's folders in reference mode, the key only beeps.
  if (!lcKkdScan || lcBook.Folders().mbRefMode) {
    QApplication::beep();
    return false;
  }
  // The first press seeds the scan from the typed form; later presses only ask for the next match.
  const bool starting = !lbKkdMode;
  if (starting) {
    lcStatus.ClearStatus();
    if (QWidget* editor = lcGrid->indexWidget(lcGrid->currentIndex())) lcGrid->FinishEdit(editor);
    // The assist starts from a summary or account cell of the grid.
    const EDenField at = ColumnField(lcGrid->currentColumn());
    const bool inGrid = lcGrid->hasFocus() || lcGrid->isAncestorOf(QApplication::focusWidget());
    if (!inGrid || (at != edf摘要 && at != edf借方科目 && at != edf貸方科目)) {
      lcGrid->setCurrentCell(0, DenGridColumnOf(lcModel.Format(), edf摘要));
      lcGrid->setFocus();
    }
    ReadForm(false);
    // The direction is reset for each new scan, and lrKkdTyped is both the scan's seed and what
    // Esc restores.
    KakoDenInpDct(true);
    lrKkdTyped = lcModel.Form();
    lcKkdScan->ScanKkdInpInit(DenpyoToText(DenFormRecord(lrKkdTyped, edfmUnChecked)));
  }
  const PIDDenpyo found = lcKkdScan->ScanKkdInpNext(cellMatch, lbKkdInp方向遡);
  if (!found) {
    // On no match lbKkdMode is left as it was, so an existing preview stays on screen.
    lcStatus.ShowStatus(starting ? QStringLiteral("指定の科目名、摘要にマッチする過去伝票が1つも存在しません。")
                                 : QStringLiteral("これ以上、マッチする過去伝票が有りません。"),
                        EStatusStyle::Highlighted);
    QApplication::beep();
    return false;
  }
  lrKkdCand = DenRecordForm(found->mrDp, lcModel.Format());
  // lrKkdCand keeps the candidate alone for painting and for the counterparty name.
  lcModel.Form() = KakoDenApplied(lrKkdTyped, found->mrDp, lcBook.Accounts());
  WriteForm();
  PaintKkdPreview();
  ShowKkdBoxes(&found->mrDp);
  if (!lbKkdMode) {
    lbKkdMode = true;
    emit KkdModeChanged(true);
  }
  lcStatus.ShowStatus(
      cellMatch ? QStringLiteral("1件の過去伝票がマッチ") : QStringLiteral("1件の過去伝票が、あいまいにマッチ"),
      EStatusStyle::Normal);
  return true;
}

// A cell is greyed where its shown text differs from the typed text; rows past the typed form
// compare with an empty string. An amount is bold when typed and candidate are both non-empty and
// their FormulaValue differs, e.g. 1000 against 1200, but not 1000 against an empty cell.
void TfrmSubDenpyo::PaintKkdPreview() {
  const QVector<EDenField> cols = DenGridColumns(lcModel.Format());
  for (int r = 0; r < lcGrid->rowCount(); ++r) {
    for (int c = 0; c < cols.size(); ++c) {
      QTableWidgetItem* item = lcGrid->item(r, c);
      if (!item) continue;
      const QString typed = r < lrKkdTyped.rows.size() ? DenRowField(lrKkdTyped.rows[r], cols[c]) : QString();
      const QString offered = r < lrKkdCand.rows.size() ? DenRowField(lrKkdCand.rows[r], cols[c]) : QString();
      const bool preview = Raw(r, c) != typed;
      item->setBackground(preview ? QBrush(QColor::fromRgba(kPreviewBack)) : QBrush());
      item->setForeground(preview ? QBrush(QColor::fromRgba(kPreviewText)) : QBrush());
      // A typed amount the candidate would not keep stands out.
      QFont font = item->font();
      font.setBold(IsAmount(cols[c]) && !typed.trimmed().isEmpty() && !offered.trimmed().isEmpty() &&
                   FormulaValue(typed) != FormulaValue(offered));
      item->setFont(font);
    }
  }
}

// Without apply the typed form comes back; with it the merged form stays and is marked modified.
// Either way the boxes go, the direction resets and the preview colours are cleared.
void TfrmSubDenpyo::EndKkd(bool apply) {
  if (!lbKkdMode) return;
  lbKkdMode = false;
  lcStatus.ClearStatus();
  ShowKkdBoxes(nullptr);
  KakoDenInpDct(true);
  if (!apply) lcModel.Form() = lrKkdTyped;
  WriteForm();  // the cells are made again in the grid's own colours and fonts
  for (int r = 0; r < lcGrid->rowCount(); ++r) {
    for (int c = 0; c < lcGrid->columnCount(); ++c) {
      if (QTableWidgetItem* item = lcGrid->item(r, c)) {
        item->setBackground(QBrush());
        item->setForeground(QBrush());
      }
    }
  }
  if (apply) {
    lcModel.SetModified(true);
    lcStatus.ShowStatus(QStringLiteral("1件の過去伝票データを設定"), EStatusStyle::Normal);
    emit StateChanged();
  }
  emit KkdModeChanged(false);
}

bool TfrmSubDenpyo::KkdKeyDown(QKeyEvent* event) {
  // Only Ctrl, Shift and Alt are kept, so other modifiers do not block Ctrl+Space;
  // Shift+Ctrl+Space asks for a cell match.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (event->key() == Qt::Key_Space && mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)) {
    KakoDenInp(mods.testFlag(Qt::ShiftModifier));
    return true;
  }
  if (!lbKkdMode) return false;
  // Ctrl or Shift alone leaves the preview, so Ctrl+Space can be pressed again.
  if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) return false;
  if (event->key() == Qt::Key_Escape) {
    EndKkd(false);
    return true;
  }
  EndKkd(true);
  return false;
}
