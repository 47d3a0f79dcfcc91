// Fuzzes the calculator as an amount cell uses it: any UTF-8 text as one
// expression, under the cell's time limit. Expressions that run past the
// limit without stopping show as libFuzzer timeouts (script/fuzz sets one).
#include <cstddef>
#include <cstdint>

#include "calc/calc_limit.h"
#include "calc/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString expression = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ClsParser parser;
  TCalcLimit limit;
  limit.timeoutMs = 50;
  parser.SetLimit(limit);
  QString result, error;
  bool updateDen = false;
  int pos = 0, len = 0, subPos = 0, subLen = 0;
  parser.yygo(expression + u'\n', result, updateDen, error, pos, len, QString(), subPos, subLen);
  return 0;
}
