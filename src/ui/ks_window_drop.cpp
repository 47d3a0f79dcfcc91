// The ledger window's drag and drop: the list's heading and the detail
// grid's heading drag their tables out; tables dropped on the list or on
// the detail lines are read trimmed, with the status telling the reading.
#include <QHeaderView>
#include <QTableView>

#include "assets/ks_meisai_model.h"
#include "exchange/ks_drop.h"
#include "storage/den_file.h"
#include "ui/bllon_msg.h"
#include "ui/ks_window.h"
#include "ui/ole_drag.h"
#include "ui/ole_drop.h"
#include "ui/ole_grid_table.h"

void TfrmSubKoteiShisan::CreateDragDrop() {
  lcListDrag = NewGridDrag(dgKsisList, EOleDragStart::Heading);
  lcMeisaiDrag = NewGridDrag(dgKSMeisai, EOleDragStart::Heading);
  const auto progress = [this](EProgresEvt event, int value) { DropProgress(event, value); };
  lcListDrop = new TOleDrop(dgKsisList->viewport());
  lcMeisaiDrop = new TOleDrop(dgKSMeisai->viewport());
  for (TOleDrop* drop : {lcListDrop, lcMeisaiDrop}) {
    drop->lbTrim = true;
    drop->lfProgress = progress;
    drop->pevCannotDropFnc = [this] { return CannotDrop(); };
  }
  lcListDrop->pevOLEDropFnc = [this](const QStringList& lines, int) { return OLEDropList(lines); };
  lcMeisaiDrop->pevOLEDropFnc = [this](const QStringList& lines, int) { return OLEDropMeisai(lines); };
}

bool TfrmSubKoteiShisan::CannotDrop() const {
  return lbRefMode || lcListDrag->StartIntrDrag() || lcMeisaiDrag->StartIntrDrag();
}

void TfrmSubKoteiShisan::DropProgress(EProgresEvt event, int) {
  if (event == epeStart) lcStatus.ShowStatus(QStringLiteral("HTMLデータ処理中"), EStatusStyle::Normal);
  if (event == epeEnd) lcStatus.ClearStatus();
}

void TfrmSubKoteiShisan::ShowDropResult(const RKsDrop& drop, QWidget* at) {
  lcStatus.ShowStatus(drop.msMessage, drop.mbWarning ? EStatusStyle::Highlighted : EStatusStyle::Normal);
  if (drop.mbWarning) ShowBllonMsg(at, drop.msMessage, mb::NonModal | mb::IconWarning);
}

bool TfrmSubKoteiShisan::OLEDropList(const QStringList& lines) {
  if (CannotDrop()) return false;
  std::vector<PKsis> view;
  for (int r = 0; r < lcList->Count(); ++r) view.push_back(lcList->Entry(r));
  const RKsDrop drop = KsListOLEDrop(*lcOps, view, liCurrDenID, lines, Year());
  if (!drop.mcChanged.empty()) {
    for (PKsis e : drop.mcChanged) {
      lcList->RefreshEntry(e);
      // The item on show follows its update unless it is being changed.
      if (e->miDenID == liCurrDenID && !lbModifyData) {
        DaichoEdit(e->miDenID, false, KoteiShisanToText(e->mrKs), true, e->mbInvFlg);
      }
    }
    SelectEntries(drop.mcChanged);
  }
  ShowDropResult(drop, dgKsisList);
  return drop.mbAccepted;
}

bool TfrmSubKoteiShisan::OLEDropMeisai(const QStringList& lines) {
  if (CannotDrop()) return false;
  // Room for every dropped line after the last filled one; the padding
  // below is restored afterwards.
  int filled = lrEdit.mrKMsi.size();
  while (filled > 0 && IsEmptyKSLine(lrEdit.mrKMsi[filled - 1])) --filled;
  const int wanted = filled + std::max<int>(0, lines.size() - 1);
  if (lrEdit.mrKMsi.size() < wanted) {
    lrEdit.mrKMsi.resize(wanted);
    lcMeisai->Reload();
  }
  const RKsDrop drop = KsMeisaiOLEDrop(*lcMeisai, lines);
  PadLines();
  lcMeisai->Reload();
  if (drop.miAdded > 0) MarkModified();
  ShowDropResult(drop, dgKSMeisai);
  return drop.mbAccepted;
}
