/*
 * Runs the account settings window modally over the main window and carries an accepted edit into
 * the book. Window() makes the TfrmKamoku once, as the frame's child, and each Execute reloads it
 * from the book's accounts and account kind first. The frame's commands and folder watch stay off
 * while it is open and come back afterwards, whatever the answer.
 */
#include "ui/account_settings_command.h"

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

TAccountSettingsCommand::TAccountSettingsCommand(TfrmTallyo& frame) : frame_(frame) {}

TfrmKamoku& TAccountSettingsCommand::Window() {
  if (!window_) {
    // The callback looks each name up through UseSKam in the frame's book at call time, not when
    // the window is made.
    window_ = new TfrmKamoku([this](const QString& name) { return UseSKam(frame_.Book(), name); }, &frame_);
  }
  return *window_;
}

bool TAccountSettingsCommand::BookLacksAccountFile() const {
  ETextEncoding encoding;
  const RResolvedFolders& folders = frame_.Folders();
  // In reference mode this is always false; otherwise an empty path from DataFileForRead means
  // there is no account file. The encoding it reports is not used.
  return !folders.mbRefMode && DataFileForRead(folders.msDenpyoDir, kKamokuFileName, encoding).isEmpty();
}

bool TAccountSettingsCommand::Execute(bool initMode) {
  TBook& book = frame_.Book();
  TAppSettings& settings = frame_.Settings();
  frame_.SetAllEnabled(false);
  frame_.SuspendFolderWatch();
  TfrmKamoku& form = Window();
  form.AssingLst(book.Accounts());
  form.SetKKType(book.Settings().meKKType);
  form.SetInitMode(initMode);
  const bool accepted = form.exec() == QDialog::Accepted;
  if (accepted) {
    const RKamokuApplyResult applied = ApplyKamokuEdit(book, form.Edit(), KamokuAiteLst());
    if (!applied.mbOk) ShowBllonMsg(&frame_, applied.msMessage, mb::OK | mb::IconError);
    settings.SetStr(QStringLiteral("NFUSE"), applied.mrUserStrs.msNFUse);
    settings.SetStr(QStringLiteral("KUSE"), applied.mrUserStrs.msKUse);
    settings.SetStr(QStringLiteral("ORD_KAMOKULST"), applied.mrUserStrs.msOrd);
    // Settings that name accounts follow the renames the edit recorded.
    FollowAccountNamesInSettings(settings, book.Accounts(), form.Edit().Renames());
    if (frame_.Denpyo()) frame_.Denpyo()->ResetInpCtl();
    if (frame_.DenList()) frame_.DenList()->ResetInpCtl(true);
  }
  frame_.SetAllEnabled(true);
  frame_.ResumeFolderWatch();
  return accepted;
}
