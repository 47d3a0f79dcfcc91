/*
 * Wires the fixed-asset ledger window into the main frame. It creates the window and connects the
 * window's state and command signals to the frame, then registers a handler for each ledger
 * command in the frame's registry. Most handlers bring the ledger window forward and call one of
 * its methods. The voucher-making runs execute while the frame is locked, then refresh the voucher
 * list and the ledger through AfterLedgerVouchers, which puts back the status text the run left.
 */
#include "ui/ledger_commands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "assets/ks_den_create.h"
#include "assets/ks_kisyu_den.h"
#include "storage/den_file.h"
#include "ui/allocation_command.h"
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

// Edit-menu items are matched against this text exactly, accelerator included; an item with any
// other text is not tied to the command.
const QString kNewDaichoItem = QStringLiteral("新規固定資産台帳の項目(&N)");

// Collects every voucher in the book whose selection flag is set, in the book's order.
QList<PIDDenpyo> SelectedVouchers(TBook& book) {
  QList<PIDDenpyo> selected;
  for (const auto& e : book.Vouchers()) {
    if (e->mbSelItem) selected << e.get();
  }
  return selected;
}

}  // namespace

TLedgerCommands::TLedgerCommands(TfrmTallyo& frame, TAllocationCommand& allocation)
    : frame_(frame), allocation_(allocation) {}

TfrmSubKoteiShisan* TLedgerCommands::CreateWindow(TfrmSearch* search) {
  auto* ledger = new TfrmSubKoteiShisan(frame_.Book(), frame_.Prompt(), frame_, frame_.Calculator());
  ledger->SetAppSettings(&frame_.Settings());
  ledger->SetRefMode(frame_.lbRefMode);
  ledger->SetSearchDialog(search);
  // State changes refresh the frame's command availability, and commands the window asks for run
  // through the frame's Execute, so both take the frame's path.
  QObject::connect(ledger, &TfrmSubKoteiShisan::StateChanged, &frame_, [this] { frame_.UpdateCommands(); });
  QObject::connect(ledger, &TfrmSubKoteiShisan::CommandRequested, &frame_, [this](ECmd id) { frame_.Execute(id); });
  ledger->BindCommands([this](ECmd id) { return frame_.Action(id); });
  // The edit menu's own item for a new ledger item follows its command.
  QAction* command = frame_.Action(ECmd::NewDaicho);
  // Each matching edit-menu item copies the command's enabled state now and again on every later
  // change of the command.
  for (QAction* a : frame_.Menu(QStringLiteral("編集"))->actions()) {
    if (a->text() != kNewDaichoItem) continue;
    a->setEnabled(command->isEnabled());
    QObject::connect(command, &QAction::changed, a, [a, command] { a->setEnabled(command->isEnabled()); });
  }
  return ledger;
}

// After a run made vouchers: the voucher list shows them selected, the
// ledger its rows (the opening check may have selected items), and the
// status line keeps what the run said.
void TLedgerCommands::AfterLedgerVouchers() {
  // The status text and style are saved first because rebuilding and selecting in the list may
  // overwrite the status line.
  const QString said = frame_.StatusText();
  const EStatusStyle style = frame_.StatusStyle();
  frame_.DenList()->RebuildList(true);
  const QList<PIDDenpyo> selected = SelectedVouchers(frame_.Book());
  // The voucher list window is restored only when at least one voucher is selected.
  if (!selected.isEmpty()) {
    frame_.DenList()->SelectDLLst(selected);
    frame_.SubFrame(eswDenList)->Restore();
  }
  frame_.Ledger()->SetVwKsisList(false);
  frame_.ShowStatus(said, style);
}

void TLedgerCommands::BindCommands() {
  TfrmTallyo& w = frame_;
  TfrmSubKoteiShisan* ledger = w.Ledger();
  // Both makers enter vouchers as unchecked. This one passes the book's KariJimeMode, while the
  // opening maker below always passes false.
  const KSDenMaker maker = [&w](const RDenpyo& v) {
    return w.Ops().MakeNewDenpyo(DenpyoToText(v), true, SDLStat{sds未チェック}, w.Book().KariJimeMode());
  };
  const KSDenMaker openingMaker = [&w](const RDenpyo& v) {
    return w.Ops().MakeNewDenpyo(DenpyoToText(v), true, SDLStat{sds未チェック}, false);
  };
  // Hands a voucher to SetDelDenpyo; the runs receive this as their undo step.
  const auto undo = [&w](PIDDenpyo e) { w.Ops().SetDelDenpyo(e); };
  w.BindCommand(ECmd::NewDaicho, [&w, ledger] {
    w.ShowLedgerWindow();
    ledger->NewDaicho();
  });
  w.BindCommand(ECmd::FlushEditKoteiShisan, [&w, ledger] {
    // Alt reverses the stored setting. The unchecked variant runs when the setting is on without
    // Alt, or off with Alt.
    const bool alt = QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    if (w.Settings().Bool(QStringLiteral("NONINQ_UNCHKDEN")) != alt)
      ledger->FlushEditUnChkDaicho();
    else
      ledger->FlushEditDaicho();
  });
  w.BindCommand(ECmd::CanclDaicho, [ledger] { ledger->CancelEditDaicho(); });
  w.BindCommand(ECmd::DaichoDel, [ledger] { ledger->DeleteSelDaicho(); });
  w.BindCommand(ECmd::DaichoInv, [ledger] { ledger->InvalidSelDaicho(); });
  w.BindCommand(ECmd::DaichoMeisaiDel, [ledger] { ledger->DeleteKSMeisai(); });
  w.BindCommand(ECmd::SelKLAll, [ledger] { ledger->SelectKLAll(); });
  w.BindCommand(ECmd::ForwardDaicho, [ledger] {
    // A false answer from MoveDaicho only beeps.
    if (!ledger->MoveDaicho(1)) QApplication::beep();
  });
  w.BindCommand(ECmd::BackwardDaicho, [ledger] {
    if (!ledger->MoveDaicho(-1)) QApplication::beep();
  });
  w.BindCommand(ECmd::SchKLFirst, [&w, ledger] {
    w.ShowLedgerWindow();
    ledger->SearchKLFirst();
  });
  w.BindCommand(ECmd::SchKLNext, [&w, ledger] {
    w.ShowLedgerWindow();
    ledger->SearchKLNext();
  });
  w.BindCommand(ECmd::SetGenkaSyokyaku, [&w, ledger] {
    w.ShowLedgerWindow();
    ledger->SetGenkaSyokyaku();
  });
  w.BindCommand(ECmd::CreateKSDen, [this, &w, ledger, maker, undo] {
    // The year is the ledger's shown year, read before the frame is locked.
    const int year = ledger->Year();
    w.WhileLocked([&] { CreateKSDenExecute(w.Book(), year, false, w.Prompt(), w, maker, undo); });
    AfterLedgerVouchers();
  });
  w.BindCommand(ECmd::CreateKisyuDenFromKL, [this, &w, ledger, openingMaker, undo] {
    const int year = ledger->Year();
    w.WhileLocked([&] { CreateKisyuDenFromKLExecute(w.Book(), year, w.Prompt(), w, openingMaker, undo); });
    AfterLedgerVouchers();
  });
  w.BindCommand(ECmd::DaichoTxtClipCopy, [&w, ledger] {
    TDesktopClipHTML clip;
    // Text format is used only when the setting equals the text format; any other stored value
    // falls back to HTML.
    const bool text = w.Settings().Int(QStringLiteral("DENTXTCLIP_FORMAT"), edtHTMLFormat) == edtTextFormat;
    DaichoTxtClipCopy(*ledger, w, clip, text ? edtTextFormat : edtHTMLFormat);
  });
  w.BindCommand(ECmd::DaichoTxtClipPaste, [&w, ledger] {
    w.ShowLedgerWindow();
    TDesktopClipHTML clip;
    w.WhileLocked([&] { DaichoTxtClipPaste(*ledger, w, w.Prompt(), clip); });
  });
  w.BindCommand(ECmd::KajiAnbun, [this] { allocation_.ShowWindow(); });
  w.BindCommand(ECmd::KasHikateKeijyo, [this, &w] {
    // The rate is parsed from the setting on each run. Unlike the two runs above, this run uses
    // the folders' year, not the ledger's shown year.
    const Money rate = ParseHikKuriireWari(w.Settings().Str(QStringLiteral("HIK_KURIIRE_WARI")));
    w.WhileLocked([&] { KasHikateKeijyoExecute(w.Ops(), w.Folders().miNendoYear, rate, false, w.Prompt(), w); });
    AfterLedgerVouchers();
  });
}
