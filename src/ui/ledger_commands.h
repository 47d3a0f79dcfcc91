// The main window's side of the fixed-asset ledger window: making it, the
// ledger commands, and the runs that make vouchers from the ledger
// (depreciation, opening vouchers, the bad-debt allowance), which select
// what they made in the voucher list; 家事按分 sits in the same menu and is
// run by TAllocationCommand.
//
// Owned by TfrmTallyo, made with it; GUI thread only. The ledger window
// belongs to the frame's multiple-document area once the frame has placed
// it there. It binds its commands in the frame's registry, runs the
// window's requests through the frame's command path and turns the frame's
// commands off during the runs.
#pragma once

class TfrmTallyo;
class TfrmSubKoteiShisan;
class TAllocationCommand;

class TLedgerCommands {
 public:
  TLedgerCommands(TfrmTallyo& frame, TAllocationCommand& allocation);
  // Makes the ledger window (with the frame's search dialog), wired to the
  // frame's commands; the frame places it.
  TfrmSubKoteiShisan* CreateWindow(class TfrmSearch* search);
  void BindCommands();

 private:
  // After a run made vouchers: the voucher list shows them selected.
  void AfterLedgerVouchers();

  TfrmTallyo& frame_;
  TAllocationCommand& allocation_;
};
