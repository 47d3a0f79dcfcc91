// The voucher entry window: a whole voucher dragged out from the grid's
// heading row, and tables dropped on the grid.
#include <QHeaderView>
#include <QStyle>

#include "ui/drop_marker.h"
#include "ui/entry_cell_delegate.h"
#include "ui/entry_window.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui/ole_drag.h"
#include "ui/ole_drop.h"

namespace {

// Six hexadecimal digits RRGGBB.
QString HexColour(const QColor& colour) { return colour.name(QColor::HexRgb).mid(1).toUpper(); }

}  // namespace

void TfrmSubDenpyo::BuildDragDrop() {
  QHeaderView* heading = lcGrid->horizontalHeader();
  lcOleDrag = new TOleDrag(heading->viewport());
  lcOleDrag->lfArmsAt = [this](const QPoint& at) { return DragArmsAt(at); };
  // Once armed, the drag starts wherever the mouse goes.
  lcOleDrag->lfStartsAt = [](const QPoint&) { return true; };
  lcOleDrag->pevGetDataHTMLHead = [this] { return DenDragHeadCells(lcModel.Form(), DragLook()); };
  lcOleDrag->pevGetDataHTMLCont = [this](const QString& rowStart, const QString& rowEnd) {
    return DenDragContRows(lcModel.Form(), DragLook(), rowStart, rowEnd);
  };

  lcOleDrop = new TOleDrop(lcGrid->viewport());
  lcOleDrop->pevCannotDropFnc = [this] { return CannotDrop(); };
  lcOleDrop->pevOLEDropFnc = [this](const QStringList& lines, int) { return OLEDrop(lines); };
  lcOleDrop->lcFailStatus = &lcStatus;

  lcDropMarkers[edh日付] = new TDropMarker(lcDate);
  lcDropMarkers[edhNo] = new TDropMarker(lcNo);
  lcDropMarkers[edh係印] = new TDropMarker(lcUser);
  lcDropMarkers[edh収支対象] = new TDropMarker(lcSsi);
}

bool TfrmSubDenpyo::DragArmsAt(const QPoint& headerPos) const {
  const QHeaderView* heading = lcGrid->horizontalHeader();
  const int section = heading->logicalIndexAt(headerPos);
  if (section < 0) return false;
  const int grip = heading->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, heading);
  const int left = heading->sectionViewportPosition(section);
  const int right = left + heading->sectionSize(section);
  return headerPos.x() > left + grip && headerPos.x() < right - grip;
}

RDenDragLook TfrmSubDenpyo::DragLook() {
  // The form as it stands, also what an open cell editor holds; a voucher
  // that a check left undrawn is drawn first, so the fields hold it.
  DrawShownVoucher();
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  if (!lbKkdMode) ReadForm(false);
  RDenDragLook look;
  look.msHeadBack = HexColour(lcGrid->horizontalHeader()->palette().color(QPalette::Button));
  look.msColour = HexColour(DenColour(lcModel.Format()));
  look.mbRefMode = !lbEditable;
  return look;
}

bool TfrmSubDenpyo::CannotDrop() const { return (lcOleDrag && lcOleDrag->StartIntrDrag()) || !lbEditable; }

void TfrmSubDenpyo::HideDropMarkers() {
  for (TDropMarker* marker : lcDropMarkers) marker->SetMarked(false);
}

void TfrmSubDenpyo::DropNotice(const QString& text) {
  lcStatus.ShowStatus(text, EStatusStyle::Highlighted);
  lcPrompt.SetOwner(lcGrid);
  lcPrompt.ShowMessage(text, mb::NonModal | mb::IconWarning);
  lcPrompt.SetOwner(this);
}

bool TfrmSubDenpyo::OLEDrop(const QStringList& lines) {
  DrawShownVoucher();
  HideDropMarkers();
  // A previewed past voucher gives way to the form as typed.
  EndKkd(false);
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  ReadForm();
  const RDenDrop drop = DenDropTable(lines, lcModel.Form(), lcBook.Accounts());
  if (!drop.mbColumnsMatch) {
    DropNotice(drop.msMessage);
    return true;
  }
  lcModel.Form() = drop.mrForm;
  WriteForm();
  for (EDenHeadField field : drop.mcChanged) lcDropMarkers[field]->SetMarked(true);
  // Changed header fields are unsaved changes as much as added lines.
  if (!drop.mcChanged.isEmpty() || !drop.mcRows.isEmpty()) {
    lcModel.SetModified(true);
    emit StateChanged();
  }
  if (drop.mcRows.isEmpty()) {
    DropNotice(drop.msMessage);
  } else {
    lcStatus.ShowStatus(drop.msMessage, EStatusStyle::Normal);
  }
  return true;
}
