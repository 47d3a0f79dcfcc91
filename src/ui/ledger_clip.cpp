/*
 * Connects the ledger window to the clipboard copy and paste routines. Each routine passes every
 * row of the ledger's list model, in order, to the exchange layer, then refreshes the grid and
 * reports a count on the status line. Paste also refreshes the entries it filled and reselects
 * every entry whose selection flag is set. It highlights the status when nothing was entered, a
 * problem was reported, or more items were found than entered.
 */
#include "ui/ledger_clip.h"

#include <QTableView>

#include "exchange/ks_clip.h"
#include "ui/bllon_msg.h"
#include "ui/ks_window.h"

namespace {

std::vector<PKsis> ViewOf(TfrmSubKoteiShisan& ledger) {
  std::vector<PKsis> rows;
  for (int r = 0; r < ledger.ListModel().Count(); ++r) rows.push_back(ledger.ListModel().Entry(r));
  return rows;
}

}  // namespace

int DaichoTxtClipCopy(TfrmSubKoteiShisan& ledger, IStatus& status, TClipHTML& clip, EDenTxtClipFormat format) {
  ledger.ListGrid()->setFocus();
  const int count = DaichoTxtClipCopy(ViewOf(ledger), format, clip);
  ledger.ListModel().RepaintAll();
  status.ShowStatus(DaichoClipCopyStatus(count), EStatusStyle::Normal);
  return count;
}

int DaichoTxtClipPaste(TfrmSubKoteiShisan& ledger, IStatus& status, IPrompt& prompt, const TClipHTML& clip) {
  ledger.ListGrid()->setFocus();
  const RKsClipPaste paste =
      DaichoTxtClipPaste(ledger.Ops(), ViewOf(ledger), ledger.CurrDenID(), clip, prompt, ledger.Year());
  // No room means no empty entry took an item. Only a warning balloon is shown, and the status
  // line is left as it was.
  if (paste.miRoom == 0) {
    ShowBllonMsg(ledger.ListGrid(), DaichoNoRoomNotice(), mb::NonModal | mb::IconWarning);
    return 0;
  }
  for (PKsis e : paste.mcEntered) ledger.ListModel().RefreshEntry(e);
  std::vector<PKsis> selected;
  for (PKsis e : ViewOf(ledger)) {
    if (e->mbSelItem) selected.push_back(e);
  }
  ledger.SelectEntries(selected);
  const bool short_ =
      paste.mcEntered.empty() || !paste.msProblem.isEmpty() || paste.miFound > int(paste.mcEntered.size());
  status.ShowStatus(DaichoClipPasteStatus(paste, int(paste.mcEntered.size())),
                    short_ ? EStatusStyle::Highlighted : EStatusStyle::Normal);
  return int(paste.mcEntered.size());
}
