// The account settings command of the main window (the pre-command step
// offers the voucher and the ledger item being edited for saving): the
// window is shown over a copy of the account list, and an accepted edit is handed to the book, after which the
// settings holding account names (the CSV import's remembered profiles
// among them) and the account drop-downs follow. A book
// without an account file opens the window in first-run mode on its first
// activation.
#include "accounts/kamoku_file.h"
#include "book/book_kamoku.h"
#include "exchange/statement_profile.h"
#include "storage/data_files.h"
#include "ui/bllon_msg.h"
#include "ui/command_table.h"
#include "ui/entry_window.h"
#include "ui/kamoku_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"

TfrmKamoku& TfrmTallyo::KamokuForm() {
  if (!kamokuForm_) {
    kamokuForm_ = new TfrmKamoku([this](const QString& name) { return UseSKam(*book_, name); }, this);
  }
  return *kamokuForm_;
}

bool TfrmTallyo::BookLacksAccountFile() const {
  ETextEncoding encoding;
  return !folders_.mbRefMode && DataFileForRead(folders_.msDenpyoDir, kKamokuFileName, encoding).isEmpty();
}

bool TfrmTallyo::SetKamokuExecute(bool initMode) {
  SetAllEnabled(false);
  SuspendFolderWatch();
  TfrmKamoku& form = KamokuForm();
  form.AssingLst(book_->Accounts());
  form.SetKKType(book_->Settings().meKKType);
  form.SetInitMode(initMode);
  const bool accepted = form.exec() == QDialog::Accepted;
  if (accepted) {
    const RKamokuApplyResult applied = ApplyKamokuEdit(*book_, form.Edit(), KamokuAiteLst());
    if (!applied.mbOk) ShowBllonMsg(this, applied.msMessage, mb::OK | mb::IconError);
    settings_.SetStr(QStringLiteral("NFUSE"), applied.mrUserStrs.msNFUse);
    settings_.SetStr(QStringLiteral("KUSE"), applied.mrUserStrs.msKUse);
    settings_.SetStr(QStringLiteral("ORD_KAMOKULST"), applied.mrUserStrs.msOrd);
    FollowAccountNamesInSettings(settings_, book_->Accounts(), form.Edit().Renames());
    if (denpyo_) denpyo_->ResetInpCtl();
    if (denList_) denList_->ResetInpCtl(true);
  }
  SetAllEnabled(true);
  ResumeFolderWatch();
  return accepted;
}
