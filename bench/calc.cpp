// Speed of the calculator: the square root of 2 to 1,000 digits next to
// GNU bc doing the same, long repeating periods, the digits of a root that
// fit in a cell's 50 ms, and large products.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "calc/parser.h"

namespace {

QString Evaluate(ClsParser& parser, const QString& expression) {
  QString result, error;
  bool updateDen = false;
  int pos = 0, len = 0, subPos = 0, subLen = 0;
  parser.yygo(expression + u'\n', result, updateDen, error, pos, len, QString(), subPos, subLen);
  return error.isEmpty() ? result : error;
}

ClsParser& DigitLimited(ClsParser& parser, int digits, qint64 timeoutMs = 0) {
  TCalcLimit limit;
  limit.maxFractionDigits = digits;
  limit.timeoutMs = timeoutMs;
  parser.SetLimit(limit);
  return parser;
}

void BM_Sqrt2Digits(benchmark::State& state) {
  ClsParser parser;
  DigitLimited(parser, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Evaluate(parser, QStringLiteral("2^0.5")));
}
BENCHMARK(BM_Sqrt2Digits)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same work by GNU bc, started as a process each time.
void BM_BcSqrt2Digits(benchmark::State& state) {
  const std::string command = "echo 'scale=" + std::to_string(state.range(0)) + "; sqrt(2)' | bc > /dev/null 2>&1";
  if (std::system("command -v bc > /dev/null 2>&1") != 0) {
    state.SkipWithError("bc is not installed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_BcSqrt2Digits)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_CubeRoot2Digits(benchmark::State& state) {
  ClsParser parser;
  DigitLimited(parser, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Evaluate(parser, QStringLiteral("2^(1/3)")));
}
BENCHMARK(BM_CubeRoot2Digits)->Arg(300)->Unit(benchmark::kMillisecond);

// Whole periods: 554 digits for 1/9973, the full 9,966 for 1/9967.
void BM_ReciprocalPeriod(benchmark::State& state) {
  ClsParser parser;
  const QString expression = QStringLiteral("1/%1").arg(state.range(0));
  qsizetype length = 0;
  for (auto _ : state) {
    const QString text = Evaluate(parser, expression);
    length = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_ReciprocalPeriod)->Arg(9973)->Arg(9967)->Unit(benchmark::kMillisecond);

// How many digits of the square root of 2 a cell shows within its 50 ms.
void BM_Sqrt2DigitsIn50ms(benchmark::State& state) {
  ClsParser parser;
  DigitLimited(parser, 0, 50);
  qsizetype digits = 0;
  for (auto _ : state) {
    const QString text = Evaluate(parser, QStringLiteral("2^0.5"));
    digits = text.size() - 5;  // "1." and "..."
    benchmark::DoNotOptimize(text);
  }
  state.counters["digits"] = static_cast<double>(digits);
}
BENCHMARK(BM_Sqrt2DigitsIn50ms)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LargeProduct(benchmark::State& state) {
  ClsParser parser;
  const QString expression = QStringLiteral("(7^%1)*(3^%1)").arg(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Evaluate(parser, expression));
}
BENCHMARK(BM_LargeProduct)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
