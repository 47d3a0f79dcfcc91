// The drawing of a chart's figures (chart_data.h) with Qt Charts, shared by
// the chart window and tallyo-cli chart: Japanese labels, amounts with
// thousands separators, bars for the amounts, a line for the profit, the
// household balance and the daily balances. Needs a QApplication (the
// command makes one on the offscreen platform); user-interface thread only.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "charts/chart_data.h"

class QChart;

// The chart window's size at its first opening, and of an exported image
// unless another is asked for.
inline constexpr QSize kChartDefaultSize{900, 560};
// The smallest and largest image a command may ask for, in pixels a side.
inline constexpr int kChartMinSide = 200;
inline constexpr int kChartMaxSide = 8000;

// A new chart of the figures; the caller owns it (a QChartView that shows
// it takes it over).
QChart* NewChart(const RChartData& data);

// The figures drawn into an image of exactly size pixels on white.
QImage ChartImage(const RChartData& data, QSize size);

// Writes the chart to path, as SVG when the name ends in ".svg" and as PNG
// otherwise, at size (pixels; the SVG's view box). False with the reason
// in error when the file cannot be written.
bool WriteChartFile(const RChartData& data, const QString& path, QSize size, QString& error);
