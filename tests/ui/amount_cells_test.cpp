// Every kind of amount text typed with the keyboard into the amount cells of
// the voucher entry, opening-balance and fixed-asset ledger windows: what the
// cell stores, or the balloon at the cell that refuses the text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTableWidget>

#include "assets/ks_meisai.h"
#include "support/main_window_fixture.h"
#include "ui/bllon_msg.h"
#include "ui/entry_cell_delegate.h"
#include "ui/entry_window.h"
#include "ui/ks_window.h"
#include "ui/opening_window.h"
#include "ui_test_app.h"
#include "vouchers/kisyu_zan.h"
#include "vouchers/ops_fixture.h"

namespace {

struct AmountCase {
  const char16_t* typed;
  const char16_t* stored;   // the cell text, or nullptr: refused
  const char16_t* refusal;  // a part of the balloon's text
};

// Plain numbers with and without separators, expressions with and without
// "=", full-width digits, and texts that are neither.
const AmountCase kCases[] = {
    {u"1980", u"1980", nullptr},
    {u"1,980", u"1980", nullptr},
    {u"¥1,980", u"1980", nullptr},
    {u"１９８０", u"1980", nullptr},
    {u"12.5", u"12.5", nullptr},
    {u"=1980*3", u"5940==1980*3", nullptr},
    {u"1980*3", u"5940==1980*3", nullptr},
    {u"2+3", u"5==2+3", nullptr},
    {u"10000/1.1", u"9090.9091==10000/1.1", nullptr},
    {u"１９８０＊３", u"5940==1980*3", nullptr},
    {u"1e3", nullptr, u"「1e3」は金額として読めません。数値または計算式を入力して下さい。"},
    {u"12a", nullptr, u"「12a」は金額として読めません"},
    {u"abc", nullptr, u"「abc」は金額として読めません"},
    {u"99999999999999999999", nullptr,
     u"「99999999999999999999」は金額の範囲(±922,337,203,685,477.5807)を超えています。"},
    {u"1980*", nullptr, u"計算式「1980*」: 構文不正"},
};

void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w->window()->focusWidget() ? w->window()->focusWidget() : w, &release);
}

// Types text key by key into the view's window's focus (the first key opens
// the cell's editor, which takes the focus), then Enter.
void TypeAndEnter(QWidget* view, const QString& text) {
  const auto focus = [view] { return view->window()->focusWidget() ? view->window()->focusWidget() : view; };
  for (QChar c : text) {
    const bool latin = c.unicode() < 128 && c.isLetterOrNumber();
    Key(focus(), latin ? c.toUpper().unicode() : 0, QString(c));
  }
  // Enter is pressed only: its editor is gone before a release would come.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(focus(), &enter);
  QApplication::processEvents();  // a view commits its cell queued
}

// The balloon at the cell after a case: its text, or empty for none.
QString BalloonShown() {
  TfrmBllonMsg* b = CurrentBllon();
  const QString text = b ? b->Text() : QString();
  CloseCurrentBllon();
  return text;
}

void Expect(const AmountCase& c, const QString& stored, const QString& balloon, const QString& before) {
  const QString typed = QString::fromUtf16(c.typed);
  if (c.stored) {
    EXPECT_EQ(stored, QString::fromUtf16(c.stored)) << typed.toStdString();
    EXPECT_TRUE(balloon.isEmpty()) << typed.toStdString() << " " << balloon.toStdString();
  } else {
    EXPECT_EQ(stored, before) << typed.toStdString();  // the cell keeps its text
    EXPECT_TRUE(balloon.contains(QString::fromUtf16(c.refusal))) << typed.toStdString() << " " << balloon.toStdString();
  }
}

class AmountCellsTest : public OpsFixture {
 protected:
  void SetUp() override {
    EnsureApp();
    OpsFixture::SetUp();
    Open();
  }
  void TearDown() override {
    CloseCurrentBllon();
    OpsFixture::TearDown();
  }
  static void Show(QWidget* w) {
    w->show();
    w->activateWindow();
    for (int i = 0; i < 20 && !w->isActiveWindow(); ++i) QApplication::processEvents();
  }
};

}  // namespace

TEST_F(AmountCellsTest, TheEntryWindowsAmountCellStoresOrRefusesEveryKindOfText) {
  TBalloonAnswers answers;  // none expected: a refusal is a notice
  TfrmSubDenpyo window(*book_, *ops_, *denNo_, status_);
  window.resize(538, 272);
  Show(&window);
  window.ChangeDenFmtSyu();
  window.DenpyoNewInp(true);
  constexpr int kAmountColumn = 2;  // 出金: 科目, 摘要, 金額
  QAbstractItemModel* model = window.Grid()->model();
  const QModelIndex cell = model->index(0, kAmountColumn);
  for (const AmountCase& c : kCases) {
    model->setData(cell, QString(), kDenRawRole);
    model->setData(cell, QString(), Qt::DisplayRole);
    window.Grid()->setFocus();
    window.Grid()->setCurrentCell(0, kAmountColumn);
    TypeAndEnter(window.Grid(), QString::fromUtf16(c.typed));
    Expect(c, cell.data(kDenRawRole).toString(), BalloonShown(), QString());
  }
  // A refusal points at the cell it refused.
  window.Grid()->setFocus();
  window.Grid()->setCurrentCell(1, kAmountColumn);
  TypeAndEnter(window.Grid(), "1e3");
  TfrmBllonMsg* b = CurrentBllon();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->HasTail());
  EXPECT_EQ(window.BllonAnchor()->geometry(), window.Grid()->visualRect(model->index(1, kAmountColumn)));
  CloseCurrentBllon();
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('|').toStdString();
}

TEST_F(AmountCellsTest, TheOpeningBalanceCellStoresOrRefusesEveryKindOfText) {
  TBalloonAnswers answers;  // none expected: a refusal is a notice
  TfrmKisyuZan window(book_->Accounts(), status_);
  window.SetMode(kzmInit);
  window.ClearLst();
  const QStringList lines = KisyuZanBalanceLines(*book_);
  for (int i = 0; i < lines.size(); ++i) window.SetLst(i, lines[i]);
  Show(&window);
  int cash = -1;
  for (int i = 0; i < window.LstCnt(); ++i) {
    if (window.Grid()->item(i, 0)->text() == QStringLiteral("現金")) cash = i;
  }
  ASSERT_GE(cash, 0);
  const auto stored = [&] {
    for (const QString& line : window.TableText().split(QStringLiteral("\r\n"))) {
      if (line.startsWith(QStringLiteral("現金\t"))) return line.mid(3);
    }
    return QStringLiteral("(none)");
  };
  for (const AmountCase& c : kCases) {
    window.EditAmount(cash, QString());
    window.Grid()->setFocus();
    window.Grid()->setCurrentCell(cash, 1);
    TypeAndEnter(window.Grid(), QString::fromUtf16(c.typed));
    Expect(c, stored(), BalloonShown(), QString());
  }
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('|').toStdString();
}

namespace {
class AmountCellsLedgerTest : public MainWindowFixture {};
}  // namespace

TEST_F(AmountCellsLedgerTest, TheLedgersAmountCellStoresOrRefusesEveryKindOfText) {
  auto window = Open();
  TBalloonAnswers answers;
  TfrmSubKoteiShisan* ledger = window->Ledger();
  ledger->SetYear(2025);
  window->Execute("NewDaicho");
  TKSMeisaiModel& model = ledger->MeisaiModel();
  QTableView* grid = ledger->MeisaiGrid();
  const QModelIndex cell = model.index(0, kscSytKingaku);
  for (const AmountCase& c : kCases) {
    model.setData(cell, QString(), Qt::EditRole);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    TypeAndEnter(grid, QString::fromUtf16(c.typed));
    Expect(c, model.index(0, kscSytKingaku).data(Qt::EditRole).toString(), BalloonShown(), QString());
  }
  window->Book().SetModified(false);
}
