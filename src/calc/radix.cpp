/*
 * Reads numerals in radix 2 to 36 into exact fractions. Whole digits are read by Horner's rule,
 * the digits behind the point as a fraction over a power of the radix, and a back-quoted block as
 * a repeating part over radix^n − 1. f基数10進変換 strips the sign, splits at the point and adds the
 * two parts; f小数分数変換 is its radix-10 form.
 */
#include "calc/radix.h"

#include "calc/calc_limit.h"

int f桁値(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'Z') return u - u'A' + 10;
  if (u >= u'a' && u <= u'z') return u - u'a' + 10;
  return -1;
}

bool f基数自然数10進変換(const QString& ps表記自然数, int pi表記基数, BigInt& rs10進数) {
  // Empty text or a radix out of range returns false before the output is touched.
  if (ps表記自然数.isEmpty() || pi表記基数 < 2 || pi表記基数 > 36) return false;
  if (pi表記基数 == 10) return BigInt::FromDecimal(ps表記自然数, rs10進数);
  // Each digit costs a pass over the value so far: a long numeral takes
  // time, which the evaluation's limit must cover.
  constexpr qsizetype kDigitsPerCheckpoint = 256;
  BigInt value(0);
  for (qsizetype i = 0; i < ps表記自然数.size(); ++i) {
    if (i % kDigitsPerCheckpoint == 0) CalcCheckpoint();
    const int d = f桁値(ps表記自然数[i]);
    if (d < 0 || d >= pi表記基数) return false;
    // Example in radix 16: "FF" gives 0·16+15 = 15, then 15·16+15 = 255.
    value = value.MulSmall(static_cast<std::uint32_t>(pi表記基数)) + BigInt(d);
  }
  rs10進数 = value;
  return true;
}

bool f小数基数10進分数変換(const QString& ps小数点以下表記, int pi表記基数, T分数型& rT分数) {
  QString fixed = ps小数点以下表記;
  QString repeating;
  const qsizetype mark = fixed.indexOf(u'`');
  if (mark >= 0) {
    repeating = fixed.mid(mark + 1);
    fixed.truncate(mark);
    // The closing back-quote is optional. Any further back-quote inside the block fails.
    if (repeating.endsWith(u'`')) repeating.chop(1);
    if (repeating.contains(u'`')) return false;
  }
  const std::uint32_t radix = static_cast<std::uint32_t>(pi表記基数);
  BigInt fixedValue(0), repeatValue(0);
  if (!fixed.isEmpty() && !f基数自然数10進変換(fixed, pi表記基数, fixedValue)) return false;
  if (!repeating.isEmpty() && !f基数自然数10進変換(repeating, pi表記基数, repeatValue)) return false;
  const BigInt scale = BigInt::PowerOf(radix, static_cast<std::uint64_t>(fixed.size()));
  // 0.ab`cd = (ab + cd / (r^2 - 1)) / r^2
  T分数型 out = f分数(fixedValue, scale);
  if (!repeating.isEmpty()) {
    const BigInt period = BigInt::PowerOf(radix, static_cast<std::uint64_t>(repeating.size())) - BigInt(1);
    T分数型 block = f分数(repeatValue, period * scale);
    f分数加算(out, block, out);
  }
  rT分数 = out;
  return true;
}

bool f基数10進変換(const QString& ps表記, int pi表記基数, T分数型& rt分数) {
  QString text = ps表記;
  const bool negative = text.startsWith(u'-');
  if (negative) text.remove(0, 1);
  const qsizetype point = text.indexOf(u'.');
  const QString whole = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point + 1);
  // "." or "-" alone is refused, and a back-quote needs a point before it.
  if (whole.isEmpty() && fraction.isEmpty()) return false;
  if (point < 0 && whole.contains(u'`')) return false;
  BigInt integer(0);
  if (!whole.isEmpty() && !f基数自然数10進変換(whole, pi表記基数, integer)) return false;
  T分数型 out = f分数(integer);
  if (!fraction.isEmpty()) {
    T分数型 part;
    if (!f小数基数10進分数変換(fraction, pi表記基数, part)) return false;
    f分数加算(out, part, out);
  }
  // The sign goes on the numerator only after the magnitude is built.
  if (negative) out.s分子 = out.s分子.Negated();
  rt分数 = out;
  return true;
}

bool f小数分数変換(const QString& vs小数, T分数型& rt分数) { return f基数10進変換(vs小数, 10, rt分数); }
