// The shared drag of a grid and the shared drop on a grid, on a bare grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "drop_events.h"
#include "exchange/clip_html.h"
#include "support/recording_status.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/desktop_clip.h"
#include "ui/ole_drag.h"
#include "ui/ole_drop.h"
#include "ui/ole_grid_table.h"
#include "ui_test_app.h"

namespace {

// Each test gets a fresh 3 by 2 table widget, shown at 300 by 200, with a drag and a drop object
// on its viewport; the drag serves a fixed one-row, two-column table, and the drop records what it
// receives.
class OleDragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // EnsureApp has to run before any widget is built, since QWidgets need a QApplication.
    EnsureApp();
    grid_ = std::make_unique<QTableWidget>(3, 2);
    grid_->resize(300, 200);
    grid_->show();
    drag_ = new TOleDrag(grid_->viewport());
    // Only presses on a cell in column 0 arm the drag. indexAt gives an invalid index (column -1)
    // outside every cell, so presses there do not arm either.
    drag_->lfArmsAt = [this](const QPoint& at) { return grid_->indexAt(at).column() == 0; };
    drag_->pevGetDataHTMLHead = [] { return S(u"<th>科目</th><th>金額</th>"); };
    // The row is placed between the start and end pieces the drag supplies; with the header this
    // becomes the text "科目\t金額\r\n現金\t1,200\r\n" that the third test checks.
    drag_->pevGetDataHTMLCont = [](const QString& start, const QString& end) {
      return start + S(u"<td>現金</td><td>1,200</td>") + end;
    };
    drop_ = new TOleDrop(grid_->viewport());
    // Accepts every drop and keeps both arguments so a test can compare them afterwards.
    drop_->pevOLEDropFnc = [this](const QStringList& lines, int last) {
      dropped_ = lines;
      last_ = last;
      return true;
    };
  }
  // Closes any balloon a test left open, such as the failure balloon of the refused-drop test, so
  // it does not carry into the next test.
  void TearDown() override { CloseCurrentBllon(); }
  // visualRect is in viewport coordinates, which is what the mouse events sent to the viewport
  // need.
  QPoint CellCentre(int row, int col) const { return grid_->visualRect(grid_->model()->index(row, col)).center(); }

  std::unique_ptr<QTableWidget> grid_;
  TOleDrag* drag_ = nullptr;
  TOleDrop* drop_ = nullptr;
  QStringList dropped_;
  // Starts at -2, so a test can tell whether the drop callback ever replaced it.
  int last_ = -2;
};

}  // namespace

TEST_F(OleDragDropTest, APressInTheStartRegionAndAMovePastTheDragDistanceStartsOneDrag) {
  int drags = 0;
  bool ownDragSeen = false;
  // lfExec takes the place of the drag loop and runs once the drag starts. Inside it the drag
  // counts as running, so the grid's own drop refuses the drag's data.
  drag_->lfExec = [&](QDrag& drag) {
    ++drags;
    ownDragSeen = drag_->StartIntrDrag();
    // The window's own table is refused while its drag runs.
    drop_->pevCannotDropFnc = [this] { return drag_->StartIntrDrag(); };
    EXPECT_FALSE(DragEnterOn(grid_->viewport(), drag.mimeData()));
    EXPECT_TRUE(drag.mimeData()->text().startsWith(S(u"科目\t金額\r\n現金\t1,200")));
  };
  QWidget* viewport = grid_->viewport();
  const QPoint at = CellCentre(0, 0);
  MouseOn(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(drag_->Armed());
  // A 1-pixel move stays within the start distance, so no drag starts yet.
  MouseOn(viewport, QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(drags, 0);  // not yet past the drag distance
  // Moving startDragDistance + 2 pixels down passes the distance, and exactly one drag starts.
  MouseOn(viewport, QEvent::MouseMove, at + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton,
          Qt::LeftButton);
  EXPECT_EQ(drags, 1);
  EXPECT_TRUE(ownDragSeen);
  // Once lfExec returns the drag is over: it no longer counts as running and is no longer armed.
  EXPECT_FALSE(drag_->StartIntrDrag());
  EXPECT_FALSE(drag_->Armed());
  // Once the own drag is over, the same table is taken.
  EXPECT_TRUE(DragEnterOn(viewport, std::unique_ptr<QMimeData>(drag_->MakeMimeData()).get()));
}

TEST_F(OleDragDropTest, APressOutsideTheStartRegionOrWithTheRightButtonDoesNotArm) {
  drag_->lfExec = [](QDrag&) { ADD_FAILURE() << "no drag expected"; };
  QWidget* viewport = grid_->viewport();
  const QPoint far(0, QApplication::startDragDistance() * 3);
  // Two cases: a left press in column 1, outside the start region, and a right press in column 0.
  // The move reports the left button held in both, so only the press decides whether the drag
  // arms.
  for (const auto& [at, button] : {std::pair{CellCentre(0, 1), Qt::LeftButton}, {CellCentre(0, 0), Qt::RightButton}}) {
    MouseOn(viewport, QEvent::MouseButtonPress, at, button, button);
    EXPECT_FALSE(drag_->Armed());
    MouseOn(viewport, QEvent::MouseMove, at + far, Qt::NoButton, Qt::LeftButton);
    MouseOn(viewport, QEvent::MouseButtonRelease, at + far, button, Qt::NoButton);
  }
}

TEST_F(OleDragDropTest, TheDragCarriesTextTheDescribedDocumentAndTheDocumentForOtherPrograms) {
  // One data object carries three forms: the clipboard HTML fragment with its "Version:0.9"
  // header, a full HTML document for other programs, and tab-separated text with CRLF line ends.
  const std::unique_ptr<QMimeData> data(drag_->MakeMimeData());
  EXPECT_TRUE(data->data(QString::fromLatin1(kClipHtmlMime)).startsWith("Version:0.9\r\n"));
  EXPECT_TRUE(data->html().startsWith(S(u"<!DOCTYPE")));
  EXPECT_EQ(data->text(), S(u"科目\t金額\r\n現金\t1,200\r\n"));
  // Dropping the data back on the grid parses it into one line per row. With these two lines, last
  // is 1, that is lines.size() - 1.
  EXPECT_TRUE(DropOn(grid_->viewport(), data.get()));
  EXPECT_EQ(dropped_, QStringList({S(u"科目\t金額"), S(u"現金\t1,200")}));
  EXPECT_EQ(last_, 1);
}

// The desktop's own drag loop, not the test's: the picture of the table
// goes with the pointer while it runs, and Esc ends it with nothing
// dropped. The offscreen platform has no drag loop (exec returns at once),
// so the loop is checked where there is one (under Xvfb:
// QT_QPA_PLATFORM=xcb); with TALLYO_SNAPSHOT_DIR set the screen during the
// drag is kept there.
TEST_F(OleDragDropTest, ADragInProgressShowsItsTableUnderThePointerAndEscCancelsIt) {
  // The loop is assumed on every platform except offscreen.
  const bool loop = QGuiApplication::platformName() != QStringLiteral("offscreen");
  QPixmap picture;
  bool runningSeen = false;
  drag_->lfExec = [&](QDrag& drag) {
    // The picture is taken before the platform check, so it is tested on offscreen as well.
    picture = drag.pixmap();
    if (!loop) return;
    // Fires inside exec's nested event loop, 200 ms in. There it sees the drag running, may save a
    // screen grab, and then sends Esc, which ends the loop. Parenting the timer to the grid ties
    // it to the grid's lifetime.
    QTimer::singleShot(200, grid_.get(), [&] {
      runningSeen = drag_->StartIntrDrag();
      if (const QByteArray dir = qgetenv("TALLYO_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(dir) +
                                                             QStringLiteral("/drag-in-progress.png"));
      }
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(grid_->viewport(), &esc);
    });
    // A drag cancelled with Esc ends with IgnoreAction.
    EXPECT_EQ(drag.exec(Qt::CopyAction, Qt::CopyAction), Qt::IgnoreAction);
  };
  // Starts the drag directly, with no mouse press or move.
  drag_->StartDrag();
  EXPECT_FALSE(drag_->StartIntrDrag());
  ASSERT_FALSE(picture.isNull());
  // The picture may be at most 360 pixels wide and must have some height.
  EXPECT_LE(picture.width(), 360);
  EXPECT_GT(picture.height(), 0);
  // A cancelled drag never reaches the drop callback.
  EXPECT_TRUE(dropped_.isEmpty());
  if (loop) {
    EXPECT_TRUE(runningSeen);
  }
}

TEST_F(OleDragDropTest, ARefusedDropIsNotTakenAndAnUnreadableOneSaysSo) {
  RecordingStatus status;
  // The drop's failure status is written into status, so the text and style can be checked.
  drop_->lcFailStatus = &status;
  auto data = std::make_unique<QMimeData>();
  data->setHtml(S(u"<table><tr><td>x</td></tr></table>"));
  // While this hook returns true, the drop is refused at drag enter and DropData fails without
  // calling the drop callback.
  drop_->pevCannotDropFnc = [] { return true; };
  EXPECT_FALSE(DragEnterOn(grid_->viewport(), data.get()));
  EXPECT_FALSE(drop_->DropData(data.get()));
  EXPECT_TRUE(dropped_.isEmpty());
  drop_->pevCannotDropFnc = {};
  // A table format announced but empty cannot be read.
  data->setData(QString::fromLatin1(kClipHtmlMime), QByteArray());
  data->setHtml(QString());
  EXPECT_FALSE(drop_->DropData(data.get()));
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), S(u"OLEドロップに失敗しました。"));
  EXPECT_EQ(status.texts, QStringList({S(u"OLEドロップに失敗しました。")}));
  EXPECT_EQ(status.styles.value(0), EStatusStyle::Error);
}

TEST_F(OleDragDropTest, FilesFromTheFileManagerPassToTheGrid) {
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg"))});
  // A list of file URLs is not a table, and the bare grid has no file handling, so drag enter
  // refuses it.
  EXPECT_FALSE(TOleDrop::HasTable(&files));
  EXPECT_FALSE(DragEnterOn(grid_->viewport(), &files));  // the bare grid takes no files
}

TEST_F(OleDragDropTest, AGridsHeadingArmsItsDragButNotOnTheBorderThatResizesAColumn) {
  // This drag starts from the horizontal header, not from the cells.
  TOleDrag* heading = NewGridDrag(grid_.get(), EOleDragStart::Heading);
  QHeaderView* header = grid_->horizontalHeader();
  // border is where section 1 starts in the viewport, the edge between columns 0 and 1; middle is
  // the centre of section 0. Presses at the edge and one pixel left of it are expected not to arm.
  const int border = header->sectionViewportPosition(1);
  const int middle = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
  for (const auto& [x, arms] : {std::pair{middle, true}, {border, false}, {border - 1, false}}) {
    const QPoint at(x, header->height() / 2);
    MouseOn(header->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(heading->Armed(), arms) << x;
    // The release ends each press, so the next case starts unarmed.
    MouseOn(header->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  grid_->setItem(0, 0, new QTableWidgetItem(S(u"a&b")));
  // With no labels set, the header shows the column numbers "1" and "2". The cell text "a&b" goes
  // into the text form as it is, and the empty second cell gives an empty field.
  EXPECT_TRUE(std::unique_ptr<QMimeData>(heading->MakeMimeData())->text().startsWith(S(u"1\t2\r\na&b\t\r\n")));
}
