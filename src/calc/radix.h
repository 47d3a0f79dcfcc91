// Numerals in radix 2 to 36 read into exact values. Digits are "0"-"9"
// then "A"-"Z" or "a"-"z" for 10 to 35; a back-quote after the point marks
// the start of a repeating block of digits.
#pragma once

#include <QString>

#include "calc/exact_number.h"

// The value of a digit character, or -1.
int f桁値(QChar c);

// A natural numeral to its value; false when a digit is not below the radix.
bool f基数自然数10進変換(const QString& ps表記自然数, int pi表記基数, BigInt& rs10進数);
// The digits behind the point (may hold a back-quote and a closing one) as
// the fraction they stand for.
bool f小数基数10進分数変換(const QString& ps小数点以下表記, int pi表記基数, T分数型& rT分数);
// A numeral with optional "-" and point to an exact fraction.
bool f基数10進変換(const QString& ps表記, int pi表記基数, T分数型& rt分数);
// A decimal numeral ("12", "-0.5", "0.1`6") as a fraction.
bool f小数分数変換(const QString& vs小数, T分数型& rt分数);
