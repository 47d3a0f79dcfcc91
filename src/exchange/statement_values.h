// The dates and amounts of bank and card statement files, read strictly:
// a cell is either read whole or refused, so that a file the program does
// not understand is never half imported.
//
// Dates: 2025/4/1, 2025-04-01, 2025.4.1, 20250401, 2025年4月1日, era
// dates R7.4.1, R07/04/01, 令和7年4月1日, 令和元年5月1日, years of two
// digits (25/04/01, 07.04.01), dates without a year (4/1, 4月1日) and a
// time or a weekday after the date. Amounts: 1,234, ¥1,234, 1,234円,
// full-width digits, a minus as -, −, △, ▲ or (1,234), and "-" alone for
// no amount.
//
// Threads: any; pure functions (AppNow is read for years of two digits).
#pragma once

#include <QString>

#include "core/types.h"

// What a year of two digits means.
enum class EStatementYears {
  Near,     // whichever of 20yy and 令和yy lies nearer to today
  Western,  // 20yy
  Era,      // 令和yy
};
QString StatementYearsName(EStatementYears years);
EStatementYears StatementYearsOf(const QString& name);  // Near for anything else

// False when text is not a date; an empty text is not a date either.
// defYear: the year of a date written without one ("" : the nearest).
bool ReadStatementDate(const QString& text, EStatementYears years, const QString& defYear, TDateTime& out);

// False when text is not an amount. An empty text (or "-" alone) reads
// true with present false.
bool ReadStatementAmount(const QString& text, Money& out, bool& present);
