// The main window's side of the voucher list and the voucher entry window:
// creating them, routing the voucher operations' requests to them, and the
// commands they carry out.
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>

#include "balances/opening_balances.h"
#include "calc/parser.h"
#include "ui/bllon_msg.h"
#include "ui/chart_window.h"
#include "ui/command_table.h"
#include "ui/desktop_clip.h"
#include "ui/direction_icon.h"
#include "ui/entry_window.h"
#include "ui/gen_zan_window.h"
#include "ui/kept_sub_window.h"
#include "ui/ks_window.h"
#include "ui/list_clip.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/opening_window.h"
#include "ui/search_dialog.h"
#include "ui/shell_view.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kako_den.h"
#include "vouchers/kisyu_zan.h"

namespace {

// The copy format of list copies ("DENTXTCLIP_FORMAT").
EDenTxtClipFormat ClipFormatOf(const TAppSettings& settings) {
  return settings.Int(QStringLiteral("DENTXTCLIP_FORMAT"), edtHTMLFormat) == edtTextFormat ? edtTextFormat
                                                                                           : edtHTMLFormat;
}

}  // namespace

void TfrmTallyo::CreateVoucherWindows() {
  view_ = std::make_unique<TShellView>(*this);
  ops_ = std::make_unique<TDenpyoOps>(*book_, prompt_, *this, *denNo_, view_.get());
  calc_ = std::make_unique<ClsParser>();
  denList_ = new TfrmSubDenList(*book_, *ops_, *this, prompt_, *this);
  denpyo_ = new TfrmSubDenpyo(*book_, *ops_, *denNo_, *this, view_.get(), &book_->AiteMap());
  denpyo_->UseCalculator(*calc_);
  kakoScan_ = std::make_unique<TKakoDenScan>(*book_);
  denpyo_->SetKakoDenScan(kakoScan_.get());
  // The direction command works only while an assist is under way; its
  // icon shows the direction of the scan.
  QAction* direction = Action(ECmd::KkdInpDct);
  direction->setIcon(KkdDirectionIcon(true));
  connect(denpyo_, &TfrmSubDenpyo::KkdModeChanged, this, [this] { UpdateCommands(); });
  connect(denpyo_, &TfrmSubDenpyo::KkdDirectionChanged, this,
          [direction](bool backward) { direction->setIcon(KkdDirectionIcon(backward)); });
  genZan_ = new TfrmSubGenZanList(book_->Balances(), book_->Accounts(), *this, prompt_);
  genZan_->UseCalculator(*calc_);
  genZan_->SetAppSettings(&settings_);
  Action(ECmd::OnOffMemoCalc)->setCheckable(true);
  Action(ECmd::OnOffMemoCalc)->setChecked(genZan_->MemoPanel()->isVisibleTo(genZan_));
  // Deleting and copying lines follow the balance list's selection.
  connect(genZan_->Grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateCommands(); });
  connect(genZan_->Grid()->model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateCommands(); });
  connect(genZan_->Grid()->model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCommands(); });
  connect(denList_, &TfrmSubDenList::SearchFound, this,
          [this](int col, int line) { denpyo_->DenpyoFindDlgB(col, line); });
  connect(denList_, &TfrmSubDenList::BalancesRecalcNeeded, this, [this] { genZan_->ReCalc(); });
  searchDialog_ = new TfrmSearch(this);
  denList_->SetSearchDialog(searchDialog_);
  denList_->SetAppSettings(&settings_);
  denList_->SetSettleEdit([this](bool alt) {
    if (settings_.Bool(QStringLiteral("NONINQ_UNCHKDEN")) != alt) {
      denpyo_->FlushEditUnChkDenpyo();
      return true;
    }
    return denpyo_->SaveCurDenpyoRec(false) != idCancel;
  });
  // The content check asks the entry window to check each voucher, then
  // the capital check of the opening balances.
  denList_->SetDenpyoCheck([this](PIDDenpyo e, const QString& text, bool editable, bool invalid) {
    return denpyo_->DenpyoCheck(e->miDenID, text, editable, invalid);
  });
  denList_->SetOpeningCheck(
      [this] { return ChkAndDspKisyuZanMsg(book_->Balances(), book_->Accounts(), prompt_, true); });
  connect(denList_, &TfrmSubDenList::SelectionChanged, this, [this](const QList<PIDDenpyo>& selected) {
    listSelected_ = static_cast<int>(selected.size());
    UpdateCommands();
  });
  connect(denList_, &TfrmSubDenList::UndoSortAvailable, this, [this](bool on) {
    listUndoSort_ = on;
    UpdateCommands();
  });
  connect(denList_, &TfrmSubDenList::CommandRequested, this, [this](ECmd id) { Execute(id); });
  connect(denList_, &TfrmSubDenList::CommandToggled, this, [this](ECmd id, bool on) { ExecuteChecked(id, on); });

  for (ECmd id : {ECmd::FilterDLFlagB, ECmd::FilterDLOther, ECmd::FilterDLUser, ECmd::FilterDLSrch, ECmd::ModeKariJime,
                  ECmd::TglSumNouSu}) {
    Action(id)->setCheckable(true);
  }
  connect(denpyo_, &TfrmSubDenpyo::StateChanged, this, [this] { EntryStateChanged(); });
  connect(denpyo_, &TfrmSubDenpyo::AssistChanged, this, [this](const RDenAssist& a) { WriteAssist(a); });
  connect(denList_, &TfrmSubDenList::KariJimeModeChanged, this, [this](bool on) {
    Action(ECmd::ModeKariJime)->setChecked(on);
    for (ECmd id : {ECmd::ChkKJDen, ECmd::UnchKJDen}) Action(id)->setVisible(on);
    if (kjSeparator_) kjSeparator_->setVisible(on);
  });
  ReadFormatWidths();
  denpyo_->SetListShows([this](TDenID id) { return denList_->Model().RowOfID(id) >= 0; });
  denList_->BindCommands([this](ECmd id) { return Action(id); });
  BindVoucherCommands();
}

void TfrmTallyo::BindVoucherCommands() {
  using THandler = std::function<void(TfrmTallyo*, Qt::KeyboardModifiers, bool)>;
  const QVector<QPair<ECmd, THandler>> handlers = {
      {ECmd::NewDenpyo,
       [](TfrmTallyo* w, auto, bool) {
         // An entry window closed with its frame's button comes back.
         auto* frame = static_cast<TKeptSubWindow*>(w->subWindows_[eswDenpyo]);
         if (frame && (!frame->isVisible() || frame->isMinimized())) frame->Restore();
         w->ops_->NewDenpyoExecute();
       }},
      {ECmd::FlshEdtDenpyo, [](TfrmTallyo* w, auto, bool) { w->denpyo_->FlushEditDenpyo(); }},
      {ECmd::CanclDenpyo,
       [](TfrmTallyo* w, auto, bool) {
         const bool newInput = w->denpyo_->ShowsNewInput();
         w->ops_->CanclDenpyoExecute();
         // Abandoned new input takes its images with it.
         if (newInput && !w->denpyo_->IsModified()) w->denpyo_->DiscardNewInputImages();
       }},
      {ECmd::CopyDenRefModeCell, [](TfrmTallyo* w, auto, bool) { w->denpyo_->CopyDenRMCell(); }},
      {ECmd::ChgDenFmtNyu, [](TfrmTallyo* w, auto, bool) { w->ops_->DenFmtExecute(eds入金); }},
      {ECmd::ChgDenFmtSyu, [](TfrmTallyo* w, auto, bool) { w->ops_->DenFmtExecute(eds出金); }},
      {ECmd::ChgDenFmtFuri, [](TfrmTallyo* w, auto, bool) { w->ops_->DenFmtExecute(eds振替); }},
      {ECmd::ChgDenFmtKakei, [](TfrmTallyo* w, auto, bool) { w->ops_->DenFmtExecute(eds家計); }},
      {ECmd::ChgDenFmtFMatsu, [](TfrmTallyo* w, auto, bool) { w->ops_->DenFmtExecute(eds振替, true); }},
      {ECmd::DenpyoDel, [](TfrmTallyo* w, auto, bool) { w->denList_->DenpyoDelExecute(); }},
      {ECmd::DenpyoInv, [](TfrmTallyo* w, auto, bool) { w->denList_->DenpyoInvExecute(); }},
      {ECmd::DenpyoCopy, [](TfrmTallyo* w, auto, bool) { w->denList_->DenpyoCopyExecute(); }},
      {ECmd::DenpyoAkaCopy, [](TfrmTallyo* w, auto, bool) { w->denList_->DenpyoAkaCopyExecute(); }},
      {ECmd::DenpyoMerge, [](TfrmTallyo* w, auto, bool) { w->denList_->DenpyoMergeExecute(); }},
      {ECmd::DenpyoSyncDT, [](TfrmTallyo* w, auto, bool) { w->denList_->SyncDTSelDenpyo(); }},
      {ECmd::TglSumNouSu, [](TfrmTallyo* w, auto, bool on) { w->denList_->ToggleSumNouSu(on); }},
      {ECmd::ChkDLFlagB, [](TfrmTallyo* w, Qt::KeyboardModifiers m, bool) { w->denList_->CheckDLFlag(m); }},
      {ECmd::UnchDLFlagB, [](TfrmTallyo* w, Qt::KeyboardModifiers m, bool) { w->denList_->UncheckDLFlag(m); }},
      {ECmd::SelDLFlagB, [](TfrmTallyo* w, Qt::KeyboardModifiers m, bool) { w->denList_->SelectDLFlag(m); }},
      {ECmd::SelDLAll, [](TfrmTallyo* w, auto, bool) { w->denList_->SelectDLAll(); }},
      {ECmd::UndoDLSort, [](TfrmTallyo* w, auto, bool) { w->denList_->UndoDLSort(); }},
      {ECmd::ResetFilterDL, [](TfrmTallyo* w, auto, bool) { w->denList_->ResetFilterDL(); }},
      {ECmd::FilterDLFlagB, [](TfrmTallyo* w, auto, bool on) { w->denList_->FilterDLFlagB(on); }},
      {ECmd::FilterDLOther, [](TfrmTallyo* w, auto, bool on) { w->denList_->FilterDLOther(on); }},
      {ECmd::FilterDLUser, [](TfrmTallyo* w, auto, bool on) { w->denList_->FilterDLUser(on); }},
      {ECmd::FilterDLSrch,
       [](TfrmTallyo* w, Qt::KeyboardModifiers m, bool on) {
         w->Action(ECmd::FilterDLSrch)->setChecked(w->denList_->FilterDLSrch(on, m));
       }},
      {ECmd::AddDspZanExp, [](TfrmTallyo* w, auto, bool) { w->genZan_->AddDspGenZan(-1); }},
      {ECmd::DelDspZanExp, [](TfrmTallyo* w, auto, bool) { w->genZan_->DelDspGenZan(); }},
      {ECmd::ResetDspZan, [](TfrmTallyo* w, auto, bool) { w->genZan_->ResetDspZan(); }},
      {ECmd::GenZanTxtClipCopy, [](TfrmTallyo* w, auto, bool) { w->genZan_->GenZandakaTxtClipCopy(); }},
      {ECmd::OnOffMemoCalc, [](TfrmTallyo* w, auto, bool on) { w->genZan_->OnOffMemoCalc(on); }},
      {ECmd::KkdInpNext,
       [](TfrmTallyo* w, auto, bool) {
         w->SyncKakoDenScan();
         w->denpyo_->KakoDenInp(false);
       }},
      {ECmd::KkdInpDct, [](TfrmTallyo* w, auto, bool) { w->denpyo_->KakoDenInpDct(!w->denpyo_->KkdInp方向遡()); }},
      {ECmd::SchDLFirst, [](TfrmTallyo* w, auto, bool) { w->RunSearch(true); }},
      {ECmd::SchDLNext, [](TfrmTallyo* w, auto, bool) { w->RunSearch(false); }},
      {ECmd::FilterDLSkamokuSel, [](TfrmTallyo* w, auto, bool) { w->DropDownListFilter(true); }},
      {ECmd::FilterDLDateOpen, [](TfrmTallyo* w, auto, bool) { w->DropDownListFilter(false); }},
      {ECmd::FilterDLDateSel, [](TfrmTallyo* w, auto, bool) { w->DropDownListFilter(false); }},
      {ECmd::ForwardDen,
       [](TfrmTallyo* w, auto, bool) {
         if (!w->denList_->MoveCrrDenList(1)) QApplication::beep();
       }},
      {ECmd::BackwardDen,
       [](TfrmTallyo* w, auto, bool) {
         if (!w->denList_->MoveCrrDenList(-1)) QApplication::beep();
       }},
      {ECmd::ForwardFlgDen,
       [](TfrmTallyo* w, auto, bool) {
         if (!w->denList_->ForwardCrrFlgDenList()) QApplication::beep();
       }},
      {ECmd::BackwardFlgDen,
       [](TfrmTallyo* w, auto, bool) {
         if (!w->denList_->BackwardCrrFlgDenList()) QApplication::beep();
       }},
      {ECmd::SelDenpyoProper, [](TfrmTallyo* w, auto, bool) { w->SelDenpyoProperExecute(); }},
      {ECmd::DspKisyuZan, [](TfrmTallyo* w, auto, bool) { w->DspKisyuZanExecute(); }},
      {ECmd::ModeKariJime,
       [](TfrmTallyo* w, auto, bool on) { w->WhileLocked([w, on] { w->denList_->ModeKariJime(on); }); }},
      {ECmd::ChkKJDen, [](TfrmTallyo* w, Qt::KeyboardModifiers m, bool) { w->denList_->CheckKJDen(m); }},
      {ECmd::DenTxtClipCopy,
       [](TfrmTallyo* w, auto, bool) {
         TDesktopClipHTML clip;
         DenpyoTxtClipCopy(*w->denList_, *w->ops_, *w, clip, ClipFormatOf(w->settings_));
       }},
      {ECmd::DenTxtClipPaste,
       [](TfrmTallyo* w, auto, bool) {
         TDesktopClipHTML clip;
         DenpyoTxtClipPaste(*w->denList_, *w->ops_, *w, w->prompt_, clip,
                            w->settings_.Bool(QStringLiteral("DTC_REPLACE_YEAR")));
       }},
      {ECmd::DenWebPaste, [](TfrmTallyo* w, Qt::KeyboardModifiers m, bool) { w->DenWebPasteExecute(m); }},
      {ECmd::DenCsvImport, [](TfrmTallyo* w, Qt::KeyboardModifiers m, bool) { w->DenCsvImportExecute(m); }},
      {ECmd::KisyuZanTxtClipCopy,
       [](TfrmTallyo* w, auto, bool) {
         // Only while the opening-balance window is open.
         if (auto* window = w->findChild<TfrmKisyuZan*>(); window && window->isVisible()) {
           window->KisyuZanTxtClipCopy(ClipFormatOf(w->settings_));
         }
       }},
      {ECmd::UnchKJDen, [](TfrmTallyo* w, Qt::KeyboardModifiers m, bool) { w->denList_->UncheckKJDen(m); }},
  };
  for (const auto& [id, handler] : handlers) {
    commands_.Bind(id,
                   [this, run = handler](const RCommandCall& call) { run(this, call.mcModifiers, call.mbChecked); });
  }
}

// 伝票の検索 and 次の伝票を検索 run with the folder watch paused.
void TfrmTallyo::RunSearch(bool first) {
  SuspendFolderWatch();
  if (first)
    denList_->SearchDLFirst();
  else
    denList_->SearchDLNext();
  ResumeFolderWatch();
}

// 伝票内容チェック runs through the list with the commands and the folder
// watch off; the entry window then shows the voucher the check left.
void TfrmTallyo::SelDenpyoProperExecute() {
  WhileLocked([this] { denList_->SelDenListCheck(); });
  denpyo_->DrawShownVoucher();
}

// After 全て保存 the voucher shown is drawn again in its new state (a
// saved voucher may have become fixed).
void TfrmTallyo::ShowSavedVoucher() {
  if (!denpyo_ || denpyo_->ShowsNewInput() || denpyo_->IsModified()) return;
  const TDenID id = denpyo_->Model().CurrDenID();
  if (id != -1 && ops_->FindDenpyo(id)) ops_->EditDenpyo(id, false);
}

bool TfrmTallyo::SettleUnfinishedEdit() {
  if (denpyo_ && !denpyo_->SettleUnfinishedEdit()) return false;
  return ledger_ ? ledger_->SettleUnfinishedEdit() : true;
}

void TfrmTallyo::SyncKakoDenScan() {
  if (kakoScan_) kakoScan_->SetPastBooks(reopen_, settings_.Int(QStringLiteral("KKD_LIMIT"), 1));
}

void TfrmTallyo::VoucherListChanged() {
  // The past-voucher list holds entries of the voucher list: built again.
  if (kakoScan_) kakoScan_->Clear();
  SyncKakoDenScan();
  if (denList_) denList_->RebuildList(true);
  if (chart_) chart_->RefreshLater();
}

void TfrmTallyo::BalancesChanged() {
  if (genZan_) genZan_->ReCalc();
  if (chart_) chart_->RefreshLater();
}

void TfrmTallyo::ShowVoucherList() {
  QMdiSubWindow* list = subWindows_[eswDenList];
  if (list->isMinimized()) list->showNormal();
  list->show();
  mdi_->setActiveSubWindow(list);
}

// A save stopped at a voucher that is not finished: the entry window shows
// it, its row is the list's current one, and the list comes to the front.
// An edit still open in the entry window (a close whose question allowed
// it to be thrown away, then stopped) is kept: only the row is shown.
void TfrmTallyo::ShowUnfinishedVoucher(RIDDenpyo& entry) {
  if (!denpyo_ || !denList_) return;
  if (!denpyo_->IsModified()) {
    static_cast<TKeptSubWindow*>(subWindows_[eswDenpyo])->Restore();
    ops_->EditDenpyo(entry.miDenID, false);
  }
  denList_->SetListCursor(entry);
  ShowVoucherList();
}

// What a close writes, written at every save as well (a program killed
// later keeps them); the settings file is written as each value is set.
void TfrmTallyo::WriteWindowSettings() {
  if (lbRefMode) return;
  WriteEntrySettings();
  WritePlacements(false);
}

// 期首残高の設定/表示: the first setting makes the opening vouchers; later
// the window shows the opening balances of the book and of each user.
void TfrmTallyo::DspKisyuZanExecute() {
  SetAllEnabled(false);
  TfrmKisyuZan window(book_->Accounts(), *this, this);
  window.UseCalculator(*calc_);
  window.SetBookYear(folders_.miNendoYear);
  // The window's pop-up menu copies through the command path, enabled
  // while the window is open.
  window.BindCopyCommand(Action(ECmd::KisyuZanTxtClipCopy));
  openingWindowOpen_ = true;
  UpdateCommands();
  if (book_->NeedsOpeningBalances()) {
    if (KisyuZanSyoriInit(window, *ops_, prompt_)) book_->SetNeedsOpeningBalances(false);
  } else {
    DspKisyuZan(window, book_->Balances(), book_->KariJimeMode());
    window.exec();
  }
  openingWindowOpen_ = false;
  SetAllEnabled(true);
  UpdateCommands();
  FollowKariJimeMode();
}

void TfrmTallyo::AfterBookLoaded() {
  book_->SetOpeningBalanceCheck(KisyuZanSaveCheck(*book_));
  denList_->SetBookYear(folders_.miNendoYear);
  denpyo_->SetBookYear(folders_.miNendoYear);
  denList_->AfterBookLoaded();
  genZan_->AfterBookLoaded();
  kakoScan_->Clear();
  SyncKakoDenScan();
  ledger_->SetBookYear(folders_.miNendoYear);
  ledger_->AfterBookLoaded();
  if (chart_) chart_->SetBookYear(folders_.miNendoYear);
  // The entry window lets go of the voucher it showed: the load replaced
  // every entry (a reference window shows an empty, read-only form).
  if (!lbRefMode)
    ops_->NewDenpyoExecute();
  else
    denpyo_->DenpyoNewInp(false);
}

void TfrmTallyo::FollowKariJimeMode() {
  if (!book_->KariJimeMode() && Action(ECmd::ModeKariJime)->isChecked()) denList_->ModeKariJime(false);
}

bool TfrmTallyo::EntryEditDiscardable() {
  if (!denpyo_ || !denpyo_->IsModified()) return true;
  return ShowBllonMsg(this, QStringLiteral("編集途中の伝票を破棄して、終了しますか"), mb::YesNo | mb::IconWarning) ==
         idYes;
}

void TfrmTallyo::EntryStateChanged() { UpdateCommands(); }

void TfrmTallyo::ReadFormatWidths() {
  RDenFormatWidths w;
  w.miNyuDen = settings_.Int(QStringLiteral("WW_NYUDEN"), 0);
  w.miFuriDen = settings_.Int(QStringLiteral("WW_FURIDEN"), 0);
  w.miKakeiDen = settings_.Int(QStringLiteral("WW_KAKEIDEN"), 0);
  denpyo_->SetFormatWidths(w);
}

void TfrmTallyo::WriteEntrySettings() {
  if (lbRefMode) return;
  const RDenFormatWidths w = denpyo_->FormatWidths();
  settings_.SetInt(QStringLiteral("WW_NYUDEN"), w.miNyuDen);
  settings_.SetInt(QStringLiteral("WW_FURIDEN"), w.miFuriDen);
  settings_.SetInt(QStringLiteral("WW_KAKEIDEN"), w.miKakeiDen);
  settings_.SetInt(QStringLiteral("ESCLOD_DEN_SYU"), static_cast<int>(denpyo_->GetDenFmtDenSyu()));
  denList_->SaveSettings();
  ledger_->SaveSettings();
}
