// The chart sheets of the monthly figures in the .xlsx workbooks:
// - the linkage workbook: a chart of 月別売上集計表's own cells, the rows
//   収入 合計 and 仕入 計 by month;
// - the household book: a figure sheet "月別収支" with each entry's income,
//   spending and their difference (a formula) by month, as the chart
//   window's 家計の月別収支 shows them (KakeiboMonthsOf), and a chart sheet
//   per entry drawn from its rows.
// Plain values; any thread.
#pragma once

#include <QString>
#include <vector>

#include "workbook/kakeibo_months.h"
#include "workbook/xlsx_chart.h"

// The sheet 月別売上集計表 as the linkage template lays it out (rows and
// columns from 0): the month headings in a row, the months in columns.
struct RMonthlySalesCells {
  static constexpr int kHeadingRow = 1;    // 1月 … 12月
  static constexpr int kIncomeRow = 7;     // 収入 合計
  static constexpr int kPurchaseRow = 11;  // 仕入 計
  static constexpr int kLabelCol = 0;
  static constexpr int kFirstMonthCol = 1;
};
QString MonthlySalesSheetName();  // "月別売上集計表"
QString MonthlySalesChartName();  // "月別売上グラフ"
// nenDo: the year as the sheet's title shows it.
RXlsxCharts MonthlySalesCharts(const QString& nenDo);

// One entry of the household book: the name of its sheet and its figures.
struct RKakeiboMonthEntry {
  QString sheet;
  RKakeiboMonths months;
};
QString HouseholdFigureSheetName();  // "月別収支"
RXlsxCharts HouseholdMonthCharts(const std::vector<RKakeiboMonthEntry>& entries, const QString& nenDo);
