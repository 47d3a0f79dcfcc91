// The windows at their designed placement are usable: the list shows
// several rows, the entry window's input-assist panel is readable, and
// column texts that do not fit end with an ellipsis.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "program_fixture.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"

using MainWindowLayoutTest = ProgramFixture;

TEST_F(MainWindowLayoutTest, AtTheDesignedPlacementTheListShowsRowsAndTheAssistPanelIsReadable) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  window->Execute("WinResetPos");
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  EXPECT_EQ(window->size(), kMainWindowDesignedSize);

  auto* grid = window->DenList()->findChild<QTableView*>("dgDenList");
  ASSERT_NE(grid, nullptr);
  EXPECT_GE(grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize(), 4);
  EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);

  TfrmSubDenpyo* entry = window->Denpyo();
  entry->AssistButton()->click();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  ASSERT_TRUE(entry->AssistPanel()->isVisible());
  // Every option is drawn at its full height, and the grid keeps rows.
  for (QCheckBox* box : entry->AssistPanel()->findChildren<QCheckBox*>()) {
    EXPECT_GE(box->height(), box->sizeHint().height()) << box->text().toStdString();
  }
  EXPECT_GE(entry->Grid()->viewport()->height() / entry->Grid()->verticalHeader()->defaultSectionSize(), 3);
  entry->AssistButton()->click();
  window->Book().SetModified(false);
}
