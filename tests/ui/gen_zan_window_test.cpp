// 現在残高一覧グリッド in the program: the default lines, a line added with
// its dialog following a new voucher at once, an input formula naming a
// line, the copy of the selected lines, and the memo panel with its switch,
// its time limit and its one-line storage.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "calc/kalkuleto.h"
#include "calc/parser.h"
#include "exchange/clip_html.h"
#include "modal_driver.h"
#include "program_fixture.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/test_voucher.h"
#include "support/text_literal.h"
#include "ui/add_gen_zan_dialog.h"
#include "ui/bllon_msg.h"
#include "ui/gen_zan_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

class GenZanWindowTest : public ProgramFixture {
 protected:
  void TearDown() override {
    if (window_) window_->Book().SetModified(false);
    window_.reset();
  }
  int RowOf(const QString& caption) const {
    TGenZanList& m = window_->GenZanList()->Model();
    for (int r = 0; r < m.Count(); ++r) {
      if (m.Line(r).msCap == caption) return r;
    }
    return -1;
  }
  QString Cell(int row, int col) const { return window_->GenZanList()->Grid()->item(row, col)->text(); }
  void Enter(int day, const char16_t* debit, const char16_t* credit, Money yen) {
    TDenID id = -1;
    const RDenpyo v = TestVoucher(eds振替, day, S(debit), S(credit), yen);
    ASSERT_NE(window_->Ops().EntDenpyo(id, DenpyoToText(v), {}), nullptr);
  }
  TBalloonAnswers answers_;
  ModalDriver driver_;
  std::unique_ptr<TfrmTallyo> window_;
};

TEST_F(GenZanWindowTest, AddedLineFollowsANewVoucherAndAFormulaFollowsIt) {
  window_ = OpenProgram();
  TfrmSubGenZanList* list = window_->GenZanList();
  ASSERT_GE(RowOf(S(u"現金")), 0);  // the default lines
  EXPECT_LT(RowOf(S(u"売上")), 0);
  driver_.Then([](QWidget* modal) {
    auto* d = qobject_cast<TfrmAddGenZanExp*>(modal);
    ASSERT_NE(d, nullptr);
    d->CaptionEdit()->setText(S(u"手元"));
    d->ExpressionEdit()->setText(S(u"[現金]-[借入金]"));
    d->findChild<QPushButton*>("btnOK")->click();
  });
  window_->Execute("AddDspZanExp");
  while (!driver_.Done()) QApplication::processEvents();
  const int row = RowOf(S(u"手元"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(Cell(row, egzZan), "0");

  // An input formula naming the line.
  QTableWidgetItem* input = list->Grid()->item(RowOf(S(u"現金")), egzInp);
  input->setText(S(u"=[手元]*2"));
  Enter(3, u"現金", u"借入金", 5000);  // cash and the loan move together: 手元 stays 0
  Enter(4, u"現金", u"売上", 1200);
  // As the entry window does after it entered a voucher.
  window_->BalancesChanged();
  EXPECT_EQ(Cell(row, egzZan), "1,200");
  EXPECT_EQ(Cell(RowOf(S(u"現金")), egzZan), "6,200");
  EXPECT_EQ(Cell(RowOf(S(u"現金")), egzInp), "2,400");
  EXPECT_EQ(Cell(RowOf(S(u"現金")), egzDiff), "3,800");
  // Unsaved vouchers: the balance cells are emphasised.
  EXPECT_TRUE(list->Grid()->item(row, egzZan)->font().bold());
  // The lines are stored for the next start.
  EXPECT_TRUE(Reloaded().Str("DSPZANEXP").contains(S(u"\"手元\",\"\"\"現金\"\"-\"\"借入金\"\"\"")));
}

// The input column reads a typed amount as every amount cell does: an
// expression without "=" is evaluated, a text that is neither a number nor
// an expression is refused with a balloon at the cell and the input kept.
TEST_F(GenZanWindowTest, TheInputCellEvaluatesExpressionsWithoutEqualsAndRefusesTheRest) {
  window_ = OpenProgram();
  TfrmSubGenZanList* list = window_->GenZanList();
  const int cash = RowOf(S(u"現金"));
  ASSERT_GE(cash, 0);
  QTableWidgetItem* input = list->Grid()->item(cash, egzInp);
  input->setText(S(u"1980*3"));
  QApplication::processEvents();
  EXPECT_EQ(Cell(cash, egzInp), "5,940");
  EXPECT_EQ(list->Model().Line(cash).ms入力式, S(u"5940==1980*3"));
  EXPECT_EQ(CurrentBllon(), nullptr);
  list->Grid()->item(cash, egzInp)->setText(S(u"1e3"));
  QApplication::processEvents();
  TfrmBllonMsg* b = CurrentBllon();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Text().contains(S(u"「1e3」は金額として読めません"))) << b->Text().toStdString();
  EXPECT_TRUE(b->HasTail());
  CloseCurrentBllon();
  EXPECT_EQ(Cell(cash, egzInp), "5,940");  // the input as it was
  EXPECT_EQ(list->Model().Line(cash).ms入力式, S(u"5940==1980*3"));
}

TEST_F(GenZanWindowTest, MemoPanelSwitchesWithItsCommand) {
  window_ = OpenProgram();
  QWidget* memo = window_->GenZanList()->MemoPanel();
  EXPECT_FALSE(memo->isVisibleTo(window_->GenZanList()));
  window_->Execute("OnOffMemoCalc");
  EXPECT_TRUE(memo->isVisibleTo(window_->GenZanList()));
  EXPECT_TRUE(Reloaded().Bool("CS_RK_GZ_MEMO_CALC"));
  window_->Execute("OnOffMemoCalc");
  EXPECT_FALSE(memo->isVisibleTo(window_->GenZanList()));
}

TEST_F(GenZanWindowTest, CopyTakesTheSelectedLinesOrAllOfThem) {
  window_ = OpenProgram();
  TfrmSubGenZanList* list = window_->GenZanList();
  Enter(3, u"現金", u"売上", 1200);
  window_->BalancesChanged();
  const int cash = RowOf(S(u"現金"));
  TMemoryClipHTML clip;
  list->Grid()->selectRow(cash);
  EXPECT_EQ(list->GenZandakaTxtClipCopy(clip), 1);
  EXPECT_EQ(clip.Text(), S(u"現金\t1,200\t\t\r\n"));
  EXPECT_TRUE(clip.GetAsHTMLText().contains(S(u"<td>現金</td><td align=\"right\">1,200</td>")));
  EXPECT_EQ(window_->StatusText(), S(u"1件の伝票データをクリップボードへコピー"));
  list->Grid()->clearSelection();
  EXPECT_EQ(list->GenZandakaTxtClipCopy(clip), list->Model().Count());
}

TEST_F(GenZanWindowTest, ALongInputThatNoLongerEvaluatesLeavesTheTitlesTheirRoom) {
  window_ = OpenProgram();
  window_->resize(1280, 720);
  TfrmSubGenZanList* list = window_->GenZanList();
  list->show();
  if (QWidget* frame = list->parentWidget()) frame->resize(900, 400);
  QTableWidget* grid = list->Grid();
  QApplication::processEvents();
  const int row = RowOf(S(u"現金"));
  ASSERT_GE(row, 0);
  int titles = 0;
  for (int r = 0; r < grid->rowCount(); ++r) {
    const QTableWidgetItem* item = grid->item(r, egzCap);
    titles = std::max(titles, QFontMetrics(item->font()).horizontalAdvance(item->text()));
  }
  ASSERT_GT(grid->viewport()->width(), titles + 4 * 82) << "the list is too narrow to show the case";
  // A formula naming a line that is gone (renamed) stays as it was typed.
  grid->item(row, egzInp)->setText(QStringLiteral("=[") + QString(120, QChar(u'長')) + QStringLiteral("]+1"));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_FALSE(list->Model().InputError(row).isEmpty());
  EXPECT_GE(grid->columnWidth(egzCap), titles);
  EXPECT_LE(grid->columnWidth(egzInp), grid->viewport()->width() - titles);
  // Back to a number, the input column gives the room back.
  grid->item(row, egzInp)->setText(QStringLiteral("1"));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_LE(grid->columnWidth(egzInp), 82 + 12);
}

TEST_F(GenZanWindowTest, MemoEvaluatesUnderItsOwnTimeLimitAndIsStoredOnOneLine) {
  // Both limits at their largest first: a short formula evaluates in time
  // however busy the machine is.
  constexpr int kLargestLimitMs = 9999;
  settings_.SetInt("SMEMO_UNI_INTERVAL", kLargestLimitMs);
  settings_.SetInt("DEN_UNI_INTERVAL", kLargestLimitMs);
  window_ = OpenProgram();
  TfrmSubGenZanList* list = window_->GenZanList();
  window_->Execute("OnOffMemoCalc");
  auto* caption = list->findChild<QLineEdit*>("edtMemoCap");
  auto* input = list->findChild<QLineEdit*>("edtMemoInp");
  auto* value = list->findChild<QLabel*>("lblMemoVal");
  ASSERT_TRUE(caption && input && value);
  Enter(3, u"現金", u"売上", 1200);
  window_->BalancesChanged();
  caption->setText(S(u"数えた\t現金"));
  input->setText(S(u"=[現金]-200"));
  emit input->editingFinished();
  EXPECT_EQ(value->text(), "1,000");
  EXPECT_EQ(caption->text(), S(u"数えた 現金"));
  EXPECT_EQ(Reloaded().Str("MEMOCALC_GZCAP"), S(u"数えた 現金"));
  EXPECT_EQ(Reloaded().Str("MEMOCALC_INPVAL"), S(u"=[現金]-200"));

  // A long evaluation stops at the memo's own limit, not at the entry
  // cells': run to its end (seconds, far within the entry cells' limit),
  // this product is merely too large an amount; cut off at the memo's
  // smallest limit it shows what it had reached.
  constexpr int kSmallestLimitMs = 50;
  ASSERT_TRUE(settings_.SetInt("SMEMO_UNI_INTERVAL", kSmallestLimitMs));
  input->setText(S(u"=3^99000*7^99000"));
  emit input->editingFinished();
  EXPECT_NE(value->text(), QString());
  EXPECT_NE(value->text(), kMsgAmountRange);
  EXPECT_EQ(window_->Calculator().Limit().timeoutMs, kLargestLimitMs);
}

}  // namespace
