// 決算書情報: the window lists the statement information of the book's
// voucher folder, saves what is typed, refuses a value that does not fit
// its item (pointing at the row, saving nothing), and is offered by the
// period dialog only when the command sets the action.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include "modal_driver.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/cre_qz_nenki.h"
#include "ui/statement_info_window.h"
#include "ui_test_app.h"
#include "workbook/statement_info.h"

namespace {

class StatementInfoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    TStatementInfo info;
    ASSERT_EQ(info.Set(S(u"年齢:田中花子"), "30"), "");
    ASSERT_TRUE(info.Save(TStatementInfo::PathIn(tmp_.path())));
  }
  // The row whose item is key; -1 when none.
  static int RowOf(const TfrmStatementInfo& w, const QString& key) {
    for (int row = 0; row < w.Grid()->rowCount(); ++row) {
      if (w.Grid()->item(row, 0)->text() == key) return row;
    }
    return -1;
  }
  TStatementInfo Saved() const {
    TStatementInfo info;
    EXPECT_TRUE(info.Load(TStatementInfo::PathIn(tmp_.path())));
    return info;
  }
  TestTempDir tmp_;
};

}  // namespace

TEST_F(StatementInfoWindow, ListsEveryItemAndSavesWhatIsTyped) {
  TfrmStatementInfo w(tmp_.path(), false);
  for (const QString& key : TStatementInfo::SingleKeys()) EXPECT_GE(RowOf(w, key), 0) << key.toStdString();
  const int age = RowOf(w, S(u"年齢:田中花子"));
  ASSERT_GE(age, 0);
  EXPECT_EQ(w.Grid()->item(age, 1)->text(), "30");
  w.Grid()->item(RowOf(w, S(u"氏名")), 1)->setText(S(u"山田太郎"));
  w.AddButton()->click();
  const int added = w.Grid()->rowCount() - 1;
  w.Grid()->item(added, 0)->setText(S(u"続柄:山田良子"));
  w.Grid()->item(added, 1)->setText(S(u"妻"));
  ASSERT_TRUE(w.Save());
  const TStatementInfo saved = Saved();
  EXPECT_EQ(saved.Value(S(u"氏名")), S(u"山田太郎"));
  EXPECT_EQ(saved.Of(S(u"続柄"), S(u"山田良子")), S(u"妻"));
  EXPECT_EQ(saved.Of(S(u"年齢"), S(u"田中花子")), "30");
}

TEST_F(StatementInfoWindow, AValueThatDoesNotFitIsRefusedAndNothingIsSaved) {
  TfrmStatementInfo w(tmp_.path(), false);
  w.Grid()->item(RowOf(w, S(u"氏名")), 1)->setText(S(u"山田太郎"));
  const int deduction = RowOf(w, S(u"控除額"));
  w.Grid()->item(deduction, 1)->setText("30");
  ModalDriver driver;  // the balloon is answered with its button
  EXPECT_FALSE(w.Save());
  ASSERT_EQ(driver.balloonTexts.size(), 1);
  EXPECT_TRUE(driver.balloonTexts.first().contains(S(u"控除額")));
  EXPECT_EQ(w.Grid()->currentRow(), deduction);
  EXPECT_EQ(Saved().Value(S(u"氏名")), "");
}

TEST_F(StatementInfoWindow, ReferenceModeShowsTheEntriesWithoutSaving) {
  TfrmStatementInfo w(tmp_.path(), true);
  EXPECT_GE(RowOf(w, S(u"年齢:田中花子")), 0);
  EXPECT_FALSE(w.OkButton()->isEnabled());
  EXPECT_FALSE(w.Save());
}

TEST_F(StatementInfoWindow, ThePeriodDialogOffersTheWindowOnlyWithAnAction) {
  TfrmCreQZNenki dialog;
  dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(dialog.InfoButton()->isVisible());
  int opened = 0;
  dialog.SetInfoAction([&] { ++opened; });
  QApplication::processEvents();
  ASSERT_TRUE(dialog.InfoButton()->isVisible());
  dialog.InfoButton()->click();
  EXPECT_EQ(opened, 1);
  dialog.SetInfoAction(nullptr);
  QApplication::processEvents();
  EXPECT_FALSE(dialog.InfoButton()->isVisible());
}
