/*
 * Binds four history commands to the frame; each builds a scope (file, title, kind) and opens the
 * modal history window over the book's voucher folder.
 */
#include "ui/history_commands.h"

#include "storage/history_view.h"
#include "ui/history_window.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"

THistoryCommands::THistoryCommands(TfrmTallyo& frame) : frame_(frame) {}

void THistoryCommands::BindCommands() {
  frame_.BindCommand(ECmd::DspDenHistory, [this](const RCommandCall&) {
    // The latest-selected voucher is preferred, then the first selected one; with nothing selected
    // the command does nothing.
    PIDDenpyo e = frame_.DenList()->Model().LatestSelected();
    if (!e) {
      const QList<PIDDenpyo> selected = frame_.DenList()->Model().Selected();
      if (selected.isEmpty()) return;
      e = selected.first();
    }
    ShowHistoryWindow({e->msFName, QStringLiteral("伝票 ") + e->msLI_DenNo, EHistKind::All});
  });
  frame_.BindCommand(ECmd::DspDaichoHistory, [this](const RCommandCall&) {
    const std::vector<PKsis> selected = frame_.Ledger()->ListModel().Selected();
    if (selected.empty()) return;
    const PKsis k = selected.front();
    ShowHistoryWindow({k->msFName, QStringLiteral("固定資産台帳 ") + k->mrKs.msShisanMei, EHistKind::All});
  });
  // An empty scope has no file, so the window lists the whole book.
  frame_.BindCommand(ECmd::DspBookHistory, [this](const RCommandCall&) { ShowHistoryWindow({}); });
  frame_.BindCommand(ECmd::DspDelDenpyo, [this](const RCommandCall&) {
    ShowHistoryWindow({QString(), QString(), EHistKind::Delete});
  });
}

void THistoryCommands::ShowHistoryWindow(const RHistScope& scope) {
  const int months = frame_.Settings().Int(kHistLateMonthsKey, kDefaultLateMonths);
  // exec blocks until the window closes, so the window can live on this stack frame.
  TfrmHistory window(frame_.Book().Folders().msDenpyoDir, months, scope, &frame_);
  window.exec();
}
