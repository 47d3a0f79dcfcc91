// The commands of the voucher list, the voucher entry window and the
// current balance list: each bound to the window that carries it out, with
// the runs that the main window frames (the search with the folder watch
// paused, the content check with the commands off, the opening balances,
// the copies and pastes of vouchers, the imports through TStagedImport).
//
// Owned by TfrmTallyo, made with it; GUI thread only. It binds its
// commands in the frame's registry once the frame has made the voucher
// windows, and reaches the windows, the operations and the settings
// through the frame.
#pragma once

#include <QtGlobal>

class TfrmTallyo;
class TfrmSubDenList;
class TfrmSubDenpyo;
class TfrmSubGenZanList;
class TDenpyoOps;
class TStagedImport;

class TVoucherCommands {
 public:
  TVoucherCommands(TfrmTallyo& frame, TStagedImport& import);
  void BindCommands();
  // After 全て保存 the voucher shown is drawn again in its new state (a
  // saved voucher may have become fixed).
  void ShowSavedVoucher();

 private:
  void RunSearch(bool first);
  void SelDenpyoProperExecute();
  void DspKisyuZanExecute();
  void DropDownListFilter(bool account);
  TfrmSubDenList& List() const;
  TfrmSubDenpyo& Entry() const;
  TfrmSubGenZanList& Balances() const;
  TDenpyoOps& Ops() const;

  TfrmTallyo& frame_;
  TStagedImport& import_;
};
