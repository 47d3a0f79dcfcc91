// Reading the date a user typed into a date field: short forms complete the
// year from a default or the book's year and the month from a default or
// today, and era letters give the year. A date without a year stays in that
// year even when it lies before today: a bookkeeper types past dates.
#pragma once

#include <QString>

#include "core/types.h"

struct RDateEvalResult {
  TDateTime mtDate = 0;  // 0: no date
  bool mbOk = true;      // false: the text was not a possible date
};

// today: the date that gives the defaults (whole days).
// defYear, defMon: the default year and month texts, empty for none.
// bookYear: the western year of the open book; 0 takes today's year.
RDateEvalResult EvalTypedDate(const QString& text, const QString& defYear, const QString& defMon, TDateTime today,
                              int bookYear = 0);

// The stored form of a default year or month: read leniently, capped at
// maxValue, empty when not positive.
QString NormalizeDefPart(const QString& text, int maxValue);

// The text of a date while it is edited: "yyyy/m/d"; empty for none.
QString DateEditText(TDateTime date);
// The text shown after leaving: in format (a date pattern where "m" is the
// month and "d" the day), "yyyy/mm/dd" when empty; empty for none.
QString DateDisplayText(TDateTime date, const QString& format);

// Characters a date field accepts as typed.
bool IsDateEditChar(QChar c);
