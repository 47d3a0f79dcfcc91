// The entry window's side of the past-voucher assist: Ctrl+Space shows the
// next earlier voucher resembling the form as typed, previewed in grey in
// the cells it would fill; Esc drops the preview, any other key takes it
// into the form and then acts as usual.
#include <QApplication>
#include <QKeyEvent>

#include "accounts/kamoku_lst.h"
#include "storage/book/book.h"
#include "storage/den_file.h"
#include "ui/entry_window.h"
#include "vouchers/den_check.h"
#include "vouchers/entry_model.h"
#include "vouchers/kako_den.h"

namespace {
constexpr QRgb kPreviewBack = 0xFFD0D0D0;
constexpr QRgb kPreviewText = 0xFF606060;
}  // namespace

bool TfrmSubDenpyo::KakoDenInp(bool cellMatch) {
  if (!lcKkdScan || lcBook.Folders().mbRefMode) {
    QApplication::beep();
    return false;
  }
  const bool starting = !lbKkdMode;
  if (starting) {
    lcStatus.ClearStatus();
    if (QWidget* editor = lcGrid->indexWidget(lcGrid->currentIndex())) lcGrid->FinishEdit(editor);
    ReadForm(false);
    lrKkdTyped = lcModel.Form();
    lcKkdScan->ScanKkdInpInit(DenpyoToText(DenFormRecord(lrKkdTyped, edfmUnChecked)));
  }
  const PIDDenpyo found = lcKkdScan->ScanKkdInpNext(cellMatch, lbKkdInp方向遡);
  if (!found) {
    lcStatus.ShowStatus(starting ? QStringLiteral("指定の科目名、摘要にマッチする過去伝票が1つも存在しません。")
                                 : QStringLiteral("これ以上、マッチする過去伝票が有りません。"),
                        EStatusStyle::Highlighted);
    QApplication::beep();
    return false;
  }
  lcModel.Form() = KakoDenApplied(lrKkdTyped, found->mrDp, lcBook.Accounts());
  WriteForm();
  PaintKkdPreview();
  if (!lbKkdMode) {
    lbKkdMode = true;
    emit KkdModeChanged(true);
  }
  lcStatus.ShowStatus(
      cellMatch ? QStringLiteral("1件の過去伝票がマッチ") : QStringLiteral("1件の過去伝票が、あいまいにマッチ"),
      EStatusStyle::Normal);
  return true;
}

void TfrmSubDenpyo::PaintKkdPreview() {
  const QVector<EDenField> cols = DenGridColumns(lcModel.Format());
  for (int r = 0; r < lcGrid->rowCount(); ++r) {
    for (int c = 0; c < cols.size(); ++c) {
      QTableWidgetItem* item = lcGrid->item(r, c);
      if (!item) continue;
      const QString typed = r < lrKkdTyped.rows.size() ? DenRowField(lrKkdTyped.rows[r], cols[c]) : QString();
      const bool preview = Raw(r, c) != typed;
      item->setBackground(preview ? QBrush(QColor::fromRgba(kPreviewBack)) : QBrush());
      item->setForeground(preview ? QBrush(QColor::fromRgba(kPreviewText)) : QBrush());
    }
  }
}

void TfrmSubDenpyo::EndKkd(bool apply) {
  if (!lbKkdMode) return;
  lbKkdMode = false;
  lcStatus.ClearStatus();
  if (!apply) lcModel.Form() = lrKkdTyped;
  WriteForm();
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
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (event->key() == Qt::Key_Space && mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)) {
    KakoDenInp(mods.testFlag(Qt::ShiftModifier));
    return true;
  }
  if (!lbKkdMode) return false;
  if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) return false;
  if (event->key() == Qt::Key_Escape) {
    EndKkd(false);
    return true;
  }
  EndKkd(true);
  return false;
}
