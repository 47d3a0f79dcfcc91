// The voucher operations' requests of the windows (list cursor, entry
// window), handed to the main window's child windows.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>

#include "balances/opening_balances.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "vouchers/denpyo_view.h"

// Implements IDenpyoView by forwarding each voucher-operation request to the frame's voucher-list
// or entry child window. It looks that window up from the frame on every call instead of holding
// it. Each forwarding method first checks that the window exists, so a request made while it is
// absent does nothing or returns a neutral value (nullptr, false or EDS_BTM). Balance requests go
// to the frame and its book instead.
class TShellView : public IDenpyoView {
 public:
  explicit TShellView(TfrmTallyo& frame) : frame_(frame) {}
  // Reads and clears the frame's cancel flag in one step, so a cancel is reported to one caller
  // only and the next call sees false.
  bool TakeOpCancel() override {
    const bool cancel = frame_.lbOpCancel;
    frame_.lbOpCancel = false;
    return cancel;
  }
  void CancelListSort() override {
    if (List()) List()->CancelListSort();
  }
  void SetListCursor(const RIDDenpyo& e) override {
    if (List()) List()->SetListCursor(e);
  }
  void SetListCursorLast() override {
    if (List()) List()->SetListCursorLast();
  }
  void RebuildList(bool keepCursor) override {
    if (List()) List()->RebuildList(keepCursor);
  }
  PIDDenpyo NextInListOrder(const RIDDenpyo& e) override { return List() ? List()->NextInListOrder(e) : nullptr; }
  void ShowEntryWindow() override {
    if (!Entry()) return;
    // The entry window sits inside an MDI sub-window, and it is that sub-window that is restored
    // from minimised and made active.
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(Entry()->parentWidget());
    if (sub) {
      if (sub->isMinimized()) sub->showNormal();
      frame_.WorkSpace()->setActiveSubWindow(sub);
    }
  }
  EDenSyu EntryFormat() const override { return Entry() ? Entry()->GetDenFmtDenSyu() : EDS_BTM; }
  void SetEntryFormat(EDenSyu kind, bool fmatsu) override {
    if (!Entry()) return;
    switch (kind) {
      case eds入金: Entry()->ChangeDenFmtNyu(); break;
      case eds出金: Entry()->ChangeDenFmtSyu(); break;
      case eds家計: Entry()->ChangeDenFmtKakei(); break;
      // Every other kind falls to the transfer format, and eds振期末 forces the period-end variant
      // whatever fmatsu says.
      default: Entry()->ChangeDenFmtFuri(fmatsu || kind == eds振期末); break;
    }
  }
  bool EntryShowsNewInput() const override { return Entry() && Entry()->ShowsNewInput(); }
  void EntryStartNewInput(bool editable) override {
    if (Entry()) Entry()->DenpyoNewInp(editable);
  }
  void EntryShowVoucher(TDenID id, const QString& text, bool editable, bool invalid) override {
    if (Entry()) Entry()->DenpyoEdit(id, text, editable, invalid);
  }
  void ShowOpeningBalanceCheck() override {
    ChkAndDspKisyuZanMsg(frame_.Book().Balances(), frame_.Book().Accounts(), frame_.Prompt(), false);
  }
  void RecalcBalanceList() override { frame_.BalancesChanged(); }
  void OpeningBalancesNeedInit() override { frame_.Book().SetNeedsOpeningBalances(true); }

 private:
  TfrmSubDenList* List() const { return frame_.DenList(); }
  TfrmSubDenpyo* Entry() const { return frame_.Denpyo(); }
  TfrmTallyo& frame_;
};
