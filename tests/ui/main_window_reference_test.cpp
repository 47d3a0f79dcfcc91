// Reference books from the main window: the hand-over of a second start,
// 伝票の参照 and its reopen list, and the provisional closing question.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "modal_driver.h"
#include "platform/single_instance.h"
#include "program_fixture.h"
#include "storage/den_file.h"
#include "support/test_voucher.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

// Builds on ProgramFixture with a window whose process starts are recorded in started_ instead of
// being run. The tests can then check the exact command a hand-over or a reference open would
// launch.
class MainWindowReferenceTest : public ProgramFixture {
 protected:
  std::unique_ptr<TfrmTallyo> OpenRecording() {
    std::unique_ptr<TfrmTallyo> window = OpenProgram();
    // The starter is replaced before any test step, so no real process starts. Requests are
    // appended in call order, which is why the tests can read started_[0] and started_.last().
    window->SetProcessStarter([this](const RProcessStart& start) { started_ << start; });
    return window;
  }
  // Another book's voucher folder.
  QString OtherBook(const QString& name) {
    // A folder counts as a voucher folder only once it has an account file. OpenReference refuses
    // tmp_/work, which has none, so each book folder gets the default ekk一般用 file.
    const QString folder = tmp_.filePath(name) + "/";
    QDir().mkpath(folder);
    WriteDefaultKamokuFile(folder, ekk一般用);
    return folder;
  }
  // Every start request made by the window, in call order. An empty list means nothing was
  // launched.
  QList<RProcessStart> started_;
};

}  // namespace

TEST_F(MainWindowReferenceTest, AHandOverWarnsOfAMissingFolderNotesTheSameFolderAndOpensAnother) {
  std::unique_ptr<TfrmTallyo> window = OpenRecording();
  const QString missing = tmp_.filePath("missing");
  {
    ModalDriver driver;
    // A work folder that does not exist gives exactly one balloon naming that folder.
    window->HandOver({42, missing, "/opt/other/tallyo"});
    ASSERT_EQ(driver.balloonTexts.size(), 1);
    EXPECT_EQ(driver.balloonTexts[0], QStringLiteral("無効な作業フォルダです。\r\n[") + missing + "]");
  }
  // The current directory is treated as the program's own work folder. It only highlights a status
  // text and starts nothing.
  window->HandOver({42, QDir::currentPath(), "/opt/other/tallyo"});
  EXPECT_EQ(window->StatusText(), QStringLiteral("同一作業フォルダです"));
  EXPECT_EQ(window->StatusStyle(), EStatusStyle::Highlighted);
  EXPECT_TRUE(started_.isEmpty());

  const QString other = tmp_.filePath("work");
  window->HandOver({42, other, "/opt/other/tallyo"});
  ASSERT_EQ(started_.size(), 1);
  // A hand-over starts the program through RunSelfRefCommand with the program path, the folder and
  // the third field of the request.
  EXPECT_EQ(started_[0], RunSelfRefCommand(QCoreApplication::applicationFilePath(), other, "/opt/other/tallyo"));
  // Clearing the modified flag keeps the teardown of the window from meeting unsaved changes.
  window->Book().SetModified(false);
}

TEST_F(MainWindowReferenceTest, AReferenceBookOpensInItsOwnProcessAndHeadsTheReopenList) {
  std::unique_ptr<TfrmTallyo> window = OpenRecording();
  // With no reference book opened yet, the reopen menu starts disabled.
  EXPECT_FALSE(window->ReopenMenu()->isEnabled());
  {
    ModalDriver driver;
    window->OpenReference(tmp_.filePath("work"));  // no account file
    ASSERT_EQ(driver.balloonTexts.size(), 1);
    EXPECT_EQ(driver.balloonTexts[0], QStringLiteral("無効な伝票フォルダです。\r\n[") + tmp_.filePath("work") + "]");
  }
  EXPECT_TRUE(started_.isEmpty());

  const QString first = OtherBook("y2024"), second = OtherBook("y2023");
  window->OpenReference(first);
  window->OpenReference(second);
  // Opening first, second and first again starts three processes, but the list keeps each folder
  // once with the latest at the head, giving {first, second}.
  window->OpenReference(first);
  ASSERT_EQ(started_.size(), 3);
  // A reference start passes the program path, the book folder, false and the current directory.
  EXPECT_EQ(started_[0], RunSelfCommand(QCoreApplication::applicationFilePath(), first, false, QDir::currentPath()));
  EXPECT_EQ(window->ReopenList(), (QStringList{first, second}));
  // The list is written to the settings at once, one REOPEN_STARTREF key per slot, and unused
  // slots are empty.
  const TAppSettings stored = Reloaded();
  EXPECT_EQ(stored.Str("REOPEN_STARTREF1"), first);
  EXPECT_EQ(stored.Str("REOPEN_STARTREF2"), second);
  EXPECT_EQ(stored.Str("REOPEN_STARTREF3"), "");
  ASSERT_TRUE(window->ReopenMenu()->isEnabled());
  const QList<QAction*> items = window->ReopenMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  // Menu entries carry a numbered accelerator from 1, in list order.
  EXPECT_EQ(items[0]->text(), "&1 - " + first);
  EXPECT_EQ(items[1]->text(), "&2 - " + second);
  items[1]->trigger();  // reopening runs the same steps
  // The reopened folder is the first argument of the recorded start, and it moves back to the head
  // of the list.
  EXPECT_EQ(started_.last().maArguments.first(), second);
  EXPECT_EQ(window->ReopenList().first(), second);
  window->Book().SetModified(false);

  // The next start shows the list again.
  window->close();
  // Reloading the settings lets the next window read the list as the closed window stored it,
  // which is second before first.
  settings_.Load();
  std::unique_ptr<TfrmTallyo> again = OpenRecording();
  EXPECT_EQ(again->ReopenList(), (QStringList{second, first}));
  again->Book().SetModified(false);
}

TEST_F(MainWindowReferenceTest, TheProvisionalClosingModeAsksFirstAndNoLeavesItOff) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  ModalDriver driver;
  // The driver clicks the button whose text starts with いいえ. The assertion fails the test if the
  // modal shown is not a balloon.
  driver.Then([](QWidget* modal) {
    auto* balloon = qobject_cast<TfrmBllonMsg*>(modal);
    ASSERT_NE(balloon, nullptr);
    for (QPushButton* b : balloon->VisibleButtons()) {
      if (b->text().startsWith(QStringLiteral("いいえ"))) b->click();
    }
  });
  window->Action("ModeKariJime")->trigger();
  ASSERT_EQ(driver.balloonTexts.size(), 1);
  EXPECT_EQ(driver.balloonTexts[0], QStringLiteral("仮〆モードに切り替えますか"));
  EXPECT_FALSE(window->Book().KariJimeMode());
  // After the いいえ answer, neither the action nor the list window's tool button is checked.
  EXPECT_FALSE(window->Action("ModeKariJime")->isChecked());
  EXPECT_FALSE(window->DenList()->findChild<QToolButton*>("tbcModeKariJime")->isChecked());
  window->Book().SetModified(false);
}

// A reference window that showed a voucher whose edit was refused rebuilds
// its work files without keeping anything of the entries the rebuild
// replaced: the entry window, its images and the list go on working.
TEST_F(MainWindowReferenceTest, ARebuildAfterARefusedEditInAReferenceWindowKeepsTheWindowsWhole) {
  {
    ModalDriver driver;
    std::unique_ptr<TfrmTallyo> window = OpenRecording();
    // Two payments on days 5 and 6 are entered and saved, so the reference window has real
    // vouchers to show.
    for (int day : {5, 6}) {
      TDenID id = -1;
      const RDenpyo v = TestVoucher(eds出金, day, S(u"消耗品費"), S(u"現金"), 100 * day);
      ASSERT_NE(window->Ops().EntDenpyo(id, DenpyoToText(v), {}), nullptr);
    }
    window->Execute(ECmd::WriteData);
    ASSERT_FALSE(window->Book().Modified());
    window->close();
  }
  RResolvedFolders folders = Folders();
  // The same folders are opened again in reference mode, where writes are refused.
  folders.mbRefMode = true;
  ModalDriver driver;
  TfrmTallyo window(folders, settings_);
  window.show();
  ASSERT_TRUE(window.FirstActivation());
  PIDDenpyo shown = nullptr;
  for (const auto& e : window.Book().Vouchers()) {
    // New-input rows are skipped, and the last other voucher in the list is the one opened.
    if (!e->msDLStat.has(sds新入力行)) shown = e.get();
  }
  ASSERT_NE(shown, nullptr);
  window.Ops().EditDenpyo(shown->miDenID, false);
  window.Denpyo()->ShowImagePanel(true);
  window.Denpyo()->Model().SetModified(true);  // something typed
  // Flushing the typed edit in reference mode is refused with a balloon.
  window.Execute(ECmd::FlshEdtDenpyo);
  EXPECT_TRUE(driver.balloonTexts.join("|").contains(S(u"伝票は読み取り専用です。書き込みは出来ません。")));
  window.Execute(ECmd::RebuildDenWork);  // はい: the driver answers with the first button
  QApplication::processEvents();
  EXPECT_TRUE(driver.balloonTexts.join("|").contains(S(u"作業ファイルを再構築しますか")));
  // Nothing of the old entries is left in the windows.
  for (int i = 0; i < 3; ++i) {
    window.Denpyo()->RefreshImages();
    window.DenList()->RebuildList(true);
    window.Execute(ECmd::ForwardDen);
    window.Execute(ECmd::BackwardDen);
    QApplication::processEvents();
  }
  // The typed change does not survive the rebuild, so the entry window is no longer modified.
  EXPECT_FALSE(window.Denpyo()->IsModified());
  window.Book().SetModified(false);
}
