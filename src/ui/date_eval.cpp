/*
 * Turns the text typed into a date field into a date. EvalTypedDate first fills RDateParts with
 * defaults: the book's year or today's year, then today's month and day, then any default year and
 * month. ReadWithSlash or ReadWithoutSlash then overwrites whatever parts the text gives, and the
 * parts are encoded into a date. When the parts make no date, the result holds today's date with
 * mbOk false. The other functions turn dates into edit and display text, normalise stored default
 * parts and filter the characters typed.
 */
#include "ui/date_eval.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

#include "core/dates.h"
#include "core/numbers.h"

namespace {

// The date being built: each field starts as a default and is overwritten only by the parts the
// text supplies.
struct RDateParts {
  QString msYear;  // the year text, empty when the year is not typed
  int miYear = 0;
  int miMonth = 0;
  int miDay = 0;
  bool mbYearGiven = false;
};

// A leading H, M, S or T adds a fixed offset to the number read leniently from the whole text; any
// other text is the western year as read.
int YearOfText(const QString& text) {
  if (text.isEmpty()) return 0;
  switch (text.at(0).toUpper().unicode()) {
    case u'H': return LenientStrToInt(text) + 1988;
    case u'M': return LenientStrToInt(text) + 1867;
    case u'S': return LenientStrToInt(text) + 1925;
    case u'T': return LenientStrToInt(text) + 1911;
    default: return LenientStrToInt(text);
  }
}

// Fills the typed parts into parts, which hold the defaults.
void ReadWithoutSlash(const QString& t, RDateParts& parts) {
  // Digits are read from the right in pairs: "15" is day 15, "315" is month 3 day 15, and "250315"
  // is 2025-03-15 because two-digit years add 2000. Seven or more characters hand the year part to
  // YearOfText.
  const qsizetype n = t.size();
  if (n <= 2) {
    parts.miDay = LenientStrToInt(t);
    return;
  }
  parts.miDay = LenientStrToInt(t.right(2));
  if (n <= 4) {
    parts.miMonth = LenientStrToInt(t.left(n - 2));
    return;
  }
  parts.miMonth = LenientStrToInt(t.mid(n - 4, 2));
  parts.mbYearGiven = true;
  if (n <= 6) {
    parts.miYear = 2000 + LenientStrToInt(t.left(n - 4));
  } else {
    parts.miYear = YearOfText(t.left(n - 4));
  }
}

void ReadWithSlash(const QString& t, RDateParts& parts) {
  const QStringList p = t.split(u'/');
  if (p.size() == 2) {
    parts.miMonth = LenientStrToInt(p[0]);
    parts.miDay = LenientStrToInt(p[1]);
    return;
  }
  // Three parts (any more are ignored): year, month and day.
  parts.miYear = YearOfText(p[0]);
  parts.miMonth = LenientStrToInt(p[1]);
  parts.miDay = LenientStrToInt(p[2]);
  parts.mbYearGiven = true;
}

}  // namespace

RDateEvalResult EvalTypedDate(const QString& text, const QString& defYear, const QString& defMon, TDateTime today,
                              int bookYear) {
  RDateEvalResult result;
  const QString t = text.trimmed();
  if (t.isEmpty()) return result;

  const QDate now = DecodeDate(today);
  RDateParts parts;
  parts.miYear = bookYear > 0 ? bookYear : now.year();
  parts.miMonth = now.month();
  parts.miDay = now.day();
  if (!defYear.isEmpty()) {
    parts.miYear = LenientStrToInt(defYear);
    parts.mbYearGiven = true;
  }
  if (!defMon.isEmpty()) parts.miMonth = LenientStrToInt(defMon);

  if (t.contains(u'/')) {
    const QStringList p = t.split(u'/');
    if (p.size() == 1)
      parts.miDay = LenientStrToInt(p[0]);
    else
      ReadWithSlash(t, parts);
  } else {
    ReadWithoutSlash(t, parts);
  }

  TDateTime date = EncodeDate(parts.miYear, parts.miMonth, parts.miDay);
  // A zero from EncodeDate is taken as an impossible date such as month 13 or day 32. The caller
  // then gets today's date and mbOk false, so it can reject the text.
  if (date == 0) {
    result.mtDate = DateOf(today);
    result.mbOk = false;
    return result;
  }
  result.mtDate = date;
  return result;
}

QString NormalizeDefPart(const QString& text, int maxValue) {
  // Capped before the sign test: "13" with maxValue 12 gives "12", and "0" gives an empty text
  // meaning no default.
  const int value = std::min(LenientStrToInt(text), maxValue);
  return value > 0 ? QString::number(value) : QString();
}

QString DateEditText(TDateTime date) {
  const QDate d = DecodeDate(date);
  if (!d.isValid()) return {};
  return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
}

QString DateDisplayText(TDateTime date, const QString& format) {
  const QDate d = DecodeDate(date);
  if (!d.isValid()) return {};
  if (format.isEmpty()) return d.toString(QStringLiteral("yyyy/MM/dd"));
  // Date patterns write the month with "m"; Qt's month letter is "M".
  QString qtFormat = format;
  qtFormat.replace(u'm', u'M');
  return d.toString(qtFormat);
}

bool IsDateEditChar(QChar c) {
  // Control characters (below 0x20 and DEL) pass so that editing keys such as backspace keep
  // working.
  if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  if (c >= u'0' && c <= u'9') return true;
  switch (c.toUpper().unicode()) {
    case u'/':
    case u'H':
    case u'M':
    case u'S':
    case u'T': return true;
    default: return false;
  }
}
