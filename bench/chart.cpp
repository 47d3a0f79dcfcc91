// The figures of the monthly chart (月別損益) of a 100,000-voucher book,
// gathered once the book is open, against opening that book in the same
// run. The target: ready within 200 ms of the open (shortest_ms; on a
// machine busy with other work shortest_cpu_ms, the processor time of the
// one thread, says more); x_open tells how it compares with the open
// itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "bench_book.h"
#include "bench_measure.h"
#include "charts/chart_build.h"

namespace {

constexpr int kVouchers = 100000;
constexpr int kYear = 2025;
constexpr double kTargetMs = 200;

TBenchBook& Book() {
  static TBenchBook book(RBenchBookShape{kVouchers, true, 0});
  return book;
}

double gOpenMs = 0;

// The processor time of this thread, in ms.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_OpenBook(benchmark::State& state) {
  TBenchBook& b = Book();
  for (auto _ : state) {
    state.PauseTiming();
    b.RemoveWorkFiles();
    auto s = std::make_unique<TBenchSession>(b.den, b.work);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    s->book.OpenBook(false, false);
    KeepShortest(gOpenMs, MsSince(start));
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["shortest_ms"] = gOpenMs;
}

void BM_Chart(benchmark::State& state, EChartKind kind) {
  TBenchBook& b = Book();
  b.RemoveWorkFiles();
  TBenchSession s(b.den, b.work);
  s.book.OpenBook(false, false);
  RChartRequest request;
  request.kind = kind;
  request.year = kYear;
  double shortest = 0;
  double shortestCpu = 0;
  for (auto _ : state) {
    RChartData data;
    const double cpu = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    if (!BuildChart(s.book, request, RChartSettings{}, s.progress, data)) {
      state.SkipWithError("the chart was not built");
      break;
    }
    KeepShortest(shortest, MsSince(start));
    KeepShortest(shortestCpu, ThreadCpuMs() - cpu);
    benchmark::DoNotOptimize(data.series.size());
  }
  state.counters["shortest_ms"] = shortest;
  state.counters["shortest_cpu_ms"] = shortestCpu;
  state.counters["x_target"] = shortest / kTargetMs;
  state.counters["x_open"] = gOpenMs > 0 ? shortest / gOpenMs : 0;
}

}  // namespace

BENCHMARK(BM_OpenBook)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Chart, monthly, EChartKind::Monthly)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Chart, household, EChartKind::Household)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Chart, balance, EChartKind::Balance)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Book();  // generate the book before timing anything
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
