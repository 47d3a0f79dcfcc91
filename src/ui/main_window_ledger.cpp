// The main window's side of the fixed-asset ledger window: creating it, the
// ledger commands and their enabling rules, and the runs that make vouchers
// from the ledger (depreciation, opening vouchers, the bad-debt allowance),
// which select what they made in the voucher list.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "assets/ks_den_create.h"
#include "assets/ks_kisyu_den.h"
#include "storage/den_file.h"
#include "ui/command_table.h"
#include "ui/desktop_clip.h"
#include "ui/kept_sub_window.h"
#include "ui/ks_window.h"
#include "ui/ledger_clip.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kashi_hikate.h"

namespace {

const QString kNewDaichoItem = QStringLiteral("新規固定資産台帳の項目(&N)");

QList<PIDDenpyo> SelectedVouchers(TBook& book) {
  QList<PIDDenpyo> selected;
  for (const auto& e : book.Vouchers()) {
    if (e->mbSelItem) selected << e.get();
  }
  return selected;
}

}  // namespace

void TfrmTallyo::CreateLedgerWindow() {
  ledger_ = new TfrmSubKoteiShisan(*book_, prompt_, *this, *calc_);
  ledger_->SetAppSettings(&settings_);
  ledger_->SetRefMode(lbRefMode);
  ledger_->SetSearchDialog(searchDialog_);
  connect(ledger_, &TfrmSubKoteiShisan::StateChanged, this, [this] { UpdateCommands(); });
  connect(ledger_, &TfrmSubKoteiShisan::CommandRequested, this, [this](ECmd id) { Execute(id); });
  ledger_->BindCommands([this](ECmd id) { return Action(id); });
  // The edit menu's own item for a new ledger item follows its command.
  QAction* command = Action(ECmd::NewDaicho);
  for (QAction* a : menus_.value(QStringLiteral("編集"))->actions()) {
    if (a->text() != kNewDaichoItem) continue;
    a->setEnabled(command->isEnabled());
    connect(command, &QAction::changed, a, [a, command] { a->setEnabled(command->isEnabled()); });
  }
  BindLedgerCommands();
}

void TfrmTallyo::ShowLedgerWindow() { static_cast<TKeptSubWindow*>(subWindows_[eswKoteiShisan])->Restore(); }

// A save stopped at a ledger item that is not finished: the ledger window
// comes to the front with the item open and selected.
void TfrmTallyo::ShowUnfinishedLedgerItem(RKsis& item) {
  if (!ledger_) return;
  ShowLedgerWindow();
  ledger_->ShowItem(item);
}

// After a run made vouchers: the voucher list shows them selected, the
// ledger its rows (the opening check may have selected items), and the
// status line keeps what the run said.
void TfrmTallyo::AfterLedgerVouchers() {
  const QString said = StatusText();
  const EStatusStyle style = StatusStyle();
  denList_->RebuildList(true);
  const QList<PIDDenpyo> selected = SelectedVouchers(*book_);
  if (!selected.isEmpty()) {
    denList_->SelectDLLst(selected);
    static_cast<TKeptSubWindow*>(subWindows_[eswDenList])->Restore();
  }
  ledger_->SetVwKsisList(false);
  ShowStatus(said, style);
}

void TfrmTallyo::BindLedgerCommands() {
  const auto bind = [this](ECmd id, std::function<void()> run) {
    commands_.Bind(id, [run = std::move(run)](const RCommandCall&) { run(); });
  };
  const KSDenMaker maker = [this](const RDenpyo& v) {
    return ops_->MakeNewDenpyo(DenpyoToText(v), true, SDLStat{sds未チェック}, book_->KariJimeMode());
  };
  const KSDenMaker openingMaker = [this](const RDenpyo& v) {
    return ops_->MakeNewDenpyo(DenpyoToText(v), true, SDLStat{sds未チェック}, false);
  };
  const auto undo = [this](PIDDenpyo e) { ops_->SetDelDenpyo(e); };
  bind(ECmd::NewDaicho, [this] {
    ShowLedgerWindow();
    ledger_->NewDaicho();
  });
  bind(ECmd::FlushEditKoteiShisan, [this] {
    const bool alt = QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    if (settings_.Bool(QStringLiteral("NONINQ_UNCHKDEN")) != alt)
      ledger_->FlushEditUnChkDaicho();
    else
      ledger_->FlushEditDaicho();
  });
  bind(ECmd::CanclDaicho, [this] { ledger_->CancelEditDaicho(); });
  bind(ECmd::DaichoDel, [this] { ledger_->DeleteSelDaicho(); });
  bind(ECmd::DaichoInv, [this] { ledger_->InvalidSelDaicho(); });
  bind(ECmd::DaichoMeisaiDel, [this] { ledger_->DeleteKSMeisai(); });
  bind(ECmd::SelKLAll, [this] { ledger_->SelectKLAll(); });
  bind(ECmd::ForwardDaicho, [this] {
    if (!ledger_->MoveDaicho(1)) QApplication::beep();
  });
  bind(ECmd::BackwardDaicho, [this] {
    if (!ledger_->MoveDaicho(-1)) QApplication::beep();
  });
  bind(ECmd::SchKLFirst, [this] {
    ShowLedgerWindow();
    ledger_->SearchKLFirst();
  });
  bind(ECmd::SchKLNext, [this] {
    ShowLedgerWindow();
    ledger_->SearchKLNext();
  });
  bind(ECmd::SetGenkaSyokyaku, [this] {
    ShowLedgerWindow();
    ledger_->SetGenkaSyokyaku();
  });
  bind(ECmd::CreateKSDen, [this, maker, undo] {
    const int year = ledger_->Year();
    WhileLocked([&] { CreateKSDenExecute(*book_, year, false, prompt_, *this, maker, undo); });
    AfterLedgerVouchers();
  });
  bind(ECmd::CreateKisyuDenFromKL, [this, openingMaker, undo] {
    const int year = ledger_->Year();
    WhileLocked([&] { CreateKisyuDenFromKLExecute(*book_, year, prompt_, *this, openingMaker, undo); });
    AfterLedgerVouchers();
  });
  bind(ECmd::DaichoTxtClipCopy, [this] {
    TDesktopClipHTML clip;
    const bool text = settings_.Int(QStringLiteral("DENTXTCLIP_FORMAT"), edtHTMLFormat) == edtTextFormat;
    DaichoTxtClipCopy(*ledger_, *this, clip, text ? edtTextFormat : edtHTMLFormat);
  });
  bind(ECmd::DaichoTxtClipPaste, [this] {
    ShowLedgerWindow();
    TDesktopClipHTML clip;
    WhileLocked([&] { DaichoTxtClipPaste(*ledger_, *this, prompt_, clip); });
  });
  bind(ECmd::KajiAnbun, [this] { ShowKajiAnbunWindow(); });
  bind(ECmd::KasHikateKeijyo, [this] {
    const Money rate = ParseHikKuriireWari(settings_.Str(QStringLiteral("HIK_KURIIRE_WARI")));
    WhileLocked([&] { KasHikateKeijyoExecute(*ops_, folders_.miNendoYear, rate, false, prompt_, *this); });
    AfterLedgerVouchers();
  });
}
