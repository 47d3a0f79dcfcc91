// The .xlsx of a filled XML Spreadsheet 2003 workbook, written with
// libxlsxwriter while the workbook is read once from the start
// (QXmlStreamReader): the templates stay the one description of every
// sheet and any workbook the engine writes converts without knowing its
// books. Carried over: the cell styles, column widths, row heights and
// default row height, cells at their ss:Index, merged cells (MergeAcross,
// MergeDown), numbers, texts, dates and truth values, formulas (turned
// from R1C1 into A1 references; they are written without a computed value
// so that LibreOffice computes them on opening and Excel computes the
// whole workbook, which the file asks for), defined names with the print
// titles and print area, and the page set-up: paper, orientation,
// margins, header and footer, fit to pages, scale, manual row breaks.
//
// Memory stays bounded whatever the size: libxlsxwriter's constant-memory
// mode keeps one row at a time (its temporary files go to tempFolder), and
// merged areas reaching into later rows are padded as those rows come.
//
// The caller's thread (the fast way below deflates on worker threads of
// its own, joined before it returns). Failures throw TQZWriteError naming
// the file (the XML that could not be read or is damaged, the .xlsx that
// could not be written); whatever options.step throws ends the conversion
// too. Either way the .xlsx path may hold a partial file: callers write to
// a temporary name (WriteXlsxFile).
//
// Charts (options.charts) are added once the workbook's own sheets are
// written (xlsx_chart.h).
//
// The fast way, for the sheets whose rows the engine wrote one to a line
// (xlsx_row_lines.h): those lines never reach the XML reader; each is taken
// apart on its own and its cells written as sheet XML text (the same cells
// and rows libxlsxwriter would write), deflated on worker threads into a
// temporary file (xlsx_package.h); libxlsxwriter writes the rest of the
// workbook with those sheets' rows empty, and the package is then copied
// with the rows put in. A row line of another form makes the whole
// workbook convert the general way.
//
// Rows put aside (options.asideRows, xlsx_aside_rows.h): where a fast
// sheet holds a marker, its rows are read from the aside file, each shape
// taken apart once and its values put into the cells row by row. The
// general way reads a copy of the workbook with the rows put back.
#pragma once

#include <QString>
#include <functional>

#include "workbook/xlsx_chart.h"

// The rows from which a sheet is written the fast way by default.
inline constexpr int kXlsxFastSheetRows = 0;

struct RXlsxOptions {
  // libxlsxwriter's temporary files; empty: the system's temporary folder.
  QString tempFolder;
  // Called once every kXlsxStepRows rows; may throw to stop.
  std::function<void()> step;
  // Figure sheets and chart sheets added after the workbook's own.
  RXlsxCharts charts;
  // Sheets of at least this many rows are written without the XML reader
  // and libxlsxwriter's cell writing, their rows deflated on several
  // threads (see below); -1: none.
  int fastSheetRows = kXlsxFastSheetRows;
  // The aside file of the workbook's markers (xlsx_aside_rows.h); empty:
  // the workbook has none.
  QString asideRows;
};

// Rows converted between two calls of RXlsxOptions::step.
inline constexpr int kXlsxStepRows = 256;

void ConvertXmlssToXlsx(const QString& xmlPath, const QString& xlsxPath, const RXlsxOptions& options);

// ConvertXmlssToXlsx into a temporary file beside xlsxPath, renamed to
// xlsxPath only once complete; with keepBackup a file already at xlsxPath
// is kept as ".BAK" first. A failure leaves xlsxPath as it was and no
// temporary file behind.
void WriteXlsxFile(const QString& xmlPath, const QString& xlsxPath, bool keepBackup, const RXlsxOptions& options);
