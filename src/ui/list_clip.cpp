/*
 * Connects the voucher list window to the clipboard routines. Copy passes the list model's view,
 * in order, to the exchange layer, repaints and reports the count, and shows a notice balloon when
 * HTML was copied with images. Paste enters the vouchers through the ops, and only when something
 * was entered does it rebuild the list and ask for balances to be recalculated. It then reselects
 * every flagged voucher and highlights the status when nothing was entered or a problem was
 * reported.
 */
#include "ui/list_clip.h"

#include <QTableView>

#include "exchange/den_clip.h"
#include "ui/bllon_msg.h"
#include "ui/list_window.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/list_model.h"

namespace {

QList<PIDDenpyo> ViewOf(TfrmSubDenList& list) {
  QList<PIDDenpyo> rows;
  for (PIDDenpyo e : list.Model().View()) rows << e;
  return rows;
}

}  // namespace

int DenpyoTxtClipCopy(TfrmSubDenList& list, TDenpyoOps& ops, IStatus& status, TClipHTML& clip,
                      EDenTxtClipFormat format) {
  list.Grid()->setFocus();
  const RDenClipCopy copy = DenpyoTxtClipCopy(ViewOf(list), ops, format, clip);
  list.DenListRepaint();
  status.ShowStatus(DenClipCopyStatus(copy.miCount), EStatusStyle::Normal);
  if (format == edtHTMLFormat && copy.mbImages) {
    ShowBllonMsg(list.Grid(), DenClipImageNotice(), mb::NonModal | mb::IconInformation);
  }
  return copy.miCount;
}

int DenpyoTxtClipPaste(TfrmSubDenList& list, TDenpyoOps& ops, IStatus& status, IPrompt& prompt, const TClipHTML& clip,
                       bool replaceYear) {
  list.Grid()->setFocus();
  const RDenClipPaste paste = DenpyoTxtClipPaste(ops, clip, prompt, replaceYear);
  if (!paste.mcEntered.isEmpty()) {
    list.RebuildList(true);
    emit list.BalancesRecalcNeeded();
  }
  QList<PIDDenpyo> selected;
  for (PIDDenpyo e : ViewOf(list)) {
    if (e->mbSelItem) selected << e;
  }
  list.SelectDLLst(selected);
  const bool short_ = paste.mcEntered.isEmpty() || !paste.msProblem.isEmpty();
  status.ShowStatus(DenClipPasteStatus(paste, int(paste.mcEntered.size())),
                    short_ ? EStatusStyle::Highlighted : EStatusStyle::Normal);
  return int(paste.mcEntered.size());
}
