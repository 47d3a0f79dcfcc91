// Amount texts typed by a person: into an amount cell or as an amount
// argument of tallyo-cli. A typed amount is a number or a calculator
// expression, and anything else is refused with the reason; it is never read
// leniently (the lenient readers of numbers.h are for stored files only).
#pragma once

#include <QString>

#include "core/types.h"

enum class EAmountText : int {
  Empty,       // nothing typed (blanks only, or a lone "=")
  Number,      // myValue
  Expression,  // msExpression, to be evaluated by the calculator
  Refused,     // msError says why
};

struct RAmountText {
  EAmountText meKind = EAmountText::Empty;
  Money myValue = 0;
  QString msExpression;  // without the leading "="
  QString msError;
};

// Reads a typed amount. Full-width letters, digits and signs count as their
// ASCII forms ("×" and "÷" as "*" and "/"); blanks around the text are
// ignored. Then:
//   "=" and an expression                        → Expression
//   a number: an optional sign, an optional yen sign ("¥", "￥"), digits
//   with or without correct thousands separators ("1,980"), an optional
//   decimal part and an optional trailing "円"   → Number, rounded half away
//   from zero to four decimals; outside the money range → Refused
//   any other text holding an operator (+ - * / ^), a parenthesis or a
//   balance-line reference ("[", "]")            → Expression, as if it
//   began with "="
//   anything else ("1e3", "12a", "1,98,0")       → Refused
RAmountText ReadAmountText(const QString& typed);

// The refusal texts, for callers that name the problem themselves.
QString AmountRangeRefusal(const QString& typed);
QString UnreadableAmountRefusal(const QString& typed);
