// Opening and saving a book of 100,000 vouchers: with no work files (every
// voucher file read), from the work files, and a save after one change;
// compared with merely reading the same files in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <random>

#include "bench_book.h"
#include "core/dates.h"
#include "storage/book/book.h"
#include "storage/den_file.h"
#include "storage/dir_search.h"

namespace {

constexpr int kVouchers = 100000;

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

void BM_ReadFilesOnly(benchmark::State& state) {
  TBenchBook& b = Book();
  for (auto _ : state) {
    qint64 bytes = 0;
    for (const QString& name : FindFiles(b.den, QStringLiteral("*.DEN"))) {
      QFile f(b.den + QLatin1Char('/') + name);
      f.open(QIODevice::ReadOnly);
      bytes += f.readAll().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_OpenWithoutWorkFiles(benchmark::State& state) {
  TBenchBook& b = Book();
  for (auto _ : state) {
    TBenchSession s(b.den, b.work);
    s.book.OpenBook(false, false);
    benchmark::DoNotOptimize(s.book.Vouchers().size());
    state.PauseTiming();
    state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
    state.counters["vouchers"] = static_cast<double>(s.book.Vouchers().size() - 1);
    s.book.SaveBook(false);  // leaves the work files for the next benchmark
    state.ResumeTiming();
  }
}

void BM_OpenFromWorkFiles(benchmark::State& state) {
  TBenchBook& b = Book();
  for (auto _ : state) {
    TBenchSession s(b.den, b.work);
    s.book.OpenBook(false, false);
    benchmark::DoNotOptimize(s.book.Vouchers().size());
  }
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

BENCHMARK(BM_ReadFilesOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithoutWorkFiles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFromWorkFiles)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAfterOneChange)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Book();  // generate the book before timing anything
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
