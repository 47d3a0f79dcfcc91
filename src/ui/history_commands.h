// The main window's history commands: 変更履歴 of the selected voucher or
// ledger item, of the whole book, and the deleted vouchers, each shown in
// the history window with the period after which an entry is late
// (program setting HIST_LATE_MONTHS).
//
// Owned by TfrmTallyo, made with it; GUI thread only. It binds its
// commands in the frame's registry and reads the frame's book, settings,
// voucher list and ledger window; the history window is modal and goes
// when it closes.
#pragma once

class TfrmTallyo;
struct RHistScope;

class THistoryCommands {
 public:
  explicit THistoryCommands(TfrmTallyo& frame);
  void BindCommands();

 private:
  void ShowHistoryWindow(const RHistScope& scope);

  TfrmTallyo& frame_;
};
