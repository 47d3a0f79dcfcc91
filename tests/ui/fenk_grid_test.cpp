/*
 * Exercises the string grid through its public calls and through Qt events sent to its viewport
 * and header. Each test gets a fresh 200-row, 8-column grid, shown at 300 by 200 pixels. The tests
 * check five behaviours: cell access by column then row, moves that scroll only on request, and
 * cell hints built from the tooltip or from OnShowHintCell. They also check column drags that
 * OnCheckColumnDrag can veto, file drops reported to two callbacks, and column-width notices that
 * arrive once per user resize.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>

#include "ui/fenk_grid.h"
#include "ui_test_app.h"

namespace {

struct GridTest : ::testing::Test {
  void SetUp() override {
    EnsureApp();
    // Rows 120 and 150 lie far below a 200-pixel viewport, so whether a move scrolled is visible
    // in the scroll bar value.
    grid = std::make_unique<TFenkStringGrid>(200, 8);
    grid->resize(300, 200);
    grid->show();
    // Lets the show and resize take effect before any test reads visualRect, header positions or
    // scroll values.
    QApplication::processEvents();
  }
  std::unique_ptr<TFenkStringGrid> grid;
};

}  // namespace

TEST_F(GridTest, CellsColumnFirst) {
  // Cell takes the column first and the row second, as the item(5, 3) check below confirms; a cell
  // never set reads as an empty string.
  EXPECT_EQ(grid->Cell(3, 5), QString());
  grid->SetCell(3, 5, QStringLiteral("現金"));
  // A second SetCell on the same cell replaces the first text.
  grid->SetCell(3, 5, QStringLiteral("預金"));
  EXPECT_EQ(grid->Cell(3, 5), QStringLiteral("預金"));
  EXPECT_EQ(grid->item(5, 3)->text(), QStringLiteral("預金"));
}

TEST_F(GridTest, MoveColRowScrollsOnlyWhenAsked) {
  // With false as the third argument, the current cell moves but the view stays at the top; the
  // default at 43 scrolls row 120 into view.
  grid->MoveColRow(2, 150, false);
  EXPECT_EQ(grid->currentRow(), 150);
  EXPECT_EQ(grid->currentColumn(), 2);
  EXPECT_EQ(grid->verticalScrollBar()->value(), 0);

  grid->MoveColRow(3, 120);
  EXPECT_EQ(grid->currentRow(), 120);
  const QRect cell = grid->visualRect(grid->model()->index(120, 3));
  EXPECT_TRUE(grid->viewport()->rect().intersects(cell));
}

TEST_F(GridTest, CellHintBelowTheCellAndChangeable) {
  grid->setToolTip(QStringLiteral("一覧"));
  const QRect cell = grid->visualRect(grid->model()->index(1, 1));
  QString text;
  QRect rect;
  QPoint tip;
  ASSERT_TRUE(grid->CellHint(cell.center(), text, rect, tip));
  EXPECT_EQ(text, QStringLiteral("一覧"));
  EXPECT_EQ(rect, cell);
  // The tip point sits at the cell's left edge, 6 pixels below it; bottom() + 1 is the first pixel
  // under the cell.
  EXPECT_EQ(tip, QPoint(cell.left(), cell.bottom() + 1 + 6));

  QList<QPoint> asked;
  // The callback gets the column and the row, may rewrite the hint, and can refuse it; refusing
  // row 0 makes CellHint return false.
  grid->OnShowHintCell = [&asked](QObject*, int col, int row, QString& hint, bool& canShow) {
    asked.append(QPoint(col, row));
    hint = QStringLiteral("行%1").arg(row);
    canShow = row != 0;
  };
  ASSERT_TRUE(grid->CellHint(cell.center(), text, rect, tip));
  EXPECT_EQ(text, QStringLiteral("行1"));
  const QRect first = grid->visualRect(grid->model()->index(0, 1));
  EXPECT_FALSE(grid->CellHint(first.center(), text, rect, tip));
  // The callback is asked once per CellHint call, in call order, including the call it refused.
  EXPECT_EQ(asked, (QList<QPoint>{{1, 1}, {1, 0}}));
}

TEST_F(GridTest, ColumnDragAskedFirst) {
  grid->SetColMoving(true);
  int origin = -1;
  grid->OnCheckColumnDrag = [&origin](int& o, int&, const QPoint&) {
    origin = o;
    return false;
  };
  // 3 pixels into column 2's header section, so the callback's origin should come out as 2.
  const int x = grid->horizontalHeader()->sectionViewportPosition(2) + 3;
  // Returning false from OnCheckColumnDrag refuses the drag even though column moving is on.
  EXPECT_FALSE(grid->AllowColumnDrag(QPoint(x, 5)));
  EXPECT_EQ(origin, 2);
}

TEST_F(GridTest, DroppedFilesReachBothEvents) {
  grid->SetPermitDropFiles(true);
  QStringList names;
  int raw = 0;
  grid->OnDropFiles = [&raw](QDropEvent&) { ++raw; };
  grid->OnDropFileName = [&names](QObject*, const QString& name) { names.append(name); };
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/1.png"), QUrl::fromLocalFile("/tmp/2.png")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &drop);
  // OnDropFiles fires once per drop, while OnDropFileName fires once per local file, in URL order.
  EXPECT_EQ(raw, 1);
  EXPECT_EQ(names, (QStringList{"/tmp/1.png", "/tmp/2.png"}));

  // Withdrawn: the files are refused and nobody hears of them.
  grid->SetPermitDropFiles(false);
  names.clear();
  QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &again);
  EXPECT_FALSE(again.isAccepted());
  QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &refused);
  EXPECT_EQ(raw, 1);
  EXPECT_TRUE(names.isEmpty());
}

TEST_F(GridTest, ColumnWidthsChangedOncePerUserResize) {
  int notices = 0;
  grid->OnColWidthsChanged = [&notices](QObject*) { ++notices; };
  // A width set by code while no header button is pressed sends no notice.
  grid->setColumnWidth(1, 90);  // by the program: no notice
  QWidget* headerPort = grid->horizontalHeader()->viewport();
  const QPointF at(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, headerPort->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // From press to release, the two width changes below count as one user resize and give one
  // notice.
  QApplication::sendEvent(headerPort, &press);
  grid->setColumnWidth(0, 50);
  grid->setColumnWidth(0, 60);
  QMouseEvent release(QEvent::MouseButtonRelease, at, headerPort->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(headerPort, &release);
  EXPECT_EQ(notices, 1);
}
