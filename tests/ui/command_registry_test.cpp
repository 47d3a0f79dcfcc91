// The command table, the rules that enable its commands and the one command
// path the menus, keys and window buttons take.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <set>

#include "modal_driver.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/test_voucher.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/command_table.h"
#include "ui/entry_window.h"
#include "ui/kamoku_window.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

// --- the table ------------------------------------------------------------------

TEST(CommandTable, HoldsEveryCommandOnceInTheOrderOfItsIdAndFindsItByName) {
  // The table must hold kCmdCount entries, with entry i having the id AllCommand(i), so a
  // command's position matches its id. Names are checked for duplicates as they are collected.
  // FindCommand must return each name's own entry, and nullptr for an unknown name.
  ASSERT_EQ(CommandTable().size(), kCmdCount);
  QSet<QString> names;
  for (int i = 0; i < kCmdCount; ++i) {
    const RCommand& c = CommandTable()[i];
    EXPECT_EQ(c.meId, AllCommand(i));
    EXPECT_FALSE(names.contains(c.msName)) << c.msName.toStdString();
    names << c.msName;
    ASSERT_NE(FindCommand(c.msName), nullptr);
    EXPECT_EQ(FindCommand(c.msName)->meId, c.meId);
  }
  EXPECT_EQ(FindCommand("NoSuchCommand"), nullptr);
  // CommandName gives the name as it is spelled in the table.
  EXPECT_EQ(CommandName(ECmd::SetKamoku), QLatin1String("SetKamoku"));
}

// What each command settles first: its own window's edit, and both for the
// runs that make vouchers from the ledger.
TEST(CommandTable, LedgerCommandsSettleTheLedgerItemAndVoucherCommandsTheVoucher) {
  // ESettle tells which pending edit a command settles before it runs: Entry for the voucher,
  // Ledger for the ledger item, the two combined values for both, and Nothing for commands that
  // leave both alone.
  const struct {
    ECmd id;
    ESettle settle;
  } cases[] = {
      {ECmd::WriteData, ESettle::Entry},
      {ECmd::DenpyoDel, ESettle::Entry},
      {ECmd::NewDaicho, ESettle::Ledger},
      {ECmd::ForwardDaicho, ESettle::Ledger},
      {ECmd::DaichoTxtClipCopy, ESettle::Ledger},
      {ECmd::SchKLFirst, ESettle::Ledger},
      {ECmd::CreateKSDen, ESettle::LedgerThenEntry},
      {ECmd::KasHikateKeijyo, ESettle::LedgerThenEntry},
      {ECmd::SetKamoku, ESettle::EntryThenLedger},
      {ECmd::SetGenkaSyokyaku, ESettle::Nothing},
      {ECmd::ChgDenFmtNyu, ESettle::Nothing},
      {ECmd::FlshEdtDenpyo, ESettle::Nothing},
      {ECmd::EditCopy1, ESettle::Nothing},
      {ECmd::RebuildDenWork, ESettle::Nothing},
  };
  // A failure names the command through CommandName.
  for (const auto& c : cases) EXPECT_EQ(CommandOf(c.id).meSettle, c.settle) << CommandName(c.id).data();
}

// --- the rules ------------------------------------------------------------------

RCommandState OpenBook() {
  // This is the baseline for every rule case: a book open, the voucher list active and every other
  // field at its default, so each case changes only what it names.
  RCommandState s;
  s.mbBookOpen = true;
  s.meActive = eswDenList;
  return s;
}

// Evaluates the rule stored in the command's table entry against the given state.
bool Enabled(ECmd id, const RCommandState& s) { return CommandEnabled(id, CommandOf(id).mrRule, s); }

using TStateChange = std::function<void(RCommandState&)>;

// One scenario: its name, how it alters the baseline, the commands it must enable and the ones it
// must disable. Commands in neither list are not checked in that case.
struct RRuleCase {
  const char* what;
  TStateChange change;
  std::vector<ECmd> on;
  std::vector<ECmd> off;
};

TEST(CommandRules, EachCommandIsEnabledExactlyWhenItsRuleSays) {
  // Builds a change that only switches the active child window.
  const auto active = [](ESubWindow w) { return [w](RCommandState& s) { s.meActive = w; }; };
  // The selection counts decide the list commands, and DenpyoMerge and DenpyoSyncDT need two. The
  // active window decides between list, entry and ledger commands. Reference mode and changed
  // folders turn off commands that the other fields would allow.
  const RRuleCase cases[] = {
      {"the book not yet open",
       [](RCommandState& s) { s.mbBookOpen = false; },
       {ECmd::WindowClose, ECmd::SetConfig, ECmd::WinResetPos},
       {ECmd::WriteData, ECmd::SetKamoku, ECmd::RecalcGenZan, ECmd::NewDenpyo, ECmd::SchDLFirst}},
      {"an opened book",
       [](RCommandState&) {},
       {ECmd::SetKamoku, ECmd::WriteData, ECmd::NewDenpyo, ECmd::RecalcGenZan, ECmd::RebuildDenWork,
        ECmd::KurikoshiSyori, ECmd::CreQZAOIRO, ECmd::SchDLFirst, ECmd::SelDLAll, ECmd::AddDspZanExp, ECmd::NewDaicho,
        ECmd::ForwardFlgDen, ECmd::FilterDLFlagB, ECmd::DspBookHistory, ECmd::DspDelDenpyo},
       {ECmd::DspDenHistory, ECmd::DspDaichoHistory, ECmd::DenpyoDel, ECmd::DenpyoMerge, ECmd::UndoDLSort,
        ECmd::CanclDenpyo, ECmd::KkdInpDct, ECmd::DaichoDel, ECmd::CanclDaicho, ECmd::SetGenkaSyokyaku,
        ECmd::DelDspZanExp, ECmd::GenZanTxtClipCopy, ECmd::KisyuZanTxtClipCopy, ECmd::ChgDenFmtNyu, ECmd::EditCopy1,
        ECmd::SelDenpyoProper}},
      {"one voucher selected in the list",
       [](RCommandState& s) { s.miListSelected = 1; },
       {ECmd::DenpyoDel, ECmd::DenpyoCopy, ECmd::DenpyoAkaCopy, ECmd::DenpyoInv, ECmd::ChkDLFlagB, ECmd::DenTxtClipCopy,
        ECmd::SelDenpyoProper, ECmd::DspDenHistory},
       {ECmd::DenpyoMerge, ECmd::DenpyoSyncDT}},
      {"two vouchers selected",
       [](RCommandState& s) { s.miListSelected = 2; },
       {ECmd::DenpyoMerge, ECmd::DenpyoSyncDT},
       {}},
      {"a voucher selected but the entry window active",
       [](RCommandState& s) {
         // With the entry window active, DenpyoDel still works on the list's selection, but
         // SelDenpyoProper turns off.
         s.miListSelected = 1;
         s.meActive = eswDenpyo;
       },
       {ECmd::DenpyoDel},
       {ECmd::SelDenpyoProper, ECmd::KkdInpNext}},
      {"the entry window active with an editable voucher",
       [](RCommandState& s) {
         s.meActive = eswDenpyo;
         // KkdInpNext needs both the entry window active and an editable voucher. The next case
         // shows that editability alone is not enough.
         s.mbEntryEditable = true;
       },
       {ECmd::KkdInpNext},
       {ECmd::KkdInpDct, ECmd::CanclDenpyo}},
      {"an editable voucher while the list is active",
       [](RCommandState& s) { s.mbEntryEditable = true; },
       {},
       {ECmd::KkdInpNext}},
      {"the past-voucher assist under way, the voucher changed",
       [](RCommandState& s) {
         s.mbKkdAssist = true;
         // The assist flag with a changed voucher enables KkdInpDct and CanclDenpyo, which the
         // opened-book case keeps off.
         s.mbEntryModified = true;
       },
       {ECmd::KkdInpDct, ECmd::CanclDenpyo},
       {}},
      {"the ledger window active",
       active(eswKoteiShisan),
       {ECmd::NewDaicho, ECmd::SchKLFirst, ECmd::ForwardDaicho, ECmd::SetKamoku},
       {ECmd::ForwardFlgDen, ECmd::BackwardFlgDen, ECmd::FilterDLFlagB, ECmd::FilterDLSrch, ECmd::ResetFilterDL,
        ECmd::FilterDLSkamokuSel, ECmd::SelDenpyoProper}},
      {"the ledger active and every format allowed",
       [](RCommandState& s) {
         s.meActive = eswKoteiShisan;
         // set() with no argument turns on every command's own bit. Yet the voucher format
         // commands stay off while the ledger is active, so the active window also decides.
         s.mlOwnOn.set();
       },
       {},
       {ECmd::ChgDenFmtNyu, ECmd::ChgDenFmtFMatsu}},
      {"the entry window allows its formats",
       [](RCommandState& s) { s.mlOwnOn.set(CommandIndex(ECmd::ChgDenFmtFuri)); },
       {ECmd::ChgDenFmtFuri},
       {ECmd::ChgDenFmtNyu}},
      {"a ledger item selected, changed, able to take its depreciation",
       [](RCommandState& s) {
         s.miLedgerSelected = 1;
         s.mbLedgerModified = true;
         // Deleting, inverting, copying and cancelling need a selected or changed item, and
         // SetGenkaSyokyaku also needs the depreciation flag.
         s.mbLedgerDepreciation = true;
       },
       {ECmd::DaichoDel, ECmd::DaichoInv, ECmd::DaichoTxtClipCopy, ECmd::CreateKisyuDenFromKL, ECmd::CanclDaicho,
        ECmd::SetGenkaSyokyaku},
       {}},
      {"lines of the balance list, none selected",
       [](RCommandState& s) { s.miBalanceRows = 3; },
       {ECmd::GenZanTxtClipCopy},
       {ECmd::DelDspZanExp}},
      {"a balance line selected",
       [](RCommandState& s) {
         s.miBalanceRows = 3;
         // DelDspZanExp needs a selected balance line, while copying needs only lines.
         s.miBalanceSelected = 1;
       },
       {ECmd::DelDspZanExp, ECmd::GenZanTxtClipCopy},
       {}},
      {"the opening-balance window open",
       [](RCommandState& s) { s.mbOpeningWindow = true; },
       {ECmd::KisyuZanTxtClipCopy},
       {}},
      {"the list has an earlier sort", [](RCommandState& s) { s.mbListUndoSort = true; }, {ECmd::UndoDLSort}, {}},
      {"reference mode with everything selected",
       [](RCommandState& s) {
         // Everything that could enable a command is set here, so each command on the off list is
         // turned off by reference mode itself. The on list holds commands that stay usable in it.
         s.mbRefMode = true;
         s.miListSelected = 2;
         s.miLedgerSelected = 1;
         s.mbEntryModified = s.mbLedgerModified = s.mbEntryEditable = s.mbKkdAssist = true;
         s.mbLedgerDepreciation = true;
         s.mlOwnOn.set();
       },
       {ECmd::RecalcGenZan, ECmd::RebuildDenWork, ECmd::SchDLFirst, ECmd::DenTxtClipCopy, ECmd::DaichoTxtClipCopy,
        ECmd::CreQZSHIWAKE, ECmd::StartRef, ECmd::ForwardDen, ECmd::DspKisyuZan, ECmd::FilterDLFlagB},
       {ECmd::WriteData,       ECmd::SelDenpyoProper, ECmd::ModeKariJime,     ECmd::KurikoshiSyori,
        ECmd::DenpyoCopy,      ECmd::DenpyoDel,       ECmd::DenpyoAkaCopy,    ECmd::DenpyoInv,
        ECmd::DenpyoSyncDT,    ECmd::DenpyoMerge,     ECmd::NewDenpyo,        ECmd::CanclDenpyo,
        ECmd::DenTxtClipPaste, ECmd::DenWebPaste,     ECmd::SetGenkaSyokyaku, ECmd::DaichoDel,
        ECmd::DaichoInv,       ECmd::DaichoMeisaiDel, ECmd::CanclDaicho,      ECmd::KkdInpNext,
        ECmd::KkdInpDct,       ECmd::AddDenImgFl,     ECmd::ChgDenFmtNyu,     ECmd::ChgDenFmtSyu,
        ECmd::ChgDenFmtFuri,   ECmd::ChgDenFmtKakei,  ECmd::ChgDenFmtFMatsu,  ECmd::DaichoTxtClipPaste,
        ECmd::SetKamoku,       ECmd::NewDaicho,       ECmd::CreateKSDen,      ECmd::KasHikateKeijyo,
        ECmd::DenCsvImport}},
      {"the folders changed until the restart",
       [](RCommandState& s) { s.mbFolderChanged = true; },
       {ECmd::RecalcGenZan, ECmd::NewDenpyo},
       {ECmd::WriteData, ECmd::SetKamoku, ECmd::SetConfig, ECmd::AddDspZanExp, ECmd::ResetDspZan, ECmd::ModeKariJime,
        ECmd::KurikoshiSyori}},
  };
  // Each case starts from a fresh baseline, so no change leaks into the next case.
  for (const RRuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    RCommandState s = OpenBook();
    c.change(s);
    for (ECmd id : c.on) EXPECT_TRUE(Enabled(id, s)) << CommandName(id).data();
    for (ECmd id : c.off) EXPECT_FALSE(Enabled(id, s)) << CommandName(id).data();
  }
}

// --- the program ----------------------------------------------------------------

// Refuses whatever a command asks: every dialog is closed with Cancel, every
// balloon answered with its last button (いいえ or キャンセル).
class TRefusingAnswers {
 public:
  // A 5 ms timer fires even while a modal balloon or dialog runs its own event loop, which is how
  // the answers reach them.
  TRefusingAnswers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  QStringList texts;
  QStringList dialogs;

 private:
  // Balloons are handled first. last_ keeps the same balloon from being answered twice while it is
  // still showing after its click, and clears itself when the balloon is deleted.
  void Poll() {
    if (TfrmBllonMsg* b = ShowingModalBllon()) {
      if (b == last_) return;
      last_ = b;
      texts << b->Text();
      const QList<QPushButton*> buttons = b->VisibleButtons();
      // A balloon with no visible button has its text recorded but is left open.
      if (!buttons.isEmpty()) buttons.last()->click();
      return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      // Records the dialog's class name before rejecting it, as Cancel would.
      dialogs << QString::fromLatin1(dialog->metaObject()->className());
      dialog->reject();
    }
  }
  QTimer timer_;
  QPointer<TfrmBllonMsg> last_;
};

// Runs commands on a real main window opened through the fixture.
class CommandPathTest : public MainWindowFixture {
 protected:
  // The book with three payments.
  std::unique_ptr<TfrmTallyo> OpenWithVouchers() {
    auto window = Open();
    // Three payments of 500, 600 and 700 on days 5, 6 and 7, so the voucher commands have
    // something to work on.
    for (int day : {5, 6, 7}) {
      TDenID id = -1;
      const RDenpyo v = TestVoucher(eds出金, day, S(u"消耗品費"), S(u"現金"), 100 * day);
      EXPECT_NE(window->Ops().EntDenpyo(id, DenpyoToText(v), {}), nullptr);
    }
    // The list is rebuilt so the new vouchers appear in it before commands select them.
    window->DenList()->RebuildList(false);
    return window;
  }
  static void Activate(TfrmTallyo& window, ESubWindow w) {
    // Indexes the workspace's sub-window list by the ESubWindow value, so that list's order must
    // match the enum. Processing events lets the activation take effect before a command reads it.
    window.WorkSpace()->setActiveSubWindow(window.WorkSpace()->subWindowList()[w]);
    QApplication::processEvents();
  }
};

// The account settings command was reachable only at the first start: on
// an opened book its menu item opens the window.
TEST_F(CommandPathTest, TheAccountSettingsMenuItemOpensItsWindowOnAnOpenedBook) {
  TBalloonAnswers answers;
  auto window = Open();
  QAction* item = nullptr;
  for (QAction* a : window->Menu(S(u"科目/残高"))->actions()) {
    if (a->text() == S(u"科目設定(&K)...")) item = a;
  }
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  bool shown = false;
  // Queued with zero delay, this runs inside the modal loop the menu item starts. It checks the
  // window and rejects it so that trigger returns.
  QTimer::singleShot(0, [&] {
    auto* kamoku = window->findChild<TfrmKamoku*>();
    shown = kamoku && kamoku->isVisible();
    if (kamoku) kamoku->reject();
  });
  // Blocks until the queued check has rejected the window.
  item->trigger();
  EXPECT_TRUE(shown);
}

// Every command, in every child window, with everything it asks refused:
// none crashes, and the commands that only look at the book leave it as it
// was.
TEST_F(CommandPathTest, EveryCommandRunsInEveryWindowWithoutHarmWhenEverythingIsRefused) {
  auto window = OpenWithVouchers();
  // A starter that does nothing keeps commands that launch programs from launching any.
  window->SetProcessStarter([](const RProcessStart&) {});
  window->Book().SetModified(false);
  // These commands must leave the book unchanged when every question is refused. Each is checked
  // only if the book was unchanged before it ran.
  const std::set<ECmd> leavesBook = {
      ECmd::SchDLFirst,   ECmd::SchDLNext,     ECmd::SchKLFirst,       ECmd::SchKLNext,         ECmd::ForwardDen,
      ECmd::BackwardDen,  ECmd::ForwardDaicho, ECmd::BackwardDaicho,   ECmd::ForwardFlgDen,     ECmd::BackwardFlgDen,
      ECmd::SelDLAll,     ECmd::SelKLAll,      ECmd::DenTxtClipCopy,   ECmd::GenZanTxtClipCopy, ECmd::DaichoTxtClipCopy,
      ECmd::RecalcGenZan, ECmd::WinResetPos,   ECmd::UndoDLSort,       ECmd::ResetFilterDL,     ECmd::CreQZAOIRO,
      ECmd::CreQZSHIWAKE, ECmd::CreQZKakeibo,  ECmd::CreQZHOJYO,       ECmd::SetConfig,         ECmd::SetKamoku,
      ECmd::DspKisyuZan,  ECmd::TglSumNouSu,   ECmd::DenpyoDel,        ECmd::DenpyoInv,         ECmd::KurikoshiSyori,
      ECmd::StartRef,     ECmd::DspDenHistory, ECmd::DspDaichoHistory, ECmd::DspBookHistory,    ECmd::DspDelDenpyo};
  // Created before the loop, so every balloon and dialog any command raises is refused.
  TRefusingAnswers refuse;
  for (ESubWindow w : {eswDenList, eswDenpyo, eswGenZanList, eswKoteiShisan}) {
    for (const RCommand& c : CommandTable()) {
      if (c.meId == ECmd::WindowClose || c.meId == ECmd::ChgDefUserNam) continue;
      SCOPED_TRACE(c.msName.toStdString() + " in window " + std::to_string(w));
      Activate(*window, w);
      // Everything is selected before each command, so commands that work on a selection have one.
      window->DenList()->SelectDLAll();
      const bool wasModified = window->Book().Modified();
      window->Execute(c.meId);
      QApplication::processEvents();
      if (leavesBook.count(c.meId) && !wasModified) {
        EXPECT_FALSE(window->Book().Modified());
      }
      // Clearing the flag after each command gives the next one a clean start.
      window->Book().SetModified(false);
    }
  }
  // Refused confirmations must leave at least the three vouchers in place.
  EXPECT_GE(window->Book().Vouchers().size(), 3u);
}

// The Delete key on the ledger's detail lines deletes from the line on;
// on its item list it deletes the items.
TEST_F(CommandPathTest, TheDeleteItemFollowsThePartOfTheLedgerThatHasTheFocus) {
  TBalloonAnswers answers;
  auto window = Open();
  window->show();
  window->activateWindow();
  Activate(*window, eswKoteiShisan);
  // proxyDelete holds in its data the action the Delete item runs, chosen when the Edit menu is
  // about to show.
  QAction* del = window->findChild<QAction*>("proxyDelete");
  ASSERT_NE(del, nullptr);
  window->Ledger()->MeisaiGrid()->setFocus();
  QApplication::processEvents();
  // Without real focus the choice cannot be checked, so the test is skipped.
  if (QApplication::focusWidget() != window->Ledger()->MeisaiGrid()) {
    GTEST_SKIP() << "no focus on this platform";
  }
  // Emitting aboutToShow directly makes the window pick the target again without opening the menu.
  window->Menu(S(u"編集"))->aboutToShow();
  EXPECT_EQ(del->data().value<QAction*>(), window->Action(ECmd::DaichoMeisaiDel));
  window->Ledger()->ListGrid()->setFocus();
  QApplication::processEvents();
  window->Menu(S(u"編集"))->aboutToShow();
  EXPECT_NE(del->data().value<QAction*>(), window->Action(ECmd::DaichoMeisaiDel));
}

// A ledger command asks about the ledger item only: an unfinished voucher
// in the entry window is left as it is.
TEST_F(CommandPathTest, ALedgerCommandDoesNotAskAboutTheVoucherBeingEntered) {
  TBalloonAnswers answers;
  auto window = Open();
  // Marks the voucher as changed, so anything settling the entry window would have to ask about
  // it.
  window->Denpyo()->Model().SetModified(true);
  window->Execute(ECmd::ForwardDaicho);
  window->Execute(ECmd::SchKLNext);
  QApplication::processEvents();
  // No balloon text may mention 伝票.
  for (const QString& t : answers.texts) EXPECT_FALSE(t.contains(S(u"伝票"))) << t.toStdString();
  EXPECT_TRUE(window->Denpyo()->IsModified());
}

// 残高の再計算 brings the current balance list back when it was minimised.
TEST_F(CommandPathTest, RecalculatingTheBalancesShowsTheBalanceList) {
  TBalloonAnswers answers;
  auto window = Open();
  QMdiSubWindow* balances = window->WorkSpace()->subWindowList()[eswGenZanList];
  balances->showMinimized();
  window->Execute(ECmd::RecalcGenZan);
  EXPECT_FALSE(balances->isMinimized());
  // The balance list must also become the active sub-window.
  EXPECT_EQ(window->WorkSpace()->activeSubWindow(), balances);
}

// An entry window closed with its frame's button comes back on 新規伝票.
TEST_F(CommandPathTest, ANewVoucherBringsBackAClosedEntryWindow) {
  TBalloonAnswers answers;
  auto window = Open();
  QMdiSubWindow* entry = window->WorkSpace()->subWindowList()[eswDenpyo];
  // Closing through the frame only hides the sub-window, which stays in the list for NewDenpyo to
  // show again.
  entry->close();
  QApplication::processEvents();
  ASSERT_FALSE(entry->isVisible());
  window->Execute(ECmd::NewDenpyo);
  EXPECT_TRUE(entry->isVisible());
}

// A closed balance list comes back on ウィンドウの配置をリセット; the entry
// window with an unfinished voucher asks before it closes, and cancelling
// keeps it; a maximised ledger stays maximised when a command shows it.
TEST_F(CommandPathTest, ClosedWindowsComeBackAndAnUnfinishedVoucherIsAskedAbout) {
  // ModalDriver answers the modal windows that follow, in the order the Then handlers are queued.
  ModalDriver driver;
  auto window = Open();
  QMdiSubWindow* balances = window->WorkSpace()->subWindowList()[eswGenZanList];
  balances->close();
  ASSERT_TRUE(balances->isHidden());
  window->Execute(ECmd::WinResetPos);
  EXPECT_FALSE(balances->isHidden());

  QMdiSubWindow* entry = window->WorkSpace()->subWindowList()[eswDenpyo];
  window->Denpyo()->Model().SetModified(true);
  driver.Then([](QWidget* modal) {  // 入力伝票を追加変更しますか? いいえ
    auto* b = qobject_cast<TfrmBllonMsg*>(modal);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Text(), S(u"入力伝票を追加変更しますか?"));
    // The second visible button is いいえ.
    b->VisibleButtons()[1]->click();
  });
  driver.Then([](QWidget* modal) {  // 入力伝票を破棄しますか? いいえ: the close is cancelled
    auto* b = qobject_cast<TfrmBllonMsg*>(modal);
    ASSERT_NE(b, nullptr);
    b->VisibleButtons()[1]->click();
  });
  entry->close();
  // Done confirms that both queued answers were used, so both questions were asked.
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(entry->isHidden());
  EXPECT_TRUE(window->Denpyo()->IsModified());
  // Clears the entry's changed mark so nothing asks about it later in the test.
  window->Denpyo()->Model().SetModified(false);

  QMdiSubWindow* ledger = window->WorkSpace()->subWindowList()[eswKoteiShisan];
  ledger->showMaximized();
  window->Execute(ECmd::NewDaicho);
  EXPECT_TRUE(ledger->isMaximized());
  window->Book().SetModified(false);
}

// A changed input user sees the vouchers of the new name when the list's
// user filter is on.
TEST_F(CommandPathTest, AChangedInputUserReappliesTheUserFilterOfTheList) {
  auto window = OpenWithVouchers();  // entered by 山田
  ModalDriver driver;
  // Turns the list's user filter on and counts the rows it leaves, all of them entered by 山田.
  window->ExecuteChecked(ECmd::FilterDLUser, true);
  const int mine = window->DenList()->Model().RowCount();
  // Puts 佐藤 in the user dialog's combo box and presses OK or 変更, falling back to the first button.
  driver.Then([](QWidget* modal) {
    auto* combo = modal->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setEditText(S(u"佐藤"));
    for (QPushButton* b : modal->findChildren<QPushButton*>()) {
      if (b->text().startsWith(S(u"OK")) || b->text().startsWith(S(u"変更"))) {
        b->click();
        return;
      }
    }
    modal->findChildren<QPushButton*>().first()->click();
  });
  window->Execute(ECmd::ChgDefUserNam);
  ASSERT_TRUE(driver.Done());
  ASSERT_EQ(window->Book().InputUserName(), S(u"佐藤"));
  // Fewer rows after the change show that the filter was applied again with the new name.
  EXPECT_LT(window->DenList()->Model().RowCount(), mine);
  window->Book().SetModified(false);
}

// A reference window cannot choose a voucher format and looks different.
TEST_F(CommandPathTest, AReferenceWindowDisablesTheFormatMenuAndHasItsOwnIcon) {
  TBalloonAnswers answers;
  RResolvedFolders f = Folders();
  f.mbRefMode = true;
  // The main window is built directly on folders in reference mode instead of through the
  // fixture's Open.
  TfrmTallyo window(f, *settings_);
  window.show();
  // The first activation must succeed before the menus are checked.
  ASSERT_TRUE(window.FirstActivation());
  QMenu* format = nullptr;
  for (QAction* a : window.Menu(S(u"表示"))->actions()) {
    if (a->menu() && a->text() == S(u"入力伝票の形式(&D)")) format = a->menu();
  }
  ASSERT_NE(format, nullptr);
  EXPECT_FALSE(format->isEnabled());
  EXPECT_FALSE(window.windowIcon().isNull());
  // Comparing cache keys tells whether the window icon differs from the application's icon.
  EXPECT_NE(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

}  // namespace
