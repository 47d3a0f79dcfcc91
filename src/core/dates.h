// Dates as days since 1899-12-30, their text forms and Japanese eras.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/types.h"

TDateTime EncodeDate(int year, int month, int day);   // 0 when invalid
TDateTime EncodeDate(const QDate& date);              // 0 when invalid
TDateTime EncodeDateTime(const QDateTime& dateTime);  // local time, to the ms
QDate DecodeDate(TDateTime value);                    // invalid for 0
// The book year of a day: its year, the previous one before April.
int FiscalYearAt(const QDate& day);
QDateTime DecodeDateTime(TDateTime value);  // to the nearest ms
TDateTime DateOf(TDateTime value);          // whole days

// "yyyy/mm/dd" of the date part; empty text for 0.
QString DateToStrYMD(TDateTime value);
// DateToStrYMD appended to out, without a string of its own.
void AppendDateYMD(QString& out, TDateTime value);
// "yyyy/mm/dd.hh:nn:ss.zz" (milliseconds without leading zeros).
QString DateTimeToStamp(TDateTime value);
// Three "/" fields read leniently; empty or invalid gives 0.
TDateTime StrToDateYMD(const QString& text);
TDateTime StrToDateYMD(QStringView text);
TDateTime StrToDateTimeStamp(const QString& text);

int EraLetterToYear(const QString& text);
int EraYearToYear(const QString& mark, int n);
int NearYearOfMonth(int month, const QString& defaultYear);
TDateTime ParseUserDate(const QString& text, const QString& defaultYear);
QString NendoText(TDateTime date);       // e.g. 令和6
QString NendoMonthText(TDateTime date);  // e.g. 6.03
QString MonthEndDayText(const QString& eraYear, const QString& month);

// The program's clock: wall time sampled at start plus a monotonic counter.
// Tests fix it with SetAppNowForTest; ResetAppNow returns to the real clock.
TDateTime AppNow();
void SetAppNowForTest(const QDateTime& fixed);
void ResetAppNow();
