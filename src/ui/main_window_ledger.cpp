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

// Commands that leave the item being edited: the edit is settled first.
bool LeavesLedgerItem(const QString& name) {
  static const char* const kNames[] = {"NewDaicho",       "ForwardDaicho",     "BackwardDaicho",       "DaichoDel",
                                       "DaichoInv",       "CreateKSDen",       "CreateKisyuDenFromKL", "SelKLAll",
                                       "KasHikateKeijyo", "DaichoTxtClipPaste"};
  for (const char* n : kNames) {
    if (name == QLatin1String(n)) return true;
  }
  return false;
}

bool IsLedgerCommand(const QString& name) {
  if (name.contains(QLatin1String("Daicho")) || name.startsWith(QLatin1String("SelKL"))) return true;
  if (name.startsWith(QLatin1String("CreateK")) || name.startsWith(QLatin1String("SchKL"))) return true;
  return name == QLatin1String("FlushEditKoteiShisan") || name == QLatin1String("SetGenkaSyokyaku") ||
         name == QLatin1String("KasHikateKeijyo");
}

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
  connect(ledger_, &TfrmSubKoteiShisan::StateChanged, this, [this] { EnableLedgerCommands(); });
  connect(ledger_, &TfrmSubKoteiShisan::CommandRequested, this, [this](const QString& name) { Execute(name); });
  ledger_->BindCommands([this](const QString& name) { return actions_.value(name); });
  // The edit menu's own item for a new ledger item follows its command.
  QAction* command = actions_.value(QStringLiteral("NewDaicho"));
  for (QAction* a : menus_.value(QStringLiteral("編集"))->actions()) {
    if (a->text() != kNewDaichoItem) continue;
    a->setEnabled(command->isEnabled());
    connect(command, &QAction::changed, a, [a, command] { a->setEnabled(command->isEnabled()); });
  }
  EnableLedgerCommands();
}

void TfrmTallyo::EnableLedgerCommands() {
  if (!ledger_) return;
  const bool edit = !lbRefMode;
  const bool selected = !ledger_->ListModel().Selected().empty();
  const auto set = [this](const char* name, bool on) { actions_.value(QString::fromLatin1(name))->setEnabled(on); };
  set("NewDaicho", edit);
  set("FlushEditKoteiShisan", edit);
  set("CanclDaicho", edit && ledger_->IsModified());
  set("DaichoDel", edit && selected);
  set("DaichoInv", edit && selected);
  set("DaichoMeisaiDel", edit);
  set("SelKLAll", true);
  set("ForwardDaicho", true);
  set("BackwardDaicho", true);
  set("SetGenkaSyokyaku", edit && ledger_->CanWriteDepreciation());
  set("CreateKSDen", edit);
  set("CreateKisyuDenFromKL", edit && selected);
  set("KasHikateKeijyo", edit);
  set("DaichoTxtClipCopy", selected);
  set("DaichoTxtClipPaste", edit);
  // Searching changes nothing: reference mode searches too.
  set("SchKLFirst", true);
  set("SchKLNext", true);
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

bool TfrmTallyo::RunLedgerCommand(const QString& name) {
  if (!ledger_ || !IsLedgerCommand(name)) return false;
  if (LeavesLedgerItem(name) && ledger_->SaveCurDaichoRec(false) == idCancel) return true;
  const KSDenMaker maker = [this](const RDenpyo& v) {
    return ops_->MakeNewDenpyo(DenpyoToText(v), true, SDLStat{sds未チェック}, book_->KariJimeMode());
  };
  const KSDenMaker openingMaker = [this](const RDenpyo& v) {
    return ops_->MakeNewDenpyo(DenpyoToText(v), true, SDLStat{sds未チェック}, false);
  };
  const auto undo = [this](PIDDenpyo e) { ops_->SetDelDenpyo(e); };
  if (name == QLatin1String("NewDaicho")) {
    ShowLedgerWindow();
    ledger_->NewDaicho();
  } else if (name == QLatin1String("FlushEditKoteiShisan")) {
    const bool alt = QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    if (settings_.Bool(QStringLiteral("NONINQ_UNCHKDEN")) != alt)
      ledger_->FlushEditUnChkDaicho();
    else
      ledger_->FlushEditDaicho();
  } else if (name == QLatin1String("CanclDaicho")) {
    ledger_->CancelEditDaicho();
  } else if (name == QLatin1String("DaichoDel")) {
    ledger_->DeleteSelDaicho();
  } else if (name == QLatin1String("DaichoInv")) {
    ledger_->InvalidSelDaicho();
  } else if (name == QLatin1String("DaichoMeisaiDel")) {
    ledger_->DeleteKSMeisai();
  } else if (name == QLatin1String("SelKLAll")) {
    ledger_->SelectKLAll();
  } else if (name == QLatin1String("ForwardDaicho") || name == QLatin1String("BackwardDaicho")) {
    if (!ledger_->MoveDaicho(name.startsWith(QLatin1String("Forward")) ? 1 : -1)) QApplication::beep();
  } else if (name == QLatin1String("SchKLFirst")) {
    ShowLedgerWindow();
    ledger_->SearchKLFirst();
  } else if (name == QLatin1String("SchKLNext")) {
    ShowLedgerWindow();
    ledger_->SearchKLNext();
  } else if (name == QLatin1String("SetGenkaSyokyaku")) {
    ShowLedgerWindow();
    ledger_->SetGenkaSyokyaku();
  } else if (name == QLatin1String("CreateKSDen")) {
    const int year = ledger_->Year();
    WhileLocked([&] { CreateKSDenExecute(*book_, year, false, prompt_, *this, maker, undo); });
    AfterLedgerVouchers();
  } else if (name == QLatin1String("CreateKisyuDenFromKL")) {
    const int year = ledger_->Year();
    WhileLocked([&] { CreateKisyuDenFromKLExecute(*book_, year, prompt_, *this, openingMaker, undo); });
    AfterLedgerVouchers();
  } else if (name == QLatin1String("DaichoTxtClipCopy")) {
    TDesktopClipHTML clip;
    const bool text = settings_.Int(QStringLiteral("DENTXTCLIP_FORMAT"), edtHTMLFormat) == edtTextFormat;
    DaichoTxtClipCopy(*ledger_, *this, clip, text ? edtTextFormat : edtHTMLFormat);
  } else if (name == QLatin1String("DaichoTxtClipPaste")) {
    ShowLedgerWindow();
    TDesktopClipHTML clip;
    WhileLocked([&] { DaichoTxtClipPaste(*ledger_, *this, prompt_, clip); });
  } else if (name == QLatin1String("KasHikateKeijyo")) {
    const Money rate = ParseHikKuriireWari(settings_.Str(QStringLiteral("HIK_KURIIRE_WARI")));
    WhileLocked([&] { KasHikateKeijyoExecute(*ops_, folders_.miNendoYear, rate, false, prompt_, *this); });
    AfterLedgerVouchers();
  } else {
    return false;
  }
  EnableLedgerCommands();
  return true;
}
