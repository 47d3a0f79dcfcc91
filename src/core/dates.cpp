/*
 * Converts between dates and a day count from 1899-12-30 whose fraction is the time of day, and
 * reads and writes the text forms built on that count. Encoders return 0 for an invalid date and
 * decoders give no date for 0, so 0 serves as "empty" throughout. ParseUserDate rewrites Japanese
 * or dashed date text into "y/m/d" form. It then fills a missing or short year from the era table,
 * the current era or the nearest year before StrToDateYMD reads the text. AppNow gives the current
 * moment from a clock that tests can fix.
 */
#include "core/dates.h"

#include <QElapsedTimer>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/numbers.h"
#include "core/text_util.h"

namespace {

// A function, not a namespace-scope object, so that dates work from other
// files' static initialisers too.
const QDate& Epoch() {
  // Day 0 is this date, so 1899-12-31 encodes as 1 and 1900-01-01 as 2.
  static const QDate epoch(1899, 12, 30);
  return epoch;
}
constexpr double kMsPerDay = 86400000.0;

struct Era {
  QDate start;
  const char16_t* name;
  const char16_t* letters;  // western letter and kanji mark
};
// Newest first.
const Era kEras[] = {
    {QDate(2019, 5, 1), u"令和", u"R令"},  {QDate(1989, 1, 8), u"平成", u"H平"}, {QDate(1926, 12, 25), u"昭和", u"S昭"},
    {QDate(1912, 7, 30), u"大正", u"T大"}, {QDate(1868, 9, 8), u"明治", u"M明"},
};

// This relies on kEras being newest first, so the first era that started on or before d wins; a
// date before Meiji gets nullptr.
const Era* EraOf(const QDate& d) {
  for (const Era& e : kEras) {
    if (d >= e.start) return &e;
  }
  return nullptr;
}

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  // Years outside 1..9999 give 0 before a QDate is built, and an impossible month or day gives an
  // invalid QDate and so 0 below.
  if (year < 1 || year > 9999) return 0;
  return EncodeDate(QDate(year, month, day));
}

TDateTime EncodeDate(const QDate& date) {
  if (!date.isValid()) return 0;
  return static_cast<TDateTime>(Epoch().daysTo(date));
}

TDateTime EncodeDateTime(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return 0;
  const QTime t = dateTime.time();
  // For example, 06:00 adds 21600000 / 86400000 = 0.25 to the day number.
  return EncodeDate(dateTime.date()) + t.msecsSinceStartOfDay() / kMsPerDay;
}

QDate DecodeDate(TDateTime value) {
  if (value == 0) return {};
  // Using floor rather than truncation keeps a negative value on the right day, so -0.5 decodes to
  // 1899-12-29.
  return Epoch().addDays(static_cast<qint64>(std::floor(value)));
}

QDateTime DecodeDateTime(TDateTime value) {
  if (value == 0) return {};
  const double days = std::floor(value);
  qint64 ms = std::llround((value - days) * kMsPerDay);
  QDate d = Epoch().addDays(static_cast<qint64>(days));
  // Rounding to whole ms can reach a full day; a fraction of 0.9999999999 rounds to 86400000 ms,
  // which is carried into the next day because QTime has no 24:00.
  if (ms >= 86400000) {
    d = d.addDays(1);
    ms -= 86400000;
  }
  return QDateTime(d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime DateOf(TDateTime value) { return std::floor(value); }

void AppendDateYMD(QString& out, TDateTime value) {
  const QDate d = DecodeDate(value);
  if (!d.isValid()) return;
  // The hand-built form below writes exactly four year digits, so years outside that width take
  // the slower path.
  if (d.year() < 1 || d.year() > 9999) {
    out += DateToStrYMD(value);
    return;
  }
  const int y = d.year(), m = d.month(), day = d.day();
  // Each digit is computed directly, so 2024-03-07 gives "2024/03/07" without building a temporary
  // QString.
  const char text[10] = {char('0' + y / 1000),
                         char('0' + y / 100 % 10),
                         char('0' + y / 10 % 10),
                         char('0' + y % 10),
                         '/',
                         char('0' + m / 10),
                         char('0' + m % 10),
                         '/',
                         char('0' + day / 10),
                         char('0' + day % 10)};
  out += QLatin1StringView(text, 10);
}

QString DateToStrYMD(TDateTime value) {
  const QDate d = DecodeDate(value);
  if (!d.isValid()) return {};
  return QStringLiteral("%1/%2/%3")
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString DateTimeToStamp(TDateTime value) {
  const QDateTime dt = DecodeDateTime(value);
  if (!dt.isValid()) return {};
  const QTime t = dt.time();
  // For example, 5 ms prints as ".5" and 50 ms as ".50".
  return DateToStrYMD(value) + QStringLiteral(".%1:%2:%3.%4")
                                   .arg(t.hour(), 2, 10, QLatin1Char('0'))
                                   .arg(t.minute(), 2, 10, QLatin1Char('0'))
                                   .arg(t.second(), 2, 10, QLatin1Char('0'))
                                   .arg(t.msec());
}

TDateTime StrToDateYMD(QStringView text) {
  // The files' own form "yyyy/mm/dd" is read directly.
  if (text.size() == 10 && text[4] == u'/' && text[7] == u'/') {
    auto num = [&text](int from, int len) {
      int v = 0;
      for (int i = from; i < from + len; ++i) {
        // Any non-digit makes num return -1, so text like "2024/0a/01" falls through to the
        // lenient reader instead of failing.
        if (text[i] < u'0' || text[i] > u'9') return -1;
        v = v * 10 + (text[i].unicode() - u'0');
      }
      return v;
    };
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    // All-digit fields that form no real date still go to EncodeDate and give 0, not a lenient
    // reading.
    if (y >= 0 && m >= 0 && d >= 0) return EncodeDate(y, m, d);
  }
  return StrToDateYMD(text.toString());
}

TDateTime StrToDateYMD(const QString& text) {
  // Blank text gives 0 at once. Otherwise the fields are read as year, month and day, and an
  // impossible combination becomes 0 in EncodeDate.
  if (text.trimmed().isEmpty()) return 0;
  QString rest = text;
  const int y = LenientStrToInt(SplitHead(rest, u'/'));
  const int m = LenientStrToInt(SplitHead(rest, u'/'));
  const int d = LenientStrToInt(SplitHead(rest, u'/'));
  return EncodeDate(y, m, d);
}

TDateTime StrToDateTimeStamp(const QString& text) {
  QString rest = text;
  // The separators "/", "/", ".", ":", ":", "." follow DateTimeToStamp's layout, so its output
  // reads back.
  const int y = LenientStrToInt(SplitHead(rest, u'/'));
  const int mo = LenientStrToInt(SplitHead(rest, u'/'));
  const int d = LenientStrToInt(SplitHead(rest, u'.'));
  const int h = LenientStrToInt(SplitHead(rest, u':'));
  const int mi = LenientStrToInt(SplitHead(rest, u':'));
  const int s = LenientStrToInt(SplitHead(rest, u'.'));
  const int ms = LenientStrToInt(rest);
  const TDateTime date = EncodeDate(y, mo, d);
  // An invalid date or time gives 0 for the whole stamp.
  if (date == 0 || !QTime::isValid(h, mi, s, ms)) return 0;
  return date + QTime(h, mi, s, ms).msecsSinceStartOfDay() / kMsPerDay;
}

int EraLetterToYear(const QString& text) {
  const QString t = text.trimmed().toUpper();
  const int n = LenientStrToInt(text);
  if (t.isEmpty()) return n;
  switch (t[0].unicode()) {
    // A Heisei year n gives n + 1988, so Heisei 31 is 2019; an unknown first letter returns the
    // number unchanged.
    case u'H': return n + 1988;
    case u'M': return n + 1867;
    case u'R': return n + 2018;
    case u'S': return n + 1925;
    case u'T': return n + 1911;
    default: return n;
  }
}

int EraYearToYear(const QString& mark, int n) {
  if (mark.isEmpty()) return 0;
  struct Rule {
    char16_t a, b;
    int max, offset;
  };
  static const Rule kRules[] = {
      {u'R', u'令', 49, 2018}, {u'H', u'平', 31, 1988}, {u'S', u'昭', 64, 1925},
      {u'T', u'大', 15, 1911}, {u'M', u'明', 45, 1867},
  };
  const char16_t c = mark[0].unicode();
  for (const Rule& r : kRules) {
    // A mark matching the era's letter or kanji accepts only years 1..max of that era: ("R", 6)
    // gives 2024, while ("T", 16) gives 0.
    if (c == r.a || c == r.b) return (n >= 1 && n <= r.max) ? n + r.offset : 0;
  }
  return 0;
}

int NearYearOfMonth(int month, const QString& defaultYear) {
  if (!defaultYear.isEmpty()) return LenientStrToInt(defaultYear);
  const QDate today = DecodeDate(AppNow());
  // Capping the day at 28 makes the candidate date exist in every month, so a month of 1..12
  // always gets all three years tried; an invalid month skips them all and gives the current year.
  const int day = std::min(today.day(), 28);
  int best = today.year();
  qint64 bestDistance = -1;
  // Ties keep the earlier year tried, in the order this, next, last. On 2024-12-20, month 1 gives
  // 2025, because 2025-01-20 is 31 days away and 2024-01-20 is 335.
  for (int year : {today.year(), today.year() + 1, today.year() - 1}) {
    const QDate d(year, month, day);
    if (!d.isValid()) continue;
    const qint64 distance = std::llabs(today.daysTo(d));
    if (bestDistance < 0 || distance < bestDistance) {
      best = year;
      bestDistance = distance;
    }
  }
  return best;
}

namespace {

// The year of a one- or two-digit year field: this century, this era or
// Heisei, whichever lies nearest to the current year.
int NearYearOfShortField(const QString& field) {
  const QString two = field.size() == 1 ? QLatin1Char('0') + field : field;
  const int n = LenientStrToInt(two);
  const int current = DecodeDate(AppNow()).year();
  const int first = 2000 + n;
  // The current era's name supplies the mark, and an era year out of range gives 0, which then
  // loses on distance.
  const int second = EraYearToYear(NendoText(AppNow()), n);
  const int third = EraYearToYear(QLatin1Char('H') + two, n);
  auto dist = [current](int y) { return std::abs(y - current); };
  // In 2024, the field "6" becomes "06": 2006 is 18 years off, Reiwa 6 is 2024 and Heisei 6 is
  // 1994, so 2024 is chosen.
  if (dist(second) < dist(first)) return second;
  if (dist(third) < dist(first)) return third;
  return first;
}

TDateTime ReadWithYearField(const QString& text) {
  QString rest = text;
  QString year = SplitHead(rest, u'/');
  if (year.size() > 2) {
    // A longer field is first read by EraYearToYear; when that gives 0, the field stays as written
    // and is read as a plain year.
    const int y = EraYearToYear(year, LenientStrToInt(year));
    if (y != 0) year = QString::number(y);
  } else if (!year.isEmpty()) {
    year = QString::number(NearYearOfShortField(year));
  }
  return StrToDateYMD(year + QLatin1Char('/') + rest);
}

TDateTime WithNearYear(const QString& text, const QString& defaultYear) {
  QString rest = text;
  const int month = LenientStrToInt(SplitHead(rest, u'/'));
  // The whole text, month and day, is appended after the chosen year, so "3/15" becomes, for
  // example, "2025/3/15".
  return StrToDateYMD(QString::number(NearYearOfMonth(month, defaultYear)) + QLatin1Char('/') + text);
}

}  // namespace

TDateTime ParseUserDate(const QString& text, const QString& defaultYear) {
  QString t = text.trimmed();
  if (t.contains(u'月') && t.contains(u'日')) {
    // The kanji are replaced in place, so "3月15日" becomes "3/15/"; the empty field after the last
    // "/" is never read.
    t[t.indexOf(u'月')] = u'/';
    t[t.indexOf(u'日')] = u'/';
    if (t.contains(u'年')) {
      t[t.indexOf(u'年')] = u'/';
      return ReadWithYearField(t);
    }
    return WithNearYear(t, defaultYear);
  }
  if (t.contains(u'-') || t.contains(u'/')) {
    t.replace(u'-', u'/');
    // A single separator means month and day; two or more mean the year comes first.
    if (t.count(u'/') == 1) return WithNearYear(t, defaultYear);
    return ReadWithYearField(t);
  }
  const int n = LenientStrToInt(t);
  // A bare number is read as yyyymmdd from 1900 onward, so 20240315 is 2024-03-15; any other
  // number gives 0.
  if (n < 19000001 || n > 99999999) return 0;
  return EncodeDate(n / 10000, n / 100 % 100, n % 100);
}

int FiscalYearAt(const QDate& day) {
  constexpr int kFirstMonthOfTheNewYear = 4;  // January to March still close the previous year
  // 2024-03-31 belongs to book year 2023, and 2024-04-01 to 2024.
  return day.month() < kFirstMonthOfTheNewYear ? day.year() - 1 : day.year();
}

QString NendoText(TDateTime date) {
  const QDate d = DecodeDate(date);
  const Era* era = d.isValid() ? EraOf(d) : nullptr;
  // A date before Meiji prints its western year, and an invalid date gives empty text.
  if (!era) return d.isValid() ? QString::number(d.year()) : QString();
  // The era year counts from 1 in the era's first year, so 2024 in Reiwa is 2024 - 2019 + 1 = 6.
  return QString::fromUtf16(era->name) + QString::number(d.year() - era->start.year() + 1);
}

QString NendoMonthText(TDateTime date) {
  const QDate d = DecodeDate(date);
  if (!d.isValid()) return {};
  const Era* era = EraOf(d);
  const int eraYear = era ? d.year() - era->start.year() + 1 : d.year();
  return QStringLiteral("%1.%2").arg(eraYear).arg(d.month(), 2, 10, QLatin1Char('0'));
}

QString MonthEndDayText(const QString& eraYear, const QString& month) {
  const int m = LenientStrToInt(month);
  switch (m) {
    case 4:
    case 6:
    case 9:
    case 11: return QStringLiteral("30");
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return QStringLiteral("31");
    case 2: break;
    // Months outside 1..12 get "末" instead of a day number.
    default: return QStringLiteral("末");
  }
  const QString t = eraYear.trimmed();
  int year = LenientStrToInt(t);
  if (!t.isEmpty()) {
    const QChar c = t[0];
    // Only Heisei, Reiwa and a leading apostrophe are offset; if the year then reads as 2024, a
    // leap year, February gives "29".
    if (c == u'H' || c == u'平')
      year += 1988;
    else if (c == u'R' || c == u'令')
      year += 2018;
    else if (c == u'\'')
      year += 2000;
  }
  // Years of 1900 or below count as not understood and get "末".
  if (year <= 1900) return QStringLiteral("末");
  return QDate::isLeapYear(year) ? QStringLiteral("29") : QStringLiteral("28");
}

namespace {
struct Clock {
  // start is sampled once, and the counter measures from construction, so AppNow advances steadily
  // even if the system clock is changed later.
  QDateTime start = QDateTime::currentDateTime();
  QElapsedTimer counter;
  std::optional<QDateTime> fixed;
  Clock() { counter.start(); }
};
Clock& TheClock() {
  // Created on first use, so the clock starts the first time any function here needs it.
  static Clock clock;
  return clock;
}
}  // namespace

TDateTime AppNow() {
  Clock& c = TheClock();
  if (c.fixed) return EncodeDateTime(*c.fixed);
  // nsecsElapsed / 1e6 gives milliseconds, and dividing by kMsPerDay turns them into a fraction of
  // a day.
  return EncodeDateTime(c.start) + c.counter.nsecsElapsed() / 1e6 / kMsPerDay;
}

// While a fixed time is set, every AppNow returns that moment until ResetAppNow clears it.
void SetAppNowForTest(const QDateTime& fixed) { TheClock().fixed = fixed; }
void ResetAppNow() { TheClock().fixed.reset(); }
