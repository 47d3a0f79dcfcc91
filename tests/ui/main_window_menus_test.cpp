// The main window's menus: captions, radio and check marks that follow the
// windows, and the filter drop-down items.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "program_fixture.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"

namespace {

using MainWindowMenusTest = ProgramFixture;

// Every item of a menu and its submenus.
void CollectItems(QMenu* menu, QList<QAction*>& out) {
  // Walks the menu depth-first and skips separators. An item that opens a submenu is added before
  // that submenu's items.
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    out << a;
    if (a->menu()) CollectItems(a->menu(), out);
  }
}

// Emitting aboutToShow runs the menu's opening updates without showing it, so tick and check
// states are current when read.
void OpenMenu(TfrmTallyo& window, const char16_t* title) { emit window.Menu(QString::fromUtf16(title))->aboutToShow(); }

QAction* WindowItem(TfrmTallyo& window, int index) {
  // Window-menu items are captioned "&1 - ", "&2 - ", and so on. For example, index 0 looks for
  // "&1 - ". It returns null when no caption matches.
  const QString prefix = QStringLiteral("&%1 - ").arg(index + 1);
  for (QAction* a : window.Menu(QStringLiteral("ウィンドウ"))->actions()) {
    if (a->text().startsWith(prefix)) return a;
  }
  return nullptr;
}

}  // namespace

TEST_F(MainWindowMenusTest, NoMenuItemShowsARawActionName) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  QList<QAction*> items;
  for (QAction* top : window->menuBar()->actions()) CollectItems(top->menu(), items);
  // More than 50 items guards against an empty or unbuilt menu bar passing the loop vacuously.
  ASSERT_GT(items.size(), 50);
  for (QAction* a : items) {
    EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
    // A caption equal to the objectName would mean the raw action name is shown.
    EXPECT_NE(a->text(), a->objectName());
  }
  EXPECT_EQ(window->Action("FilterDLSkamokuSel")->text(), QStringLiteral("科目フィルタ(&K)"));
  EXPECT_EQ(window->Action("FilterDLDateOpen")->text(), QStringLiteral("日付フィルタ(&H)"));
  window->Book().SetModified(false);
}

TEST_F(MainWindowMenusTest, FilterItemsAreTickedAsTheStoredFiltersAndTheToolbarSet) {
  // The stored flag filter is set before the program opens, so its tick must come from the
  // settings.
  settings_.SetBool("FILT_DLFLAGB", true);
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  OpenMenu(*window, u"表示");
  EXPECT_TRUE(window->Action("FilterDLFlagB")->isChecked());
  EXPECT_FALSE(window->Action("FilterDLOther")->isChecked());

  // Turning a filter on from the toolbar button must also tick the menu item on the next opening.
  window->DenList()->findChild<QToolButton*>("tbcFilterDLOther")->click();
  OpenMenu(*window, u"表示");
  EXPECT_TRUE(window->Action("FilterDLOther")->isChecked());

  // The menu item turns the filter and its toolbar button off again.
  window->Action("FilterDLFlagB")->trigger();
  EXPECT_FALSE(window->DenList()->Model().Filter().mbFlagB);
  EXPECT_FALSE(window->DenList()->findChild<QToolButton*>("tbcFilterDLFlagB")->isChecked());
  window->Book().SetModified(false);
}

TEST_F(MainWindowMenusTest, TheFormatItemsAreRadioItemsOfTheShownFormat) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  const struct {
    const char* command;
    const char* ticked;
  } steps[] = {{nullptr, "ChgDenFmtSyu"},
               {"ChgDenFmtKakei", "ChgDenFmtKakei"},
               {"ChgDenFmtFMatsu", "ChgDenFmtFMatsu"},
               {"ChgDenFmtNyu", "ChgDenFmtNyu"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.ticked);
    if (step.command) window->Execute(step.command);
    OpenMenu(*window, u"表示");
    for (const char* item : {"ChgDenFmtNyu", "ChgDenFmtSyu", "ChgDenFmtFuri", "ChgDenFmtKakei", "ChgDenFmtFMatsu"}) {
      EXPECT_TRUE(window->Action(item)->isCheckable()) << item;
      // qstrcmp returns 0 only for the expected name, so exactly one of the five items is ticked
      // per step.
      EXPECT_EQ(window->Action(item)->isChecked(), qstrcmp(item, step.ticked) == 0) << item;
    }
  }
  window->Book().SetModified(false);
}

TEST_F(MainWindowMenusTest, TheWindowMenuTicksTheActiveWindow) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  // Activates window 2 and then window 1. Each time, of the first four items, only the triggered
  // one may be ticked.
  for (int active : {1, 0}) {
    SCOPED_TRACE(active);
    WindowItem(*window, active)->trigger();
    OpenMenu(*window, u"ウィンドウ");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WindowItem(*window, i)->isChecked(), i == active) << i;
  }
  window->Book().SetModified(false);
}

TEST_F(MainWindowMenusTest, TheFilterItemsDropTheListsFilterBoxesDown) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  // The entry window is made active first, so each filter command must switch the active window to
  // the list itself.
  WindowItem(*window, 1)->trigger();  // the entry window is active
  for (bool account : {true, false}) {
    SCOPED_TRACE(account);
    QComboBox* box = account ? window->DenList()->KamokuFilterBox() : window->DenList()->DateFilterBox();
    window->Execute(account ? "FilterDLSkamokuSel" : "FilterDLDateOpen");
    EXPECT_EQ(window->WorkSpace()->activeSubWindow()->widget(), window->DenList());
    EXPECT_TRUE(box->view()->isVisible());
    // The popup is closed before the next box is tried.
    box->hidePopup();
  }
  window->Book().SetModified(false);
}
