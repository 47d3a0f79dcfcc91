// The charts of an .xlsx workbook: chart sheets whose series refer to cells
// of the workbook, so that a spreadsheet program draws whatever the cells
// hold (a formula's result included) and the chart stays in step with
// them, and worksheets of figures written for such charts where the
// workbook itself has no table of them.
//
// The figure sheets and the chart sheets come after the workbook's own
// sheets, in the order given. libxlsxwriter writes no cached values of the
// series in constant-memory mode; the programs reading the file take them
// from the cells. Plain values; AddXlsxCharts runs on the converting thread.
#pragma once

#include <QString>
#include <vector>

struct lxw_workbook;

// A rectangle of cells, rows and columns counted from 0.
struct RXlsxRange {
  QString sheet;
  int firstRow = 0;
  int firstCol = 0;
  int lastRow = 0;
  int lastCol = 0;
};

// A series of bars (libxlsxwriter 1.1 cannot put a line over bars).
struct RXlsxSeries {
  RXlsxRange name;  // the cell holding the series' name (first cell only)
  RXlsxRange values;
};

struct RXlsxChartSheet {
  QString name;  // the sheet's name (made unique like the others)
  QString title;
  RXlsxRange categories;
  std::vector<RXlsxSeries> series;
};

// A cell of a figure sheet: a text, a number or a formula (A1 form,
// starting with "=").
struct RXlsxCell {
  enum class EKind { Text, Number, Formula };
  EKind kind = EKind::Text;
  QString text;
  double number = 0;

  static RXlsxCell Text(const QString& t) { return {EKind::Text, t, 0}; }
  static RXlsxCell Number(double v) { return {EKind::Number, QString(), v}; }
  static RXlsxCell Formula(const QString& f) { return {EKind::Formula, f, 0}; }
};

struct RXlsxFigureSheet {
  QString name;
  std::vector<std::vector<RXlsxCell>> rows;
};

struct RXlsxCharts {
  std::vector<RXlsxFigureSheet> sheets;
  std::vector<RXlsxChartSheet> charts;

  bool Empty() const { return sheets.empty() && charts.empty(); }
  void Append(const RXlsxCharts& more);
};

// Adds the figure sheets, then the chart sheets, to a workbook whose own
// sheets are all written. A chart sheet whose name is taken is named
// "name(2)" and on; a figure sheet keeps its name, since the series refer
// to it. Answers empty, or why the charts could not be added (a figure
// sheet's name taken or not allowed, libxlsxwriter's reason).
QString AddXlsxCharts(lxw_workbook* workbook, const RXlsxCharts& charts);

// A sheet name quoted for a formula: 'name' with its apostrophes doubled.
QString XlsxQuotedSheet(const QString& sheet);
// The A1 form of a cell, with absolute row and column ("$B$3").
QString XlsxCellName(int row, int col);
