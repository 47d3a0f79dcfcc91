// Opening and saving a book of 100,000 vouchers: with no work files (every
// voucher file read), from the work files, and a save after one change;
// compared with merely reading the same files in the same run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>

#include "bench_book.h"
#include "book/book.h"
#include "core/dates.h"
#include "storage/den_file.h"
#include "storage/dir_search.h"

namespace {

constexpr int kVouchers = 100000;

// Starts the peak count anew from what the process holds now, with the
// memory that earlier iterations freed given back first.
void ResetPeakRss() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

TBenchBook& Book() {
  static TBenchBook book(RBenchBookShape{kVouchers, false, 10});
  return book;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of all the process's threads, in ms: on a machine
// busy with other work the wall time of a run says little, while the work
// an open does stays the same.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The shortest time of each run's iterations (the machine's other work
// only ever adds), so that each benchmark can show its ratio to the one it
// is measured against.
double gReadMs = 0;
double gOpenMs = 0;
double gOpenCpuMs = 0;

void KeepShortest(double& shortest, double ms) {
  if (shortest == 0 || ms < shortest) shortest = ms;
}

// Closing the book is not part of opening it: the session goes with the
// timer stopped.
void CloseUntimed(benchmark::State& state, std::unique_ptr<TBenchSession>& s) {
  state.PauseTiming();
  s.reset();
  state.ResumeTiming();
}

void BM_ReadFilesOnly(benchmark::State& state) {
  TBenchBook& b = Book();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qint64 bytes = 0;
    for (const QString& name : FindFiles(b.den, QStringLiteral("*.DEN"))) {
      QFile f(b.den + QLatin1Char('/') + name);
      f.open(QIODevice::ReadOnly);
      bytes += f.readAll().size();
    }
    benchmark::DoNotOptimize(bytes);
    KeepShortest(gReadMs, MsSince(start));
  }
  state.counters["shortest_ms"] = gReadMs;
}

void BM_OpenWithoutWorkFiles(benchmark::State& state) {
  TBenchBook& b = Book();
  double peakMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.RemoveWorkFiles();  // left by the iteration before, or a kept bench book
    ResetPeakRss();
    state.ResumeTiming();
    auto s = std::make_unique<TBenchSession>(b.den, b.work);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    s->book.OpenBook(false, false);
    benchmark::DoNotOptimize(s->book.Vouchers().size());
    KeepShortest(gOpenMs, MsSince(start));
    KeepShortest(gOpenCpuMs, ProcessCpuMs() - cpuStart);
    state.PauseTiming();
    peakMb = std::max(peakMb, PeakRssKb() / 1024.0);
    state.counters["peak_rss_MB"] = peakMb;
    state.counters["vouchers"] = static_cast<double>(s->book.Vouchers().size() - 1);
    state.counters["shortest_ms"] = gOpenMs;
    state.counters["least_cpu_ms"] = gOpenCpuMs;
    state.counters["x_read"] = gReadMs > 0 ? gOpenMs / gReadMs : 0;
    s->book.SaveBook(false);  // leaves the work files for the next benchmark
    state.ResumeTiming();
    CloseUntimed(state, s);
  }
}

void BM_OpenFromWorkFiles(benchmark::State& state) {
  TBenchBook& b = Book();
  double shortest = 0;
  double leastCpu = 0;
  bool listUsed = false;
  for (auto _ : state) {
    auto s = std::make_unique<TBenchSession>(b.den, b.work);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    s->book.OpenBook(false, false);
    benchmark::DoNotOptimize(s->book.Vouchers().size());
    KeepShortest(shortest, MsSince(start));
    KeepShortest(leastCpu, ProcessCpuMs() - cpuStart);
    listUsed = !s->book.FullListRead();
    CloseUntimed(state, s);
  }
  state.counters["shortest_ms"] = shortest;
  // The open lists the voucher folder and compares it with the list, so
  // the ratio includes that check; 1 here says the list was used, not
  // rebuilt (a mismatch would make this the open without work files).
  state.counters["list_used"] = listUsed ? 1 : 0;
  state.counters["x_open_without"] = gOpenMs > 0 ? shortest / gOpenMs : 0;
  // The same ratio in processor time, for a machine that is not quiet.
  state.counters["least_cpu_ms"] = leastCpu;
  state.counters["x_open_without_cpu"] = gOpenCpuMs > 0 ? leastCpu / gOpenCpuMs : 0;
}

void BM_SaveAfterOneChange(benchmark::State& state) {
  TBenchBook& b = Book();
  TBenchSession s(b.den, b.work);
  s.book.OpenBook(false, false);
  for (auto _ : state) {
    RIDDenpyo& e = *s.book.Vouchers()[kVouchers / 2];
    s.book.EnsureRead(e);
    e.msDLStat.include(sds未登録);
    s.book.SaveBook(false);
  }
}

}  // namespace

BENCHMARK(BM_ReadFilesOnly)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithoutWorkFiles)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFromWorkFiles)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAfterOneChange)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Book();  // generate the book before timing anything
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
