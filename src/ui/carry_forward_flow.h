// 繰越処理 from the main window: the starting conditions with their
// messages, the opening-balance window with the proposed archive folder and
// start date, the question, the routine that moves the finished year aside
// and saves the new one, and the book opened again from its folders; the
// settings that name accounts then follow the accounts' current names.
//
// Owned by TfrmTallyo, made with it; GUI thread only. It runs modally over
// the frame with the frame's commands off and its folder watch stopped,
// then has the frame open the book again (or end the program when the book
// cannot be opened), and puts the archive folder on the frame's reopen
// list.
#pragma once

class TfrmTallyo;

class TCarryForwardFlow {
 public:
  explicit TCarryForwardFlow(TfrmTallyo& frame);
  void Execute();

 private:
  // Opens the book again from the voucher folder: a stopped carry-forward
  // is finished or rolled back first. False when the program is to end
  // (the message has been shown).
  bool ReopenBook();
  // The displayed balances and the settings that name accounts written
  // with the accounts' current names: the per-user lists in its order and
  // the remembered account of each web page and each statement file
  // layout.
  void WriteCarriedSettings();

  TfrmTallyo& frame_;
};
