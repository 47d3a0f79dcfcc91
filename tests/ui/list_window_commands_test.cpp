// The voucher list inside the program: a row click whose question is
// cancelled, 伝票日付を一括設定 from the 編集 menu, the account-filter picker,
// and leaving 仮〆 mode through 作業ファイルの再構築 or the first setting of the
// opening balances.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "core/dates.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "ui/entry_window.h"
#include "ui/kamoku_picker.h"
#include "ui/list_window.h"
#include "ui/opening_window.h"
#include "vouchers/denpyo_ops.h"

namespace {
QString S(const char16_t* s) { return QString::fromUtf16(s); }

// A payment from cash or from another account, as a voucher text.
QString Payment(TDateTime date, const QString& from, int yen) {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = date;
  RDMeisai m;
  m.mrK.Debit() = {S(u"消耗品費"), yen * kMoneyScale};
  m.mrK.Credit() = {from, yen * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

// A left press and release on a cell of the grid, as the mouse gives them.
void PressRow(QTableView* grid, int row, int col, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
  QMouseEvent down(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   keys);
  QApplication::sendEvent(grid->viewport(), &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, keys);
  QApplication::sendEvent(grid->viewport(), &up);
}

// Chooses name in the picker once it is shown (the step runs inside its
// modal loop); a picker without that name is cancelled.
void ChooseInPicker(TfrmMCKamoku* picker, const QString& name) {
  QTimer::singleShot(0, picker, [picker, name] {
    for (QToolButton* b : picker->Buttons()) {
      if (b->text() == name) {
        b->click();
        return;
      }
    }
    picker->reject();
  });
}

// Types the amount of account into the opening-balance window once it is
// shown (it runs modal) and sets the balances with its button.
void SetOpeningBalance(const QString& account, const QString& amount) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, account, amount] {
    auto* w = qobject_cast<TfrmKisyuZan*>(QApplication::activeModalWidget());
    if (!w) return;
    poll->stop();
    poll->deleteLater();
    for (int i = 0; i < w->LstCnt(); ++i) {
      if (w->Grid()->item(i, 0)->text() == account) w->EditAmount(i, amount);
    }
    w->SetButton()->click();
  });
  poll->start();
}

void OpenMenu(TfrmTallyo& window, const char16_t* title) { emit window.Menu(S(title))->aboutToShow(); }
}  // namespace

class ListWindowCommandsTest : public MainWindowFixture {
 protected:
  // Two unsaved vouchers (so both may be re-dated), shown in the list.
  // 仮〆 mode turned on through its command, with its marks set.
  static void EnterProvisionalClosing(TfrmTallyo& window, TBalloonAnswers& answers) {
    answers.Then(S(u"はい"));  // 仮〆モードに切り替えますか
    window.Action("ModeKariJime")->trigger();
    ASSERT_TRUE(window.Book().KariJimeMode());
    ASSERT_TRUE(window.DenList()->Model().At(0)->mbKariJime);
    ASSERT_TRUE(window.DenList()->findChild<QToolButton*>("tbcModeKariJime")->isChecked());
    ASSERT_TRUE(window.Action("ChkKJDen")->isVisible());
  }
  // Out of 仮〆 mode everywhere: the book, the tool-bar button, the menu
  // check, the provisional-closing items and every voucher's mark.
  static void ExpectProvisionalClosingLeft(TfrmTallyo& window) {
    EXPECT_FALSE(window.Book().KariJimeMode());
    EXPECT_FALSE(window.Action("ModeKariJime")->isChecked());
    EXPECT_FALSE(window.DenList()->findChild<QToolButton*>("tbcModeKariJime")->isChecked());
    for (const char* name : {"ChkKJDen", "UnchKJDen"}) {
      EXPECT_FALSE(window.Action(name)->isVisible()) << name;
      for (QAction* a : window.DenList()->findChildren<QAction*>(name)) EXPECT_FALSE(a->isVisible()) << name;
    }
    for (const auto& e : window.Book().Vouchers()) EXPECT_FALSE(e->mbKariJime) << e->msLI_DenNo.toStdString();
  }
  TfrmSubDenList& TwoVouchers(TfrmTallyo& window) {
    EXPECT_NE(window.Ops().MakeNewDenpyo(Payment(EncodeDate(2025, 3, 5), S(u"現金"), 100), true, {}, false), nullptr);
    EXPECT_NE(window.Ops().MakeNewDenpyo(Payment(EncodeDate(2024, 11, 20), S(u"普通預金"), 200), true, {}, false),
              nullptr);
    window.DenList()->RebuildList(false);
    return *window.DenList();
  }
};

// "入力伝票を追加変更しますか?" answered so that the click is cancelled: the
// cursor stays on the row of the voucher still being edited.
TEST_F(ListWindowCommandsTest, ACancelledQuestionOnARowClickLeavesTheCursorWhereItWas) {
  TBalloonAnswers answers;
  auto window = Open();
  TfrmSubDenList& list = TwoVouchers(*window);
  QTableView* grid = list.Grid();
  PressRow(grid, 0, edlcNo);
  ASSERT_EQ(grid->currentIndex().row(), 0);
  window->Denpyo()->Model().SetModified();
  answers.Then(S(u"いいえ"));  // not entered ...
  answers.Then(S(u"いいえ"));  // ... nor thrown away: the click is cancelled
  PressRow(grid, 1, edlcNo);
  ASSERT_FALSE(answers.texts.isEmpty());
  EXPECT_EQ(answers.texts[0], S(u"入力伝票を追加変更しますか?"));
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_TRUE(list.Model().At(0)->msDLStat.has(sds編集中));
  EXPECT_TRUE(list.Model().At(0)->mbSelItem);
  EXPECT_FALSE(list.Model().At(1)->mbSelItem);
  EXPECT_TRUE(window->Denpyo()->IsModified());
  window->Denpyo()->Model().SetModified(false);
  window->Book().SetModified(false);
}

// 伝票日付を一括設定 in the 編集 menu: its caption shows the mode and the date
// kept as a menu opened, and the command runs in that mode whatever keys
// are held when it is chosen.
TEST_F(ListWindowCommandsTest, TheEditMenuSetsTheDatesInTheModeKeptAsAMenuOpened) {
  TBalloonAnswers answers;
  auto window = Open();
  TfrmSubDenList& list = TwoVouchers(*window);
  QAction* item = window->Action("DenpyoSyncDT");
  ASSERT_TRUE(window->Menu(S(u"編集"))->actions().contains(item));
  OpenMenu(*window, u"編集");
  EXPECT_EQ(item->text(), S(u"伝票日付を一括設定する(&Y)"));
  list.ClickRow(1, edlcNo, Qt::NoModifier);
  EXPECT_FALSE(item->isEnabled());  // enabled together with 伝票のマージ

  const struct {
    Qt::KeyboardModifiers keys;  // held as the menu opened (none: the 編集 menu itself)
    const char16_t* caption;
    const char16_t* question;
    TDateTime first;  // the first voucher's date afterwards
  } cases[] = {
      {Qt::ControlModifier, u"伝票日付を2024年に一括設定する(&Y)", u"選択した伝票日付の年を2024年に一括設定しますか?",
       EncodeDate(2024, 3, 5)},
      {Qt::ShiftModifier, u"伝票日付を2024年11月に一括設定する(&Y)",
       u"選択した伝票日付の年月を「2024/11」に一括設定しますか?", EncodeDate(2024, 11, 5)},
      {Qt::NoModifier, u"伝票日付を「2024/11/20」に一括設定する(&Y)",
       u"選択した伝票の日付を「2024/11/20」に一括設定しますか?", EncodeDate(2024, 11, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.caption).toStdString());
    list.ClickRow(0, edlcNo, Qt::NoModifier);
    list.ClickRow(1, edlcNo, Qt::ControlModifier);  // the date of the row last clicked is kept
    ASSERT_TRUE(item->isEnabled());
    if (c.keys == Qt::NoModifier) {
      OpenMenu(*window, u"編集");
      EXPECT_EQ(item->text(), QString::fromUtf16(c.caption));
    } else {
      EXPECT_EQ(list.GetAndKeepSyncDT(c.keys, item->isEnabled()), QString::fromUtf16(c.caption));
    }
    answers.Then(S(u"はい"));
    item->trigger();
    ASSERT_FALSE(answers.texts.isEmpty());
    EXPECT_EQ(answers.texts.last(), QString::fromUtf16(c.question));
    const auto& vouchers = window->Book().Vouchers();
    EXPECT_EQ(vouchers[0]->mtLI_ToriBi, c.first);
    EXPECT_EQ(vouchers[1]->mtLI_ToriBi, EncodeDate(2024, 11, 20));
  }
  window->Book().SetModified(false);
}

// With "ASS_DEF_KAMOKUDLG" on, a press on the account filter (and 科目フィルタ
// of the menu) opens the picker, in the entry window's font; a choice there
// filters the list as the box would, ticks the menu item and is what the
// settings keep.
TEST_F(ListWindowCommandsTest, TheAccountPickerSetsTheAccountFilter) {
  settings_->SetBool("ASS_DEF_KAMOKUDLG", true);
  settings_->SetStr("SUBDENPYO_FONT_NAME", "DejaVu Sans");
  settings_->SetInt("SUBDENPYO_FONT_SIZE", 15);
  TBalloonAnswers answers;
  auto window = Open();
  TfrmSubDenList& list = TwoVouchers(*window);
  ASSERT_NE(list.KamokuPicker(), nullptr);
  QComboBox* box = list.KamokuFilterBox();

  ChooseInPicker(list.KamokuPicker(), S(u"現金"));
  const QPoint at = box->rect().center();
  QMouseEvent down(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &down);
  EXPECT_FALSE(box->view()->isVisible());
  EXPECT_EQ(box->currentText(), S(u"現金"));
  EXPECT_EQ(list.Grid()->model()->rowCount(), 2);  // the voucher paid in cash and the new-input row
  OpenMenu(*window, u"表示");
  EXPECT_TRUE(window->Action("FilterDLSkamokuSel")->isChecked());
  list.SaveSettings();
  EXPECT_EQ(settings_->Str("FILT_DLSKAMOMU"), S(u"現金"));

  // The picker shows the accounts in the entry window's font.
  EXPECT_EQ(list.KamokuPicker()->font().family(), S(u"DejaVu Sans"));
  EXPECT_EQ(list.KamokuPicker()->font().pointSize(), 15);

  ChooseInPicker(list.KamokuPicker(), S(u"(無し)"));
  window->Execute("FilterDLSkamokuSel");
  EXPECT_EQ(box->currentText(), S(u"(無し)"));
  EXPECT_EQ(list.Grid()->model()->rowCount(), 3);
  OpenMenu(*window, u"表示");
  EXPECT_FALSE(window->Action("FilterDLSkamokuSel")->isChecked());
  window->Book().SetModified(false);
}

// Leaving 仮〆 mode through the rebuild question clears every mark (also
// of an unsaved voucher the rebuild kept aside) and resets the tool-bar
// button, the menu check and the provisional-closing items.
TEST_F(ListWindowCommandsTest, TheRebuildQuestionLeavesProvisionalClosingEverywhere) {
  TBalloonAnswers answers;
  auto window = Open();
  TwoVouchers(*window);
  ASSERT_NO_FATAL_FAILURE(EnterProvisionalClosing(*window, answers));

  answers.Then(S(u"はい"));  // leave the mode and rebuild
  window->Execute("RebuildDenWork");
  EXPECT_TRUE(answers.texts.contains(S(u"仮〆モードを解除した後、再構築します。\r\n作業ファイルを再構築しますか")));
  ExpectProvisionalClosingLeft(*window);
  int vouchers = 0;
  for (const auto& e : window->Book().Vouchers()) vouchers += e->msDLStat.has(sds新入力行) ? 0 : 1;
  EXPECT_EQ(vouchers, 2);
  window->Book().SetModified(false);
}

// The first setting of the opening balances ends 仮〆 mode too, and as the
// command does: no mark stays (also on the opening vouchers it made) and
// the button, the menu check and the items are reset.
TEST_F(ListWindowCommandsTest, TheFirstOpeningBalancesLeaveProvisionalClosingEverywhere) {
  TBalloonAnswers answers;
  auto window = Open();
  TwoVouchers(*window);
  ASSERT_NO_FATAL_FAILURE(EnterProvisionalClosing(*window, answers));
  window->Book().SetNeedsOpeningBalances(true);
  const size_t before = window->Book().Vouchers().size();

  SetOpeningBalance(S(u"現金"), QStringLiteral("5000"));
  window->Execute("DspKisyuZan");
  EXPECT_FALSE(window->Book().NeedsOpeningBalances());
  EXPECT_GT(window->Book().Vouchers().size(), before);  // the opening vouchers were made
  ExpectProvisionalClosingLeft(*window);
  window->Book().SetModified(false);
}
