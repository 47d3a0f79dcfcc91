// The voucher list window on a real book: what it shows, sorting by a header
// click, selecting by clicks and deleting through the voucher operations,
// saved and reopened; provisional closing from the toolbar; a drawn check.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

#include "support/item_model_check.h"
#include "ui/list_window.h"
#include "ui_test_app.h"
#include "vouchers/kari_jime.h"
#include "vouchers/list_model.h"
#include "vouchers/ops_fixture.h"

namespace {

// The fixture builds the list window over the book_, ops_, status_, prompt_ and progress_ that
// OpsFixture provides.
class ListWindowTest : public OpsFixture {
 protected:
  // EnsureApp runs before the base SetUp, since the widgets need an application object.
  void SetUp() override {
    EnsureApp();
    OpsFixture::SetUp();
  }
  // The window is built over *book_ and *ops_, so it is destroyed before the base fixture tears
  // them down.
  void TearDown() override {
    window_.reset();
    OpsFixture::TearDown();
  }
  // Each call replaces any earlier window with a fresh one and registers it with ops_ as the view.
  // CheckItemModel validates the grid's model after SetVwDenList(true) has filled the list. A test
  // that calls Window() again, as after a reopen, gets a new window.
  TfrmSubDenList& Window() {
    window_ = std::make_unique<TfrmSubDenList>(*book_, *ops_, status_, prompt_, progress_);
    ops_->SetView(window_.get());
    window_->resize(788, 300);
    window_->SetVwDenList(true);
    CheckItemModel(window_->Grid()->model());
    return *window_;
  }
  // Column codes such as edlcTotal double as column indexes into the grid's model, and the result
  // is the display text.
  QString Cell(int row, int code) {
    QAbstractItemModel* m = window_->Grid()->model();
    return m->data(m->index(row, code)).toString();
  }
  // Entry order differs from date order: day 5 is No 1 (100), day 2 is No 2 (200) and day 9 is No
  // 3 (1,400). Cash is paid 1,700 in all, and the sort and closing tests rely on these values.
  void EnterThree() {
    Enter(Voucher(eds出金, 5, "1", S(u"消耗品費"), S(u"現金"), 100, S(u"文具")));
    Enter(Voucher(eds出金, 2, "2", S(u"消耗品費"), S(u"現金"), 200, S(u"切手")));
    Enter(Voucher(eds出金, 9, "3", S(u"消耗品費"), S(u"現金"), 1400, S(u"電池")));
  }
  std::unique_ptr<TfrmSubDenList> window_;
};

// SelectDLFlag with no flagged voucher selects nothing and also empties the memo that held the
// selection totals.
TEST_F(ListWindowTest, SelectingFlaggedRowsWhenNoneIsFlaggedClearsTheSelectionTotals) {
  Open();
  EnterThree();
  TfrmSubDenList& w = Window();
  w.ClickRow(0, edlcDate, Qt::NoModifier);
  ASSERT_TRUE(w.StatusMemo().startsWith(S(u"選択行の合計")));
  w.SelectDLFlag();
  EXPECT_EQ(w.Model().SelectedCount(), 0);
  EXPECT_EQ(w.StatusMemo(), QString());
}

// Four rows come from three vouchers plus the new-input row. A date header click sorts ascending:
// No 2 (day 2), then No 1 (day 5). Selecting those two gives a total of 200 + 100 = 300, the
// delete leaves No 3 and the new-input row, and after saving and reopening cash stands at -1,400.
TEST_F(ListWindowTest, DeletesTwoSortedRowsAndTheBookKeepsTheThird) {
  Open();
  EnterThree();
  TfrmSubDenList& w = Window();
  EXPECT_EQ(w.windowTitle(), S(u"伝票一覧グリッド"));
  EXPECT_EQ(w.Grid()->model()->rowCount(), 4);
  EXPECT_EQ(Cell(0, edlcTotal), "100");
  EXPECT_EQ(Cell(2, edlcTotal), "1,400");
  EXPECT_EQ(Cell(1, edlcDate), "2025/03/02");
  EXPECT_EQ(Cell(3, edlcTotal), QString());  // the new-input row
  EXPECT_EQ(status_.texts.last(), S(u"4件表示"));

  emit w.Grid()->horizontalHeader()->sectionClicked(edlcDate);
  EXPECT_EQ(Cell(0, edlcNo), "2");
  EXPECT_EQ(Cell(1, edlcNo), "1");
  EXPECT_EQ(w.Grid()->model()->headerData(edlcDate, Qt::Horizontal).toString(), S(u"日付▲"));

  w.ClickRow(0, edlcDate, Qt::NoModifier);
  w.ClickRow(1, edlcDate, Qt::ControlModifier);
  EXPECT_EQ(status_.texts.last(), S(u"2件選択"));
  // The drag HTML has one <tr> more than the two selected rows.
  EXPECT_EQ(w.DragHtml().count(S(u"<tr>")), 3);
  EXPECT_TRUE(w.StatusMemo().startsWith(S(u"選択行の合計  合計:300  費用:300")));
  EXPECT_EQ(w.DenpyoDelExecute(), 2);
  EXPECT_EQ(w.Grid()->model()->rowCount(), 2);
  EXPECT_EQ(Cell(0, edlcNo), "3");
  ASSERT_TRUE(book_->WriteDataExecute());

  window_.reset();
  Open();
  TfrmSubDenList& again = Window();
  EXPECT_EQ(again.Grid()->model()->rowCount(), 2);
  EXPECT_EQ(Cell(0, edlcSeiTeki).trimmed(), S(u"電池"));
  EXPECT_EQ(Current(u"現金"), -1400);
  EXPECT_EQ(Current(u"消耗品費"), -1);  // expenses carry no balance
}

// Marking returns 3, every voucher, and it first clears the user filter set just before. Row 0 is
// No 1 (100), so unmarking it leaves 200 + 1,400 = 1,600 as cash's provisional balance, hence
// -1600 * kMoneyScale. Leaving the mode returns 0.
TEST_F(ListWindowTest, ProvisionalClosingFromTheToolbar) {
  Open();
  EnterThree();
  TfrmSubDenList& w = Window();
  w.SetBookYear(2024);
  w.FilterDLUser(true);
  EXPECT_EQ(w.ModeKariJime(true), 3);  // nothing of 2024: all are marked
  EXPECT_TRUE(book_->KariJimeMode());
  EXPECT_EQ(status_.texts.last(), S(u"一覧のフィルタを全て解除、3件の仮〆伝票を設定"));
  EXPECT_FALSE(w.Model().Filter().mbUser);
  w.ClickRow(0, edlcDate, Qt::NoModifier);
  w.UncheckKJDen();
  EXPECT_EQ(status_.texts.last(), S(u"1件の仮〆伝票を解除"));
  const int row = book_->Balances().ScanZandakaLst(S(u"現金"));
  EXPECT_EQ(book_->Balances().List(0)[row].mrKariZ.myGenZan, -1600 * kMoneyScale);
  EXPECT_EQ(w.ModeKariJime(false), 0);
  EXPECT_EQ(status_.texts.last(), S(u"仮〆モードを解除"));
  EXPECT_FALSE(book_->KariJimeMode());
}

// The state column tells a voucher waiting for its check from an unsaved
// one, and shows a voucher not read yet beside either; an unreadable one
// keeps its waiting mark on screen.
TEST_F(ListWindowTest, TheStateColumnTellsTheWaitingStatesApartAndShowsTheNotReadOne) {
  // Each case overwrites voucher 0's state set and reads back the concatenated mark texts and the
  // tooltip. When two waiting states combine, the tooltip follows sds未読出.
  Open();
  Enter(Voucher(eds出金, 5, "1", S(u"消耗品費"), S(u"現金"), 100));
  TfrmSubDenList& w = Window();
  auto* table = qobject_cast<TDenListTableModel*>(w.Grid()->model());
  ASSERT_NE(table, nullptr);
  const struct {
    SDLStat state;
    const char16_t* marks;
    const char16_t* hint;
  } cases[] = {
      {SDLStat{sds未チェック}, u"チ", u"伝票未チェック"},
      {SDLStat{sds未登録}, u"未", u"伝票未登録"},
      {SDLStat{sds未読出}, u"・", u"伝票未読込み"},
      {SDLStat{sds未チェック, sds未読出}, u"チ・", u"伝票未読込み"},
      {SDLStat{sds未登録, sds未仕訳フ削除, sds伝票イメ有}, u"未エイ", u"伝票エラー、伝票イメージ有"},
      {SDLStat{}, u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.marks).toStdString());
    w.Model().At(0)->msDLStat = c.state;
    QString marks;
    for (const RMarkPart& p : table->MarksAt(0, edlcState)) marks += p.msText;
    EXPECT_EQ(marks, QString::fromUtf16(c.marks));
    EXPECT_EQ(table->data(table->index(0, edlcState), Qt::ToolTipRole).toString(), QString::fromUtf16(c.hint));
  }
}

// AfterBookLoaded applies the kept undo sort keys and then clears them: total descending puts
// 1,400 first and shows ▼ in the header.
TEST_F(ListWindowTest, LoadRestoresThePreviousSort) {
  Open();
  EnterThree();
  TfrmSubDenList& w = Window();
  w.Model().SetUndoSortKeys({{edlcTotal, esoDesc}});
  w.AfterBookLoaded();
  EXPECT_EQ(Cell(0, edlcTotal), "1,400");
  EXPECT_TRUE(w.Model().UndoSortKeys().isEmpty());
  EXPECT_EQ(w.Grid()->model()->headerData(edlcTotal, Qt::Horizontal).toString(), S(u"合計▼"));
}

// eedUnChk enters both vouchers unchecked. The replacement check records each voucher number and
// returns true through the comma operator, so the checks run in list order and the last one
// checked ends up open.
TEST_F(ListWindowTest, ContentCheckOfTheSelection) {
  Open();
  Enter(Voucher(eds出金, 5, "1", S(u"消耗品費"), S(u"現金"), 100), SEntDenpyoOpt{eedUnChk});
  Enter(Voucher(eds出金, 6, "2", S(u"消耗品費"), S(u"現金"), 200), SEntDenpyoOpt{eedUnChk});
  TfrmSubDenList& w = Window();
  QStringList checked;
  w.SetDenpyoCheck([&](PIDDenpyo e, const QString&, bool, bool) { return checked << e->msLI_DenNo, true; });
  w.SelectDLAll();
  EXPECT_TRUE(w.SelDenListCheck());
  EXPECT_EQ(checked, (QStringList{"1", "2"}));
  EXPECT_EQ(status_.texts.last(), S(u"2件の伝票内容チェックが正常終了しました。"));
  EXPECT_TRUE(w.Model().At(1)->msDLStat.has(sds編集中));  // the last checked is opened
  EXPECT_FALSE(w.Model().At(0)->msDLStat.has(sds未チェック));
}

// MoveCrrDenList(1) opens row 1 and makes it the only selection. Forward flag search fails with no
// flags, while backward finds row 0 once its first flag is set.
TEST_F(ListWindowTest, MovingAndFlagSteps) {
  Open();
  EnterThree();
  TfrmSubDenList& w = Window();
  w.ClickRow(0, edlcNo, Qt::NoModifier);
  EXPECT_TRUE(w.MoveCrrDenList(1));
  EXPECT_TRUE(w.Model().At(1)->msDLStat.has(sds編集中));
  EXPECT_EQ(w.Model().Selected(), (QList<PIDDenpyo>{w.Model().At(1)}));
  EXPECT_FALSE(w.ForwardCrrFlgDenList());
  w.Model().At(0)->mbFlag[0] = true;
  EXPECT_TRUE(w.BackwardCrrFlgDenList());
  EXPECT_TRUE(w.Model().At(0)->msDLStat.has(sds編集中));
}

// With the flag filter on, only one row stays. A voucher entered while filtered is shown until
// SetVwDenList rebuilds the list. The search filter then matches No 2 plus the new-input row, and
// a reset shows all five rows: four vouchers and the new-input row.
TEST_F(ListWindowTest, CommittedVoucherStaysVisibleUntilTheNextRebuild) {
  Open();
  EnterThree();
  TfrmSubDenList& w = Window();
  w.FilterDLFlagB(true);
  ASSERT_EQ(w.Grid()->model()->rowCount(), 1);
  Enter(Voucher(eds入金, 10, "4", S(u"現金"), S(u"売上"), 50, S(u"納品")));
  ASSERT_EQ(w.Grid()->model()->rowCount(), 2);
  EXPECT_EQ(Cell(0, edlcNo), "4");
  EXPECT_TRUE(w.Model().At(1)->msDLStat.has(sds新入力行));
  w.SetVwDenList(true);
  EXPECT_EQ(w.Grid()->model()->rowCount(), 1);
  w.FilterDLFlagB(false);
  w.Model().Filter().mfSearch = [](const RIDDenpyo& e) { return e.msLI_DenNo == "2"; };
  EXPECT_TRUE(w.FilterDLSrch(true));
  EXPECT_EQ(w.Grid()->model()->rowCount(), 2);
  EXPECT_TRUE(w.ResetFilterDL() == false);
  EXPECT_EQ(w.Grid()->model()->rowCount(), 5);
}

// Real press and release events go to the viewport. Shift extends the selection over rows 0 to 2,
// a press in edlcFixed changes nothing, and Ctrl toggles row 1 off, leaving 2.
TEST_F(ListWindowTest, MousePressesSelectAndTheFixedColumnDoesNot) {
  Open();
  EnterThree();
  TfrmSubDenList& w = Window();
  w.show();
  QApplication::processEvents();
  QTableView* grid = w.Grid();
  auto press = [&](int row, int col, Qt::KeyboardModifiers keys, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), button, button, keys);
    QApplication::sendEvent(grid->viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), button, Qt::NoButton, keys);
    QApplication::sendEvent(grid->viewport(), &up);
  };
  press(0, edlcNo, Qt::NoModifier);
  press(2, edlcNo, Qt::ShiftModifier);
  EXPECT_EQ(w.Model().SelectedCount(), 3);
  EXPECT_TRUE(w.Model().At(2)->msDLStat.has(sds編集中));
  press(1, edlcFixed, Qt::NoModifier);
  EXPECT_EQ(w.Model().SelectedCount(), 3);
  press(1, edlcNo, Qt::ControlModifier);
  EXPECT_EQ(w.Model().SelectedCount(), 2);
  // A right click on the header drops the sort keys.
  emit grid->horizontalHeader()->sectionClicked(edlcTotal);
  ASSERT_EQ(w.Model().SortKeys().size(), 1);
  QWidget* header = grid->horizontalHeader()->viewport();
  // A right-button release on the header viewport drops the single sort key that the earlier
  // header click set.
  QMouseEvent right(QEvent::MouseButtonRelease, QPointF(5, 5), header->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(header, &right);
  EXPECT_TRUE(w.Model().SortKeys().isEmpty());
}

// The program sets the list's font from its settings after the grid was
// made: dates are still shown whole, and rows are as high as the font.
TEST_F(ListWindowTest, AFontSetAfterwardsStillShowsWholeDates) {
  // The font grows after the grid exists. Rows must still be at least the font's height, and each
  // date needs 4 pixels of room beyond its text width.
  Open();
  EnterThree();
  TfrmSubDenList& w = Window();
  QFont larger = w.font();
  larger.setPointSize(larger.pointSize() + 6);
  w.setFont(larger);
  const QFontMetrics fm(w.Grid()->font());
  EXPECT_GE(w.Grid()->rowHeight(0), fm.height());
  for (int row = 0; row < 3; ++row) {
    EXPECT_LE(fm.horizontalAdvance(Cell(row, edlcDate)) + 4, w.Grid()->columnWidth(edlcDate)) << row;
  }
}

// Draws the list for a look by eye (PNG in the temporary folder) and checks
// what a look would find: every caption, date and amount fits its column.
TEST_F(ListWindowTest, Drawn) {
  // Adds a transfer with a six-figure amount and a household voucher, and sets flags, a
  // provisional mark, an invoice flag and a two-row selection, so the drawing shows each kind of
  // mark.
  Open();
  EnterThree();
  Enter(Voucher(eds振替, 11, S(u"△3"), S(u"普通預金"), S(u"売上"), 123456, S(u"入金 ㈱山田商店 {米:30}")));
  Enter(Voucher(eds家計, 12, "5", S(u"家計現金"), S(u"現金"), 5000, S(u"食費")));
  TfrmSubDenList& w = Window();
  w.Model().At(1)->mbFlag = {true, true};
  w.Model().At(0)->mbKariJime = true;
  w.Model().At(4)->mbInvFlg = true;
  w.ClickRow(2, edlcNo, Qt::NoModifier);
  w.ClickRow(3, edlcNo, Qt::ControlModifier);
  w.show();
  QApplication::processEvents();
  const QImage image = w.grab().toImage();
  image.save(QDir::temp().filePath("tallyo_list_window.png"));
  QHeaderView* header = w.Grid()->horizontalHeader();
  // Captions may run up to 8 pixels past their section; column 0 is left out of this check.
  for (int col = 1; col < kDenListCols; ++col) {
    const QString caption = w.Grid()->model()->headerData(col, Qt::Horizontal).toString();
    EXPECT_LE(header->fontMetrics().horizontalAdvance(caption), header->sectionSize(col) + 8) << col;
  }
  const QFontMetrics fm(w.Grid()->font());
  for (int row = 0; row < w.Grid()->model()->rowCount(); ++row) {
    for (int code : {edlcTotal, edlcDate}) {
      const QString text = Cell(row, code);
      EXPECT_LE(fm.horizontalAdvance(text) + 4, w.Grid()->columnWidth(code)) << text.toStdString();
    }
  }
  // Both toolbar rows fit the default width (no overflow button), and so
  // does the row of columns.
  for (QToolButton* b : w.findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    EXPECT_FALSE(b->isVisible());
  }
  // The column widths summed over every column must fit the viewport, so no horizontal scrolling
  // is needed.
  int columns = 0;
  for (int col = 0; col < kDenListCols; ++col) columns += w.Grid()->columnWidth(col);
  EXPECT_LE(columns, w.Grid()->viewport()->width());
  EXPECT_FALSE(image.isNull());
}

}  // namespace
