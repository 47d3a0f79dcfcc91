// The figures of one chart, as the chart window, the image export and
// tallyo-cli chart draw them or print them as CSV: one label per row (a
// month, a category or a day) and series of amounts parallel to the
// labels. The figures come from the same gatherings the workbooks are
// filled from (chart_build.h); this file only holds and prints them. Plain
// values; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/types.h"

enum class EChartKind {
  Monthly,            // 月別損益: income and spending of the business per month, with the profit
  Expenses,           // 経費の内訳: the expense accounts, largest first
  HouseholdExpenses,  // 家計の内訳: the household categories, largest first
  Household,          // 家計の月別収支: household income and spending per month
  Balance,            // 残高の推移: the daily balance of money accounts
};
inline constexpr int kChartKindCount = 5;
// The months of a year's chart.
inline constexpr int kChartMonths = 12;

// How a series is drawn.
enum class EChartShow {
  Bar,     // a bar per label
  Line,    // a line over the labels
  Hidden,  // printed in the CSV only (the parts a drawn series sums)
};

struct RChartSeries {
  QString name;
  EChartShow show = EChartShow::Bar;
  QVector<Money> values;  // one per label
};

struct RChartData {
  EChartKind kind = EChartKind::Monthly;
  QString title;        // e.g. "月別損益 2025年"
  QString labelHeader;  // the CSV heading of the labels: "月", "科目", "日付"
  QStringList labels;
  QVector<RChartSeries> series;

  // The series of that name; nullptr when there is none.
  const RChartSeries* Series(const QString& name) const;
};

// The Japanese name of a kind, as the window's choice shows it.
QString ChartKindCaption(EChartKind kind);
// The name tallyo-cli takes: monthly, expenses, household-expenses,
// household, balance.
QString ChartKindName(EChartKind kind);
// The kind of such a name; false for a name that is none.
bool ChartKindOfName(const QString& name, EChartKind& kind);
// Whether the kind lists categories (one bar each, with its share).
bool IsBreakdownKind(EChartKind kind);

// "1月" … "12月".
QString MonthLabel(int month);
// A category's part of the total in percent with one decimal ("23.4"); "0.0"
// for a total of 0.
QString ShareText(Money value, Money total);
// The sum of a series.
Money SeriesTotal(const RChartSeries& series);

// The CSV text of the figures: a heading (the label heading and the series
// names, then "割合" for a breakdown), then one line per label with the
// amounts as the files write them (no grouping: 1234.5), and for a
// breakdown the share of the first series.
QStringList ChartCsvLines(const RChartData& data);
