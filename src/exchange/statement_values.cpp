/*
 * Parses statement dates and amounts strictly, so that each cell is read whole or refused. Dates
 * first try a hand-written reader for the common forms, then fall back to regular expressions for
 * era marks, Japanese units, compact dates and dates without a year. Years of two digits follow
 * the EStatementYears setting. Amounts have their separators and currency marks stripped and their
 * sign forms read, and are accepted only as digits with at most one point.
 */
#include "exchange/statement_values.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/dates.h"
#include "core/numbers.h"

namespace {

// 令和yy is 2018 + yy, so 令和7 is 2025.
constexpr int kReiwaOffset = 2018;
constexpr int kCentury = 2000;

bool IsAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Full-width forms to their plain forms; most cells are plain already.
QString Folded(const QString& text) {
  // ASCII text has nothing to fold, so it skips the NFKC normalization and is only trimmed.
  if (IsAscii(text)) return text.trimmed();
  QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
  t.replace(u'\u3000', u' ');
  return t;
}

int YearOfTwoDigits(int n, EStatementYears years) {
  switch (years) {
    case EStatementYears::Western: return kCentury + n;
    case EStatementYears::Era: return kReiwaOffset + n;
    case EStatementYears::Near: break;
  }
  const int current = DecodeDate(AppNow()).year();
  const int western = kCentury + n, era = kReiwaOffset + n;
  // If the current year were 2030, "12" would give 2030 (the era reading, 0 years off against 18),
  // and "30" would give 2030 (the western reading). At "21" both readings lie 9 years off, and the
  // strict < picks western 2021.
  return std::abs(era - current) < std::abs(western - current) ? era : western;
}

// "2025/4/1", "2025-04-01", "2025.4.1" (and "7.4.1" after an era letter)
// read without the patterns: the usual forms, read once per row of files of
// many thousand rows. False for anything else, which the patterns then
// read. yearDigits: how many digits the year has.
bool ReadPlainDate(QStringView t, int& y, int& m, int& d, int& yearDigits) {
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = 0;
  QChar separator;
  for (QChar c : t) {
    if (c.unicode() >= u'0' && c.unicode() <= u'9') {
      // More than four digits in any part refuses the text.
      if (++digits[part] > 4) return false;
      parts[part] = parts[part] * 10 + (c.unicode() - u'0');
    } else if ((c == u'/' || c == u'-' || c == u'.') && part < 2 && digits[part] > 0 &&
               (separator.isNull() || c == separator)) {
      separator = c;
      ++part;
    } else {
      return false;
    }
  }
  // The date needs exactly three parts, with a month and a day of one or two digits each; ranges
  // are left to EncodeDate, whose zero the caller treats as no date. "2025/4/1" gives 2025, 4 and
  // 1 with yearDigits 4, while "2025/4-1" is refused for mixing separators.
  if (part != 2 || digits[1] > 2 || digits[2] == 0 || digits[2] > 2) return false;
  yearDigits = digits[0];
  y = parts[0];
  m = parts[1];
  d = parts[2];
  return true;
}

// "12.5" is plain; "1.", ".5", "1.2.3" and "" are not, because a point needs a digit before it and
// a character after it.
bool IsPlainNumber(QStringView t) {
  bool digit = false, point = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c.unicode() >= u'0' && c.unicode() <= u'9') {
      digit = true;
    } else if (c == u'.' && digit && !point && i + 1 < t.size()) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// The year of an era mark (letter or name) and its year text ("元" is 1).
int EraYear(const QString& mark, const QString& yearText) {
  // An era name is unchanged by toUpper; only a letter mark such as "r" becomes "R".
  const int n = yearText == u"元" ? 1 : yearText.toInt();
  return EraYearToYear(mark.toUpper(), n);
}

}  // namespace

QString StatementYearsName(EStatementYears years) {
  switch (years) {
    case EStatementYears::Western: return QStringLiteral("western");
    case EStatementYears::Era: return QStringLiteral("era");
    case EStatementYears::Near: break;
  }
  return QStringLiteral("near");
}

EStatementYears StatementYearsOf(const QString& name) {
  if (name == u"western") return EStatementYears::Western;
  if (name == u"era") return EStatementYears::Era;
  return EStatementYears::Near;
}

bool ReadStatementDate(const QString& text, EStatementYears years, const QString& defYear, TDateTime& out) {
  static const QRegularExpression kTail(QStringLiteral("(\\s+\\d{1,2}:\\d{2}(:\\d{2})?|\\s*\\(.{1,3}\\))$"));
  static const QRegularExpression kEra(QStringLiteral(
      "^(令和|平成|昭和|[RHSrhs])\\s*(元|\\d{1,2})(?:年|[./-])\\s*(\\d{1,2})(?:月|[./-])\\s*(\\d{1,2})日?$"));
  static const QRegularExpression kFull(
      QStringLiteral("^(\\d{4}|\\d{2})(?:年|[./-])\\s*(\\d{1,2})(?:月|[./-])\\s*(\\d{1,2})日?$"));
  static const QRegularExpression kCompact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  static const QRegularExpression kNoYear(QStringLiteral("^(\\d{1,2})(?:月|[/])\\s*(\\d{1,2})日?$"));
  QString t = Folded(text);
  out = 0;
  int y = 0, m = 0, d = 0, yearDigits = 0;
  // Only four-digit years take this path; a year of two digits such as "25/04/01" goes on to
  // kFull, where the years setting applies.
  if (ReadPlainDate(t, y, m, d, yearDigits) && yearDigits == 4) {
    out = EncodeDate(y, m, d);
    return out != 0;
  }
  // A leading era letter before a plain date, as in "R7.4.1", is read here with at most two year
  // digits.
  if (!t.isEmpty() && QStringView(u"RHSrhs").contains(t[0]) &&
      ReadPlainDate(QStringView(t).mid(1), y, m, d, yearDigits) && yearDigits <= 2) {
    out = EncodeDate(EraYearToYear(t.left(1).toUpper(), y), m, d);
    return out != 0;
  }
  // A trailing time such as " 10:30", or a weekday of up to three characters in parentheses, is
  // cut off before the patterns, which are anchored at both ends.
  t.remove(kTail);
  if (t.isEmpty()) return false;
  if (const auto e = kEra.match(t); e.hasMatch()) {
    y = EraYear(e.captured(1), e.captured(2));
    m = e.captured(3).toInt();
    d = e.captured(4).toInt();
  } else if (const auto f = kFull.match(t); f.hasMatch()) {
    y = f.captured(1).toInt();
    if (f.captured(1).size() == 2) y = YearOfTwoDigits(y, years);
    m = f.captured(2).toInt();
    d = f.captured(3).toInt();
  } else if (const auto c = kCompact.match(t); c.hasMatch()) {
    y = c.captured(1).toInt();
    m = c.captured(2).toInt();
    d = c.captured(3).toInt();
  } else if (const auto n = kNoYear.match(t); n.hasMatch()) {
    m = n.captured(1).toInt();
    d = n.captured(2).toInt();
    // A date without a year takes its year from NearYearOfMonth, given the month and defYear.
    y = NearYearOfMonth(m, defYear);
  } else {
    return false;
  }
  if (y == 0) return false;
  out = EncodeDate(y, m, d);
  return out != 0;
}

bool ReadStatementAmount(const QString& text, Money& out, bool& present) {
  QString t = Folded(text);
  for (QChar c : {QChar(u' '), QChar(u','), QChar(u'¥'), QChar(u'\\'), QChar(u'円'), QChar(u'$')}) t.remove(c);
  out = 0;
  present = false;
  // A blank cell, or one of the dash forms alone, means no amount: the call succeeds with present
  // false.
  if (t.isEmpty() || t == u"-" || t == u"―" || t == u"ー" || t == u"—" || t == u"−") return true;
  bool negative = false;
  // "(1,234)" and "1,234-" both read as −1234.
  if (t.startsWith(u'(') && t.endsWith(u')')) {
    negative = true;
    t = t.mid(1, t.size() - 2);
  } else if (t.endsWith(u'-')) {
    negative = true;
    t.chop(1);
  }
  if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'−' || t[0] == u'△' || t[0] == u'▲' || t[0] == u'+')) {
    // A leading minus or triangle sets the sign again, and "+" makes the amount positive.
    negative = t[0] != u'+';
    t.remove(0, 1);
  }
  // Only digits with at most one inner point reach TryStrToCurr, so "12a" and "1e3" are refused.
  if (!IsPlainNumber(t)) return false;
  Money v = 0;
  if (!TryStrToCurr(t, v)) return false;
  out = negative ? -v : v;
  present = true;
  return true;
}
