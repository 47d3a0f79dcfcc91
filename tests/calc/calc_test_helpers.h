// Running expressions through the parser as a cell does, for the tests.
#pragma once

#include <QString>

#include "calc/parser.h"

struct TEvalOutcome {
  QString result;
  QString error;
  int pos = -1;
  int len = 0;
  int subPos = -1;
  int subLen = 0;
  bool updateDen = false;
};

inline TEvalOutcome EvalLine(ClsParser& parser, const QString& expression, const QString& substitution = QString()) {
  TEvalOutcome o;
  parser.yygo(expression + u'\n', o.result, o.updateDen, o.error, o.pos, o.len, substitution, o.subPos, o.subLen);
  return o;
}

// The result, or the error text when there is one.
inline QString Shown(ClsParser& parser, const QString& expression) {
  const TEvalOutcome o = EvalLine(parser, expression);
  return o.error.isEmpty() ? o.result : o.error;
}

// A parser with a generous digit limit and no time limit, so that results
// do not depend on the speed of the machine.
inline void LimitDigits(ClsParser& parser, int digits) {
  TCalcLimit limit;
  limit.maxFractionDigits = digits;
  parser.SetLimit(limit);
}
