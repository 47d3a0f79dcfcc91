// The chart window (グラフ): one chart of the open book's year at a time —
// 月別損益, 経費の内訳, 家計の内訳, 家計の月別収支 or 残高の推移 — with the
// choice of year, month (breakdowns), input user (household and balance
// charts) and money accounts (balance chart). It follows the book: a
// change of the vouchers or a save draws it again a moment later (at
// once when it is shown again after being hidden). The image goes to a
// PNG or SVG file or to the clipboard through the commands ChartSaveImage
// and ChartCopyImage, whose actions its buttons show. The figures come
// from charts/chart_build.h, the drawing from charts/draw/chart_figure.h.
// User-interface thread only; the book and the settings provider outlive
// the window.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>

#include "charts/chart_build.h"
#include "ui/command_id.h"
#include "ui/sub_form.h"

class QAction;
class QChartView;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TBook;

// The designed placement: most of the main window at its designed size.
inline constexpr RSubFormDefault kChartDefault{{kWinStateNormal, 10, 10, 920, 620}, {480, 320}};

class TfrmChart : public TTallyoSubForm {
  Q_OBJECT

 public:
  // settings: the chart settings as the program settings stand now.
  // mayBuild: false while the book is being loaded or changed in a long
  // run; the drawing waits for it. actionOf: the main window's actions of
  // the commands the window's buttons show.
  TfrmChart(TBook& book, std::function<RChartSettings()> settings, std::function<bool()> mayBuild,
            const std::function<QAction*(ECmd)>& actionOf, QWidget* parent = nullptr);
  ~TfrmChart() override;

  void GetDefWinPos(int& top, int& left, int& width, int& height) const override;
  RWinStat DefWinStat() const override { return kChartDefault.mrPlacement; }

  // The year shown when the window opens (the book year; an archived year
  // in reference mode).
  void SetBookYear(int year);
  // The choices as the book offers them now (years, users, accounts),
  // keeping what is chosen where it is still offered; then draws.
  void Reload();
  // Draws again in a moment (many changes in a row draw once).
  void RefreshLater();
  // Draws now.
  void Refresh();

  // The choices (for the tests and the stored state): kind, year, month
  // (0: the year), user (empty: the whole book), accounts (empty: those
  // holding money).
  void Choose(EChartKind kind, int year, int month = 0, const QString& user = QString(),
              const QStringList& accounts = QStringList());
  EChartKind Kind() const;
  const RChartData& Data() const { return data_; }
  QChartView* View() const { return view_; }

  // The commands: the chart to a file the user names (PNG or SVG, at the
  // window's size), and as an image to the clipboard.
  void SaveImageExecute();
  bool SaveImageTo(const QString& path);
  void CopyImageExecute();
  // The size the image is exported at: the chart's size in the window.
  QSize ImageSize() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls(const std::function<QAction*(ECmd)>& actionOf);
  void FillYears();
  void FillUsers();
  void FillAccounts();
  void ShowChoicesOfKind();
  RChartRequest Request() const;
  QStringList ChosenAccounts() const;

  TBook& book_;
  std::function<RChartSettings()> settings_;
  std::function<bool()> mayBuild_;
  int bookYear_ = 0;
  bool stale_ = true;
  RChartData data_;
  QTimer refresh_;
  QComboBox* kind_ = nullptr;
  QComboBox* year_ = nullptr;
  QComboBox* month_ = nullptr;
  QComboBox* user_ = nullptr;
  QLabel* monthLabel_ = nullptr;
  QLabel* userLabel_ = nullptr;
  QToolButton* accounts_ = nullptr;
  QMenu* accountMenu_ = nullptr;
  QChartView* view_ = nullptr;
};
