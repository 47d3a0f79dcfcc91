/*
 * Arithmetic of ClsKalkuleto, in which each operation passes a CalcCheckpoint and then delegates
 * to the unit-aware helpers, together with the turning of values into text. Fractions and radicals
 * are expanded digit by digit through step contexts. Their text in progress is published through
 * lp途中結果, so f単位数文字列変換途中結果 can show it during a run and, from the copy, after one has been cut
 * off. Expansion stops with "..." at the running budget's fraction limit. Radix conversion and
 * money conversion are handled too; money refuses units, other radices, undefined and infinite
 * values.
 */
#include "calc/kalkuleto.h"

#include "calc/calc_limit.h"
#include "calc/radix.h"
#include "calc/units.h"

const QString kMsgUnitAmount = QStringLiteral("単位付きの値は金額として入力できません");
const QString kMsgRadixAmount = QStringLiteral("10進数以外で表示する値は金額として入力できません");
const QString kMsgUndefinedAmount = QStringLiteral("値が定まらないため金額として入力できません");
const QString kMsgAmountRange = QStringLiteral("金額の範囲を超えています");

namespace {

const QString kEllipsis = QStringLiteral("...");

// The digit limit of the running evaluation (0: none).
int FractionDigitLimit() {
  // Outside an evaluation there is no budget, hence no limit.
  TCalcBudget* b = TCalcBudget::Current();
  return b ? b->MaxFractionDigits() : 0;
}

// Clears the published partial text pointer when a step-wise run ends,
// however it ends, keeping a copy for a cancelled one.
struct TPartialScope {
  const QString*& pointer;
  QString& copy;
  TPartialScope(const QString*& p, QString& c, const QString* text) : pointer(p), copy(c) { pointer = text; }
  ~TPartialScope() {
    // The scope is declared after the context that owns the text, so it is destroyed first, while
    // that text is still alive to be copied.
    if (pointer) copy = *pointer;
    pointer = nullptr;
  }
};

}  // namespace

ClsKalkuleto::ClsKalkuleto() { TUnitTables::Get(); }

T単位数型 ClsKalkuleto::f単位数変換(const QString& vs小数) const {
  T単位数型 v;
  T分数型 f;
  // An unreadable numeral becomes undefined rather than an error, and the raw text is kept as the
  // value's name.
  v.t数 = f小数分数変換(vs小数, f) ? T仮数型::Rational(f) : T仮数型::Undefined();
  v.s変数名 = vs小数;
  return v;
}

T単位数型 ClsKalkuleto::f加算(const T単位数型& a, const T単位数型& b) const {
  CalcCheckpoint();
  return f単位付加減算(a, b, false);
}

T単位数型 ClsKalkuleto::f減算(const T単位数型& a, const T単位数型& b) const {
  CalcCheckpoint();
  return f単位付加減算(a, b, true);
}

T単位数型 ClsKalkuleto::f乗算(const T単位数型& a, const T単位数型& b) const {
  CalcCheckpoint();
  return f単位付乗除算(a, b, false);
}

T単位数型 ClsKalkuleto::f除算(const T単位数型& a, const T単位数型& b) const {
  CalcCheckpoint();
  return f単位付乗除算(a, b, true);
}

T単位数型 ClsKalkuleto::f累乗(const T単位数型& a, const T単位数型& b) const {
  CalcCheckpoint();
  return f単位付累乗(a, b);
}

T単位数型 ClsKalkuleto::f符号付加(const T単位数型& a) const {
  // Negation reuses multiplication by -1, so the unit of a goes through the same path as a
  // product.
  T単位数型 minusOne;
  minusOne.t数 = T仮数型::Rational(f分数(BigInt(-1)));
  return f乗算(a, minusOne);
}

T単位数型 ClsKalkuleto::f単位数補正(const T単位数型& vt単位補正数, const T単位数型& vt補正単位) const {
  CalcCheckpoint();
  return ::f単位数補正(vt単位補正数, vt補正単位);
}

// The live text while a step-wise run is going, otherwise the copy left by the last one.
QString ClsKalkuleto::f単位数文字列変換途中結果() const { return lp途中結果 ? *lp途中結果 : ls途中結果; }

QString ClsKalkuleto::f単位数文字列変換(const T単位数型& rt単位数) {
  lb変換中 = true;
  ls途中結果.clear();
  // The flag is reset on every exit, including a thrown TCalcCancel or TCalcError.
  struct TFlag {
    bool& flag;
    ~TFlag() { flag = false; }
  } done{lb変換中};
  if (rt単位数.t数.b未定義) return kEllipsis;
  if (rt単位数.i表記基数 != 10) return RadixText(rt単位数);
  // Only a finite fraction in a time unit is shown as h:mm:ss; radicals and infinities of time
  // fall through to the plain number.
  if (f時刻単位(rt単位数) && rt単位数.t数.IsRational() && !rt単位数.t数.t底.IsInfinite()) return TimeText(rt単位数);
  const QString number = NumberText(rt単位数);
  // A cut-off number gets no unit, and a time value gets none either.
  if (number.endsWith(kEllipsis)) return number;
  return f時刻単位(rt単位数) ? number : number + f単位表示(rt単位数);
}

QString ClsKalkuleto::NumberText(const T単位数型& value) {
  return value.t数.IsRational() ? RationalText(value.t数.t底, 10) : RootText(value.t数, 10);
}

QString ClsKalkuleto::RationalText(const T分数型& value, int radix) {
  T整数順次除算コンテキスト型 ctx;
  f整数順次除算初期化(ctx, value, radix);
  TPartialScope scope(lp途中結果, ls途中結果, &ctx.s除算途中);
  const int limit = FractionDigitLimit();
  while (!f整数順次除算(ctx)) {
    // The limit is tested after each unfinished step, and the partial digits come back marked with
    // "..." instead of running on.
    if (limit > 0 && ctx.l小数桁数 >= limit) return ctx.s除算途中 + kEllipsis;
    CalcCheckpoint();
  }
  return f整数順次除算結果(ctx);
}

QString ClsKalkuleto::RootText(const T仮数型& value, int radix) {
  // A root of an infinite radicand cannot be expanded.
  if (value.t底.IsInfinite()) throw TCalcError{kMsgInfiniteRoot};
  T分数累乗根順次計算コンテキスト型 ctx;
  f分数累乗根順次計算初期化(ctx, value.b負, value.t底, value.i次数, radix);
  TPartialScope scope(lp途中結果, ls途中結果, &ctx.s累乗根計算途中);
  const int limit = FractionDigitLimit();
  while (!f分数累乗根順次計算(ctx)) {
    if (limit > 0 && ctx.l小数桁数 >= limit) return ctx.s累乗根計算途中 + kEllipsis;
    CalcCheckpoint();
  }
  return ctx.s累乗根計算途中;
}

// Seconds as h:mm:ss, the seconds keeping their exact fraction.
QString ClsKalkuleto::TimeText(const T単位数型& value) {
  const T分数型& seconds = value.t数.t底;
  const bool negative = seconds.Sign() < 0;
  BigInt whole, rest;
  // 7451/2 s: whole 3725, rest 1; 1 h and 125 s; 2 min and 5 s; the seconds part is 11/2 = "5.5",
  // giving "1:02:05.5".
  BigInt::DivMod(seconds.s分子.Abs(), seconds.s分母, whole, rest);
  BigInt hours, minutes, secs;
  BigInt::DivMod(whole, BigInt(3600), hours, secs);
  BigInt::DivMod(secs, BigInt(60), minutes, secs);
  auto two = [](const BigInt& v) { return v.ToDecimal().rightJustified(2, u'0'); };
  QString text = (negative ? QStringLiteral("-") : QString()) + hours.ToDecimal() + u':' + two(minutes) + u':';
  const QString fraction = RationalText(f分数(secs * seconds.s分母 + rest, seconds.s分母), 10);
  const qsizetype point = fraction.indexOf(u'.');
  const QString secText = point < 0 ? fraction : fraction.left(point);
  return text + secText.rightJustified(2, u'0') + (point < 0 ? QString() : fraction.mid(point));
}

// "(" + digits + ")" + radix, "$" before digits with letters, so that the
// text reads back in.
QString ClsKalkuleto::RadixText(const T単位数型& value) {
  const int radix = value.i表記基数;
  // An infinity is shown as decimal text, without radix or unit.
  if (value.t数.IsRational() && value.t数.t底.IsInfinite()) return RationalText(value.t数.t底, 10);
  QString digits = value.t数.IsRational() ? RationalText(value.t数.t底, radix) : RootText(value.t数, radix);
  if (digits.endsWith(kEllipsis)) return digits;
  QString sign;
  if (digits.startsWith(u'-')) {
    sign = QStringLiteral("-");
    digits.remove(0, 1);
  }
  // "$" marks digit strings that use letters, as the text needs them to be read back in.
  const bool letters = std::any_of(digits.begin(), digits.end(), [](QChar c) { return c.isLetter(); });
  return sign + u'(' + (letters ? QStringLiteral("$") : QString()) + digits + u')' + QString::number(radix) +
         f単位表示(value);
}

bool ClsKalkuleto::f基数10進変換(const QString& ps表記, int pi表記基数, T単位数型& rt単位数) {
  T分数型 f;
  if (!::f基数10進変換(ps表記, pi表記基数, f)) return false;
  rt単位数 = T単位数型{};
  rt単位数.t数 = T仮数型::Rational(f);
  return true;
}

void ClsKalkuleto::f順次基数変換初期化(T順次基数変換コンテキスト型& rtc, const QString& ps10進表記, int pi表記基数) {
  T分数型 f;
  // Text that does not read as a decimal converts as zero.
  if (!f小数分数変換(ps10進表記, f)) f = T分数型{};
  f整数順次除算初期化(rtc, f, pi表記基数);
  rtc.i変換基数 = pi表記基数;
}

bool ClsKalkuleto::f順次基数変換(T順次基数変換コンテキスト型& rtc) { return f整数順次除算(rtc); }

QString ClsKalkuleto::f順次基数変換終了(T順次基数変換コンテキスト型& rtc) { return f整数順次除算結果(rtc); }

bool ClsKalkuleto::f金額変換(const T単位数型& value, Money& money, QString& error) {
  // The checks run in this order: unit, radix, undefined or infinite, then range.
  if (value.HasUnit()) {
    error = kMsgUnitAmount;
    return false;
  }
  if (value.i表記基数 != 10) {
    error = kMsgRadixAmount;
    return false;
  }
  if (value.t数.b未定義 || (value.t数.IsRational() && value.t数.t底.IsInfinite())) {
    error = kMsgUndefinedAmount;
    return false;
  }
  std::int64_t m = 0;
  if (!f仮数金額変換(value.t数, m)) {
    error = kMsgAmountRange;
    return false;
  }
  money = m;
  return true;
}
