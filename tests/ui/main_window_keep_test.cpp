// The main window never loses a window or an edit: closed child windows
// come back, commands settle unfinished vouchers, closing keeps unsaved work.
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "core/dates.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "storage/folder_watch.h"
#include "support/main_window_fixture.h"
#include "ui/command_table.h"
#include "ui/entry_window.h"
#include "ui/fenk_date_edit.h"
#include "ui/list_window.h"
#include "ui/sub_window.h"
#include "vouchers/denpyo_ops.h"

namespace {
QString S(const char16_t* s) { return QString::fromUtf16(s); }

// A payment of a stationery bill, as a voucher text.
QString Payment(int day, int yen) {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(2025, 3, day);
  RDMeisai m;
  m.mrK.Debit() = {QString::fromUtf16(u"消耗品費"), yen * kMoneyScale};
  m.mrK.Credit() = {QString::fromUtf16(u"現金"), yen * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

// The vouchers of the book, without the row of new input.
int VoucherCount(TfrmTallyo& window) {
  int n = 0;
  for (const auto& e : window.Book().Vouchers()) n += e->msDLStat.has(sds新入力行) || e->mbDelFlg ? 0 : 1;
  return n;
}
}  // namespace

class MainWindowKeepTest : public MainWindowFixture {};

// Each child window, closed with its title-bar button, is only hidden: the
// next save, commit and ウィンドウ item work on the same window.
TEST_F(MainWindowKeepTest, ClosedChildWindowsAreHiddenAndComeBackFromTheWindowMenu) {
  TBalloonAnswers answers;
  auto window = Open();
  const QList<QMdiSubWindow*> subs = window->WorkSpace()->subWindowList();
  ASSERT_EQ(subs.size(), kSubWindowCount);
  QList<QAction*> items;
  for (QAction* a : window->Menu(S(u"ウィンドウ"))->actions()) {
    if (!a->isSeparator() && a->objectName().isEmpty()) items << a;
  }
  ASSERT_EQ(items.size(), kSubWindowCount);
  for (int i = 0; i < kSubWindowCount; ++i) {
    SCOPED_TRACE(i);
    QPointer<QMdiSubWindow> sub = subs[i];
    QPointer<QWidget> form = sub->widget();
    sub->show();
    sub->close();  // as its title-bar button does
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(sub.isNull());
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(sub->isVisible());
    window->Action("WriteData")->trigger();
    window->Execute("NewDenpyo");
    items[i]->trigger();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(window->WorkSpace()->activeSubWindow(), sub.data());
  }
  EXPECT_EQ(window->WorkSpace()->subWindowList().size(), kSubWindowCount);
}

// "データを保存して、終了しますか" answered Yes: a check that stops the
// save keeps the program open with the unsaved vouchers.
TEST_F(MainWindowKeepTest, ASaveStoppedAtCloseKeepsTheProgramOpen) {
  TBalloonAnswers answers;
  auto window = Open();
  window->Book().SetModified();
  window->Book().SetOpeningBalanceCheck([] { return S(u"期首残高の貸借が一致しません。"); });
  answers.Then(S(u"はい"));    // save and close
  answers.Then(S(u"OK"));      // the mismatch warning
  answers.Then(S(u"いいえ"));  // do not save with the mismatch
  answers.Then(S(u"OK"));      // a further question would end the program here
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Book().Modified());
  ASSERT_EQ(answers.texts.size(), 3) << answers.texts.join('|').toStdString();
  EXPECT_EQ(answers.texts[0], S(u"データを保存して、終了しますか"));
}

// The number held for the new voucher is given back at close: starting and
// closing without entering anything leaves no gap.
TEST_F(MainWindowKeepTest, TheHeldNumberIsGivenBackAtClose) {
  TBalloonAnswers answers;
  QString first;
  {
    auto window = Open();
    first = window->DenNo().HeldNo();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(window->close());
  }
  auto again = Open();
  EXPECT_EQ(again->DenNo().HeldNo(), first);
}

// After 作業ファイルの再構築 the entry window lets go of the voucher the
// rebuild replaced: committing it again changes it, never adds a copy.
TEST_F(MainWindowKeepTest, ARebuildLeavesNoStaleVoucherInTheEntryWindow) {
  TBalloonAnswers answers;
  auto window = Open();
  ASSERT_NE(window->Ops().MakeNewDenpyo(Payment(5, 100), true, {}, false), nullptr);
  window->DenList()->RebuildList(false);
  ASSERT_EQ(VoucherCount(*window), 1);
  window->DenList()->ClickRow(0, edlcDate, Qt::NoModifier);
  ASSERT_NE(window->Denpyo()->Model().CurrDenID(), -1);
  window->Execute("RebuildDenWork");
  ASSERT_EQ(VoucherCount(*window), 1);
  window->Denpyo()->Model().SetModified();
  window->Execute("FlshEdtDenpyo");
  EXPECT_EQ(VoucherCount(*window), 1);
}

// A tool-bar button of the voucher list goes through the command path: an
// edit open in the entry window is settled (here: kept, command cancelled).
TEST_F(MainWindowKeepTest, AListToolBarButtonSettlesTheOpenEditFirst) {
  TBalloonAnswers answers;
  auto window = Open();
  ASSERT_NE(window->Ops().MakeNewDenpyo(Payment(5, 100), true, {}, false), nullptr);
  TfrmSubDenList& list = *window->DenList();
  list.RebuildList(false);
  list.ClickRow(0, edlcDate, Qt::NoModifier);
  window->Denpyo()->Model().SetModified();
  auto* bar = list.findChild<QToolBar*>("tbDenList1");
  ASSERT_NE(bar, nullptr);
  QAction* del = nullptr;
  for (QAction* a : bar->actions()) del = a->objectName() == "DenpyoDel" ? a : del;
  ASSERT_NE(del, nullptr);
  ASSERT_TRUE(del->isEnabled());
  answers.Then(S(u"いいえ"));  // not entered ...
  answers.Then(S(u"いいえ"));  // ... nor thrown away: the command is cancelled
  del->trigger();
  ASSERT_FALSE(answers.texts.isEmpty());
  EXPECT_EQ(answers.texts[0], S(u"入力伝票を追加変更しますか?"));
  EXPECT_EQ(VoucherCount(*window), 1);
  EXPECT_TRUE(window->Denpyo()->IsModified());
}

// Every tool-bar button and pop-up item of the list names a command of the
// program that has a handler, and is enabled exactly when that command is.
TEST_F(MainWindowKeepTest, ListButtonsAndMenuItemsFollowTheirCommands) {
  TBalloonAnswers answers;
  auto window = Open();
  TfrmSubDenList& list = *window->DenList();
  int checked = 0;
  for (QAction* a : list.findChildren<QAction*>()) {
    if (a->objectName().isEmpty() || a->isSeparator() || a->objectName().startsWith("qt_")) continue;
    if (qobject_cast<QMenu*>(a->parent()) == nullptr && qobject_cast<QToolBar*>(a->parent()) == nullptr) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    const RCommand* c = FindCommand(a->objectName());
    ASSERT_NE(c, nullptr);
    QAction* command = window->Action(c->msName);
    EXPECT_EQ(a->isEnabled(), command->isEnabled());
    EXPECT_TRUE(window->Commands().Bound(c->meId));
    ++checked;
  }
  EXPECT_GE(checked, 20);
  const struct {
    const char* button;
    bool enabled;
  } toggles[] = {{"tbcFilterDLFlagB", true}, {"tbcFilterDLOther", true}, {"tbcFilterDLUser", true},
                 {"tbcFilterDLSrch", true},  {"tbcModeKariJime", true},  {"tbcSumNouSu", true}};
  for (const auto& t : toggles) {
    auto* b = list.findChild<QToolButton*>(t.button);
    ASSERT_NE(b, nullptr) << t.button;
    EXPECT_EQ(b->isEnabled(), t.enabled) << t.button;
  }
}

// A toggle button runs its command through the menu action, whose tick
// then agrees with the button.
TEST_F(MainWindowKeepTest, AFilterButtonTicksItsMenuItem) {
  TBalloonAnswers answers;
  auto window = Open();
  auto* flag = window->DenList()->findChild<QToolButton*>("tbcFilterDLFlagB");
  ASSERT_NE(flag, nullptr);
  flag->click();
  EXPECT_TRUE(window->DenList()->Model().Filter().mbFlagB);
  EXPECT_TRUE(window->Action("FilterDLFlagB")->isChecked());
  EXPECT_TRUE(flag->isChecked());
  flag->click();
  EXPECT_FALSE(window->DenList()->Model().Filter().mbFlagB);
  EXPECT_FALSE(window->Action("FilterDLFlagB")->isChecked());
}

// A text field that claims every key combination for itself, as a field
// with an end-of-line binding on Ctrl+E does.
class TGreedyEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
    return QLineEdit::event(e);
  }
};

// Ctrl+E reaches 伝票の追加変更 from a text field of the entry window, also
// after a menu was opened while another child window was active, and also
// from a field that would keep the key for itself.
TEST_F(MainWindowKeepTest, CtrlEReachesTheCommitFromATextField) {
  TBalloonAnswers answers;
  auto window = Open();
  int commits = 0;
  QObject::connect(window->Action("FlshEdtDenpyo"), &QAction::triggered, [&commits] { ++commits; });
  auto* greedy = new TGreedyEdit(window->Denpyo());
  greedy->show();
  const QList<QMdiSubWindow*> subs = window->WorkSpace()->subWindowList();
  const struct {
    const char* name;
    ESubWindow menuOpenedIn;
    bool greedyField;
  } cases[] = {{"no menu opened", eswNone, false},
               {"menu opened in the ledger", eswKoteiShisan, false},
               {"menu opened in the balances", eswGenZanList, false},
               {"a field that claims the key", eswNone, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.menuOpenedIn != eswNone) {
      window->WorkSpace()->setActiveSubWindow(subs[c.menuOpenedIn]);
      emit window->Menu(S(u"編集"))->aboutToShow();
    }
    window->WorkSpace()->setActiveSubWindow(subs[eswDenpyo]);
    window->activateWindow();  // the check's message of the last case took it
    for (int i = 0; i < 20 && !window->isActiveWindow(); ++i) QApplication::processEvents();
    QWidget* field = c.greedyField ? static_cast<QWidget*>(greedy) : window->Denpyo()->DateEdit();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    const int before = commits;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier);
    QApplication::sendEvent(field, &press);
    EXPECT_EQ(commits, before + 1);
    LetGoOfModifiers(QApplication::focusWidget() ? QApplication::focusWidget() : field);
  }
}

// Alt+E belongs to the 編集(E) menu: the commit button takes no access key.
TEST_F(MainWindowKeepTest, AltEIsLeftToTheEditMenu) {
  TBalloonAnswers answers;
  auto window = Open();
  EXPECT_TRUE(window->Denpyo()->CommitButton()->shortcut().isEmpty());
  EXPECT_EQ(window->Menu(S(u"編集"))->menuAction()->text(), S(u"編集(&E)"));
}

// After 全て保存 the entry window shows its voucher in its new state: a
// payment that became fixed can no longer be changed there.
TEST_F(MainWindowKeepTest, AfterSavingTheEntryWindowShowsTheVoucherFixed) {
  TBalloonAnswers answers;
  auto window = Open();
  ASSERT_NE(window->Ops().MakeNewDenpyo(Payment(5, 100), true, {}, false), nullptr);
  window->DenList()->RebuildList(false);
  window->DenList()->ClickRow(0, edlcDate, Qt::NoModifier);
  ASSERT_TRUE(window->Denpyo()->CommitButton()->isEnabled());
  window->Action("WriteData")->trigger();
  ASSERT_EQ(window->StatusText(), S(u"データを保存しました。"));
  EXPECT_FALSE(window->Denpyo()->CommitButton()->isEnabled());
  EXPECT_FALSE(window->Denpyo()->DateEdit()->isEnabled());
}

// The content check runs with the commands and the folder watch off, says
// that Esc stops it, and leaves the last voucher drawn in the entry window.
TEST_F(MainWindowKeepTest, TheContentCheckLocksCommandsAndShowsItsProgress) {
  TBalloonAnswers answers;
  settings_->SetBool("WATCH_DEN_DIR", true);
  auto window = Open();
  for (int day = 1; day <= 3; ++day) {
    ASSERT_NE(window->Ops().MakeNewDenpyo(Payment(day, 100 * day), true, {}, false), nullptr);
  }
  TfrmSubDenList& list = *window->DenList();
  list.RebuildList(false);
  list.SelectDLAll();
  ASSERT_TRUE(window->FolderWatch()->Active());
  struct Seen {
    bool menus;
    bool watch;
    QString status;
  };
  QList<Seen> seen;
  TfrmSubDenpyo& entry = *window->Denpyo();
  list.SetDenpyoCheck([&](PIDDenpyo e, const QString& text, bool editable, bool invalid) {
    seen << Seen{window->menuBar()->isEnabled(), window->FolderWatch()->Active(), window->StatusText()};
    return entry.DenpyoCheck(e->miDenID, text, editable, invalid);
  });
  // The check is a command of the voucher list.
  window->WorkSpace()->setActiveSubWindow(window->WorkSpace()->subWindowList()[eswDenList]);
  window->Execute("SelDenpyoProper");
  ASSERT_EQ(seen.size(), 3);
  for (const Seen& s : seen) {
    EXPECT_FALSE(s.menus);
    EXPECT_FALSE(s.watch);
    EXPECT_TRUE(s.status.contains(S(u"Escキーで処理中断"))) << s.status.toStdString();
  }
  EXPECT_TRUE(window->menuBar()->isEnabled());
  EXPECT_TRUE(window->FolderWatch()->Active());
  EXPECT_TRUE(window->StatusText().contains(S(u"伝票内容チェックが正常終了しました")));
  const PIDDenpyo last = window->DenList()->Model().At(2);
  EXPECT_EQ(entry.Model().CurrDenID(), last->miDenID);
  EXPECT_EQ(entry.DateEdit()->Date(), last->mtLI_ToriBi);  // drawn, not only held
}

namespace {
void SendKey(int key, const QString& text = {}) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}
void TypeText(const QString& text) {
  for (QChar c : text) {
    const bool latin = c.unicode() < 128 && c.isLetterOrNumber();
    SendKey(latin ? c.toUpper().unicode() : 0, QString(c));
  }
}
}  // namespace

// A voucher committed while the list's filter hides it: the status says so.
TEST_F(MainWindowKeepTest, AVoucherCommittedUnderAFilterIsNotLostFromSight) {
  TBalloonAnswers answers;
  auto window = Open();
  window->activateWindow();
  for (int i = 0; i < 20 && !window->isActiveWindow(); ++i) QApplication::processEvents();
  window->ExecuteChecked("FilterDLFlagB", true);  // only flagged vouchers
  TfrmSubDenpyo& entry = *window->Denpyo();
  RDenAssist assist = entry.Assist();
  assist.mbToriBiRtMeisai = true;
  assist.mbKinRtBtnAddUpd = true;
  entry.SetAssist(assist);
  window->Execute("ChgDenFmtSyu");
  window->WorkSpace()->setActiveSubWindow(window->WorkSpace()->subWindowList()[eswDenpyo]);
  entry.DateEdit()->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), entry.DateEdit());
  entry.DateEdit()->selectAll();
  TypeText("2025/3/5");
  SendKey(Qt::Key_Return);
  TypeText(S(u"消耗品費"));
  SendKey(Qt::Key_Return);
  TypeText(S(u"文具"));
  SendKey(Qt::Key_Return);
  TypeText("100");
  SendKey(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), entry.CommitButton());
  SendKey(Qt::Key_Return);
  ASSERT_EQ(VoucherCount(*window), 1);
  const bool listed = window->DenList()->Model().RowOfID(window->Book().Vouchers().front()->miDenID) >= 0;
  EXPECT_TRUE(listed || window->StatusText().contains(S(u"フィルタ"))) << window->StatusText().toStdString();
}

// The main window comes back where it was left, start after start.
TEST_F(MainWindowKeepTest, TheMainWindowKeepsItsPlace) {
  TBalloonAnswers answers;
  QRect first;
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    auto window = Open();
    if (start == 0) {
      window->setGeometry(120, 90, 820, 610);
      first = window->geometry();
    }
    EXPECT_EQ(window->geometry(), first);
    EXPECT_TRUE(window->close());
  }
}
