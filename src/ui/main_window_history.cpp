// The main window's side of the history window: which voucher or ledger
// item the selection names, and the period after which an entry is late
// (program setting HIST_LATE_MONTHS).
#include "storage/history_view.h"
#include "ui/history_window.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"

void TfrmTallyo::BindHistoryCommands() {
  commands_.Bind(ECmd::DspDenHistory, [this](const RCommandCall&) {
    PIDDenpyo e = denList_->Model().LatestSelected();
    if (!e) {
      const QList<PIDDenpyo> selected = denList_->Model().Selected();
      if (selected.isEmpty()) return;
      e = selected.first();
    }
    ShowHistoryWindow({e->msFName, QStringLiteral("伝票 ") + e->msLI_DenNo, EHistKind::All});
  });
  commands_.Bind(ECmd::DspDaichoHistory, [this](const RCommandCall&) {
    const std::vector<PKsis> selected = ledger_->ListModel().Selected();
    if (selected.empty()) return;
    const PKsis k = selected.front();
    ShowHistoryWindow({k->msFName, QStringLiteral("固定資産台帳 ") + k->mrKs.msShisanMei, EHistKind::All});
  });
  commands_.Bind(ECmd::DspBookHistory, [this](const RCommandCall&) { ShowHistoryWindow({}); });
  commands_.Bind(ECmd::DspDelDenpyo, [this](const RCommandCall&) {
    ShowHistoryWindow({QString(), QString(), EHistKind::Delete});
  });
}

void TfrmTallyo::ShowHistoryWindow(const RHistScope& scope) {
  const int months = settings_.Int(kHistLateMonthsKey, kDefaultLateMonths);
  TfrmHistory window(book_->Folders().msDenpyoDir, months, scope, this);
  window.exec();
}
