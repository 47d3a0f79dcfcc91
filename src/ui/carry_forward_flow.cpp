/*
 * Runs the year-end carry-forward from the main window in one call to Execute. It stops in
 * reference mode and requires the last voucher to carry the sds新入力行 state. It sends the user back
 * to unsaved voucher or ledger edits, then runs the start checks and opens the opening-balance
 * window filled from freshly recalculated balances. After one more question it hands the plan to
 * KurikoshiSyori. ReopenBook then reloads the book from the folders whatever the outcome, and only
 * after success does WriteCarriedSettings rewrite the settings that name accounts and the archive
 * folder go on the reopen list.
 */
#include "ui/carry_forward_flow.h"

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

// Caption of the carry-forward command, quoted in the flow's messages so each one names the
// command to run again or the one that stopped.
QString Hint() { return CommandHint(CommandOf(ECmd::KurikoshiSyori)); }

}  // namespace

TCarryForwardFlow::TCarryForwardFlow(TfrmTallyo& frame) : frame_(frame) {}

void TCarryForwardFlow::Execute() {
  TBook& book = frame_.Book();
  TAppSettings& settings = frame_.Settings();
  TBalloonPrompt& prompt = frame_.Prompt();
  const QString hint = Hint();
  // In reference mode nothing is checked or changed: the status line reports the stop and the flow
  // returns.
  if (frame_.lbRefMode) {
    frame_.ShowStatus(QStringLiteral("参照モードです。処理を中断しました"), EStatusStyle::Highlighted);
    return;
  }
  const auto& list = book.Vouchers();
  // An empty voucher list, or a last entry without the sds新入力行 state, is not met with a message:
  // the flow throws error 0099 under frmMain.
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("0099"));
  }
  // Unfinished edits are finished or thrown away by the user first; the
  // message does not wait.
  if (frame_.Denpyo()->IsModified()) {
    // The voucher window is restored first so the non-modal balloon has a shown control to point
    // at.
    frame_.SubFrame(eswDenpyo)->Restore();
    ShowBllonMsg(frame_.Denpyo(),
                 QStringLiteral("編集途中の伝票を追加変更または破棄してから、再度、「") + hint +
                     QStringLiteral("」を実施してください"),
                 mb::OK | mb::IconInformation | mb::NonModal);
    return;
  }
  // The same rule holds for the asset ledger: its window is shown and the balloon points at it.
  if (frame_.Ledger()->IsModified()) {
    frame_.ShowLedgerWindow();
    ShowBllonMsg(frame_.Ledger(),
                 QStringLiteral("編集途中の固定資産台帳項目を変更または破棄してから、再度、「") + hint +
                     QStringLiteral("」を実施してください"),
                 mb::OK | mb::IconInformation | mb::NonModal);
    return;
  }
  const QString nendo = frame_.BookNendoText();
  // The calendar year comes from the book's year text, passed both as text and as the number
  // LenientStrToInt reads from it; the opening window later gets year + 1.
  const int year = EraYearToYear(nendo, LenientStrToInt(nendo));
  // The checks are wrapped in a lambda so KurikoshiMayStart decides whether they run; because of
  // &&, KasHikatePreCheck runs only when KSDenPreCheck passed, and both read their settings at
  // that moment.
  const auto yearEndChecks = [&] {
    const int decFract = settings.Int(QStringLiteral("ASS_DEC_FRACT"), kDefaultDecFract);
    const Money rate = ParseHikKuriireWari(settings.Str(QStringLiteral("HIK_KURIIRE_WARI")));
    return KSDenPreCheck(book, year, decFract, prompt, frame_) &&
           KasHikatePreCheck(frame_.Ops(), year, rate, prompt, frame_);
  };
  if (!KurikoshiMayStart(book, prompt, frame_, yearEndChecks)) return;
  // When ResetFilterDL returns false the status line says every list filter was cleared; the
  // frame's filter items are synchronised in both cases.
  if (!frame_.DenList()->ResetFilterDL())
    frame_.ShowStatus(QStringLiteral("一覧のフィルタを全て解除"), EStatusStyle::Highlighted);
  frame_.SyncFilterItems();

  // The window proposes the balances as they are exactly now.
  frame_.SetAllEnabled(false);
  // RecalcGenZanExecute must run before KisyuZanBalanceLines reads the book, or the window's lines
  // would come from balances not yet recalculated.
  book.RecalcGenZanExecute();
  const RResolvedFolders& folders = frame_.Folders();
  TfrmKisyuZan window(book.Accounts(), frame_, &frame_);
  window.UseCalculator(frame_.Calculator());
  window.SetBookYear(year + 1);
  window.SetMode(kzmKurikoshi);
  window.ClearLst();
  window.SetKariJime(book.KariJimeMode());
  const QStringList lines = KisyuZanBalanceLines(book);
  // Line i of KisyuZanBalanceLines becomes row i of the window.
  for (int i = 0; i < lines.size(); ++i) window.SetLst(i, lines[i]);
  window.SetToriKaishiBi(DefaultKurikoshiStart(nendo));
  window.SetNyuuryokuSya(book.InputUserName());
  window.SetZenkiKurikoshi(true);
  window.SetDenpyoDir(folders.msDenpyoDir);
  // The proposed archive folder is derived from the voucher folder and the year text and shown
  // with native separators; the plan turns the edited value back with fromNativeSeparators.
  window.SetZenDenTaihiDir(QDir::toNativeSeparators(DefaultArchiveDir(folders.msDenpyoDir, nendo)));
  window.BindCopyCommand(frame_.Action(ECmd::KisyuZanTxtClipCopy));
  // While the modal window runs, the frame is told an opening window is open and its commands are
  // updated; both are undone as soon as exec returns, whatever the answer.
  frame_.SetOpeningWindowOpen(true);
  frame_.UpdateCommands();
  const bool accepted = window.exec() == QDialog::Accepted;
  frame_.SetOpeningWindowOpen(false);
  frame_.UpdateCommands();
  // The question is asked only when the window was accepted, by short-circuit; cancelling or any
  // answer but Yes re-enables the frame and reports the stop.
  if (!accepted || ShowBllonMsg(&frame_, QStringLiteral("「") + hint + QStringLiteral("」を実行しますか"),
                                mb::YesNo | mb::IconInformation) != idYes) {
    frame_.SetAllEnabled(true);
    frame_.ShowStatus(hint + QStringLiteral("の中断"), EStatusStyle::Normal);
    return;
  }

  RKurikoshiPlan plan;
  plan.msArchiveDir = QDir::fromNativeSeparators(window.ZenDenTaihiDir().trimmed());
  plan.mrInput = KisyuZanInputOf(window, false);
  plan.msProgramSettings = settings.FilePath();
  // The folder watch stays off until the book is open again; the number
  // held for the voucher being typed goes back, as that voucher goes.
  frame_.StopFolderWatch();
  frame_.DenNo().CancelNo();
  // The book is reopened below whether or not the routine succeeded; its result only decides the
  // steps after the reopen.
  const RKurikoshiResult result = KurikoshiSyori(book, prompt, frame_, plan);
  // The new year is the year of its first day: the ledger's depreciation
  // year and the windows follow it.
  if (result.mbOk && plan.mrInput.mtToriKaishiBi != 0) {
    // A zero start date leaves the year as it was; otherwise the frame's year becomes the year
    // decoded from that date, with the year text NendoText gives for it.
    frame_.SetNendo(DecodeDate(plan.mrInput.mtToriKaishiBi).year(), NendoText(plan.mrInput.mtToriKaishiBi));
  }
  // Whatever happened, the windows show what the folders now hold; the
  // routine's message said what went wrong and where the year is.
  if (!ReopenBook()) return;
  frame_.SetAllEnabled(true);
  if (!result.mbOk) return;

  // These run only after a successful routine and reopen, so the settings are rewritten from the
  // accounts of the newly opened year.
  WriteCarriedSettings();
  frame_.PushReopen(FolderSetting(plan.msArchiveDir));
  // The new year is saved already: nothing is lost by quitting now.
  ShowBllonMsg(&frame_,
               QStringLiteral("「") + hint + QStringLiteral("」が完了しました。") + QStringLiteral("\r\n") +
                   QStringLiteral("前年度の伝票は「") + QDir::toNativeSeparators(plan.msArchiveDir) +
                   QStringLiteral("」に保管し、新年度の期首の伝票を保存しました。"),
               mb::OK | mb::IconInformation);
}

// Saves the balance window's display state, then stores the NFUSE, KUSE and ORD_KAMOKULST strings
// from the reloaded accounts. Each web-paste page's account is passed through accounts.SLS and
// written back, and finally the other settings that name accounts follow the current names.
void TCarryForwardFlow::WriteCarriedSettings() {
  TAppSettings& settings = frame_.Settings();
  frame_.GenZanList()->SaveIniDspZanExp();
  const TKamokuLst& accounts = frame_.Book().Accounts();
  const RKamokuUserStrs strs = KamokuUserStrsOf(accounts);
  settings.SetStr(QStringLiteral("NFUSE"), strs.msNFUse);
  settings.SetStr(QStringLiteral("KUSE"), strs.msKUse);
  settings.SetStr(QStringLiteral("ORD_KAMOKULST"), strs.msOrd);
  const QString pagesKey = QStringLiteral("WEBPASTE_SKAMOKU_LST");
  QVector<RWebPasteSKamokuLst> pages = ReadWebPasteSKamokuLst(settings.Str(pagesKey), accounts);
  for (RWebPasteSKamokuLst& page : pages) page.msSKamoku = accounts.SLS(page.msSKamoku);
  settings.SetStr(pagesKey, WebPasteSKamokuLstText(pages));
  FollowAccountNamesInSettings(settings, accounts, {});
}

// A carry-forward left pending in the voucher folder is finished first; a failure there shows a
// fatal message and returns false, while a non-empty report is shown as information. Numbering,
// folders and the set-aside list are reset before OpenBook, PostLoad runs only after a successful
// OpenBook, and either failure is fatal.
bool TCarryForwardFlow::ReopenBook() {
  TBook& book = frame_.Book();
  const RResolvedFolders& folders = frame_.Folders();
  bool pendingOk = true;
  const QString pending = FinishPendingKurikoshi(folders.msDenpyoDir, &pendingOk, folders.msWorkDir);
  if (!pendingOk) {
    frame_.ShowFatal(pending);
    return false;
  }
  if (!pending.isEmpty()) ShowBllonMsg(&frame_, pending, mb::IconInformation);
  frame_.DenNo().Reset(folders.msDenpyoDir);
  book.SetFolders({folders.msDenpyoDir, folders.msWorkDir, folders.mbRefMode});
  book.SetAside().clear();
  RBookResult r = book.OpenBook(false, false);
  if (r.mbOk) r = book.PostLoad();
  if (!r.mbOk) {
    frame_.ShowFatal(r.msFatal);
    return false;
  }
  // Only a loaded book restarts the frame's follow-up state and the folder watch that was stopped
  // before the routine.
  frame_.AfterBookLoaded();
  frame_.FollowKariJimeMode();
  frame_.StartFolderWatch();
  return true;
}
