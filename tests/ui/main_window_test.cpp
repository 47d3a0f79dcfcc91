/*
 * Drives the whole main window TfrmTallyo on fresh temporary voucher and work folders, from
 * opening and saving a book through failed starts, closing questions, reference mode, placements,
 * menus that follow the active sub window, vouchers typed as key events, and another user's save.
 * Each test builds the window from Folders() and the fixture's settings_, shows it, and checks
 * FirstActivation before it does anything else. A BalloonAnswers kept in scope records every
 * balloon text and gives the answers that Then queued. A test that does not queue an answer lets
 * the default answer stand.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>

#include "accounts/kamoku_file.h"
#include "core/dates.h"
#include "core/sides.h"
#include "core/version_info.h"
#include "storage/den_file.h"
#include "storage/folder_watch.h"
#include "support/main_window_fixture.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/command_table.h"
#include "ui/entry_window.h"
#include "ui/fenk_date_edit.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"
#include "ui_test_app.h"

namespace {
// The shared balloon answerer; a later balloon made at the address of a
// deleted one is still answered.
using BalloonAnswers = TBalloonAnswers;

// Each test gets its own den/ and work/ folders under tmp_. Both paths end in a slash because the
// tests add file names straight onto them, as in work_ + "$KGZANUSER.DAT".
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    den_ = tmp_.filePath("den") + "/";
    work_ = tmp_.filePath("work") + "/";
    QDir().mkpath(den_);
    QDir().mkpath(work_);
    // Only the voucher folder gets the default account file. MissingVoucherFolderIsReported points
    // msDenpyoDir at a folder that does not exist.
    WriteDefaultKamokuFile(den_, ekk一般用);
  }
  RResolvedFolders Folders() const {
    RResolvedFolders f;
    f.msDenpyoDir = den_;
    f.msWorkDir = work_;
    f.msInputUserName = S(u"山田");
    f.msCaption = "Tallyo";
    return f;
  }
  // Members are built in declaration order, so the application exists before any widget, and tmp_
  // exists before settings_, which takes its path.
  QApplication* app_ = EnsureApp();
  TestTempDir tmp_;
  TAppSettings settings_{tmp_.path(), "tallyo.INI", S(u"山田"), "pc"};
  QString den_, work_;
};

}  // namespace

TEST_F(MainWindowTest, OpensTheBookAndSavesWithCtrlS) {
  BalloonAnswers answers;
  TfrmTallyo window(Folders(), settings_);
  window.show();
  ASSERT_TRUE(window.FirstActivation());
  // A freshly seeded book lists one entry and still needs its opening balances.
  EXPECT_EQ(window.Book().Vouchers().size(), 1u);
  EXPECT_TRUE(window.Book().NeedsOpeningBalances());
  // aboutToShow is emitted by hand because the item texts are set as the menu is about to open.
  window.Menu(S(u"表示"))->aboutToShow();
  EXPECT_EQ(window.Action("DspKisyuZan")->text(), S(u"期首残高の設定(&Z)..."));
  QAction* save = window.Action("WriteData");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(save->statusTip(), S(u"追加変更伝票を全て保存"));
  save->trigger();
  EXPECT_EQ(window.StatusText(), S(u"データを保存しました。"));
  EXPECT_EQ(window.StatusStyle(), EStatusStyle::Highlighted);
  // The save writes $KGZANUSER.DAT into the work folder and shows no balloon on the way.
  EXPECT_TRUE(QFileInfo::exists(work_ + "$KGZANUSER.DAT"));
  EXPECT_TRUE(answers.texts.isEmpty());
}

TEST_F(MainWindowTest, MissingVoucherFolderIsReported) {
  BalloonAnswers answers;
  RResolvedFolders f = Folders();
  f.msDenpyoDir = tmp_.filePath("none") + "/";
  TfrmTallyo window(f, settings_);
  window.show();
  // A voucher folder that does not exist fails the first activation. The window reports the path,
  // opens the settings window, which is cancelled, and ends with the forced-end text.
  EXPECT_FALSE(window.FirstActivation());
  ASSERT_GE(answers.texts.size(), 1);
  EXPECT_EQ(answers.texts[0], S(u"伝票フォルダが存在しません: ") + f.msDenpyoDir);
  EXPECT_TRUE(answers.settingsOpened);  // the settings window, cancelled
  EXPECT_EQ(answers.texts.last(), ProductNameText() + S(u"を強制終了します"));
}

TEST_F(MainWindowTest, FirstRunOpensTheSettingsAndCancellingEnds) {
  BalloonAnswers answers;
  RResolvedFolders f = Folders();
  f.msWorkDir.clear();  // never set: the very first start
  TfrmTallyo window(f, settings_);
  window.show();
  // With no work folder, the first activation goes to the settings window, and cancelling it
  // leaves only the forced-end balloon.
  EXPECT_FALSE(window.FirstActivation());
  EXPECT_TRUE(answers.settingsOpened);
  EXPECT_EQ(answers.texts, QStringList{ProductNameText() + S(u"を強制終了します")});
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesAsksAndSaves) {
  BalloonAnswers answers;
  TfrmTallyo window(Folders(), settings_);
  window.show();
  ASSERT_TRUE(window.FirstActivation());
  window.Book().SetModified();
  answers.Then(S(u"いいえ"));  // do not save ...
  answers.Then(S(u"いいえ"));  // ... and then do not close either
  // close returns false because the answers refuse both saving and closing without a save.
  EXPECT_FALSE(window.close());
  EXPECT_EQ(answers.texts,
            (QStringList{S(u"データを保存して、終了しますか"), S(u"データを保存しないで、終了しますか")}));
  // The next close asks again, and one はい saves, writes $KGZANDAKA.DAT and lets the window close.
  answers.Then(S(u"はい"));
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(QFileInfo::exists(work_ + "$KGZANDAKA.DAT"));
  EXPECT_FALSE(window.Book().Modified());
}

TEST_F(MainWindowTest, EveryCommandIsAnActionWithAHandlerAndReferenceModeLocksWrites) {
  BalloonAnswers answers;
  RResolvedFolders f = Folders();
  f.mbRefMode = true;
  TfrmTallyo window(f, settings_);
  window.show();
  ASSERT_TRUE(window.FirstActivation());
  // Every row of CommandTable needs an action of that name and a bound handler. The name is
  // streamed on failure so that the message says which command is missing.
  for (const RCommand& c : CommandTable()) {
    QAction* a = window.Action(c.msName);
    ASSERT_NE(a, nullptr) << c.msName.toStdString();
    EXPECT_TRUE(window.Commands().Bound(c.meId)) << c.msName.toStdString();
  }
  // Reference mode disables saving, while RecalcGenZan stays enabled.
  EXPECT_FALSE(window.Action("WriteData")->isEnabled());
  EXPECT_TRUE(window.Action("RecalcGenZan")->isEnabled());
  EXPECT_EQ(CommandHint(*FindCommand("CreQZGENKINSUI")), S(u"現金出納帳ファイルの生成"));
  EXPECT_EQ(CommandHint(*FindCommand("SetKamoku")), S(u"科目設定"));
  EXPECT_EQ(CommandOf(ECmd::ChgDenFmtNyu).meSettle, ESettle::Nothing);
  EXPECT_EQ(CommandOf(ECmd::WriteData).meSettle, ESettle::Entry);
}

TEST_F(MainWindowTest, StatusStylesAndProgressStates) {
  TfrmTallyo window(Folders(), settings_);
  // With both flags true the style is Error. The next progress state resets it to Normal.
  window.DispStatus("a", true, true);
  EXPECT_EQ(window.StatusStyle(), EStatusStyle::Error);
  // ersReading puts the given name in front of the reading text, so 伝票 gives 伝票データ読込中.
  window.SetProgreStat(S(u"伝票"), ersReading);
  EXPECT_EQ(window.StatusText(), S(u"伝票データ読込中"));
  EXPECT_EQ(window.StatusStyle(), EStatusStyle::Normal);
  window.SetProgreStat(QString(), ersSaved);
  EXPECT_EQ(window.StatusText(), S(u"データを保存しました。"));
  EXPECT_EQ(window.StatusStyle(), EStatusStyle::Highlighted);
  // ersProcessEnd empties the status text.
  window.SetProgreStat(QString(), ersProcessEnd);
  EXPECT_TRUE(window.StatusText().isEmpty());
}

TEST_F(MainWindowTest, PlacementsComeBackAndTheLedgerKeepsItsSwap) {
  {
    BalloonAnswers answers;
    TfrmTallyo window(Folders(), settings_);
    window.show();
    ASSERT_TRUE(window.FirstActivation());
    // Sub form 3 is given state 0 and a 700 by 400 size. On close it is written with the two sides
    // swapped, as width 400 and height 700, and the next window swaps them back to 700 by 400.
    RWinStat ledger = window.SubForm(3)->WinStat();
    ledger.miWindowState = 0;
    ledger.miWidth = 700;
    ledger.miHeight = 400;
    window.SubForm(3)->SetWinStat(ledger);
    EXPECT_TRUE(window.close());
  }
  EXPECT_EQ(settings_.Int("SUBKOTEISHISAN_WIDTH"), 400);
  EXPECT_EQ(settings_.Int("SUBKOTEISHISAN_HEIGHT"), 700);
  BalloonAnswers answers;
  TfrmTallyo again(Folders(), settings_);
  again.show();
  ASSERT_TRUE(again.FirstActivation());
  EXPECT_EQ(again.SubForm(3)->WinStat().miWidth, 700);
  EXPECT_EQ(again.SubForm(3)->WinStat().miHeight, 400);
}

TEST_F(MainWindowTest, MenuItemsFollowTheActiveWindow) {
  TfrmTallyo window(Folders(), settings_);
  window.show();
  QMdiArea* area = window.WorkSpace();
  // The proxy items are found by object name. Each time a menu is about to show, they take their
  // text and enabled state from the active sub window.
  QAction* insert = window.findChild<QAction*>("proxyInsert");
  QAction* findFirst = window.findChild<QAction*>("proxyFindFirst");
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->shortcut(), QKeySequence("Insert"));

  area->setActiveSubWindow(area->subWindowList()[0]);  // the voucher list
  // The real action is enabled by hand, so the proxy shows the voucher list's copy-insert text and
  // turns on.
  window.Action("DenpyoCopy")->setEnabled(true);
  window.Menu(S(u"編集"))->aboutToShow();
  EXPECT_EQ(insert->text(), S(u"伝票をコピー追加(&I)"));
  EXPECT_TRUE(insert->isEnabled());

  area->setActiveSubWindow(area->subWindowList()[2]);  // the current balance list
  window.Action("AddDspZanExp")->setEnabled(true);
  window.Menu(S(u"編集"))->aboutToShow();
  EXPECT_EQ(insert->text(), S(u"表示現在残高の追加(&I)..."));

  // Once the balance list's action is off, the proxy falls back to the plain 追加(&I) text and is
  // disabled.
  window.Action("AddDspZanExp")->setEnabled(false);
  window.Menu(S(u"編集"))->aboutToShow();
  EXPECT_EQ(insert->text(), S(u"追加(&I)"));
  EXPECT_FALSE(insert->isEnabled());
  // No window that offers a search is active: both search items are off.
  window.Menu(S(u"検索"))->aboutToShow();
  EXPECT_FALSE(findFirst->isEnabled());
}

namespace {
// Sends one press and one release to the widget that has focus. The release goes to whatever
// widget holds focus after the press, or to the first widget if focus is gone, so a Return that
// moves between fields still gets its release.
void Key(int key, const QString& text = {}) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
}
// Latin letters and digits are sent with the upper-case key code that Qt uses for them. Every
// other character, such as kana, '/', '=' or '*', is sent with key 0 and carries only its text.
void Type(const QString& text) {
  for (QChar c : text) {
    const bool latin = c.unicode() < 128 && c.isLetterOrNumber();
    Key(latin ? c.toUpper().unicode() : 0, QString(c));
  }
}
// Returns the display text of one list cell. code is a column value such as edlcTotal or edlcDate.
QString ListCell(TfrmSubDenList& list, int row, int code) {
  QAbstractItemModel* m = list.Grid()->model();
  return m->data(m->index(row, code)).toString();
}
}  // namespace

// Three payments typed in the entry window appear in the list; two of them,
// selected after sorting by date, are deleted; after saving and opening the
// book again one voucher and its balance remain.
TEST_F(MainWindowTest, VouchersTypedInTheEntryWindowAreListedDeletedAndSaved) {
  BalloonAnswers answers;
  {
    TfrmTallyo window(Folders(), settings_);
    window.show();
    window.activateWindow();
    // Waits up to 20 event rounds for the window to become active, because the keys go to the
    // focus widget.
    for (int i = 0; i < 20 && !window.isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(window.FirstActivation());
    TfrmSubDenpyo& entry = *window.Denpyo();
    RDenAssist assist = entry.Assist();
    assist.mbToriBiRtMeisai = true;  // Enter on the date goes to the lines
    assist.mbKinRtBtnAddUpd = true;  // Enter on the last amount goes to the commit button
    entry.SetAssist(assist);
    // Each payment is typed as date, account, summary and amount, each followed by Return, and a
    // last Return on the commit button commits it.
    window.Execute("ChgDenFmtSyu");
    const struct {
      const char* date;
      const char16_t* summary;
      const char* amount;
    } payments[] = {{"2025/3/5", u"文具", "100"}, {"2025/3/2", u"切手", "=100*2"}, {"2025/3/9", u"電池", "1400"}};
    for (const auto& p : payments) {
      window.WorkSpace()->setActiveSubWindow(window.WorkSpace()->subWindowList()[1]);
      entry.DateEdit()->setFocus();
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), entry.DateEdit());
      // Selecting the whole date first makes the typed date replace the one shown.
      entry.DateEdit()->selectAll();
      Type(QString::fromLatin1(p.date));
      Key(Qt::Key_Return);
      Type(S(u"消耗品費"));
      Key(Qt::Key_Return);
      Type(QString::fromUtf16(p.summary));
      Key(Qt::Key_Return);
      // The second amount is the formula =100*2, which the list shows as 200.
      Type(QString::fromLatin1(p.amount));
      Key(Qt::Key_Return);
      ASSERT_EQ(QApplication::focusWidget(), entry.CommitButton()) << p.date;
      Key(Qt::Key_Return);
    }
    TfrmSubDenList& list = *window.DenList();
    // The three payments and one more row make four rows. Row 1 is the =100*2 payment.
    ASSERT_EQ(list.Grid()->model()->rowCount(), 4);
    EXPECT_EQ(ListCell(list, 1, edlcTotal), "200");

    // Sorting by date puts 2025/03/02 first, so rows 0 and 1 hold the 3/2 and 3/5 payments, and
    // the click plus the Ctrl-click select both.
    emit list.Grid()->horizontalHeader()->sectionClicked(edlcDate);
    EXPECT_EQ(ListCell(list, 0, edlcDate), "2025/03/02");
    list.ClickRow(0, edlcDate, Qt::NoModifier);
    list.ClickRow(1, edlcDate, Qt::ControlModifier);
    // The list, sub window 0, is made active so that DenpyoDel acts on its selection.
    window.WorkSpace()->setActiveSubWindow(window.WorkSpace()->subWindowList()[0]);
    window.Execute("DenpyoDel");  // the question is answered Yes
    EXPECT_EQ(list.Grid()->model()->rowCount(), 2);
    window.Action("WriteData")->trigger();
    EXPECT_EQ(window.StatusText(), S(u"データを保存しました。"));
    EXPECT_TRUE(window.close());
  }
  TfrmTallyo again(Folders(), settings_);
  again.show();
  ASSERT_TRUE(again.FirstActivation());
  // After reopening, the 1,400 payment and one more entry remain. Cash stands at -1,400 times
  // kMoneyScale because the payment is credited to cash.
  ASSERT_EQ(again.Book().Vouchers().size(), 2u);
  EXPECT_EQ(ListCell(*again.DenList(), 0, edlcTotal), "1,400");
  const int cash = again.Book().Balances().ScanZandakaLst(S(u"現金"));
  EXPECT_EQ(again.Book().Balances().List(0)[cash].mrZ.myGenZan, -1400 * kMoneyScale);
}

TEST_F(MainWindowTest, AnotherUsersSaveIsNoticedAndTheRebuildOffered) {
  BalloonAnswers answers;
  // WATCH_DEN_DIR is turned on before the window is built. The test then expects an active
  // watcher.
  settings_.SetBool("WATCH_DEN_DIR", true);
  TfrmTallyo window(Folders(), settings_);
  window.show();
  ASSERT_TRUE(window.FirstActivation());
  ASSERT_NE(window.FolderWatch(), nullptr);
  EXPECT_TRUE(window.FolderWatch()->Active());
  EXPECT_FALSE(window.FolderWatch()->CheckNow());  // nothing changed yet

  // Someone else saves a voucher into the shared folder.
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(2025, 3, 1);
  v.msDenNo = "7";
  v.msUpdUName = "B";
  RDMeisai m;
  m.mrK.Debit() = {S(u"消耗品費"), 500 * kMoneyScale};
  m.mrK.Credit() = {S(u"現金"), 500 * kMoneyScale};
  v.mrMsi = {m};
  // The file is written straight into the voucher folder, bypassing the window, so only the
  // watcher can notice it. The rebuild question is left to the default answer.
  WriteAll(den_ + "$7,OTHER.DEN", EncodeText(DenpyoToText(v), ETextEncoding::Utf8));
  EXPECT_TRUE(window.FolderWatch()->CheckNow());
  EXPECT_TRUE(answers.texts.contains(S(u"伝票フォルダが更新されました。")));
  EXPECT_TRUE(answers.texts.contains(S(u"作業ファイルを再構築しますか")));
  EXPECT_EQ(window.Book().Vouchers().size(), 2u);  // rebuilt with the other user's voucher

  // Our own save is not reported.
  window.Action("WriteData")->trigger();
  // The window's own save does not count as a change.
  EXPECT_FALSE(window.FolderWatch()->CheckNow());
}
