// Formulas and references of an XML Spreadsheet 2003 workbook in the A1
// form of an .xlsx: "R1C1" references (absolute R2C3, relative R[-1]C[2],
// the current row or column RC, whole rows R3 and columns C1, ranges of
// any of them, each optionally after a sheet name and "!") become A1
// references ($C$2, B4, E:E, $3:$3); text in double quotes and quoted
// sheet names are left as they are, and so is every other name (function
// names, defined names). Pure functions; any thread.
#pragma once

#include <QString>

// The column letters of a 0-based column: 0 -> "A", 27 -> "AB".
QString XlsxColumnName(int col);

// The formula as an .xlsx cell holds it, for the cell at the 0-based row
// and column (relative references count from there). A leading "=" is kept.
QString R1C1ToA1(const QString& formula, int row, int col);
