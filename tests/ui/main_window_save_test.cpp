// 全て保存 from the main window: the capital check before the save warns,
// then asks; a stopped save shows the voucher list, or the unfinished
// voucher that stopped it; every save also keeps the window settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <functional>

#include "core/dates.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/text_literal.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"
#include "ui/sub_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

// An opening voucher of 1,000 yen cash without its capital voucher, so that
// the capital 元入金 no longer matches the opening balances.
QString CashWithoutCapital() {
  RDenpyo v;
  v.meDenSyu = eds振替;
  v.mtToriBi = EncodeDate(2025, 1, 1);
  v.msDenNo = QStringLiteral("0");
  RDMeisai m;
  m.msTekiyo = QString::fromUtf16(u"期首の伝票作成");
  m.mrK.Debit() = {QString::fromUtf16(u"現金"), 1000 * kMoneyScale};
  m.mrK.Credit() = {QString::fromUtf16(u"前期繰越"), 1000 * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

// A payment of yen from cash, as a voucher text.
QString CashPayment(int yen) {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(2025, 5, 10);
  RDMeisai m;
  m.mrK.Debit() = {QString::fromUtf16(u"消耗品費"), yen * kMoneyScale};
  m.mrK.Credit() = {QString::fromUtf16(u"現金"), yen * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

QStringList VoucherFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.DEN")}, QDir::Files);
}

}  // namespace

class MainWindowSaveTest : public MainWindowFixture {
 protected:
  // A window whose book holds the unbalanced opening voucher, with the
  // entry window in front.
  std::unique_ptr<TfrmTallyo> OpenWithMismatch() {
    auto window = Open();
    EXPECT_NE(window->Ops().MakeNewDenpyo(CashWithoutCapital(), true, {}, false), nullptr);
    window->WorkSpace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->SubForm(eswDenpyo)->parentWidget()));
    return window;
  }
  static QWidget* ActiveForm(TfrmTallyo& window) {
    QMdiSubWindow* active = window.WorkSpace()->activeSubWindow();
    return active ? active->widget() : nullptr;
  }
};

// The mismatch is a warning that waits for OK, then the question; No stops
// the save, shows the stop text and brings the voucher list to the front.
TEST_F(MainWindowSaveTest, ACapitalMismatchWarnsThenAsksAndNoShowsTheVoucherList) {
  TBalloonAnswers answers;
  auto window = OpenWithMismatch();
  ASSERT_EQ(ActiveForm(*window), window->SubForm(eswDenpyo));
  answers.Then(S(u"OK"));
  answers.Then(S(u"いいえ"));
  window->Action("WriteData")->trigger();
  EXPECT_EQ(answers.texts,
            (QStringList{S(u"元入金の期首残高が一致していません。\r\n  (差額 1,000)"), S(u"保存処理を続行しますか")}));
  EXPECT_EQ(ActiveForm(*window), window->SubForm(eswDenList));
  EXPECT_EQ(window->StatusText(), S(u"伝票保存処理の中断"));
  EXPECT_EQ(window->StatusStyle(), EStatusStyle::Normal);
  EXPECT_TRUE(window->Book().Modified());
  EXPECT_TRUE(VoucherFiles(den_).isEmpty());
}

// Yes to the question saves the book with the mismatch.
TEST_F(MainWindowSaveTest, ACapitalMismatchAnsweredYesSaves) {
  TBalloonAnswers answers;
  auto window = OpenWithMismatch();
  answers.Then(S(u"OK"));
  answers.Then(S(u"はい"));
  window->Action("WriteData")->trigger();
  EXPECT_EQ(answers.texts.size(), 2) << answers.texts.join('|').toStdString();
  EXPECT_FALSE(window->Book().Modified());
  EXPECT_EQ(VoucherFiles(den_).size(), 1);
  EXPECT_EQ(window->StatusText(), S(u"データを保存しました。"));
}

// A save writes the window settings too, so that they survive a program
// that is killed later: the start format of the entry window and the main
// window's size are in the settings file right after the save.
TEST_F(MainWindowSaveTest, EverySaveWritesTheWindowSettings) {
  TBalloonAnswers answers;
  auto window = Open();
  window->Execute("ChgDenFmtFuri");
  ASSERT_EQ(window->Denpyo()->GetDenFmtDenSyu(), eds振替);
  window->resize(window->width() - 40, window->height() - 30);
  window->Book().SetModified();
  window->Action("WriteData")->trigger();
  ASSERT_FALSE(window->Book().Modified());
  TAppSettings stored(tmp_.path(), "tallyo.INI", S(u"山田"), "pc");
  stored.Load();
  EXPECT_EQ(stored.Int(QStringLiteral("ESCLOD_DEN_SYU")), static_cast<int>(eds振替));
  EXPECT_EQ(stored.Int(QStringLiteral("WIDTH")), window->width());
  EXPECT_EQ(stored.Int(QStringLiteral("HEIGHT")), window->height());
}

// A save stopped by a voucher that is not finished (entered unchecked)
// opens that voucher in the entry window, makes its row the list's current
// one and brings the list to the front, for 全て保存 and for a close whose
// save was asked for; the program stays open and nothing is written.
TEST_F(MainWindowSaveTest, ASaveStoppedByAnUnfinishedVoucherOpensThatVoucher) {
  const struct {
    const char* how;
    QStringList answers;  // after the stop, the warning is answered with OK
    std::function<void(TfrmTallyo&)> save;
  } cases[] = {
      {"全て保存", {S(u"OK")}, [](TfrmTallyo& w) { w.Action("WriteData")->trigger(); }},
      {"close", {S(u"はい"), S(u"OK")}, [](TfrmTallyo& w) { w.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TBalloonAnswers answers;
    auto window = Open();
    ASSERT_NE(window->Ops().MakeNewDenpyo(CashPayment(100), true, {}, false), nullptr);
    PIDDenpyo unfinished = window->Ops().MakeNewDenpyo(CashPayment(200), true, SDLStat{sds未チェック}, false);
    ASSERT_NE(unfinished, nullptr);
    ASSERT_NE(window->Ops().MakeNewDenpyo(CashPayment(300), true, {}, false), nullptr);
    window->DenList()->RebuildList(false);
    window->Execute("NewDenpyo");
    ASSERT_TRUE(window->Denpyo()->ShowsNewInput());
    window->WorkSpace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->SubForm(eswDenpyo)->parentWidget()));
    for (const QString& a : c.answers) answers.Then(a);
    c.save(*window);
    EXPECT_TRUE(answers.texts.contains(S(u"編集の完了していない伝票が存在します。")))
        << answers.texts.join('|').toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Denpyo()->ShowsNewInput());
    EXPECT_EQ(window->Denpyo()->Model().CurrDenID(), unfinished->miDenID);
    QTableView* grid = window->DenList()->Grid();
    ASSERT_TRUE(grid->currentIndex().isValid());
    EXPECT_EQ(window->DenList()->Model().At(grid->currentIndex().row()), unfinished);
    EXPECT_EQ(ActiveForm(*window), window->SubForm(eswDenList));
    EXPECT_EQ(window->StatusText(), S(u"伝票保存処理の中断"));
    EXPECT_TRUE(VoucherFiles(den_).isEmpty());
    window->Book().SetModified(false);
  }
}
