/*
 * Owns the chart window, which is made lazily. The first DspChart command builds it with callbacks
 * into the frame, places it in a kept sub-window of the workspace, reads its stored placement and
 * sets the folders' year, and every DspChart restores it. The image commands and the forwarding
 * calls do nothing until the window exists, and placement goes through SUBCHART_-prefixed settings
 * keys.
 */
#include "ui/chart_commands.h"

#include <QMdiArea>
#include <QMenuBar>

#include "ui/chart_window.h"
#include "ui/kept_sub_window.h"
#include "ui/main_window.h"
#include "vouchers/denpyo_ops.h"
#include "workbook/qz_command.h"

namespace {
const QString kChartPlacement = QStringLiteral("SUBCHART_");
// For example, ChartKey("TOP") gives SUBCHART_TOP.
QString ChartKey(const char* name) { return kChartPlacement + QLatin1String(name); }
}  // namespace

TChartCommands::TChartCommands(TfrmTallyo& frame) : frame_(frame) {}

void TChartCommands::BindCommands() {
  frame_.BindCommand(ECmd::DspChart, [this] { ShowWindow(); });
  frame_.BindCommand(ECmd::ChartSaveImage, [this] {
    if (chart_) chart_->SaveImageExecute();
  });
  frame_.BindCommand(ECmd::ChartCopyImage, [this] {
    if (chart_) chart_->CopyImageExecute();
  });
}

void TChartCommands::RefreshLater() {
  if (chart_) chart_->RefreshLater();
}

void TChartCommands::SetBookYear(int year) {
  if (chart_) chart_->SetBookYear(year);
}

void TChartCommands::ShowWindow() {
  if (!chart_) {
    // Settings are passed as a lambda, so the chart reads the voucher settings and incUriKaji each
    // time it draws rather than once at creation.
    auto settings = [this] {
      RChartSettings s;
      s.denSettings = frame_.Ops().Settings();
      s.incUriKaji = ReadQZBookSettings(frame_.Settings()).incUriKaji;
      return s;
    };
    // Drawing is allowed only while a book is open and the menu bar is enabled.
    auto mayBuild = [this] { return frame_.BookOpen() && frame_.menuBar()->isEnabled(); };
    chart_ = new TfrmChart(frame_.Book(), settings, mayBuild, [this](ECmd id) { return frame_.Action(id); });
    chart_->SetFormKeys(&frame_);
    chartFrame_ = new TKeptSubWindow;
    chartFrame_->setWidget(chart_);
    chartFrame_->setWindowTitle(QStringLiteral("グラフ"));
    frame_.WorkSpace()->addSubWindow(chartFrame_);
    ReadPlacement();
    chart_->SetBookYear(frame_.Folders().miNendoYear);
  }
  chartFrame_->Restore();
}

void TChartCommands::ReadPlacement() {
  if (!chart_) return;
  const TAppSettings& settings = frame_.Settings();
  const RWinStat def = chart_->DefWinStat();
  RWinStat w;
  w.miWindowState = settings.Int(ChartKey("WINDOWSTATE"), def.miWindowState);
  w.miTop = settings.Int(ChartKey("TOP"), def.miTop);
  w.miLeft = settings.Int(ChartKey("LEFT"), def.miLeft);
  w.miWidth = settings.Int(ChartKey("WIDTH"), def.miWidth);
  w.miHeight = settings.Int(ChartKey("HEIGHT"), def.miHeight);
  // A window stored minimised opens as it was last seen: it was asked for.
  if (w.miWindowState == kWinStateMinimized) w.miWindowState = kWinStateNormal;
  chart_->SetWinStat(w);
}

void TChartCommands::WritePlacement(bool atClose) {
  // Nothing is written in reference mode or before the chart exists.
  if (!chart_ || frame_.lbRefMode) return;
  TAppSettings& settings = frame_.Settings();
  settings.SetInt(ChartKey("WINDOWSTATE"), chart_->WinStat().miWindowState);
  // When the frame is minimised or maximised, only the state is written unless closing; at close
  // the frame is shown normal first, so the rectangle written next is read from the normal window.
  if (chartFrame_->isMinimized() || chartFrame_->isMaximized()) {
    if (!atClose) return;
    chartFrame_->showNormal();
  }
  const RWinStat w = chart_->WinStat();
  settings.SetInt(ChartKey("TOP"), w.miTop);
  settings.SetInt(ChartKey("LEFT"), w.miLeft);
  settings.SetInt(ChartKey("WIDTH"), w.miWidth);
  settings.SetInt(ChartKey("HEIGHT"), w.miHeight);
}

void TChartCommands::ResetPlacement() {
  if (chart_) chart_->SetWinStat(chart_->DefWinStat());
}
