// The chart window: opened by its command, drawn for the book year, kept in
// step with the vouchers entered, every kind with its choices, the image
// exported and copied, and its place remembered.
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QToolButton>

#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/test_voucher.h"
#include "ui/chart_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

// Adds helpers to the main-window fixture that enter vouchers through the book's operations and
// read what the chart window holds and draws.
class ChartWindowTest : public MainWindowFixture {
 protected:
  static void Enter(TfrmTallyo& window, const RDenpyo& v) {
    TDenID id = -1;
    // Enters the voucher in its text form with an id of -1 going in, and a null result fails the
    // test.
    ASSERT_NE(window.Ops().EntDenpyo(id, DenpyoToText(v), {}), nullptr);
  }
  // Lets the window's delayed drawing happen, until done says so.
  static bool WaitFor(const std::function<bool()>& done) {
    // Polls in 20 ms slices for up to 3 seconds, then checks done once more, so a condition met
    // right at the deadline still counts.
    constexpr int kWaitMs = 3000;
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  // The items the chart's view shows (bars, lines, labels).
  static int DrawnItems(const TfrmChart& chart) {
    const auto* view = chart.findChild<QGraphicsView*>(QStringLiteral("chartView"));
    // Returns 0 when the view named chartView or its scene is missing, so the greater-than checks
    // fail instead of crashing.
    return view && view->scene() ? static_cast<int>(view->scene()->items().size()) : 0;
  }
  static Money MarchOf(const TfrmChart& chart, const QString& series) {
    const RChartSeries* s = chart.Data().Series(series);
    // Index 2 of a series is its third month, March. A missing series gives -1, which no expected
    // amount matches.
    return s ? s->values.value(2) : -1;
  }
};

}  // namespace

TEST_F(ChartWindowTest, TheChartCommandShowsTheMonthlyChartOfTheYearAndFollowsTheVouchersEntered) {
  auto window = Open();
  Enter(*window, TestVoucher(eds入金, 5, S(u"現金"), S(u"売上"), 1000));
  window->Execute(ECmd::DspChart);
  TfrmChart* chart = window->Chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
  EXPECT_EQ(chart->Data().kind, EChartKind::Monthly);
  EXPECT_EQ(chart->Data().title, S(u"月別損益 2025年"));
  // The receipt of 1,000 lands in March's income, scaled by kMoneyScale like every amount in the
  // chart data.
  EXPECT_EQ(MarchOf(*chart, S(u"収入")), 1000 * kMoneyScale);
  EXPECT_GT(DrawnItems(*chart), 0);

  Enter(*window, TestVoucher(eds出金, 6, S(u"消耗品費"), S(u"現金"), 300));
  // A voucher entered while the chart is open is drawn later, so the test waits for the new
  // expense instead of reading it at once. Profit is then 1000 - 300 = 700.
  EXPECT_TRUE(WaitFor([&] { return MarchOf(*chart, S(u"支出")) == 300 * kMoneyScale; }));
  EXPECT_EQ(MarchOf(*chart, S(u"損益")), 700 * kMoneyScale);
  // The command again brings the same window forward.
  window->Execute(ECmd::DspChart);
  EXPECT_EQ(window->Chart(), chart);
}

TEST_F(ChartWindowTest, EveryKindIsDrawnWithItsOwnChoices) {
  auto window = Open();
  Enter(*window, TestVoucher(eds出金, 5, S(u"消耗品費"), S(u"現金"), 800));
  Enter(*window, TestVoucher(eds出金, 6, S(u"食費"), S(u"現金"), 200));
  window->Execute(ECmd::DspChart);
  TfrmChart* chart = window->Chart();
  ASSERT_NE(chart, nullptr);
  // Whether a combo box is visible shows which choices the current kind offers.
  auto shown = [&](const char* name) { return chart->findChild<QComboBox*>(name)->isVisible(); };
  struct Case {
    EChartKind kind;
    int month;
    QString user;
    QString firstLabel;
    bool monthShown, userShown, accountsShown;
  };
  const Case cases[] = {
      {EChartKind::Monthly, 0, {}, S(u"1月"), false, false, false},
      {EChartKind::Expenses, 3, {}, S(u"消耗品費"), true, false, false},
      {EChartKind::HouseholdExpenses, 0, S(u"山田"), S(u"食費"), true, true, false},
      {EChartKind::Household, 0, {}, S(u"1月"), false, true, false},
      {EChartKind::Balance, 0, {}, S(u"2025/01/01"), false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ChartKindName(c.kind).toStdString());
    // Each case redraws the chart, and every kind must leave items in the scene.
    chart->Choose(c.kind, 2025, c.month, c.user);
    EXPECT_EQ(chart->Data().kind, c.kind);
    EXPECT_EQ(chart->Data().labels.value(0), c.firstLabel);
    EXPECT_EQ(shown("cmbChartMonth"), c.monthShown);
    EXPECT_EQ(shown("cmbChartUser"), c.userShown);
    EXPECT_EQ(chart->findChild<QToolButton*>("btnChartAccounts")->isVisible(), c.accountsShown);
    EXPECT_GT(DrawnItems(*chart), 0);
  }
  // The balance of 現金 at the end of March: 1,000 paid out in the month.
  chart->Choose(EChartKind::Balance, 2025, 0, {}, {S(u"現金")});
  const RChartSeries* cash = chart->Data().Series(S(u"現金"));
  ASSERT_NE(cash, nullptr);
  // 2025 is not a leap year, so 31 March is day 90 and index 89. Both payments, 800 and 200, were
  // credited to 現金 that month.
  EXPECT_EQ(cash->values.value(QDate(2025, 3, 31).dayOfYear() - 1), -1000 * kMoneyScale);
}

TEST_F(ChartWindowTest, TheImageIsSavedAsPngOrSvgAndCopiedAtTheWindowsChartSize) {
  auto window = Open();
  Enter(*window, TestVoucher(eds入金, 5, S(u"現金"), S(u"売上"), 1000));
  window->Execute(ECmd::DspChart);
  TfrmChart* chart = window->Chart();
  ASSERT_NE(chart, nullptr);
  // The PNG, the SVG and the clipboard copy are all held to this one size taken from the window.
  const QSize size = chart->ImageSize();
  const QString png = tmp_.filePath("chart.png");
  ASSERT_TRUE(chart->SaveImageTo(png));
  EXPECT_EQ(QImage(png).size(), size);
  const QString svg = tmp_.filePath("chart.svg");
  ASSERT_TRUE(chart->SaveImageTo(svg));
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The SVG is read as text and must carry a viewBox of exactly that width and height.
  EXPECT_TRUE(f.readAll().contains(QString("viewBox=\"0 0 %1 %2\"").arg(size.width()).arg(size.height()).toUtf8()));
  window->Execute(ECmd::ChartCopyImage);
  // The copy command puts an image on the system clipboard, read back here at the same size.
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), size);
}

TEST_F(ChartWindowTest, ThePlaceOfTheWindowIsRememberedForTheNextRun) {
  // The fields after the state are checked below as top, left, width and height: 40, 60, 700 and
  // 450.
  RWinStat moved{kWinStateNormal, 40, 60, 700, 450};
  {
    // The inner scope destroys the first main window before the second opens, so the placement
    // must come from what WritePlacements stored.
    auto window = Open();
    window->Execute(ECmd::DspChart);
    ASSERT_NE(window->Chart(), nullptr);
    window->Chart()->SetWinStat(moved);
    window->WritePlacements();
  }
  auto window = Open();
  window->Execute(ECmd::DspChart);
  const RWinStat w = window->Chart()->WinStat();
  EXPECT_EQ((QList<int>{w.miTop, w.miLeft, w.miWidth, w.miHeight}), (QList<int>{40, 60, 700, 450}));
}
