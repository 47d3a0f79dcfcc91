/*
 * Builds the chart descriptions for the two monthly workbooks. MonthlySalesCharts points one chart
 * sheet at cells that already exist in 月別売上集計表, using the fixed rows and columns of
 * RMonthlySalesCells. HouseholdMonthCharts writes its own figure sheet: a heading row, then an
 * income row, a spending row and a balance row of formulas for each entry. It adds one chart per
 * entry that reads that entry's rows. Formulas and chart ranges use the 0-based index each row
 * gets as it is appended, so the order of the pushes must stay as it is.
 */
#include "workbook/xlsx_month_charts.h"

namespace {

// The household figure sheet: the entry, the kind of figure, the months,
// the year's total; a heading row, then three rows per entry (収入, 支出,
// 収支).
constexpr int kKindCol = 1;
constexpr int kFirstMonthCol = 2;
// The total column comes right after the last month column.
constexpr int kTotalCol = kFirstMonthCol + kMonths;

QString MonthLabel(int month) { return QString::number(month) + QStringLiteral("月"); }

// Dividing by kMoneyScale makes the cell hold the amount itself rather than the scaled integer.
double Amount(Money v) { return static_cast<double>(v) / static_cast<double>(kMoneyScale); }

// "=SUM($C$2:$N$2)" and the like, for a row's months.
QString RowSum(int row) {
  // Sums from kFirstMonthCol up to the column before kTotalCol, so the total cell is left out of
  // its own sum.
  return QStringLiteral("=SUM(%1:%2)").arg(XlsxCellName(row, kFirstMonthCol), XlsxCellName(row, kTotalCol - 1));
}

// row must be the index this row will have in the figure sheet, because the SUM formula in the
// last cell refers to it.
std::vector<RXlsxCell> FigureRow(const QString& entry, const QString& kind, const std::array<Money, kMonths>& v,
                                 int row) {
  std::vector<RXlsxCell> out{RXlsxCell::Text(entry), RXlsxCell::Text(kind)};
  for (Money m : v) out.push_back(RXlsxCell::Number(Amount(m)));
  out.push_back(RXlsxCell::Formula(RowSum(row)));
  return out;
}

}  // namespace

QString MonthlySalesSheetName() { return QStringLiteral("月別売上集計表"); }
QString MonthlySalesChartName() { return QStringLiteral("月別売上グラフ"); }

RXlsxCharts MonthlySalesCharts(const QString& nenDo) {
  using C = RMonthlySalesCells;
  const QString sheet = MonthlySalesSheetName();
  const int lastMonthCol = C::kFirstMonthCol + kMonths - 1;
  // A series takes its name from the row's label cell and its values from the row's month columns.
  auto series = [&](int row) {
    return RXlsxSeries{{sheet, row, C::kLabelCol, row, C::kLabelCol},
                       {sheet, row, C::kFirstMonthCol, row, lastMonthCol}};
  };
  RXlsxChartSheet chart;
  chart.name = MonthlySalesChartName();
  chart.title = QStringLiteral("月別売上(収入)金額及び仕入金額　%1年分").arg(nenDo);
  chart.categories = {sheet, C::kHeadingRow, C::kFirstMonthCol, C::kHeadingRow, lastMonthCol};
  chart.series = {series(C::kIncomeRow), series(C::kPurchaseRow)};
  RXlsxCharts out;
  out.charts.push_back(chart);
  return out;
}

QString HouseholdFigureSheetName() { return QStringLiteral("月別収支"); }

RXlsxCharts HouseholdMonthCharts(const std::vector<RKakeiboMonthEntry>& entries, const QString& nenDo) {
  RXlsxCharts out;
  // With no entries, neither the figure sheet nor any chart is added.
  if (entries.empty()) return out;
  RXlsxFigureSheet figures;
  figures.name = HouseholdFigureSheetName();
  std::vector<RXlsxCell> heading{RXlsxCell::Text(QStringLiteral("帳簿")), RXlsxCell::Text(QStringLiteral("区分"))};
  for (int m = 1; m <= kMonths; ++m) heading.push_back(RXlsxCell::Text(MonthLabel(m)));
  heading.push_back(RXlsxCell::Text(QStringLiteral("合計")));
  figures.rows.push_back(heading);
  const int lastMonthCol = kTotalCol - 1;
  for (const RKakeiboMonthEntry& e : entries) {
    // The heading is row 0, so the first entry takes rows 1, 2 and 3 and the second takes rows 4,
    // 5 and 6.
    const int income = static_cast<int>(figures.rows.size());
    const int spending = income + 1;
    figures.rows.push_back(FigureRow(e.sheet, QStringLiteral("収入"), e.months.income, income));
    figures.rows.push_back(FigureRow(e.sheet, QStringLiteral("支出"), e.months.spending, spending));
    std::vector<RXlsxCell> balance{RXlsxCell::Text(e.sheet), RXlsxCell::Text(QStringLiteral("収支"))};
    // The loop includes kTotalCol, so the balance total is the income total minus the spending
    // total.
    for (int c = kFirstMonthCol; c <= kTotalCol; ++c) {
      balance.push_back(
          RXlsxCell::Formula(QStringLiteral("=%1-%2").arg(XlsxCellName(income, c), XlsxCellName(spending, c))));
    }
    figures.rows.push_back(balance);

    const QString& sheet = figures.name;
    RXlsxChartSheet chart;
    chart.name = QStringLiteral("グラフ") + e.sheet;
    chart.title = QStringLiteral("家計の月別収支　%1年分　%2").arg(nenDo, e.sheet);
    chart.categories = {sheet, 0, kFirstMonthCol, 0, lastMonthCol};
    // Only income and spending are charted, each named by its kind cell, and the total column is
    // left out.
    for (int row : {income, spending}) {
      chart.series.push_back({{sheet, row, kKindCol, row, kKindCol}, {sheet, row, kFirstMonthCol, row, lastMonthCol}});
    }
    out.charts.push_back(chart);
  }
  out.sheets.push_back(figures);
  return out;
}
