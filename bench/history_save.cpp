// What the history costs, on a book of 100,000 vouchers whose history holds
// over 100,000 records: saving one change with the history against the same
// save without it (x_history, target at most 1.2), and verify against a
// rebuild of the work files (x_verify, target at most 2).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench_book.h"
#include "bench_measure.h"
#include "storage/history_check.h"
#include "storage/history_step.h"

namespace {

constexpr int kVouchers = 100000;
constexpr int kRuns = 5;

TBenchBook& Book() {
  static TBenchBook book(RBenchBookShape{kVouchers});
  return book;
}

// One household voucher changed and the book saved; answers the time.
double SaveOneChange(TBook& book, int round) {
  RIDDenpyo& e = *book.Vouchers()[kVouchers / 2 + 3 - (kVouchers / 2) % 4];  // a 家計 voucher
  book.EnsureRead(e);
  e.mrDp.mrMsi[0].msTekiyo = QStringLiteral("変更 %1").arg(round);
  e.msDLStat.include(sds未登録);
  const auto start = std::chrono::steady_clock::now();
  if (!book.SaveBook(false)) qFatal("save failed");
  return MsSince(start);
}

void BM_SaveWithAndWithoutHistory(benchmark::State& state) {
  TBenchBook& b = Book();
  TBenchSession s(b.den, b.work);
  s.book.OpenBook(false, false);
  // The first save starts the history: a base record per voucher file.
  if (!s.book.SaveBook(false)) qFatal("save failed");
  double with = 0, without = 0;
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      SetHistoryRecordedForMeasurement(true);
      KeepShortest(with, SaveOneChange(s.book, ++round));
      SetHistoryRecordedForMeasurement(false);
      KeepShortest(without, SaveOneChange(s.book, ++round));
    }
  }
  SetHistoryRecordedForMeasurement(true);
  state.counters["records"] = static_cast<double>(ReadHistory(b.den, false).maRecords.size());
  state.counters["with_ms"] = with;
  state.counters["without_ms"] = without;
  state.counters["x_history"] = without > 0 ? with / without : 0;
}

void BM_VerifyAgainstRebuild(benchmark::State& state) {
  TBenchBook& b = Book();
  double verify = 0, rebuild = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      auto start = std::chrono::steady_clock::now();
      const RHistoryCheck check = CheckHistory(b.den);
      KeepShortest(verify, MsSince(start));
      // The saves without the history left one change unrecorded: one difference.
      state.counters["differences"] = static_cast<double>(check.maDifferences.size());
      // tallyo-cli rebuild: every voucher file read, the work files written.
      b.RemoveWorkFiles();
      start = std::chrono::steady_clock::now();
      TBenchSession s(b.den, b.work);
      s.book.OpenBook(false, true);
      if (!s.book.SaveBook(false)) qFatal("save failed");
      KeepShortest(rebuild, MsSince(start));
    }
  }
  state.counters["verify_ms"] = verify;
  state.counters["rebuild_ms"] = rebuild;
  state.counters["x_verify"] = rebuild > 0 ? verify / rebuild : 0;
}

}  // namespace

BENCHMARK(BM_SaveWithAndWithoutHistory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyAgainstRebuild)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Book();  // generate the book before timing anything
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
