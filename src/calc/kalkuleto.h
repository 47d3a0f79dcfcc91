// The calculator engine: exact arithmetic on calculator values and their
// result texts, written digit by digit so that a non-terminating result can
// be cut off by the time limit or the cancel request.
#pragma once

#include <QString>
#include <atomic>

#include "calc/calc_value.h"
#include "calc/stepwise.h"
#include "core/types.h"

// A value written in another radix, digit by digit: the long division in
// that radix, started from a decimal text.
struct T順次基数変換コンテキスト型 : T整数順次除算コンテキスト型 {
  int i変換基数 = 10;
};

class ClsKalkuleto {
 public:
  ClsKalkuleto();

  // A decimal numeral ("12.5", "0.1`6") as a value; undefined when it is
  // not one.
  T単位数型 f単位数変換(const QString& vs小数) const;

  T単位数型 f加算(const T単位数型& a, const T単位数型& b) const;
  T単位数型 f減算(const T単位数型& a, const T単位数型& b) const;
  T単位数型 f乗算(const T単位数型& a, const T単位数型& b) const;
  T単位数型 f除算(const T単位数型& a, const T単位数型& b) const;
  T単位数型 f累乗(const T単位数型& a, const T単位数型& b) const;
  T単位数型 f符号付加(const T単位数型& a) const;
  T単位数型 f単位数補正(const T単位数型& vt単位補正数, const T単位数型& vt補正単位) const;

  // The result text. Throws TCalcCancel when stopped; the digits found so
  // far are then in f単位数文字列変換途中結果(). A result cut off after the
  // digit limit ends in "...".
  QString f単位数文字列変換(const T単位数型& rt単位数);
  bool f単位数文字列変換中() const { return lb変換中; }
  QString f単位数文字列変換途中結果() const;
  void f途中結果クリア() { ls途中結果.clear(); }

  void f単位付計算キャンセル指示() { lbキャンセル.store(true); }
  void f単位付計算キャンセル指示クリア() { lbキャンセル.store(false); }
  bool fキャンセル指示有り() const { return lbキャンセル.load(); }
  std::atomic<bool>& CancelFlag() { return lbキャンセル; }

  static bool f基数10進変換(const QString& ps表記, int pi表記基数, T単位数型& rt単位数);
  static void f順次基数変換初期化(T順次基数変換コンテキスト型& rtc, const QString& ps10進表記, int pi表記基数);
  static bool f順次基数変換(T順次基数変換コンテキスト型& rtc);
  static QString f順次基数変換終了(T順次基数変換コンテキスト型& rtc);

  void f結果表示モード(int iCmd) { li結果表示モード = iCmd; }
  int f結果表示モード取得() const { return li結果表示モード; }

  // The exact value as money, rounded half away from zero to four
  // decimals. Refused with a message for a unit, another radix, an
  // undefined or infinite value, or one out of range.
  static bool f金額変換(const T単位数型& value, Money& money, QString& error);

 private:
  QString NumberText(const T単位数型& value);
  QString RationalText(const T分数型& value, int radix);
  QString RootText(const T仮数型& value, int radix);
  QString TimeText(const T単位数型& value);
  QString RadixText(const T単位数型& value);

  std::atomic<bool> lbキャンセル{false};
  bool lb変換中 = false;
  const QString* lp途中結果 = nullptr;  // the text of the running step-wise work
  QString ls途中結果;
  int li結果表示モード = 0;
};

extern const QString kMsgUnitAmount;
extern const QString kMsgRadixAmount;
extern const QString kMsgUndefinedAmount;
extern const QString kMsgAmountRange;
