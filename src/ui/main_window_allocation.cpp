// The main window's side of 家事按分: the business-share window, and the
// year-end run its 計上 button asks for, which books the private shares and
// saves the book at once under the book's lock, as tallyo-cli allocate
// --save does, so that two users running it at once book them once.
#include <chrono>

#include "ui/kaji_anbun_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "vouchers/allocation_run.h"

namespace {

// How long the run waits for another process's hold on the book.
constexpr std::chrono::seconds kRunLockWait{10};

}  // namespace

void TfrmTallyo::ShowKajiAnbunWindow() {
  TfrmKajiAnbun window(
      *book_, prompt_, folders_.miNendoYear, [this](int year) { return RunKajiAnbun(year); }, this);
  window.exec();
}

bool TfrmTallyo::RunKajiAnbun(int year) {
  const QString question = QString::number(year) + QStringLiteral("年分の家事分を計上し、帳簿を保存しますか?");
  if (prompt_.ShowMessage(question, mb::YesNo) != idYes) return false;
  // The run saves the book: changes the user has not saved yet are not
  // saved behind the user's back.
  if (book_->Modified()) {
    prompt_.ShowMessage(QStringLiteral("保存されていない変更があります。\r\n全て保存してから実行してください。"),
                        mb::OK | mb::IconWarning);
    return false;
  }
  SetAllEnabled(false);
  const RAllocationResult r = RunAllocation(*ops_, year, kRunLockWait, [this] { return book_->WriteDataExecute(); });
  SetAllEnabled(true);
  if (!r.mbOk) {
    prompt_.ShowMessage(r.msMessage, mb::OK | mb::IconError);
    return false;
  }
  for (const QString& p : r.plan.problems) prompt_.ShowMessage(p, mb::OK | mb::IconWarning);
  for (auto& e : book_->Vouchers()) e->mbSelItem = false;
  for (PIDDenpyo e : r.touched) e->mbSelItem = true;
  denList_->RebuildList(true);
  if (!r.touched.isEmpty()) denList_->SelectDLLst(QList<PIDDenpyo>(r.touched.begin(), r.touched.end()));
  ShowStatus(AllocationRunStatus(r), EStatusStyle::Normal);
  return true;
}
