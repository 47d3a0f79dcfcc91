// 繰越処理 from the main window: the starting conditions with their
// messages, the opening-balance window with the proposed archive folder and
// start date, the question, the routine that moves the finished year aside
// and saves the new one, and the book opened again from its folders.
#include <QAction>
#include <QDir>

#include "accounts/kamoku_load.h"
#include "assets/ks_den_create.h"
#include "assets/ks_kinds.h"
#include "book/folders.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/tallyo_error.h"
#include "exchange/statement_profile.h"
#include "exchange/web_paste.h"
#include "storage/folder_watch.h"
#include "ui/bllon_msg.h"
#include "ui/command_table.h"
#include "ui/entry_window.h"
#include "ui/gen_zan_window.h"
#include "ui/kept_sub_window.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/opening_window.h"
#include "vouchers/kashi_hikate.h"
#include "vouchers/kisyu_zan.h"
#include "vouchers/kurikoshi.h"

namespace {

QString Hint() { return CommandHint(CommandOf(ECmd::KurikoshiSyori)); }

}  // namespace

QString TfrmTallyo::BookNendoText() const { return lsNenDo.isEmpty() ? folders_.msNendoText : lsNenDo; }

void TfrmTallyo::KurikoshiSyoriExecute() {
  const QString hint = Hint();
  if (lbRefMode) {
    ShowStatus(QStringLiteral("参照モードです。処理を中断しました"), EStatusStyle::Highlighted);
    return;
  }
  const auto& list = book_->Vouchers();
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("0099"));
  }
  // Unfinished edits are finished or thrown away by the user first; the
  // message does not wait.
  if (denpyo_->IsModified()) {
    static_cast<TKeptSubWindow*>(subWindows_[eswDenpyo])->Restore();
    ShowBllonMsg(denpyo_,
                 QStringLiteral("編集途中の伝票を追加変更または破棄してから、再度、「") + hint +
                     QStringLiteral("」を実施してください"),
                 mb::OK | mb::IconInformation | mb::NonModal);
    return;
  }
  if (ledger_->IsModified()) {
    ShowLedgerWindow();
    ShowBllonMsg(ledger_,
                 QStringLiteral("編集途中の固定資産台帳項目を変更または破棄してから、再度、「") + hint +
                     QStringLiteral("」を実施してください"),
                 mb::OK | mb::IconInformation | mb::NonModal);
    return;
  }
  const QString nendo = BookNendoText();
  const int year = EraYearToYear(nendo, LenientStrToInt(nendo));
  const auto yearEndChecks = [&] {
    const int decFract = settings_.Int(QStringLiteral("ASS_DEC_FRACT"), kDefaultDecFract);
    const Money rate = ParseHikKuriireWari(settings_.Str(QStringLiteral("HIK_KURIIRE_WARI")));
    return KSDenPreCheck(*book_, year, decFract, prompt_, *this) &&
           KasHikatePreCheck(*ops_, year, rate, prompt_, *this);
  };
  if (!KurikoshiMayStart(*book_, prompt_, *this, yearEndChecks)) return;
  if (!denList_->ResetFilterDL()) ShowStatus(QStringLiteral("一覧のフィルタを全て解除"), EStatusStyle::Highlighted);
  SyncFilterItems();

  // The window proposes the balances as they are exactly now.
  SetAllEnabled(false);
  book_->RecalcGenZanExecute();
  TfrmKisyuZan window(book_->Accounts(), *this, this);
  window.UseCalculator(*calc_);
  window.SetBookYear(year + 1);
  window.SetMode(kzmKurikoshi);
  window.ClearLst();
  window.SetKariJime(book_->KariJimeMode());
  const QStringList lines = KisyuZanBalanceLines(*book_);
  for (int i = 0; i < lines.size(); ++i) window.SetLst(i, lines[i]);
  window.SetToriKaishiBi(DefaultKurikoshiStart(nendo));
  window.SetNyuuryokuSya(book_->InputUserName());
  window.SetZenkiKurikoshi(true);
  window.SetDenpyoDir(folders_.msDenpyoDir);
  window.SetZenDenTaihiDir(QDir::toNativeSeparators(DefaultArchiveDir(folders_.msDenpyoDir, nendo)));
  window.BindCopyCommand(Action(ECmd::KisyuZanTxtClipCopy));
  openingWindowOpen_ = true;
  UpdateCommands();
  const bool accepted = window.exec() == QDialog::Accepted;
  openingWindowOpen_ = false;
  UpdateCommands();
  if (!accepted || ShowBllonMsg(this, QStringLiteral("「") + hint + QStringLiteral("」を実行しますか"),
                                mb::YesNo | mb::IconInformation) != idYes) {
    SetAllEnabled(true);
    ShowStatus(hint + QStringLiteral("の中断"), EStatusStyle::Normal);
    return;
  }

  RKurikoshiPlan plan;
  plan.msArchiveDir = QDir::fromNativeSeparators(window.ZenDenTaihiDir().trimmed());
  plan.mrInput = KisyuZanInputOf(window, false);
  plan.msProgramSettings = settings_.FilePath();
  // The folder watch stays off until the book is open again; the number
  // held for the voucher being typed goes back, as that voucher goes.
  if (watch_) watch_->Stop();
  bookOpen_ = false;
  denNo_->CancelNo();
  const RKurikoshiResult result = KurikoshiSyori(*book_, prompt_, *this, plan);
  // The new year is the year of its first day: the ledger's depreciation
  // year and the windows follow it.
  if (result.mbOk && plan.mrInput.mtToriKaishiBi != 0) {
    folders_.miNendoYear = DecodeDate(plan.mrInput.mtToriKaishiBi).year();
    folders_.msNendoText = NendoText(plan.mrInput.mtToriKaishiBi);
  }
  // Whatever happened, the windows show what the folders now hold; the
  // routine's message said what went wrong and where the year is.
  if (!ReopenBookAfterCarry()) return;
  SetAllEnabled(true);
  if (!result.mbOk) return;

  WriteCarriedSettings();
  PushReopen(FolderSetting(plan.msArchiveDir));
  // The new year is saved already: nothing is lost by quitting now.
  ShowBllonMsg(this,
               QStringLiteral("「") + hint + QStringLiteral("」が完了しました。") + QStringLiteral("\r\n") +
                   QStringLiteral("前年度の伝票は「") + QDir::toNativeSeparators(plan.msArchiveDir) +
                   QStringLiteral("」に保管し、新年度の期首の伝票を保存しました。"),
               mb::OK | mb::IconInformation);
}

// The settings that name accounts follow the account list as it now
// stands: the per-user lists in its order and the remembered account of
// each web page and each statement file layout under its current name.
void TfrmTallyo::WriteCarriedSettings() {
  genZan_->SaveIniDspZanExp();
  const TKamokuLst& accounts = book_->Accounts();
  const RKamokuUserStrs strs = KamokuUserStrsOf(accounts);
  settings_.SetStr(QStringLiteral("NFUSE"), strs.msNFUse);
  settings_.SetStr(QStringLiteral("KUSE"), strs.msKUse);
  settings_.SetStr(QStringLiteral("ORD_KAMOKULST"), strs.msOrd);
  const QString pagesKey = QStringLiteral("WEBPASTE_SKAMOKU_LST");
  QVector<RWebPasteSKamokuLst> pages = ReadWebPasteSKamokuLst(settings_.Str(pagesKey), accounts);
  for (RWebPasteSKamokuLst& page : pages) page.msSKamoku = accounts.SLS(page.msSKamoku);
  settings_.SetStr(pagesKey, WebPasteSKamokuLstText(pages));
  FollowAccountNamesInSettings(settings_, accounts, {});
}

bool TfrmTallyo::ReopenBookAfterCarry() {
  bool pendingOk = true;
  const QString pending = FinishPendingKurikoshi(folders_.msDenpyoDir, &pendingOk, folders_.msWorkDir);
  if (!pendingOk) {
    ShowFatal(pending);
    return false;
  }
  if (!pending.isEmpty()) ShowBllonMsg(this, pending, mb::IconInformation);
  denNo_->Reset(folders_.msDenpyoDir);
  book_->SetFolders({folders_.msDenpyoDir, folders_.msWorkDir, folders_.mbRefMode});
  book_->SetAside().clear();
  RBookResult r = book_->OpenBook(false, false);
  if (r.mbOk) r = book_->PostLoad();
  if (!r.mbOk) {
    ShowFatal(r.msFatal);
    return false;
  }
  AfterBookLoaded();
  FollowKariJimeMode();
  StartFolderWatch();
  return true;
}
