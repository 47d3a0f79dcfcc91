/*
 * Adds figure worksheets and then column-chart sheets to a libxlsxwriter workbook whose own sheets
 * are already written. AddXlsxCharts walks the figure sheets first, so chart series can point at
 * their cells, then the chart sheets, and stops at the first failure with its reason. Figure sheet
 * names are validated as given, while chart sheet names get a "(n)" suffix when taken. Two helpers
 * build quoted sheet names and absolute A1 cell names for the formulas that refer to these cells.
 */
#include "workbook/xlsx_chart.h"

#include <xlsxwriter.h>

#include <algorithm>

namespace {

// Excel's limit of a sheet name, in characters.
constexpr int kMaxSheetName = 31;
// The figure sheets' columns: the labels, then the figures, in pixels.
constexpr uint32_t kLabelColumnPixels = 160;
constexpr uint32_t kFigureColumnPixels = 90;
// How the figures and the value axis show amounts.
const char* const kAmountFormat = "#,##0";
// Points of the chart's texts.
constexpr double kTitlePoints = 14;
constexpr double kAxisPoints = 10;
// libxlsxwriter's number of A4 paper.
constexpr uint8_t kPaperA4 = 9;

QByteArray Utf8(const QString& s) { return s.toUtf8(); }

// The name is cut to 31 characters, then "(2)", "(3)" and on are tried, each time shortening the
// base so base plus suffix stays within 31; a taken 31-character name becomes its first 28
// characters plus "(2)".
QString Unique(lxw_workbook* wb, const QString& wanted) {
  const QString name = wanted.left(kMaxSheetName);
  QString tried = name;
  for (int n = 2; workbook_validate_sheet_name(wb, Utf8(tried).constData()) != LXW_NO_ERROR; ++n) {
    const QString suffix = QStringLiteral("(%1)").arg(n);
    tried = name.left(kMaxSheetName - suffix.size()) + suffix;
  }
  return tried;
}

QString Reason(lxw_error err) { return QString::fromUtf8(lxw_strerror(err)); }

// Answers empty on success, else the sheet's name with libxlsxwriter's reason; a null worksheet
// answers the bare name.
QString AddFigureSheet(lxw_workbook* wb, const RXlsxFigureSheet& sheet) {
  const QByteArray name = Utf8(sheet.name);
  if (const lxw_error err = workbook_validate_sheet_name(wb, name.constData()); err != LXW_NO_ERROR) {
    return sheet.name + QStringLiteral(": ") + Reason(err);
  }
  lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
  if (ws == nullptr) return sheet.name;
  // Printed across one sheet of A4 landscape.
  worksheet_set_landscape(ws);
  worksheet_set_paper(ws, kPaperA4);
  worksheet_fit_to_pages(ws, 1, 0);
  lxw_format* amount = workbook_add_format(wb);
  format_set_num_format(amount, kAmountFormat);
  // The widest row decides how many figure columns get the amount format; column 0 holds labels
  // without a format, and with one column or none no figure columns are set.
  size_t columns = 0;
  for (const auto& row : sheet.rows) columns = std::max(columns, row.size());
  worksheet_set_column_pixels(ws, 0, 0, kLabelColumnPixels, nullptr);
  if (columns > 1) {
    worksheet_set_column_pixels(ws, 1, static_cast<lxw_col_t>(columns - 1), kFigureColumnPixels, amount);
  }
  for (size_t r = 0; r < sheet.rows.size(); ++r) {
    for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const RXlsxCell& cell = sheet.rows[r][c];
      const auto row = static_cast<lxw_row_t>(r);
      const auto col = static_cast<lxw_col_t>(c);
      lxw_error err = LXW_NO_ERROR;
      switch (cell.kind) {
        case RXlsxCell::EKind::Text:
          err = worksheet_write_string(ws, row, col, Utf8(cell.text).constData(), nullptr);
          break;
        // Numbers and formulas share the amount format; text cells take none.
        case RXlsxCell::EKind::Number: err = worksheet_write_number(ws, row, col, cell.number, amount); break;
        case RXlsxCell::EKind::Formula:
          // Computed on opening, as the converted formulas are.
          err = worksheet_write_formula_str(ws, row, col, Utf8(cell.text).constData(), amount, "");
          break;
      }
      if (err != LXW_NO_ERROR) return sheet.name + QStringLiteral(": ") + Reason(err);
    }
  }
  return QString();
}

// A sheet or chart that could not be made answers the unique name without a reason; the caller
// stops on any non-empty answer.
QString AddChartSheet(lxw_workbook* wb, const RXlsxChartSheet& planned) {
  const QString name = Unique(wb, planned.name);
  lxw_chartsheet* sheet = workbook_add_chartsheet(wb, Utf8(name).constData());
  lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_COLUMN);
  if (sheet == nullptr || chart == nullptr) return name;
  const QByteArray title = Utf8(planned.title);
  chart_title_set_name(chart, title.constData());
  lxw_chart_font titleFont{};
  titleFont.size = kTitlePoints;
  titleFont.bold = LXW_TRUE;
  chart_title_set_name_font(chart, &titleFont);
  chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  lxw_chart_font axisFont{};
  axisFont.size = kAxisPoints;
  chart_axis_set_num_font(chart->x_axis, &axisFont);
  chart_axis_set_num_font(chart->y_axis, &axisFont);
  chart_axis_set_num_format(chart->y_axis, kAmountFormat);
  // Every series shares the one categories range, so its sheet name is encoded once outside the
  // loop.
  const QByteArray catSheet = Utf8(planned.categories.sheet);
  for (const RXlsxSeries& s : planned.series) {
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    if (series == nullptr) return name;
    const RXlsxRange& c = planned.categories;
    chart_series_set_categories(series, catSheet.constData(), static_cast<lxw_row_t>(c.firstRow),
                                static_cast<lxw_col_t>(c.firstCol), static_cast<lxw_row_t>(c.lastRow),
                                static_cast<lxw_col_t>(c.lastCol));
    const QByteArray valueSheet = Utf8(s.values.sheet);
    chart_series_set_values(series, valueSheet.constData(), static_cast<lxw_row_t>(s.values.firstRow),
                            static_cast<lxw_col_t>(s.values.firstCol), static_cast<lxw_row_t>(s.values.lastRow),
                            static_cast<lxw_col_t>(s.values.lastCol));
    const QByteArray nameSheet = Utf8(s.name.sheet);
    // Only the first cell of the name range is used; its last row and column are ignored.
    chart_series_set_name_range(series, nameSheet.constData(), static_cast<lxw_row_t>(s.name.firstRow),
                                static_cast<lxw_col_t>(s.name.firstCol));
  }
  if (const lxw_error err = chartsheet_set_chart(sheet, chart); err != LXW_NO_ERROR) {
    return name + QStringLiteral(": ") + Reason(err);
  }
  chartsheet_set_landscape(sheet);
  chartsheet_set_paper(sheet, kPaperA4);
  return QString();
}

}  // namespace

void RXlsxCharts::Append(const RXlsxCharts& more) {
  sheets.insert(sheets.end(), more.sheets.begin(), more.sheets.end());
  charts.insert(charts.end(), more.charts.begin(), more.charts.end());
}

// On failure the sheets already added stay in the workbook.
QString AddXlsxCharts(lxw_workbook* workbook, const RXlsxCharts& charts) {
  for (const RXlsxFigureSheet& s : charts.sheets) {
    if (QString why = AddFigureSheet(workbook, s); !why.isEmpty()) return why;
  }
  for (const RXlsxChartSheet& c : charts.charts) {
    if (QString why = AddChartSheet(workbook, c); !why.isEmpty()) return why;
  }
  return QString();
}

QString XlsxQuotedSheet(const QString& sheet) {
  // An apostrophe in the name is doubled, so O'Neil becomes 'O''Neil'.
  return QLatin1Char('\'') + QString(sheet).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
}

QString XlsxCellName(int row, int col) {
  QString letters;
  // Column letters count in base 26 without a zero digit: col 0 gives c=1 and "A"; col 26 gives
  // c=27, first 'A' from (27-1)%26, then c=1 adds another 'A', making "AA". Row 2, col 1 gives
  // "$B$3".
  for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return QStringLiteral("$%1$%2").arg(letters).arg(row + 1);
}
