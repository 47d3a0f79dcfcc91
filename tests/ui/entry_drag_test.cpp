// A whole voucher dragged from one entry window and dropped on another, as
// the drag's data reaches a window of this copy of the program or of a
// second one, and tables from elsewhere dropped on the entry window.
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

#include "core/numbers.h"
#include "drop_events.h"
#include "storage/den_file.h"
#include "ui/bllon_msg.h"
#include "ui/drop_marker.h"
#include "ui/entry_window.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui/ole_drag.h"
#include "ui_test_app.h"
#include "vouchers/ops_fixture.h"

namespace {

// Two entry windows, source and target, are built on the fixture's book, operations, number
// source, status log and view. Each is sized 538×272 and shown, so drags and grabs have real
// geometry.
class EntryDragTest : public OpsFixture {
 protected:
  void SetUp() override {
    // The application must exist before the fixture's SetUp and before any widget is built.
    EnsureApp();
    OpsFixture::SetUp();
    Open();
    for (auto* w : {&source_, &target_}) {
      *w = std::make_unique<TfrmSubDenpyo>(*book_, *ops_, *denNo_, status_, &view_);
      (*w)->resize(538, 272);
      (*w)->show();
    }
  }
  void TearDown() override {
    CloseCurrentBllon();
    // The windows are built from the fixture's book and operations, so they are destroyed before
    // OpsFixture::TearDown releases those.
    source_.reset();
    target_.reset();
    OpsFixture::TearDown();
  }

  static void Show(TfrmSubDenpyo& window, const RDenpyo& voucher) {
    window.DenpyoEdit(-1, DenpyoToText(voucher), true, false);
  }
  // A drag of data onto the window's grid; false when it was refused.
  static bool Drop(TfrmSubDenpyo& window, const QMimeData& data) { return DropOn(window.Grid()->viewport(), &data); }
  // A table as a spreadsheet or a browser offers it.
  static std::unique_ptr<QMimeData> HtmlTable(const QString& rows) {
    auto data = std::make_unique<QMimeData>();
    data->setHtml(S(u"<html><body><table>") + rows + S(u"</table></body></html>"));
    return data;
  }
  static QString Cell(const TfrmSubDenpyo& window, int row, int col) {
    // A missing item reads as empty text, so an absent cell compares equal to an empty one.
    const QTableWidgetItem* item = window.Grid()->item(row, col);
    return item ? item->text() : QString();
  }
  static bool Marked(const TfrmSubDenpyo& window, EDenHeadField field) { return window.DropMarker(field)->isVisible(); }

  std::unique_ptr<TfrmSubDenpyo> source_;
  std::unique_ptr<TfrmSubDenpyo> target_;
};

}  // namespace

TEST_F(EntryDragTest, AVoucherDraggedToAnotherWindowComesOutEqualInEveryFormat) {
  // The transfer gets a second line copied from the first and rewritten to 雑費 against 普通預金 for
  // 440, so its drag carries two lines.
  RDenpyo transfer = Voucher(eds振替, 4, "4", S(u"普通預金"), S(u"借入金"), 88000, S(u"振込 <3月> & 手数料"));
  transfer.mrMsi << transfer.mrMsi[0];
  transfer.mrMsi[1].mrK.Debit() = {S(u"雑費"), 440 * kMoneyScale};
  transfer.mrMsi[1].mrK.Credit() = {S(u"普通預金"), 440 * kMoneyScale};
  // Each case drops a voucher on a target of the same kind holding one line of its own; the ASSERT
  // below checks the kinds match.
  const struct {
    RDenpyo dragged;
    RDenpyo target;
  } cases[] = {
      {Voucher(eds入金, 3, "1", S(u"現金"), S(u"売上"), 125000, S(u"商品売上")),
       Voucher(eds入金, 9, "8", S(u"現金"), S(u"雑収入"), 500)},
      {Voucher(eds出金, 3, "2", S(u"通信費"), S(u"現金"), 3960, S(u"切手")),
       Voucher(eds出金, 9, "8", S(u"消耗品費"), S(u"現金"), 1200)},
      {transfer, Voucher(eds振替, 9, "8", S(u"普通預金"), S(u"借入金"), 7)},
      {Voucher(eds振期末, 31, "5", S(u"棚卸資産"), S(u"仕入"), 40000, S(u"期末棚卸")),
       Voucher(eds振期末, 30, "8", S(u"棚卸資産"), S(u"仕入"), 7)},
      {Voucher(eds家計, 5, "3", S(u"家計現金"), S(u"食費"), -800, S(u"夕食")),
       Voucher(eds家計, 9, "8", S(u"家計現金"), S(u"食費"), -300, S(u"朝食"))},
  };
  // Cases are copied, so setting the target's update name leaves the table unchanged; the input
  // person afterwards is 山田, not the target's 佐藤.
  for (auto c : cases) {
    c.target.msUpdUName = S(u"佐藤");
    Show(*source_, c.dragged);
    Show(*target_, c.target);
    ASSERT_EQ(target_->GetDenFmtDenSyu(), c.dragged.meDenSyu);
    const int columns = source_->Grid()->columnCount();
    const int lines = int(c.dragged.mrMsi.size());
    // Clearing the log makes texts.value(0) this drop's own message.
    status_.clear();

    // MakeMimeData builds the drag's payload without running a drag loop, so the drop can be sent
    // directly.
    const std::unique_ptr<QMimeData> data(source_->OleDrag()->MakeMimeData());
    ASSERT_TRUE(Drop(*target_, *data)) << c.dragged.meDenSyu;

    EXPECT_EQ(target_->DateEdit()->Date(), c.dragged.mtToriBi);
    EXPECT_EQ(target_->NoEdit()->text(), c.dragged.msDenNo);
    EXPECT_EQ(target_->UserEdit()->text(), S(u"山田"));
    for (EDenHeadField f : {edh日付, edhNo, edh係印}) EXPECT_TRUE(Marked(*target_, f)) << f;
    EXPECT_FALSE(Marked(*target_, edh収支対象));
    // The target's own line stays first; the dragged lines follow it.
    for (int col = 0; col < columns; ++col) {
      for (int line = 0; line < lines; ++line) {
        EXPECT_EQ(Cell(*target_, 1 + line, col), Cell(*source_, line, col))
            << c.dragged.meDenSyu << " line " << line << " column " << col;
      }
    }
    EXPECT_FALSE(Cell(*target_, 0, columns - 1).isEmpty());
    // The message counts the dragged lines; the transfer case gives 2.
    EXPECT_EQ(status_.texts.value(0), QString::number(lines) + S(u"行のデータを追加しました。"));
    EXPECT_TRUE(target_->IsModified());
  }
  // The totals take the added lines in: 300 and 800 of expenditure.
  EXPECT_TRUE(target_->findChild<QLabel*>(QStringLiteral("lblTotal"))->text().endsWith(S(u"1,100")));

  // The next drop hides the markers of the fields it leaves as they are.
  const std::unique_ptr<QMimeData> again(source_->OleDrag()->MakeMimeData());
  // The second drop brings the same date, number and input person the target already holds, so
  // their markers go away. Its line is appended after the first drop's, landing in row 2.
  ASSERT_TRUE(Drop(*target_, *again));
  for (EDenHeadField f : {edh日付, edhNo, edh係印}) EXPECT_FALSE(Marked(*target_, f)) << f;
  EXPECT_EQ(Cell(*target_, 2, 0), S(u"夕食"));
}

TEST_F(EntryDragTest, TheHeadingRowStartsTheDragAndTheWindowRefusesItsOwnTable) {
  Show(*source_, Voucher(eds出金, 3, "2", S(u"通信費"), S(u"現金"), 3960, S(u"切手")));
  bool ownTableRefused = false;
  bool runningDuringLoop = false;
  QByteArray carried;
  // lfExec replaces the drag loop. During it the source must report CannotDrop, refuse a drop of
  // its own data and carry an HTML table.
  source_->OleDrag()->lfExec = [&](QDrag& drag) {
    runningDuringLoop = source_->CannotDrop();
    ownTableRefused = !Drop(*source_, *drag.mimeData());
    carried = drag.mimeData()->data(QStringLiteral("text/html"));
  };
  QHeaderView* heading = source_->Grid()->horizontalHeader();
  // The press is 20 px into heading section 1; the pull is three times startDragDistance, past the
  // threshold at which the heading starts a drag.
  const QPoint press(heading->sectionViewportPosition(1) + 20, 5);
  PressAndPull(heading->viewport(), press, press + QPoint(0, 3 * QApplication::startDragDistance()));

  EXPECT_TRUE(runningDuringLoop);
  EXPECT_TRUE(ownTableRefused);
  // Once the loop ends, the source takes drops again; its row 1 is still empty, so nothing of its
  // own table was added.
  EXPECT_FALSE(source_->CannotDrop());
  EXPECT_EQ(Cell(*source_, 1, 0), QString());
  // The carried HTML has the amount right-aligned with thousands separators and the 係印 heading in
  // a font colour.
  EXPECT_TRUE(carried.contains(S(u"<td align=\"right\">3,960</td>").toUtf8()));
  EXPECT_TRUE(carried.contains(S(u"<font color=\"#1E46BE\">係印</font>").toUtf8()));
}

TEST_F(EntryDragTest, ATableWithoutTheInputPersonColumnIsRefusedWithItsTitle) {
  Show(*target_, Voucher(eds入金, 9, "8", S(u"現金"), S(u"雑収入"), 500));
  status_.clear();
  const auto table =
      HtmlTable(S(u"<tr><td>日付</td><td>No.</td></tr><tr><td>2025/4/1</td><td>3</td></tr>"
                  u"<tr><td>科目</td><td>摘要</td><td>金額</td></tr><tr><td>売上</td><td>x</td><td>1,200</td></tr>"));
  // The enter is accepted, so Drop returns true; the refusal shows only as the highlighted status
  // text and a non-modal balloon, leaving the number and lines unchanged.
  ASSERT_TRUE(Drop(*target_, *table));
  const QString message = S(u"ドラッグ元の表に列「係印」が含まれていません。");
  EXPECT_EQ(status_.texts.value(0), message);
  EXPECT_EQ(status_.styles.value(0), EStatusStyle::Highlighted);
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), message);
  EXPECT_FALSE(CurrentBllon()->IsModalBllon());
  EXPECT_EQ(target_->NoEdit()->text(), "8");
  EXPECT_EQ(Cell(*target_, 1, 0), QString());
  EXPECT_FALSE(target_->IsModified());
}

TEST_F(EntryDragTest, ADropThatAddsNothingSaysSoAndAReferenceWindowRefusesTheDrop) {
  Show(*target_, Voucher(eds出金, 9, "8", S(u"消耗品費"), S(u"現金"), 1200));
  status_.clear();
  // A spreadsheet's table of the same header, whose line names no account
  // of the book and has no amount.
  const auto table =
      HtmlTable(S(u"<tr><td>日 付</td><td>No.</td><td>係印</td></tr><tr><td>2025/03/09</td><td>8</td><td>山田</td></tr>"
                  u"<tr><td>科目</td><td>摘要</td><td>金額</td></tr><tr><td>謎の科目</td><td></td><td></td></tr>"));
  ASSERT_TRUE(Drop(*target_, *table));
  EXPECT_EQ(status_.texts.value(0), S(u"データの追加は一件も行われていません。"));
  EXPECT_EQ(status_.styles.value(0), EStatusStyle::Highlighted);
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_FALSE(target_->IsModified());
  for (EDenHeadField f : {edh日付, edhNo, edh係印}) EXPECT_FALSE(Marked(*target_, f));
  CloseCurrentBllon();
  status_.clear();

  Show(*source_, Voucher(eds出金, 3, "2", S(u"通信費"), S(u"現金"), 3960));
  const std::unique_ptr<QMimeData> data(source_->OleDrag()->MakeMimeData());
  // After DenpyoNewInp(false) the window reports CannotDrop; the drop is refused at the enter,
  // with no status text and no change.
  target_->DenpyoNewInp(false);
  EXPECT_TRUE(target_->CannotDrop());
  EXPECT_FALSE(Drop(*target_, *data));
  EXPECT_TRUE(status_.texts.isEmpty());
  EXPECT_EQ(Cell(*target_, 0, 0), QString());
  EXPECT_FALSE(target_->IsModified());
}

TEST_F(EntryDragTest, TheSnapshotAfterADropShowsRedFramesAroundTheChangedFields) {
  Show(*source_, Voucher(eds入金, 3, "12", S(u"現金"), S(u"売上"), 125000, S(u"商品売上 3月分")));
  RDenpyo target = Voucher(eds入金, 9, "8", S(u"現金"), S(u"雑収入"), 500, S(u"自販機手数料"));
  target.msUpdUName = S(u"山田");
  Show(*target_, target);
  const QByteArray snapshots = qgetenv("TALLYO_SNAPSHOT_DIR");
  // Where there is a drag loop (Xvfb, not the offscreen platform) the screen
  // during the drag is kept too; Esc ends that drag.
  if (!snapshots.isEmpty() && QGuiApplication::platformName() != QStringLiteral("offscreen")) {
    source_->move(0, 0);
    target_->move(source_->frameGeometry().right() + 40, 0);
    source_->OleDrag()->lfExec = [&](QDrag& drag) {
      // After 300 ms the screen is saved and Esc sent, which ends the drag that exec is blocking
      // on. The timer is tied to the source window.
      QTimer::singleShot(300, source_.get(), [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(snapshots) +
                                                             QStringLiteral("/entry-drag-in-progress.png"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(source_.get(), &esc);
      });
      drag.exec(Qt::CopyAction, Qt::CopyAction);
    };
    source_->OleDrag()->StartDrag();
  }
  // This drop runs whether or not the snapshot branch ran, so the assertions do not depend on the
  // environment.
  const std::unique_ptr<QMimeData> data(source_->OleDrag()->MakeMimeData());
  ASSERT_TRUE(Drop(*target_, *data));
  QApplication::processEvents();

  const QImage image = target_->grab().toImage();
  if (!snapshots.isEmpty()) image.save(QString::fromLocal8Bit(snapshots) + QStringLiteral("/entry-drop.png"));
  // The frames of the date and the number are drawn, the input person's,
  // which the drop left alone, is not.
  for (EDenHeadField f : {edh日付, edhNo}) {
    const QRect frame = target_->DropMarker(f)->geometry();
    // The top-middle and left-middle pixels of each marker's geometry must be pure red, so the
    // frame is drawn on the marker's edge.
    EXPECT_EQ(image.pixelColor(frame.center().x(), frame.top()), QColor(Qt::red)) << f;
    EXPECT_EQ(image.pixelColor(frame.left(), frame.center().y()), QColor(Qt::red)) << f;
  }
  // The target's update name was set to 山田 above, equal to the dragged one, so the drop left the
  // input person alone and its marker hidden.
  EXPECT_FALSE(Marked(*target_, edh係印));
}
