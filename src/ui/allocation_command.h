// The main window's 家事按分: the business-share window, and the year-end
// run its 計上 button asks for, which books the private shares and saves
// the book at once under the book's lock, as tallyo-cli allocate --save
// does, so that two users running it at once book them once.
//
// Owned by TfrmTallyo, made with it; GUI thread only. It runs the window
// modally over the frame, turns the frame's commands off during the run
// and selects what the run made in the frame's voucher list.
#pragma once

class TfrmTallyo;

class TAllocationCommand {
 public:
  explicit TAllocationCommand(TfrmTallyo& frame);
  // 家事按分: the window, modal.
  void ShowWindow();

 private:
  bool Run(int year);

  TfrmTallyo& frame_;
};
