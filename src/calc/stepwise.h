// Results that may never end (repeating decimals, irrational roots) are
// written one digit per step, so that the caller can publish the digits
// found so far and stop on a time limit or a cancel request.
#pragma once

#include <QString>
#include <QVector>

#include "calc/exact_number.h"

enum E整数順次除算内部状態 {
  m順次除算中状態,
  m順次小数除算中状態,
  m循環節チェック状態,
  m除算完了状態,
};

// Long division of a fraction in any radix. Behind the point the digits
// repeat once the remainder comes back to the one seen after the
// non-repeating part; that part is as long as the denominator needs the
// prime factors of the radix, so one remainder is all that is kept.
struct T整数順次除算コンテキスト型 {
  E整数順次除算内部状態 e状態 = m除算完了状態;
  QString s符号;
  int i基数 = 10;
  BigInt s余り;
  BigInt s除数;
  // Small divisors run on machine words.
  bool b小除数 = false;
  quint64 u余り = 0;
  quint64 u除数 = 0;
  qint64 l非循環桁数 = 0;  // digits behind the point before the block
  qint64 l小数桁数 = 0;    // digits behind the point written
  BigInt s循環開始余り;
  quint64 u循環開始余り = 0;
  qsizetype l循環開始位置 = -1;        // where the block starts in s除算途中
  qsizetype l循環小数リスト位置 = -1;  // the same once the block is known
  QString s除算途中;                   // sign and digits so far
};

void f整数順次除算初期化(T整数順次除算コンテキスト型& rtc, const T分数型& value, int radix = 10);
// One digit; true once the division has ended.
bool f整数順次除算(T整数順次除算コンテキスト型& rtc);
// The finished text, with a back-quote before the repeating block.
QString f整数順次除算結果(const T整数順次除算コンテキスト型& rtc);

enum E分数累乗根順次計算内部状態 {
  m累乗根順次計算中状態,
  m累乗根符号付加中状態,
  m累乗根計算完了状態,
};

// The root of degree n of a positive fraction x, one digit per step:
// y_k = floor(x^(1/n) · r^k) grows by one digit each step. The integer
// floor(x · r^(n·k)) gains one group of n digits per step, taken from the
// integer part of x and then from the long division of its fractional
// part, and the remainder kept from the step before makes each digit cost
// a few additions for square roots.
struct T分数累乗根順次計算コンテキスト型 {
  E分数累乗根順次計算内部状態 e状態 = m累乗根計算完了状態;
  QString s符号;
  int i基数 = 10;
  std::uint32_t l指数ワーク = 2;  // the degree
  BigInt t累乗根計算途中;         // y so far
  BigInt s剰余;                   // square roots: floor(x·r^(2k)) - y^2
  BigInt s被開方数;               // other roots: floor(x·r^(n·k))
  BigInt s群基数;                 // r^n
  QVector<BigInt> a整数群;        // groups of the integer part, top first
  qsizetype l次整数群 = 0;
  BigInt s小数余り;  // remainder of the fractional part
  BigInt s分母;
  qint64 l小数桁数 = 0;
  QString s累乗根計算途中;  // sign and digits so far ("" until the
                            // integer part is complete)
};

// sign × x^(1/degree) for a positive x (the radical's normal form keeps
// the sign outside the root). Degree 0 gives "∞" or "±∞", degree 1 is a
// logic error, an infinite x cannot be expanded.
void f分数累乗根順次計算初期化(T分数累乗根順次計算コンテキスト型& rtc, bool negative, const T分数型& x,
                               std::uint32_t degree, int radix = 10);
bool f分数累乗根順次計算(T分数累乗根順次計算コンテキスト型& rtc);
