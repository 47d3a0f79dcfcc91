// The main window's reference books: 伝票の参照 (a voucher folder shown
// read-only in a process of its own, an open one brought to the front),
// its reopen list (settings REOPEN_STARTREF1..5, most recent first) and
// menu, and the hand-over from a second start of the program.
//
// Owned by TfrmTallyo, made with it; GUI thread only. It fills the frame's
// reopen menu, runs its items through the frame's pre-command step, and
// starts further processes through the starter (tests replace it).
#pragma once

#include <QStringList>
#include <functional>

#include "platform/single_instance.h"

class TfrmTallyo;

class TReferenceBooks {
 public:
  explicit TReferenceBooks(TfrmTallyo& frame);
  // The reopen list read from the settings and shown in the menu.
  void ReadReopenList();
  void RebuildReopenMenu();
  const QStringList& ReopenList() const { return reopen_; }
  // Puts a reference folder at the head of the reopen list.
  void PushReopen(const QString& folder);
  // 伝票の参照: the folder asked for (Ctrl held: typed), then opened.
  void StartRefExecute();
  void OpenReference(const QString& folder);
  void HandOver(const RHandOver& handOver);
  using TProcessStarter = std::function<void(const RProcessStart&)>;
  void SetProcessStarter(TProcessStarter starter) { startProcess_ = std::move(starter); }

 private:
  void WriteReopenList();

  TfrmTallyo& frame_;
  QStringList reopen_;  // reference folders, most recent first
  TRefProcessRegistry refProcesses_;
  TProcessStarter startProcess_ = [](const RProcessStart& start) { StartProcess(start); };
};
