// The main window never loses a window or an edit: closed child windows
// come back, commands settle unfinished vouchers, closing keeps unsaved work.
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "core/dates.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"
#include "vouchers/denpyo_ops.h"

namespace {
QString S(const char16_t* s) { return QString::fromUtf16(s); }

// A payment of a stationery bill, as a voucher text.
QString Payment(int day, int yen) {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(2025, 3, day);
  RDMeisai m;
  m.mrK[0] = {QString::fromUtf16(u"消耗品費"), yen * kMoneyScale};
  m.mrK[1] = {QString::fromUtf16(u"現金"), yen * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

// The vouchers of the book, without the row of new input.
int VoucherCount(TfrmTallyo& window) {
  int n = 0;
  for (const auto& e : window.Book().Vouchers()) n += e->msDLStat.has(sds新入力行) || e->mbDelFlg ? 0 : 1;
  return n;
}
}  // namespace

class MainWindowKeepTest : public MainWindowFixture {};

// Each child window, closed with its title-bar button, is only hidden: the
// next save, commit and ウィンドウ item work on the same window.
TEST_F(MainWindowKeepTest, ClosedChildWindowsAreHiddenAndComeBackFromTheWindowMenu) {
  TBalloonAnswers answers;
  auto window = Open();
  const QList<QMdiSubWindow*> subs = window->WorkSpace()->subWindowList();
  ASSERT_EQ(subs.size(), 4);
  QList<QAction*> items;
  for (QAction* a : window->Menu(S(u"ウィンドウ"))->actions()) {
    if (!a->isSeparator() && a->objectName().isEmpty()) items << a;
  }
  ASSERT_EQ(items.size(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QPointer<QMdiSubWindow> sub = subs[i];
    QPointer<QWidget> form = sub->widget();
    sub->show();
    sub->close();  // as its title-bar button does
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(sub.isNull());
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(sub->isVisible());
    window->Action("WriteData")->trigger();
    window->Execute("NewDenpyo");
    items[i]->trigger();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(window->WorkSpace()->activeSubWindow(), sub.data());
  }
  EXPECT_EQ(window->WorkSpace()->subWindowList().size(), 4);
}

// "データを保存して、終了しますか" answered Yes: a check that stops the
// save keeps the program open with the unsaved vouchers.
TEST_F(MainWindowKeepTest, ASaveStoppedAtCloseKeepsTheProgramOpen) {
  TBalloonAnswers answers;
  auto window = Open();
  window->Book().SetModified();
  window->Book().SetOpeningBalanceCheck([] { return S(u"期首残高の貸借が一致しません。"); });
  answers.Then(S(u"はい"));    // save and close
  answers.Then(S(u"いいえ"));  // do not save with the mismatch
  answers.Then(S(u"OK"));      // a further question would end the program here
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Book().Modified());
  ASSERT_EQ(answers.texts.size(), 2) << answers.texts.join('|').toStdString();
  EXPECT_EQ(answers.texts[0], S(u"データを保存して、終了しますか"));
}

// The number held for the new voucher is given back at close: starting and
// closing without entering anything leaves no gap.
TEST_F(MainWindowKeepTest, TheHeldNumberIsGivenBackAtClose) {
  TBalloonAnswers answers;
  QString first;
  {
    auto window = Open();
    first = window->DenNo().HeldNo();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(window->close());
  }
  auto again = Open();
  EXPECT_EQ(again->DenNo().HeldNo(), first);
}

// After 作業ファイルの再構築 the entry window lets go of the voucher the
// rebuild replaced: committing it again changes it, never adds a copy.
TEST_F(MainWindowKeepTest, ARebuildLeavesNoStaleVoucherInTheEntryWindow) {
  TBalloonAnswers answers;
  auto window = Open();
  ASSERT_NE(window->Ops().MakeNewDenpyo(Payment(5, 100), true, {}, false), nullptr);
  window->DenList()->RebuildList(false);
  ASSERT_EQ(VoucherCount(*window), 1);
  window->DenList()->ClickRow(0, edlcDate, Qt::NoModifier);
  ASSERT_NE(window->Denpyo()->Model().CurrDenID(), -1);
  window->Execute("RebuildDenWork");
  ASSERT_EQ(VoucherCount(*window), 1);
  window->Denpyo()->Model().SetModified();
  window->Execute("FlshEdtDenpyo");
  EXPECT_EQ(VoucherCount(*window), 1);
}
