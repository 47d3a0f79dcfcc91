/*
 * Checks the dialog where output accounts are ticked and a period is chosen. The list panel makes
 * the dialog taller only while it holds rows. Start with no row ticked leaves the dialog open with
 * a balloon. The main window's CreQZAOIRO command shows the dialog through a ModalDriver, writes
 * the workbook to the folder the settings name, and the changed period is offered again on the
 * next run. TearDown closes any balloon a test left, so the next test starts with none.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include "modal_driver.h"
#include "program_fixture.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/cre_qz_nenki.h"
#include "ui_test_app.h"

namespace {

class CreQZNenkiTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  void TearDown() override {
    CloseCurrentBllon();
    // Processing events after the close lets the balloon's queued teardown run before the next
    // test builds its widgets.
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(CreQZNenkiTest, TheListPanelShowsOnlyWithAList) {
  TfrmCreQZNenki dialog;
  dialog.show();
  // The height with no rows is the baseline; the dialog must grow past it with rows and shrink
  // back to exactly it after ClearLst.
  const int shortHeight = dialog.height();
  // Rows are set out of order, index 1 first; the list still counts two, and index 0 holds the
  // text given for index 0.
  dialog.SetLst(1, S(u"普通預金"));
  dialog.SetLst(0, S(u"現金"));
  // Events are processed so the resize from the new rows has taken effect before height() is read.
  QApplication::processEvents();
  EXPECT_EQ(dialog.LstCnt(), 2);
  EXPECT_EQ(dialog.Lst(0), S(u"現金"));
  // A row added by SetLst starts ticked.
  EXPECT_TRUE(dialog.LstVal(1));
  EXPECT_GT(dialog.height(), shortHeight);
  dialog.ClearLst();
  QApplication::processEvents();
  EXPECT_EQ(dialog.LstCnt(), 0);
  EXPECT_EQ(dialog.height(), shortHeight);
}

TEST_F(CreQZNenkiTest, StartingWithNothingTickedKeepsTheDialogOpenWithTheBalloon) {
  TfrmCreQZNenki dialog;
  dialog.SetLst(0, S(u"現金"));
  dialog.SetLst(1, S(u"普通預金"));
  dialog.show();
  dialog.Grid()->setFocus();
  // Space on the current cell of column 1 toggles row 0's tick, from ticked to unticked.
  dialog.Grid()->setCurrentCell(0, 1);
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(dialog.Grid(), &space);
  EXPECT_FALSE(dialog.LstVal(0));
  // Row 1 is unticked directly, so no row is left ticked when Start is clicked.
  dialog.SetLstVal(1, false);
  dialog.StartButton()->click();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isVisible());
  // Result 0 means the dialog was not accepted.
  EXPECT_EQ(dialog.result(), 0);
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), S(u"出力科目は一つ以上指定してください。"));
  CloseCurrentBllon();
  // SelectAll ticks every row, so the same click now passes the check and accepts.
  dialog.SelectAll();
  dialog.StartButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

using CreQZAOIROCommand = ProgramFixture;

TEST_F(CreQZAOIROCommand, TheCommandAsksForThePeriodAndWritesTheWorkbookWhereTheSettingsSay) {
  // The trailing separator is part of the folder the status text names, converted by
  // toNativeSeparators.
  const QString out = tmp_.filePath("out") + "/";
  settings_.SetInt("XLDIR_OPT", 1);
  settings_.SetFolder("XLDIR_PATH", out);
  settings_.SetInt("AFTER_CREATE_QZ", 0);
  settings_.SetInt("XLFILE_FORMAT", 1);  // XML Spreadsheet 2003
  auto window = OpenProgram();
  window->SetTemplateFolder(QStringLiteral(TALLYO_SOURCE_DIR "/templates/"));
  ModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmCreQZNenki*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Without earlier output, the period offered runs from "1" to "12".
    EXPECT_EQ(dialog->Kisyu(), "1");
    EXPECT_EQ(dialog->Kimatsu(), "12");
    // The end "6" set here is what the second run must offer again.
    dialog->SetKimatsu("6");
    dialog->StartButton()->click();
  });
  ASSERT_TRUE(window->Action("CreQZAOIRO")->isEnabled());
  window->Execute("CreQZAOIRO");
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(QFileInfo::exists(out + S(u"QZAOIRO連係.xml")));
  EXPECT_EQ(window->StatusText(), S(u"フォルダ「") + QDir::toNativeSeparators(out) + S(u"」に作成しました。"));
  EXPECT_TRUE(window->Action("WriteData")->isEnabled());
  // The period stays for the next output.
  ModalDriver again;
  again.Then([](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmCreQZNenki*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Kimatsu(), "6");
    // Cancelling the second run ends the command without another write.
    dialog->CancelButton()->click();
  });
  window->Execute("CreQZAOIRO");
  EXPECT_TRUE(again.Done());
}
