/*
 * Reads amounts and counts from text, strictly through TryStrToCurr or leniently, and writes Money
 * back as text. Money keeps four decimal places in an integer: a fraction is padded to four digits
 * and added to whole * kMoneyScale. LenientStrToCurr tries the quick PlainDecimal form, then again
 * without a calculator expression, and only then builds the lenient work text for TryStrToCurr.
 */
#include "core/numbers.h"

#include <charconv>
#include <limits>

namespace {

// The work text of the lenient readers (see numbers.h).
QString LenientWorkText(const QString& input, bool decimal) {
  // A calculator cell holds value "==" expression: only the value counts.
  const qsizetype formula = input.indexOf(QStringLiteral("=="));
  const QString text = formula < 0 ? input : input.left(formula);
  // The work text starts as "0", so input without digits reads as 0, and a minus goes in front of
  // that zero: "-¥1,980" becomes "-01980".
  QString work = QStringLiteral("0");
  bool minusTaken = false;
  bool digitSeen = false;
  bool pointAllowed = false;  // a point may follow the current run of digits
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'-') {
      if (!digitSeen && !minusTaken) {
        work.prepend(QLatin1Char('-'));
        minusTaken = true;
      }
    } else if (u >= u'0' && u <= u'9') {
      work.append(c);
      digitSeen = true;
      pointAllowed = true;
    } else if (u == u'.' && digitSeen) {
      if (!decimal) break;
      if (pointAllowed) {
        work.append(QLatin1Char('.'));
        pointAllowed = false;
      }
    }
  }
  // A trailing point, as in "5.", gets a zero so that "05.0" converts.
  if (decimal && work.endsWith(QLatin1Char('.'))) work.append(QLatin1Char('0'));
  return work;
}

QString GroupThousands(const QString& digits) {
  QString out;
  const int n = digits.size();
  for (int i = 0; i < n; ++i) {
    // A comma goes before each digit that leaves a multiple of three digits after it: "1234567"
    // gets commas before index 1 and 4, giving "1,234,567".
    if (i > 0 && (n - i) % 3 == 0) out.append(QLatin1Char(','));
    out.append(digits[i]);
  }
  return out;
}

}  // namespace

int LenientStrToInt(const QString& text) {
  bool ok = false;
  int v = LenientWorkText(text, false).toInt(&ok);
  return ok ? v : 0;
}

std::int64_t LenientStrToInt64(const QString& text) {
  bool ok = false;
  qlonglong v = LenientWorkText(text, false).toLongLong(&ok);
  return ok ? v : 0;
}

double LenientStrToFloat(const QString& text) {
  bool ok = false;
  double v = LenientWorkText(text, true).toDouble(&ok);
  return ok ? v : 0.0;
}

namespace {
// The common case of the files: a plain decimal such as "1980" or
// "-12.5", read without building the lenient work text.
bool PlainDecimal(QStringView t, Money& out) {
  qsizetype i = 0;
  const bool negative = !t.isEmpty() && t[0] == u'-';
  if (negative) ++i;
  // Digits past the few this form takes are counted, never added up: a
  // run of twenty digits would overflow.
  constexpr int kMaxWholeDigits = 14;
  constexpr int kMaxFracDigits = 4;
  Money whole = 0;
  int digits = 0;
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++digits) {
    if (digits < kMaxWholeDigits) whole = whole * 10 + (t[i].unicode() - u'0');
  }
  // No whole digits, or more than 14, sends the text on to the slower readers rather than reading
  // it here.
  if (digits == 0 || digits > kMaxWholeDigits) return false;
  Money frac = 0;
  int fracDigits = 0;
  if (i < t.size() && t[i] == u'.') {
    for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++fracDigits) {
      if (fracDigits < kMaxFracDigits) frac = frac * 10 + (t[i].unicode() - u'0');
    }
    if (fracDigits == 0 || fracDigits > kMaxFracDigits) return false;
  }
  if (i != t.size()) return false;
  // The fraction is padded to four digits: "-12.5" gives whole 12 and frac 5000, then the sign is
  // applied to 12 * kMoneyScale + 5000.
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  out = (whole * kMoneyScale + frac) * (negative ? -1 : 1);
  return true;
}
}  // namespace

Money LenientStrToCurr(QStringView text) {
  Money v = 0;
  if (PlainDecimal(text, v)) return v;
  // Only the value before "==" counts, as in LenientWorkText; the quick form is tried again on
  // what is left.
  const qsizetype formula = text.indexOf(QStringLiteral("=="));
  if (formula >= 0) text = text.left(formula);
  if (PlainDecimal(text, v)) return v;
  return TryStrToCurr(LenientWorkText(text.toString(), true), v) ? v : 0;
}

Money LenientStrToCurr(const QString& text) { return LenientStrToCurr(QStringView(text)); }

bool TryStrToCurr(QStringView text, Money& out) {
  // Most amounts in the files are whole yen: a run of at most 14 digits
  // cannot overflow and needs no wide arithmetic.
  if (!text.isEmpty() && text.size() <= 14) {
    // Only a text made entirely of digits takes this path; a sign, a point or a blank falls
    // through to the general reader below.
    std::int64_t whole = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9'; ++i) {
      whole = whole * 10 + (text[i].unicode() - u'0');
    }
    if (i == text.size()) {
      out = whole * kMoneyScale;
      return true;
    }
  }
  const QStringView t = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
    negative = t[i] == u'-';
    ++i;
  }
  using U = unsigned __int128;
  U whole = 0;
  int digits = 0;
  auto digit = [&t](int at) { return t[at].unicode() >= u'0' && t[at].unicode() <= u'9'; };
  for (; i < t.size() && digit(i); ++i, ++digits) {
    whole = whole * 10 + (t[i].unicode() - u'0');
    if (whole > U(std::numeric_limits<std::int64_t>::max())) return false;
  }
  U frac = 0;  // four decimals
  int fracDigits = 0;
  bool roundUp = false;
  if (i < t.size() && t[i] == u'.') {
    ++i;
    for (; i < t.size() && digit(i); ++i, ++fracDigits) {
      // Four decimals are kept; a fifth digit of 5 or more rounds up and later digits are ignored,
      // so "0.12345" gives frac 1234 plus 1.
      int d = t[i].unicode() - u'0';
      if (fracDigits < 4)
        frac = frac * 10 + d;
      else if (fracDigits == 4)
        roundUp = d >= 5;
    }
  }
  // An empty text, a lone sign or point, and any character left after the trimmed blanks are
  // refused.
  if (i != t.size() || digits + fracDigits == 0) return false;
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  U value = whole * kMoneyScale + frac + (roundUp ? 1 : 0);
  const U limit = U(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (value > limit) return false;
  out = negative ? static_cast<Money>(-static_cast<__int128>(value)) : static_cast<Money>(value);
  return true;
}

void AppendCurrText(QString& out, Money value) {
  // Written straight into out: a list of a hundred thousand vouchers holds
  // half a million amounts.
  char buf[48];
  char* p = buf;
  const bool negative = value < 0;
  const unsigned __int128 a = negative ? -static_cast<__int128>(value) : value;
  const auto whole = static_cast<unsigned long long>(a / kMoneyScale);
  const auto frac = static_cast<int>(a % kMoneyScale);
  if (negative) *p++ = '-';
  p = std::to_chars(p, buf + sizeof buf, whole).ptr;
  if (frac != 0) {
    *p++ = '.';
    char digits[4] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                      char('0' + frac % 10)};
    int n = 4;
    while (digits[n - 1] == '0') --n;
    for (int i = 0; i < n; ++i) *p++ = digits[i];
  }
  out += QLatin1StringView(buf, p - buf);
}

QString CurrToStr(Money value) {
  QString s;
  AppendCurrText(s, value);
  return s;
}

QString FormatMoneyInt(Money value) {
  const bool negative = value < 0;
  unsigned __int128 a = negative ? -static_cast<__int128>(value) : value;
  // Adding half of kMoneyScale before dividing rounds the magnitude half up, so 1234.5 shows as
  // 1,235 and -1234.5 as -1,235; a magnitude under half rounds to 0 and drops its minus.
  a = (a + kMoneyScale / 2) / kMoneyScale;
  QString s = GroupThousands(QString::number(static_cast<unsigned long long>(a)));
  return (negative && a != 0) ? QLatin1Char('-') + s : s;
}

QString FormatMoneyGrid(Money value) {
  QString plain = CurrToStr(value);
  // The sign comes off before grouping so that no comma follows the minus; the decimals CurrToStr
  // wrote stay as they are.
  const bool negative = plain.startsWith(QLatin1Char('-'));
  if (negative) plain.remove(0, 1);
  const int point = plain.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? plain : plain.left(point);
  QString s = GroupThousands(whole) + (point < 0 ? QString() : plain.mid(point));
  return negative ? QLatin1Char('-') + s : s;
}

QString FormatCount(std::int64_t value) {
  const bool negative = value < 0;
  // Subtracting in unsigned arithmetic gives the magnitude even of the int64 minimum without
  // overflow.
  unsigned long long a = negative ? 0ull - static_cast<unsigned long long>(value) : value;
  QString s = GroupThousands(QString::number(a));
  return negative ? QLatin1Char('-') + s : s;
}
