// The blue-return linkage workbook of a 100,000-voucher book, against
// merely opening that book in the same run, and the memory the output adds
// to the open book (the workbook is streamed: only the prepared rows are
// held, not the written text).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench_book.h"
#include "bench_measure.h"
#include "workbook/cre_qz_aoiro.h"

namespace {

constexpr int kVouchers = 100000;

TBenchBook& Book() {
  static TBenchBook book(RBenchBookShape{kVouchers, true, 0});
  return book;
}

double gOpenMs = 0;

void BM_OpenBook(benchmark::State& state) {
  TBenchBook& b = Book();
  for (auto _ : state) {
    state.PauseTiming();
    b.RemoveWorkFiles();
    state.ResumeTiming();
    auto s = std::make_unique<TBenchSession>(b.den, b.work);
    const auto start = std::chrono::steady_clock::now();
    s->book.OpenBook(false, false);
    benchmark::DoNotOptimize(s->book.Vouchers().size());
    KeepShortest(gOpenMs, MsSince(start));
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["shortest_ms"] = gOpenMs;
}

void BM_LinkageWorkbook(benchmark::State& state, EQZMode mode) {
  TBenchBook& b = Book();
  b.RemoveWorkFiles();
  TBenchSession s(b.den, b.work);
  s.book.OpenBook(false, false);
  double shortest = 0;
  double addedMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir out;
    if (!out.isValid()) qFatal("cannot make a temporary folder");
    RQZSettings settings;
    settings.meMode = mode;
    settings.miDirOpt = kXlDirFixed;
    settings.msDirPath = out.path();
    TQZOutput output(settings, BenchTemplates(), b.work, s.prompt, s.status, s.progress);
    RAoiroRun run;
    run.period = {QStringLiteral("令和7"), QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("31")};
    run.miYear = 2025;
    ResetPeakRss();
    const long before = RssKb("VmRSS:");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (CreQZAOIRO(s.book, output, run) != EQZRunResult::Done) {
      state.SkipWithError("the output failed");
      break;  // the timer may not be paused after an error
    }
    KeepShortest(shortest, MsSince(start));
    state.PauseTiming();
    addedMb = std::max(addedMb, (RssKb("VmHWM:") - before) / 1024.0);
    state.ResumeTiming();
  }
  state.counters["shortest_ms"] = shortest;
  state.counters["x_open"] = gOpenMs > 0 ? shortest / gOpenMs : 0;
  state.counters["added_peak_MB"] = addedMb;
  state.counters["book_rss_MB"] = RssKb("VmRSS:") / 1024.0;
}

}  // namespace

BENCHMARK(BM_OpenBook)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkageWorkbook, workbook_mode, EQZMode::Workbook)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkageWorkbook, file_mode, EQZMode::File)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Book();  // generate the book before timing anything
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
