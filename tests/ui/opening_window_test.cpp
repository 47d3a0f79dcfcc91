// The opening-balance window: first setting, display, drop and drawing.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "core/sides.h"
#include "exchange/clip_html.h"
#include "exchange/html_table.h"
#include "storage/den_file.h"
#include "ui/bllon_msg.h"
#include "ui/desktop_clip.h"
#include "ui/opening_window.h"
#include "ui_test_app.h"
#include "vouchers/kisyu_zan.h"
#include "vouchers/ops_fixture.h"

namespace {

// Opens the fixture book and builds the opening-balance window on its accounts and status. The
// window is reset before the fixture is torn down, because it refers to the book's accounts.
class OpeningWindowTest : public OpsFixture {
 protected:
  void SetUp() override {
    EnsureApp();
    OpsFixture::SetUp();
    Open();
    window_ = std::make_unique<TfrmKisyuZan>(book_->Accounts(), status_);
  }
  void TearDown() override {
    CloseCurrentBllon();
    window_.reset();
    OpsFixture::TearDown();
  }
  // Scans the LstCnt rows for the account name in column 0. Returns -1 when the account is absent,
  // which the tests guard with ASSERT_GE where it matters.
  int RowOf(const QString& account) const {
    for (int i = 0; i < window_->LstCnt(); ++i) {
      if (window_->Grid()->item(i, 0)->text() == account) return i;
    }
    return -1;
  }
  // The amount column's display text, formatted with thousands separators.
  QString Shown(int row) const { return window_->Grid()->item(row, 1)->text(); }
  std::unique_ptr<TfrmKisyuZan> window_;
};

}  // namespace

TEST_F(OpeningWindowTest, FirstSettingWithAnExpressionMakesTheOpeningVoucher) {
  QString balloon;
  QStringList tables;
  // Queued at zero delay, this body runs only once KisyuZanSyoriInit is processing events with the
  // window open. It edits, tries to set, and reads the table from inside that run.
  QTimer::singleShot(0, [&] {
    const int cash = RowOf(S(u"現金"));
    // The expression evaluates to 3,600. The capital row follows, so the two sides stay equal.
    window_->EditAmount(cash, "=1200*3");
    tables << window_->TableText();
    EXPECT_EQ(Shown(cash), "3,600");
    EXPECT_EQ(Shown(RowOf(S(u"元入金"))), "3,600");  // the capital follows
    window_->SetNyuuryokuSya("");
    // Queued before the refused click. The refusal opens a modal balloon whose event loop runs
    // this timer, which records the balloon's text and presses its first button so the click
    // returns.
    QTimer::singleShot(0, [&] {
      if (TfrmBllonMsg* b = ShowingModalBllon()) {
        balloon = b->Text();
        b->VisibleButtons().first()->click();
      }
    });
    window_->SetButton()->click();  // refused: no input user
    window_->SetNyuuryokuSya(S(u"山田"));
    // With an input user set, the same button is accepted and closes the first setting.
    window_->SetButton()->click();
    tables << window_->TableText();
  });
  ASSERT_TRUE(KisyuZanSyoriInit(*window_, *ops_, prompt_));
  EXPECT_EQ(balloon, S(u"入力者名を指定してください。"));
  ASSERT_EQ(tables.size(), 2);
  // Before OK the table text keeps the expression after the amount as "3600==1200*3"; after OK
  // only 3600 remains.
  EXPECT_TRUE(tables[0].contains(S(u"現金\t3600==1200*3\r\n")));
  EXPECT_TRUE(tables[1].contains(S(u"現金\t3600\r\n")));  // OK drops the expression
  EXPECT_TRUE(tables[1].startsWith(S(u"科目\t期首残高\r\n")));
  // This is one more voucher than the close-without-OK test leaves, which is 1: the opening
  // voucher. Its first line carries the input user in brackets, and 3,600 scaled by kMoneyScale on
  // each side.
  ASSERT_EQ(Count(), 2);
  const RDenpyo& v = At(0)->mrDp;
  EXPECT_EQ(v.mrMsi[0].msTekiyo, S(u"[山田]期首の伝票作成"));
  EXPECT_EQ(v.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"現金"), 3600 * kMoneyScale}));
  EXPECT_EQ(v.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"元入金"), 3600 * kMoneyScale}));
  // An empty mismatch text means the book's balances agree with the accounts.
  EXPECT_EQ(KisyuZanMismatchText(book_->Balances(), book_->Accounts()), QString());
  ExpectInStep();
}

TEST_F(OpeningWindowTest, DisplayHidesPerUserCapitalRowsAlways) {
  // A voucher whose description names an input user creates per-user rows in the display.
  Enter(Voucher(eds振替, 1, "0", S(u"現金"), S(u"元入金"), 5000, S(u"[山田]期首の伝票作成")));
  DspKisyuZan(*window_, book_->Balances(), false);
  const int capitalUser = RowOf(S(u"元入金:山田"));
  const int cashUser = RowOf(S(u"現金:山田"));
  ASSERT_GE(capitalUser, 0);
  ASSERT_GE(cashUser, 0);
  // The per-user rows start hidden. The set button here reads as the per-user view and toggles
  // them, but the per-user capital row stays hidden either way.
  EXPECT_TRUE(window_->IsRowHidden(cashUser));
  EXPECT_EQ(window_->SetButton()->text(), S(u"入力者別表示(&S)"));
  window_->SetButton()->click();
  EXPECT_FALSE(window_->IsRowHidden(cashUser));
  EXPECT_TRUE(window_->IsRowHidden(capitalUser));
  EXPECT_EQ(Shown(cashUser), "5,000");
  // In the display amounts cannot be edited, and a dropped table is refused.
  EXPECT_FALSE(window_->Grid()->item(cashUser, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(window_->OLEDrop({S(u"科目\t期首残高"), S(u"現金\t1")}));
}

TEST_F(OpeningWindowTest, DroppedTableNeedsTheKeyColumnAndNeverTouchesCapital) {
  // Init mode, filled with the book's lines, is the state in which drops are taken.
  window_->SetMode(kzmInit);
  window_->ClearLst();
  const QStringList lines = KisyuZanBalanceLines(*book_);
  for (int i = 0; i < lines.size(); ++i) window_->SetLst(i, lines[i]);
  const QString before = window_->TableText();
  // Without the key column heading "科目" the drop is refused and the table is left unchanged.
  EXPECT_FALSE(window_->OLEDrop({S(u"名前\t期首残高"), S(u"現金\t100")}));
  EXPECT_EQ(window_->TableText(), before);
  EXPECT_EQ(status_.texts.last(), S(u"ドラッグ元の表にキー列(科目)が含まれていません。"));
  // Clears any balloon left by the refusal before the next drop.
  CloseCurrentBllon();
  // Headings still match with spaces inside them. The capital row (999) and the unknown account
  // are not applied; only cash changes. The capital then follows cash to 1,500, and the status
  // counts 1 updated row.
  EXPECT_TRUE(window_->OLEDrop({S(u"科 目\t期首 残高"), S(u"元入金\t999"), S(u"現金\t1,500"), S(u"謎\t5")}));
  EXPECT_EQ(Shown(RowOf(S(u"現金"))), "1,500");
  EXPECT_EQ(Shown(RowOf(S(u"元入金"))), "1,500");
  EXPECT_EQ(window_->StatusLabel()->text(), S(u"1行のデータを更新しました。"));
}

TEST_F(OpeningWindowTest, DrawnInEachMode) {
  const QStringList lines = KisyuZanBalanceLines(*book_);
  // For each mode, the window is refilled, shown and grabbed into a PNG whose name holds the
  // mode's number.
  for (EKisyuZanMode mode : {kzmInit, kzmDsp, kzmKurikoshi}) {
    window_->SetMode(mode);
    window_->ClearLst();
    window_->SetNyuuryokuSya(S(u"山田"));
    for (int i = 0; i < lines.size(); ++i) window_->SetLst(i, lines[i]);
    window_->EditAmount(RowOf(S(u"現金")), "125000");
    window_->show();
    QApplication::processEvents();
    window_->grab().save(QDir::temp().filePath(QStringLiteral("tallyo-opening-%1.png").arg(int(mode))));
    // Each visible label with text, and each visible button, must be at least as wide as its size
    // hint, or its text would be cut off.
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
      }
      if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
      }
    }
    // Hidden before the next mode, so the next show lays the window out again.
    window_->hide();
  }
}

TEST_F(OpeningWindowTest, AmountTypedWithTheKeyboardMovesDown) {
  window_->SetMode(kzmInit);
  window_->ClearLst();
  const QStringList lines = KisyuZanBalanceLines(*book_);
  for (int i = 0; i < lines.size(); ++i) window_->SetLst(i, lines[i]);
  window_->show();
  window_->activateWindow();
  // Activation can take some event rounds; the loop gives up after 20 of them.
  for (int i = 0; i < 20 && !window_->isActiveWindow(); ++i) QApplication::processEvents();
  const int cash = RowOf(S(u"現金"));
  window_->Grid()->setFocus();
  window_->Grid()->setCurrentCell(cash, 1);
  // focusWidget is read again for each key, since focus can move from the grid to a cell editor
  // once typing starts.
  for (QChar c : QStringLiteral("=1200*3")) {
    QWidget* w = QApplication::focusWidget();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
  // Return commits the expression (3,600 shown, with the expression kept) and moves the current
  // cell one row down, in the same column.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget(), &enter);
  EXPECT_EQ(Shown(cash), "3,600");
  EXPECT_TRUE(window_->TableText().contains(S(u"現金\t3600==1200*3")));
  EXPECT_EQ(window_->Grid()->currentRow(), cash + 1);
  EXPECT_EQ(window_->Grid()->currentColumn(), 1);
}

TEST_F(OpeningWindowTest, CopyGivesTheVisibleRowsAsTextAndHtml) {
  Enter(Voucher(eds振替, 1, "0", S(u"現金"), S(u"元入金"), 5000, S(u"[山田]期首の伝票作成")));
  DspKisyuZan(*window_, book_->Balances(), false);
  // Copies only the visible rows. The per-user cash row is hidden in the display, so it appears in
  // neither the text nor the HTML.
  window_->KisyuZanTxtClipCopy(edtHTMLFormat);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->text().startsWith(S(u"科目\t期首残高\r\n元入金\t5000\r\n")));
  EXPECT_FALSE(data->text().contains(S(u"現金:山田")));  // hidden rows stay out
  EXPECT_TRUE(data->html().contains(S(u"<td align=\"center\">現金</td><td align=\"right\">5000</td>")));
  int rows = 0;
  // TableText gives back the row count that the status message reports.
  window_->TableText(&rows);
  EXPECT_EQ(status_.texts.last(), QString::number(rows) + S(u"件の伝票データをクリップボードへコピー"));
}

TEST_F(OpeningWindowTest, ClosingTheFirstSettingMakesNothing) {
  // Rejecting the window as soon as it opens ends the first setting with false, and no voucher is
  // added.
  QTimer::singleShot(0, [&] { window_->reject(); });
  EXPECT_FALSE(KisyuZanSyoriInit(*window_, *ops_, prompt_));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(window_->windowTitle(), S(u"期首残高設定"));
  // The first push button that is a direct child must have a caption.
  EXPECT_FALSE(window_->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)->text().isEmpty());
}

TEST_F(OpeningWindowTest, ThePopupMenuCopiesTheTableAsTextAndAsADescribedHtmlTable) {
  Enter(Voucher(eds振替, 1, "0", S(u"現金"), S(u"元入金"), 5000, S(u"[山田]期首の伝票作成")));
  DspKisyuZan(*window_, book_->Balances(), false);
  std::unique_ptr<QMenu> menu(window_->MakePopupMenu());
  // The menu holds a single action, which copies the balances.
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), S(u"残高をクリップボートへコピー(&C)"));
  menu->actions()[0]->trigger();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->text().startsWith(S(u"科目\t期首残高\r\n")));
  // Other programs read the document; the program reads the described one.
  EXPECT_TRUE(data->html().startsWith(S(u"<!DOCTYPE")));
  EXPECT_TRUE(data->data(kClipHtmlMime).startsWith("Version:0.9\r\n"));
  QStringList rows;
  // The fragment format is read back through the program's own parser, and it yields the header
  // and the cash row.
  ParseHtmlTable(ClipHtmlText(MimeHtmlBytes(*data)), rows, false);
  EXPECT_EQ(rows.value(0), S(u"科目\t期首残高"));
  EXPECT_TRUE(rows.contains(S(u"現金\t5000")));
}

TEST_F(OpeningWindowTest, AnHtmlTableDroppedOnTheGridChangesItsAmounts) {
  window_->SetMode(kzmInit);
  window_->ClearLst();
  const QStringList lines = KisyuZanBalanceLines(*book_);
  for (int i = 0; i < lines.size(); ++i) window_->SetLst(i, lines[i]);
  window_->show();
  // A table as a browser or spreadsheet drags it: text/html, no markers.
  auto* data = new QMimeData;
  data->setHtml(
      S(u"<html><body><table><tr><th>科目</th><th>期首残高</th></tr>"
        u"<tr><td>現&#37329;</td><td>1,500</td></tr></table></body></html>"));
  QWidget* viewport = window_->Grid()->viewport();
  const QPoint at = viewport->rect().center();
  // A drag enter, then a drop, sent to the viewport as the desktop would send them.
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  EXPECT_EQ(Shown(RowOf(S(u"現金"))), "1,500");
  EXPECT_EQ(window_->StatusLabel()->text(), S(u"1行のデータを更新しました。"));
  // In the display a drop is refused at the door.
  window_->SetMode(kzmDsp);
  QDragEnterEvent refused(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &refused);
  EXPECT_FALSE(refused.isAccepted());
  // The events do not own the data, so it is deleted here.
  delete data;
}
