// The main window's 科目設定 (the pre-command step offers the voucher and
// the ledger item being edited for saving): the account settings window
// over a copy of the account list; an accepted edit is handed to the book,
// after which the settings holding account names (the CSV import's
// remembered profiles among them) and the account drop-downs follow. A
// book without an account file opens the window in first-run mode on its
// first activation.
//
// Owned by TfrmTallyo, made with it; GUI thread only. The account settings
// window is the frame's child, made at its first use and kept until the
// program ends. It turns the frame's commands and folder watch off while
// the window is open.
#pragma once

class TfrmTallyo;
class TfrmKamoku;

class TAccountSettingsCommand {
 public:
  explicit TAccountSettingsCommand(TfrmTallyo& frame);
  // The window; true when it was accepted and the book follows the edit.
  bool Execute(bool initMode);
  TfrmKamoku& Window();
  // The book's voucher folder has no account file (a first run).
  bool BookLacksAccountFile() const;

 private:
  TfrmTallyo& frame_;
  TfrmKamoku* window_ = nullptr;
};
