/*
 * Binds each voucher command id to a handler that reaches the voucher list, the entry window or
 * the balance list through the frame, and runs the sequences that need surrounding steps itself.
 * BindCommands builds a table of command ids and handlers and registers each with the frame, so a
 * command call arrives with its keyboard modifiers and checked state. The search pauses the folder
 * watch, the content check runs under WhileLocked, and the opening balances disable the frame
 * while their window is open. List, Entry and Balances dereference the frame's window pointers
 * unchecked, so those windows have to exist whenever a handler runs.
 */
#include "ui/voucher_commands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>

#include "balances/opening_balances.h"
#include "calc/parser.h"
#include "ui/bllon_msg.h"
#include "ui/command_table.h"
#include "ui/desktop_clip.h"
#include "ui/entry_window.h"
#include "ui/gen_zan_window.h"
#include "ui/kept_sub_window.h"
#include "ui/list_clip.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/opening_window.h"
#include "ui/staged_import.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kisyu_zan.h"

namespace {

// The copy format of list copies ("DENTXTCLIP_FORMAT").
EDenTxtClipFormat ClipFormatOf(const TAppSettings& settings) {
  // Only a stored text-format value gives text; any other value, and an absent setting (default
  // HTML), gives HTML.
  return settings.Int(QStringLiteral("DENTXTCLIP_FORMAT"), edtHTMLFormat) == edtTextFormat ? edtTextFormat
                                                                                           : edtHTMLFormat;
}

}  // namespace

// Both are references, so this object owns neither the frame nor the importer and must not outlive
// them.
TVoucherCommands::TVoucherCommands(TfrmTallyo& frame, TStagedImport& import) : frame_(frame), import_(import) {}

TfrmSubDenList& TVoucherCommands::List() const { return *frame_.DenList(); }
TfrmSubDenpyo& TVoucherCommands::Entry() const { return *frame_.Denpyo(); }
TfrmSubGenZanList& TVoucherCommands::Balances() const { return *frame_.GenZanList(); }
TDenpyoOps& TVoucherCommands::Ops() const { return frame_.Ops(); }

void TVoucherCommands::BindCommands() {
  using P = TVoucherCommands;
  using THandler = std::function<void(P&, Qt::KeyboardModifiers, bool)>;
  // Each handler receives the commands object, the call's keyboard modifiers and its checked
  // state; handlers that ignore the modifiers declare them as auto.
  const QVector<QPair<ECmd, THandler>> handlers = {
      {ECmd::NewDenpyo,
       [](P& p, auto, bool) {
         // An entry window closed with its frame's button comes back.
         TKeptSubWindow* frame = p.frame_.SubFrame(eswDenpyo);
         // The frame is restored only when it exists and is hidden or minimized, so a visible
         // frame keeps its place; the new voucher starts either way.
         if (frame && (!frame->isVisible() || frame->isMinimized())) frame->Restore();
         p.Ops().NewDenpyoExecute();
       }},
      {ECmd::FlshEdtDenpyo, [](P& p, auto, bool) { p.Entry().FlushEditDenpyo(); }},
      {ECmd::CanclDenpyo,
       [](P& p, auto, bool) {
         // Read before the cancel runs, because the images are discarded only when the cancelled
         // voucher was new input and the entry is left unmodified.
         const bool newInput = p.Entry().ShowsNewInput();
         p.Ops().CanclDenpyoExecute();
         // Abandoned new input takes its images with it.
         if (newInput && !p.Entry().IsModified()) p.Entry().DiscardNewInputImages();
       }},
      {ECmd::CopyDenRefModeCell, [](P& p, auto, bool) { p.Entry().CopyDenRMCell(); }},
      {ECmd::ChgDenFmtNyu, [](P& p, auto, bool) { p.Ops().DenFmtExecute(eds入金); }},
      {ECmd::ChgDenFmtSyu, [](P& p, auto, bool) { p.Ops().DenFmtExecute(eds出金); }},
      {ECmd::ChgDenFmtFuri, [](P& p, auto, bool) { p.Ops().DenFmtExecute(eds振替); }},
      {ECmd::ChgDenFmtKakei, [](P& p, auto, bool) { p.Ops().DenFmtExecute(eds家計); }},
      {ECmd::ChgDenFmtFMatsu, [](P& p, auto, bool) { p.Ops().DenFmtExecute(eds振替, true); }},
      {ECmd::DenpyoDel, [](P& p, auto, bool) { p.List().DenpyoDelExecute(); }},
      {ECmd::DenpyoInv, [](P& p, auto, bool) { p.List().DenpyoInvExecute(); }},
      {ECmd::DenpyoCopy, [](P& p, auto, bool) { p.List().DenpyoCopyExecute(); }},
      {ECmd::DenpyoAkaCopy, [](P& p, auto, bool) { p.List().DenpyoAkaCopyExecute(); }},
      {ECmd::DenpyoMerge, [](P& p, auto, bool) { p.List().DenpyoMergeExecute(); }},
      {ECmd::DenpyoSyncDT, [](P& p, auto, bool) { p.List().SyncDTSelDenpyo(); }},
      {ECmd::TglSumNouSu, [](P& p, auto, bool on) { p.List().ToggleSumNouSu(on); }},
      {ECmd::ChkDLFlagB, [](P& p, Qt::KeyboardModifiers m, bool) { p.List().CheckDLFlag(m); }},
      {ECmd::UnchDLFlagB, [](P& p, Qt::KeyboardModifiers m, bool) { p.List().UncheckDLFlag(m); }},
      {ECmd::SelDLFlagB, [](P& p, Qt::KeyboardModifiers m, bool) { p.List().SelectDLFlag(m); }},
      {ECmd::SelDLAll, [](P& p, auto, bool) { p.List().SelectDLAll(); }},
      {ECmd::UndoDLSort, [](P& p, auto, bool) { p.List().UndoDLSort(); }},
      {ECmd::ResetFilterDL, [](P& p, auto, bool) { p.List().ResetFilterDL(); }},
      {ECmd::FilterDLFlagB, [](P& p, auto, bool on) { p.List().FilterDLFlagB(on); }},
      {ECmd::FilterDLOther, [](P& p, auto, bool on) { p.List().FilterDLOther(on); }},
      {ECmd::FilterDLUser, [](P& p, auto, bool on) { p.List().FilterDLUser(on); }},
      {ECmd::FilterDLSrch,
       [](P& p, Qt::KeyboardModifiers m, bool on) {
         // The action's check mark is set from FilterDLSrch's result, not from the click, so the
         // mark follows the list's answer even when it differs from the toggled state.
         p.frame_.Action(ECmd::FilterDLSrch)->setChecked(p.List().FilterDLSrch(on, m));
       }},
      {ECmd::AddDspZanExp, [](P& p, auto, bool) { p.Balances().AddDspGenZan(-1); }},
      {ECmd::DelDspZanExp, [](P& p, auto, bool) { p.Balances().DelDspGenZan(); }},
      {ECmd::ResetDspZan, [](P& p, auto, bool) { p.Balances().ResetDspZan(); }},
      {ECmd::GenZanTxtClipCopy, [](P& p, auto, bool) { p.Balances().GenZandakaTxtClipCopy(); }},
      {ECmd::OnOffMemoCalc, [](P& p, auto, bool on) { p.Balances().OnOffMemoCalc(on); }},
      {ECmd::KkdInpNext,
       [](P& p, auto, bool) {
         // The scan is synced with the frame before the next past voucher is entered.
         p.frame_.SyncKakoDenScan();
         p.Entry().KakoDenInp(false);
       }},
      {ECmd::KkdInpDct, [](P& p, auto, bool) { p.Entry().KakoDenInpDct(!p.Entry().KkdInp方向遡()); }},
      {ECmd::SchDLFirst, [](P& p, auto, bool) { p.RunSearch(true); }},
      {ECmd::SchDLNext, [](P& p, auto, bool) { p.RunSearch(false); }},
      {ECmd::FilterDLSkamokuSel, [](P& p, auto, bool) { p.DropDownListFilter(true); }},
      {ECmd::FilterDLDateOpen, [](P& p, auto, bool) { p.DropDownListFilter(false); }},
      {ECmd::FilterDLDateSel, [](P& p, auto, bool) { p.DropDownListFilter(false); }},
      {ECmd::ForwardDen,
       [](P& p, auto, bool) {
         // A false return means the list did not move, which is signalled by a beep; the three
         // handlers below do the same.
         if (!p.List().MoveCrrDenList(1)) QApplication::beep();
       }},
      {ECmd::BackwardDen,
       [](P& p, auto, bool) {
         if (!p.List().MoveCrrDenList(-1)) QApplication::beep();
       }},
      {ECmd::ForwardFlgDen,
       [](P& p, auto, bool) {
         if (!p.List().ForwardCrrFlgDenList()) QApplication::beep();
       }},
      {ECmd::BackwardFlgDen,
       [](P& p, auto, bool) {
         if (!p.List().BackwardCrrFlgDenList()) QApplication::beep();
       }},
      {ECmd::SelDenpyoProper, [](P& p, auto, bool) { p.SelDenpyoProperExecute(); }},
      {ECmd::DspKisyuZan, [](P& p, auto, bool) { p.DspKisyuZanExecute(); }},
      {ECmd::ModeKariJime, [](P& p, auto, bool on) { p.frame_.WhileLocked([&p, on] { p.List().ModeKariJime(on); }); }},
      {ECmd::ChkKJDen, [](P& p, Qt::KeyboardModifiers m, bool) { p.List().CheckKJDen(m); }},
      {ECmd::DenTxtClipCopy,
       [](P& p, auto, bool) {
         // Each copy uses a new HTML clip object and the format read from the settings at that
         // moment.
         TDesktopClipHTML clip;
         DenpyoTxtClipCopy(p.List(), p.Ops(), p.frame_, clip, ClipFormatOf(p.frame_.Settings()));
       }},
      {ECmd::DenTxtClipPaste,
       [](P& p, auto, bool) {
         TDesktopClipHTML clip;
         DenpyoTxtClipPaste(p.List(), p.Ops(), p.frame_, p.frame_.Prompt(), clip,
                            p.frame_.Settings().Bool(QStringLiteral("DTC_REPLACE_YEAR")));
       }},
      {ECmd::DenWebPaste, [](P& p, Qt::KeyboardModifiers m, bool) { p.import_.WebPasteExecute(m); }},
      {ECmd::DenCsvImport, [](P& p, Qt::KeyboardModifiers m, bool) { p.import_.CsvImportExecute(m); }},
      {ECmd::KisyuZanTxtClipCopy,
       [](P& p, auto, bool) {
         // Only while the opening-balance window is open.
         if (auto* window = p.frame_.findChild<TfrmKisyuZan*>(); window && window->isVisible()) {
           // The opening-balance copy uses the same format setting as the list copies.
           window->KisyuZanTxtClipCopy(ClipFormatOf(p.frame_.Settings()));
         }
       }},
      {ECmd::UnchKJDen, [](P& p, Qt::KeyboardModifiers m, bool) { p.List().UncheckKJDen(m); }},
  };
  // Each handler is copied into the bound lambda together with this, so the commands object must
  // outlive the frame's bindings.
  for (const auto& [id, handler] : handlers) {
    frame_.BindCommand(
        id, [this, run = handler](const RCommandCall& call) { run(*this, call.mcModifiers, call.mbChecked); });
  }
}

// 伝票の検索 and 次の伝票を検索 run with the folder watch paused.
void TVoucherCommands::RunSearch(bool first) {
  // The watch is paused around either search and resumed afterwards.
  frame_.SuspendFolderWatch();
  if (first)
    List().SearchDLFirst();
  else
    List().SearchDLNext();
  frame_.ResumeFolderWatch();
}

// 伝票内容チェック runs through the list with the commands and the folder
// watch off; the entry window then shows the voucher the check left.
void TVoucherCommands::SelDenpyoProperExecute() {
  frame_.WhileLocked([this] { List().SelDenListCheck(); });
  // The redraw runs after WhileLocked returns, so the entry window shows the voucher the check
  // ended on with the commands on again.
  Entry().DrawShownVoucher();
}

void TVoucherCommands::ShowSavedVoucher() {
  TfrmSubDenpyo* entry = frame_.Denpyo();
  // Nothing is redrawn when there is no entry window, when it shows new input, or when it has
  // unsaved changes.
  if (!entry || entry->ShowsNewInput() || entry->IsModified()) return;
  const TDenID id = entry->Model().CurrDenID();
  // An id of −1 means no current voucher; only an id that Ops still finds is opened again, with
  // EditDenpyo's second argument false.
  if (id != -1 && Ops().FindDenpyo(id)) Ops().EditDenpyo(id, false);
}

// 期首残高の設定/表示: the first setting makes the opening vouchers; later
// the window shows the opening balances of the book and of each user.
void TVoucherCommands::DspKisyuZanExecute() {
  TBook& book = frame_.Book();
  // The frame stays disabled for as long as the modal window is open; the steps after it undo this
  // in reverse order.
  frame_.SetAllEnabled(false);
  TfrmKisyuZan window(book.Accounts(), frame_, &frame_);
  window.UseCalculator(frame_.Calculator());
  window.SetBookYear(frame_.Folders().miNendoYear);
  // The window's pop-up menu copies through the command path, enabled
  // while the window is open.
  window.BindCopyCommand(frame_.Action(ECmd::KisyuZanTxtClipCopy));
  // The flag is set before UpdateCommands so that the recomputed commands see the window as open,
  // which enables the copy command bound above.
  frame_.SetOpeningWindowOpen(true);
  frame_.UpdateCommands();
  if (book.NeedsOpeningBalances()) {
    // The need flag is cleared only when the setup returns true; otherwise the next call runs the
    // setup again.
    if (KisyuZanSyoriInit(window, Ops(), frame_.Prompt())) book.SetNeedsOpeningBalances(false);
  } else {
    DspKisyuZan(window, book.Balances(), book.KariJimeMode());
    window.exec();
  }
  frame_.SetOpeningWindowOpen(false);
  frame_.SetAllEnabled(true);
  frame_.UpdateCommands();
  // After the window closes, the frame follows the provisional-closing mode again, which the
  // window may have shown.
  frame_.FollowKariJimeMode();
}

void TVoucherCommands::DropDownListFilter(bool account) {
  // Nothing happens while the list's date filter box is disabled; otherwise the list is shown
  // first, then the account filter (true) or the date filter (false) drops down, the date one
  // serving both FilterDLDateOpen and FilterDLDateSel.
  if (!List().DateFilterBox()->isEnabled()) return;
  frame_.ShowVoucherList();
  List().DropDownFilter(account);
}
