// The main window's chart: the chart window made at the first 表示 →
// グラフ and kept, placed where it was last (settings "SUBCHART_*"), drawn
// for the book year, and its image commands.
//
// Owned by TfrmTallyo, made with it; GUI thread only. The chart window and
// its frame belong to the frame's multiple-document area: they live until
// the program ends and this part only points at them. It binds its
// commands in the frame's registry and reads the frame's book, settings
// and state; it writes its placement when the frame writes its own.
#pragma once

class TfrmTallyo;
class TfrmChart;
class TKeptSubWindow;

class TChartCommands {
 public:
  explicit TChartCommands(TfrmTallyo& frame);
  void BindCommands();
  // The chart window once it was shown (null before).
  TfrmChart* Window() const { return chart_; }
  // The chart redrawn soon (the book changed), when it was shown.
  void RefreshLater();
  void SetBookYear(int year);
  void WritePlacement(bool atClose);
  void ResetPlacement();

 private:
  void ShowWindow();
  void ReadPlacement();

  TfrmTallyo& frame_;
  TfrmChart* chart_ = nullptr;
  TKeptSubWindow* chartFrame_ = nullptr;
};
