// The chart window of the main window: made at the first 表示 → グラフ,
// placed where it was last (settings "SUBCHART_*"), drawn for the book year
// and following the book's changes and saves.
#include <QMdiArea>
#include <QMenuBar>

#include "ui/chart_window.h"
#include "ui/kept_sub_window.h"
#include "ui/main_window.h"
#include "vouchers/denpyo_ops.h"
#include "workbook/qz_command.h"

namespace {
// Every key of the chart's placement starts with this prefix, so ChartKey("TOP") reads and writes
// "SUBCHART_TOP".
const QString kChartPlacement = QStringLiteral("SUBCHART_");
QString ChartKey(const char* name) { return kChartPlacement + QLatin1String(name); }
}  // namespace

// chart_ stays null until the first ShowChartWindow, so before that the two image commands do
// nothing.
void TfrmTallyo::BindChartCommands() {
  commands_.Bind(ECmd::DspChart, [this](const RCommandCall&) { ShowChartWindow(); });
  commands_.Bind(ECmd::ChartSaveImage, [this](const RCommandCall&) {
    if (chart_) chart_->SaveImageExecute();
  });
  commands_.Bind(ECmd::ChartCopyImage, [this](const RCommandCall&) {
    if (chart_) chart_->CopyImageExecute();
  });
}

// The chart and its frame are built once, on the first call; each later call only restores the
// frame. Settings and the build condition go in as callables, so each call reads them as they are
// at that moment. The build condition holds only while a book is open and the menu bar is enabled.
void TfrmTallyo::ShowChartWindow() {
  if (!chart_) {
    auto settings = [this] {
      RChartSettings s;
      s.denSettings = ops_->Settings();
      s.incUriKaji = ReadQZBookSettings(settings_).incUriKaji;
      return s;
    };
    auto mayBuild = [this] { return bookOpen_ && menuBar()->isEnabled(); };
    chart_ = new TfrmChart(*book_, settings, mayBuild, [this](ECmd id) { return Action(id); });
    chart_->SetFormKeys(this);
    chartFrame_ = new TKeptSubWindow;
    chartFrame_->setWidget(chart_);
    chartFrame_->setWindowTitle(QStringLiteral("グラフ"));
    mdi_->addSubWindow(chartFrame_);
    // Placement is read only after the frame is in the MDI area, which the placement applies to.
    ReadChartPlacement();
    chart_->SetBookYear(folders_.miNendoYear);
  }
  chartFrame_->Restore();
}

// Each stored value falls back to the chart's own default when the key is absent.
void TfrmTallyo::ReadChartPlacement() {
  if (!chart_) return;
  const RWinStat def = chart_->DefWinStat();
  RWinStat w;
  w.miWindowState = settings_.Int(ChartKey("WINDOWSTATE"), def.miWindowState);
  w.miTop = settings_.Int(ChartKey("TOP"), def.miTop);
  w.miLeft = settings_.Int(ChartKey("LEFT"), def.miLeft);
  w.miWidth = settings_.Int(ChartKey("WIDTH"), def.miWidth);
  w.miHeight = settings_.Int(ChartKey("HEIGHT"), def.miHeight);
  // A window stored minimised opens as it was last seen: it was asked for.
  if (w.miWindowState == kWinStateMinimized) w.miWindowState = kWinStateNormal;
  chart_->SetWinStat(w);
}

// Nothing is written in reference mode. The window state is always written. A minimised or
// maximised frame does not show its normal place and size, so those are skipped, except at close.
// At close the frame is shown normal first, so the stored geometry is the normal one.
void TfrmTallyo::WriteChartPlacement(bool atClose) {
  if (!chart_ || lbRefMode) return;
  settings_.SetInt(ChartKey("WINDOWSTATE"), chart_->WinStat().miWindowState);
  if (chartFrame_->isMinimized() || chartFrame_->isMaximized()) {
    if (!atClose) return;
    chartFrame_->showNormal();
  }
  const RWinStat w = chart_->WinStat();
  settings_.SetInt(ChartKey("TOP"), w.miTop);
  settings_.SetInt(ChartKey("LEFT"), w.miLeft);
  settings_.SetInt(ChartKey("WIDTH"), w.miWidth);
  settings_.SetInt(ChartKey("HEIGHT"), w.miHeight);
}

void TfrmTallyo::ResetChartPlacement() {
  if (chart_) chart_->SetWinStat(chart_->DefWinStat());
}
