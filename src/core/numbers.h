// Reading numbers typed by a person or stored by an older version, and the
// text forms of money.
#pragma once

#include <QString>
#include <cstdint>

#include "core/types.h"

// Lenient readers: "-" only before the first digit, ASCII digits kept, a
// decimal point after a digit (the integer readers stop there), everything
// else skipped. Unreadable or out of range gives 0; they never throw.
int LenientStrToInt(const QString& text);
std::int64_t LenientStrToInt64(const QString& text);
double LenientStrToFloat(const QString& text);
Money LenientStrToCurr(const QString& text);
Money LenientStrToCurr(QStringView text);

// Strict reading of a plain decimal text ("-12.5", "1500") into money,
// rounded half away from zero to four decimals. False on anything else or
// on overflow.
bool TryStrToCurr(QStringView text, Money& out);

// The canonical money text of the files: no grouping, up to four decimals,
// no trailing zeros, "0" for zero (0, 1500, -12.5).
QString CurrToStr(Money value);
// CurrToStr appended to out, without a string of its own.
void AppendCurrText(QString& out, Money value);

// "#,##0": the amount rounded half away from zero to whole units, grouped.
QString FormatMoneyInt(Money value);
// "#,##0.####": grouped, up to four decimals without trailing zeros.
QString FormatMoneyGrid(Money value);
// "#,##0" of a count or difference.
QString FormatCount(std::int64_t value);
