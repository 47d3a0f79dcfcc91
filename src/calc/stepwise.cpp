/*
 * Writes a fraction's digits in a radix one call at a time, either by long division that marks the
 * repeating block or by digit-by-digit n-th roots, so that a caller can stop between digits. Each
 * initializer fills its context from the value. Each step function appends one digit to the
 * context's text and returns true once the result is complete. f整数順次除算結果 then adds the back-quote
 * at the recorded start of the period. The step functions leave looping and limits to the caller;
 * the root initializer calls CalcCheckpoint while splitting a large integer part.
 */
#include "calc/stepwise.h"

#include <algorithm>

#include "calc/calc_limit.h"

namespace {

constexpr char kDigitChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Digits behind the point before the repeating block: for every prime p
// of the radix (r = p^e · ...), ceil(v_p(denominator) / e).
qint64 NonRepeatingDigits(const BigInt& denominator, int radix) {
  // Example: for radix 10 and denominator 12 = 2²·3, p = 2 gives ceil(2/1) = 2 and p = 5 gives 0,
  // so 1/12 = 0.08`3 has two digits before the period. A composite p never divides rest, because
  // its prime factors were already removed.
  qint64 longest = 0;
  int rest = radix;
  for (int p = 2; p <= rest; ++p) {
    int e = 0;
    while (rest % p == 0) {
      rest /= p;
      ++e;
    }
    if (e == 0) continue;
    const int v = denominator.CountFactor(static_cast<std::uint32_t>(p));
    longest = std::max<qint64>(longest, (v + e - 1) / e);
  }
  return longest;
}

}  // namespace

void f整数順次除算初期化(T整数順次除算コンテキスト型& rtc, const T分数型& value, int radix) {
  // The context is cleared first, so a reused one never mixes two runs.
  rtc = T整数順次除算コンテキスト型{};
  rtc.i基数 = radix;
  rtc.s符号 = value.Sign() < 0 ? QStringLiteral("-") : QString();
  if (value.IsInfinite()) {
    rtc.s除算途中 = rtc.s符号 + QStringLiteral("∞");
    return;
  }
  // Zero is written without a sign.
  if (value.IsZero()) {
    rtc.s符号.clear();
    rtc.s除算途中 = QStringLiteral("0");
    return;
  }
  BigInt whole, rest;
  BigInt::DivMod(value.s分子.Abs(), value.s分母, whole, rest);
  rtc.s除算途中 = rtc.s符号 + whole.ToRadix(radix);
  // An integer value ends with its whole part and has no point.
  if (rest.IsZero()) return;
  rtc.s除算途中 += u'.';
  rtc.s除数 = value.s分母;
  rtc.s余り = rest;
  std::int64_t d = 0;
  // remainder × radix must fit in 64 bits
  if (value.s分母.ToInt64(d) && d < (std::int64_t{1} << 57)) {
    rtc.b小除数 = true;
    rtc.u除数 = static_cast<quint64>(d);
    std::int64_t r = 0;
    rest.ToInt64(r);
    rtc.u余り = static_cast<quint64>(r);
  }
  rtc.l非循環桁数 = NonRepeatingDigits(value.s分母, radix);
  rtc.e状態 = m順次小数除算中状態;
  // With no non-repeating digits the period can start right after the point, so its remainder and
  // text position are recorded now.
  if (rtc.l非循環桁数 == 0) {
    rtc.e状態 = m循環節チェック状態;
    rtc.s循環開始余り = rtc.s余り;
    rtc.u循環開始余り = rtc.u余り;
    rtc.l循環開始位置 = rtc.s除算途中.size();
  }
}

bool f整数順次除算(T整数順次除算コンテキスト型& rtc) {
  if (rtc.e状態 == m除算完了状態) return true;
  int digit = 0;
  bool remainderZero = false;
  bool backAtStart = false;
  if (rtc.b小除数) {
    // The quotient is below the radix because the remainder is below the divisor.
    const quint64 v = rtc.u余り * static_cast<quint64>(rtc.i基数);
    digit = static_cast<int>(v / rtc.u除数);
    rtc.u余り = v % rtc.u除数;
    remainderZero = rtc.u余り == 0;
    backAtStart = rtc.u余り == rtc.u循環開始余り;
  } else {
    BigInt v = rtc.s余り.MulSmall(static_cast<std::uint32_t>(rtc.i基数));
    // The same digit is found by repeated subtraction, at most radix − 1 times.
    while (v >= rtc.s除数) {
      v -= rtc.s除数;
      ++digit;
    }
    rtc.s余り = std::move(v);
    remainderZero = rtc.s余り.IsZero();
    backAtStart = rtc.s余り == rtc.s循環開始余り;
  }
  rtc.s除算途中 += QLatin1Char(kDigitChars[digit]);
  ++rtc.l小数桁数;
  // A zero remainder means the expansion ends here, with no period.
  if (remainderZero) {
    rtc.e状態 = m除算完了状態;
    return true;
  }
  // After the non-repeating digits the remainders repeat purely, so the first return to the
  // recorded remainder closes the period at the recorded position. For 1/12, the digits 0 and 8
  // leave remainders 10 and 4. The period starts at 4, and the next digit 3 brings 4 back.
  if (rtc.e状態 == m循環節チェック状態) {
    if (backAtStart) {
      rtc.l循環小数リスト位置 = rtc.l循環開始位置;
      rtc.e状態 = m除算完了状態;
      return true;
    }
  } else if (rtc.l小数桁数 == rtc.l非循環桁数) {
    rtc.e状態 = m循環節チェック状態;
    rtc.s循環開始余り = rtc.s余り;
    rtc.u循環開始余り = rtc.u余り;
    rtc.l循環開始位置 = rtc.s除算途中.size();
  }
  return false;
}

QString f整数順次除算結果(const T整数順次除算コンテキスト型& rtc) {
  QString s = rtc.s除算途中;
  // For 1/12, "0.083" with position 4 becomes "0.08`3".
  if (rtc.l循環小数リスト位置 >= 0) s.insert(rtc.l循環小数リスト位置, u'`');
  return s;
}

void f分数累乗根順次計算初期化(T分数累乗根順次計算コンテキスト型& rtc, bool negative, const T分数型& x,
                               std::uint32_t degree, int radix) {
  rtc = T分数累乗根順次計算コンテキスト型{};
  rtc.i基数 = radix;
  rtc.l指数ワーク = degree;
  rtc.s符号 = negative ? QStringLiteral("-") : QString();
  // The cases that need no digits, and the degrees that never reach here.
  auto finish = [&rtc](const QString& text) {
    rtc.s累乗根計算途中 = text;
    rtc.e状態 = m累乗根計算完了状態;
  };
  if (x.IsZero()) return finish(QStringLiteral("0"));
  if (x.s分子.IsOne() && x.s分母.IsOne()) return finish(rtc.s符号 + QStringLiteral("1"));
  // A zeroth root is written as infinity, or "±∞" when negative.
  if (degree == 0) return finish(negative ? QStringLiteral("±∞") : QStringLiteral("∞"));
  if (degree == 1) throw TCalcError{QStringLiteral("駄目だこりゃ! f分数累乗根順次計算初期化()で論理エラー その2")};
  if (x.IsInfinite()) throw TCalcError{kMsgInfiniteRoot};
  rtc.e状態 = m累乗根順次計算中状態;
  rtc.s群基数 = BigInt::PowerOf(static_cast<std::uint32_t>(radix), degree);
  rtc.s分母 = x.s分母;
  BigInt whole;
  BigInt::DivMod(x.s分子.Abs(), x.s分母, whole, rtc.s小数余り);
  if (radix == 10) {
    // Decimal groups are slices of the decimal text.
    QString digits = whole.ToDecimal();
    // The integer part is split into groups of degree digits, most significant first. For a square
    // root, "12345" is padded to "012345" and gives the groups 01, 23 and 45.
    const qsizetype pad = (degree - digits.size() % degree) % degree;
    digits = QString(pad, u'0') + digits;
    for (qsizetype i = 0; i < digits.size(); i += degree) {
      BigInt group;
      BigInt::FromDecimal(QStringView(digits).mid(i, degree), group);
      rtc.a整数群.push_back(group);
      CalcCheckpoint();
    }
    return;
  }
  QVector<BigInt> low;
  while (!whole.IsZero()) {
    BigInt q, r;
    BigInt::DivMod(whole, rtc.s群基数, q, r);
    low.push_back(r);
    whole = std::move(q);
    CalcCheckpoint();
  }
  // A zero integer part still gives one group, so the first step yields the integer digit 0.
  if (low.isEmpty()) low.push_back(BigInt(0));
  for (qsizetype i = low.size(); i-- > 0;) rtc.a整数群.push_back(low[i]);
}

namespace {

BigInt NextGroup(T分数累乗根順次計算コンテキスト型& rtc) {
  if (rtc.l次整数群 < rtc.a整数群.size()) return rtc.a整数群[rtc.l次整数群++];
  BigInt q, r;
  // After the integer groups, each further group is the next degree digits of the fraction:
  // remainder × radix^degree divided by the denominator.
  BigInt::DivMod(rtc.s小数余り * rtc.s群基数, rtc.s分母, q, r);
  rtc.s小数余り = std::move(r);
  return q;
}

// Square roots: the remainder R = M - y^2 gives the next digit d as the
// largest with 2·r·y·d + d^2 <= r^2·R + group. The leading blocks give d
// within one, the exact test corrects it.
int NextSquareDigit(T分数累乗根順次計算コンテキスト型& rtc, const BigInt& group) {
  const auto r = static_cast<std::uint32_t>(rtc.i基数);
  // Example √2 in radix 10: the group 2 gives d = 1 with R = 1. The next group 0 gives rem = 100
  // and twice = 20, and cost(4) = 96 ≤ 100 < cost(5) = 125. So d = 4 and R = 4, and the text
  // becomes "1.4".
  BigInt rem = rtc.s剰余 * rtc.s群基数 + group;
  const BigInt twice = rtc.t累乗根計算途中.MulSmall(2 * r);
  int d = 0;
  if (twice.IsZero()) {
    while (d + 1 < static_cast<int>(r) && BigInt((d + 1) * (d + 1)) <= rem) ++d;
    rtc.s剰余 = rem - BigInt(d * d);
    return d;
  }
  qsizetype remShift = 0, twiceShift = 0;
  const double ratio = rem.LeadingValue(remShift) / twice.LeadingValue(twiceShift);
  const qsizetype shift = remShift - twiceShift;
  double estimate = shift > 1 ? static_cast<double>(r) : ratio * (shift == 1 ? 1e9 : shift == 0 ? 1.0 : 0.0);
  d = static_cast<int>(std::min(estimate, static_cast<double>(r - 1)));
  if (d < 0) d = 0;
  // cost(d) = (twice + d)·d
  BigInt cost = (twice + BigInt(d)).MulSmall(static_cast<std::uint32_t>(d));
  while (d > 0 && cost > rem) {
    --d;
    // Stepping d down subtracts cost(d+1) − cost(d) = twice + 2d + 1 for the new d.
    cost -= twice + BigInt(2 * d + 1);
  }
  while (d + 1 < static_cast<int>(r)) {
    BigInt next = cost + twice + BigInt(2 * d + 1);
    if (next > rem) break;
    cost = std::move(next);
    ++d;
  }
  rtc.s剰余 = rem - cost;
  return d;
}

// Other degrees: the largest d with (r·y + d)^n <= M, by bisection.
int NextRootDigit(T分数累乗根順次計算コンテキスト型& rtc, const BigInt& group) {
  // M grows by one group per digit, and each bisection step raises a candidate to the full power.
  // Example: the cube root of 30 in radix 10 starts with M = 30 and y = 0 and gives d = 3, since
  // 27 ≤ 30 < 64.
  rtc.s被開方数 = rtc.s被開方数 * rtc.s群基数 + group;
  const BigInt shifted = rtc.t累乗根計算途中.MulSmall(static_cast<std::uint32_t>(rtc.i基数));
  int lo = 0, hi = rtc.i基数 - 1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if ((shifted + BigInt(mid)).Pow(rtc.l指数ワーク) <= rtc.s被開方数)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

bool RootIsExact(const T分数累乗根順次計算コンテキスト型& rtc) {
  // The root is exact only when all integer groups are used and the remaining fraction is zero, so
  // every further group would be zero, and the residue also vanishes.
  if (rtc.l次整数群 < rtc.a整数群.size() || !rtc.s小数余り.IsZero()) return false;
  if (rtc.l指数ワーク == 2) return rtc.s剰余.IsZero();
  return rtc.t累乗根計算途中.Pow(rtc.l指数ワーク) == rtc.s被開方数;
}

}  // namespace

bool f分数累乗根順次計算(T分数累乗根順次計算コンテキスト型& rtc) {
  if (rtc.e状態 == m累乗根計算完了状態) return true;
  // Read before NextGroup advances the group index.
  const bool inInteger = rtc.l次整数群 < rtc.a整数群.size();
  const BigInt group = NextGroup(rtc);
  const int d = rtc.l指数ワーク == 2 ? NextSquareDigit(rtc, group) : NextRootDigit(rtc, group);
  rtc.t累乗根計算途中 = rtc.t累乗根計算途中.MulSmall(static_cast<std::uint32_t>(rtc.i基数)) + BigInt(d);
  // Integer digits are not written one by one. The text is set once, from the whole integer root,
  // after the last integer group, and until then it holds no digits.
  if (inInteger) {
    if (rtc.l次整数群 == rtc.a整数群.size()) {
      rtc.s累乗根計算途中 = rtc.s符号 + rtc.t累乗根計算途中.ToRadix(rtc.i基数);
    }
  } else {
    // The point goes before the first fraction digit.
    if (rtc.l小数桁数 == 0) rtc.s累乗根計算途中 += u'.';
    rtc.s累乗根計算途中 += QLatin1Char(kDigitChars[d]);
    ++rtc.l小数桁数;
  }
  // A root that is not exact never gets here, so only the caller's limit ends it.
  if (rtc.l次整数群 == rtc.a整数群.size() && RootIsExact(rtc)) {
    rtc.e状態 = m累乗根計算完了状態;
    return true;
  }
  return false;
}
