// Reading a bank statement file of 100,000 rows (CP932, a title block,
// quoted amounts with commas, era and western dates, a running balance),
// and the balance check over it. "x_target" is the shortest read's ratio to
// the target of one second (target: 1 or less), measured in the reading
// thread's processor time: the read is single-threaded, so on an idle
// machine that is its wall time, and a machine busy with other work does not
// count against it ("shortest_ms" is the wall time, for comparison).
#include "exchange/statement_csv.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "bench_measure.h"
#include "core/encoding.h"

namespace {

constexpr int kRows = 100000;
constexpr double kTargetMs = 1000;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

QByteArray StatementFile() {
  QString text = QStringLiteral(
      "\"普通預金 入出金明細\"\r\n\"口座番号\",\"1234567\"\r\n\r\n"
      "\"お取引日\",\"お取引内容\",\"お引出し\",\"お預入れ\",\"残高\"\r\n");
  qint64 balance = 10000000;
  for (int i = 0; i < kRows; ++i) {
    const int day = 1 + i % 28;
    const bool out = i % 3 != 0;
    const qint64 amount = 1000 + i % 977;
    balance += out ? -amount : amount;
    const QString date = i % 2 ? QStringLiteral("2025/4/%1").arg(day) : QStringLiteral("R7.4.%1").arg(day);
    const QString yen = QStringLiteral("\"%L1\"").arg(amount);
    text += QStringLiteral("\"%1\",\"振込 カ）ヤマダショウテン %2\",%3,%4,\"%L5\"\r\n")
                .arg(date)
                .arg(i)
                .arg(out ? yen : QString())
                .arg(out ? QString() : yen)
                .arg(balance);
  }
  return EncodeText(text, ETextEncoding::Ansi, false);
}

void BM_ReadStatementOf100000Rows(benchmark::State& state) {
  const QByteArray bytes = StatementFile();
  RStatementOptions options;
  options.msDefYear = QStringLiteral("2025");
  double shortest = 0, shortestCpu = 0;
  int movements = 0;
  int broken = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    RStatement s;
    if (!ReadStatementCsv(bytes, options, s)) state.SkipWithError(s.msError.toStdString().c_str());
    broken = FirstBalanceBreak(s);
    KeepShortest(shortest, MsSince(start));
    KeepShortest(shortestCpu, ThreadCpuMs() - cpuStart);
    movements = 0;
    for (const RStatementRow& r : s.mcRows) movements += r.mbMovement ? 1 : 0;
  }
  state.counters["rows"] = movements;
  state.counters["balance_break"] = broken;
  state.counters["shortest_ms"] = shortest;
  state.counters["cpu_ms"] = shortestCpu;
  state.counters["x_target"] = shortestCpu / kTargetMs;
}

}  // namespace

BENCHMARK(BM_ReadStatementOf100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
