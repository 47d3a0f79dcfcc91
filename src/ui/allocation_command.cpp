/*
 * Shows the business-share window modally and runs its year-end booking. Run is handed to the
 * window as its callback. It confirms with the user and refuses while the book has unsaved
 * changes. It then lets RunAllocation book and save under the book's lock with the frame's
 * commands off, and afterwards makes the touched vouchers the list's selection.
 */
#include "ui/allocation_command.h"

#include <chrono>

#include "ui/kaji_anbun_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "vouchers/allocation_run.h"

namespace {

// How long the run waits for another process's hold on the book.
constexpr std::chrono::seconds kRunLockWait{10};

}  // namespace

TAllocationCommand::TAllocationCommand(TfrmTallyo& frame) : frame_(frame) {}

void TAllocationCommand::ShowWindow() {
  TfrmKajiAnbun window(
      frame_.Book(), frame_.Prompt(), frame_.Folders().miNendoYear, [this](int year) { return Run(year); }, &frame_);
  window.exec();
}

bool TAllocationCommand::Run(int year) {
  TBook& book = frame_.Book();
  TBalloonPrompt& prompt = frame_.Prompt();
  const QString question = QString::number(year) + QStringLiteral("年分の家事分を計上し、帳簿を保存しますか?");
  // Any answer but Yes leaves the book untouched and returns false to the window.
  if (prompt.ShowMessage(question, mb::YesNo) != idYes) return false;
  // The run saves the book: changes the user has not saved yet are not
  // saved behind the user's back.
  if (book.Modified()) {
    prompt.ShowMessage(QStringLiteral("保存されていない変更があります。\r\n全て保存してから実行してください。"),
                       mb::OK | mb::IconWarning);
    return false;
  }
  frame_.SetAllEnabled(false);
  const RAllocationResult r =
      RunAllocation(frame_.Ops(), year, kRunLockWait, [&book] { return book.WriteDataExecute(); });
  frame_.SetAllEnabled(true);
  if (!r.mbOk) {
    prompt.ShowMessage(r.msMessage, mb::OK | mb::IconError);
    return false;
  }
  for (const QString& p : r.plan.problems) prompt.ShowMessage(p, mb::OK | mb::IconWarning);
  // Every voucher's mark is cleared before the touched ones are set, so only the run's vouchers
  // carry it when the list is rebuilt.
  for (auto& e : book.Vouchers()) e->mbSelItem = false;
  for (PIDDenpyo e : r.touched) e->mbSelItem = true;
  TfrmSubDenList& list = *frame_.DenList();
  list.RebuildList(true);
  if (!r.touched.isEmpty()) list.SelectDLLst(QList<PIDDenpyo>(r.touched.begin(), r.touched.end()));
  frame_.ShowStatus(AllocationRunStatus(r), EStatusStyle::Normal);
  return true;
}
