// The past-voucher assist: the next candidate after a keystroke (a fresh
// scan of the typed voucher and its first match) with five earlier books of
// 20,000 vouchers each in the reopen list, their lists already read. The
// target is under 20 ms; "x_read" is its ratio to reading the six lists
// once, measured in this run.
#include "vouchers/kako_den.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_book.h"
#include "bench_measure.h"
#include "core/sides.h"
#include "storage/den_file.h"

namespace {

constexpr int kBooks = 5;

struct TPastBooks {
  std::vector<std::unique_ptr<TBenchBook>> books;
  QStringList folders;
  std::unique_ptr<TBenchSession> open;
  TPastBooks() {
    // Each earlier book keeps its list in "WorkDir" beside its vouchers.
    for (int i = 0; i < kBooks; ++i) {
      auto b = std::make_unique<TBenchBook>(RBenchBookShape{20000});
      TBenchSession s(b->den, b->den + "/WorkDir");
      s.book.OpenBook(false, false);
      s.book.SaveBook(false);
      folders << b->den + "/";
      books.push_back(std::move(b));
    }
    auto current = std::make_unique<TBenchBook>(RBenchBookShape{20000});
    current->RemoveWorkFiles();
    open = std::make_unique<TBenchSession>(current->den, current->work);
    open->book.OpenBook(false, false);
    open->book.SaveBook(false);  // every voucher saved once: all are candidates
    books.push_back(std::move(current));
  }
};

TPastBooks& Books() {
  static TPastBooks books;
  return books;
}

QString Typed(const QString& debit, const QString& summary) {
  RDenpyo v;
  v.meDenSyu = eds振替;
  RDMeisai m;
  m.msTekiyo = summary;
  m.mrK.Debit().msSKamoku = debit;
  v.mrMsi = {m};
  return DenpyoToText(v);
}

void BM_CandidateAfterAKeystroke(benchmark::State& state) {
  TPastBooks& b = Books();
  TKakoDenScan scan(b.open->book);
  scan.SetPastBooks(b.folders, 2);
  auto start = std::chrono::steady_clock::now();
  scan.ScanKkdInpInit(Typed(QString(), QString()));
  const double readMs = MsSince(start);
  double shortest = 0;
  bool found = false;
  // A summary word that only old vouchers have: the scan walks far back.
  for (auto _ : state) {
    start = std::chrono::steady_clock::now();
    scan.ScanKkdInpInit(Typed(QStringLiteral("通信"), QStringLiteral("摘要 19999")));
    found = scan.ScanKkdInpNext(false, true) != nullptr;
    KeepShortest(shortest, MsSince(start));
  }
  if (!found) state.SkipWithError("no candidate");
  state.counters["past_vouchers"] = scan.Size();
  state.counters["read_ms"] = readMs;
  state.counters["shortest_ms"] = shortest;
  state.counters["x_read"] = readMs > 0 ? shortest / readMs : 0;
}

}  // namespace

BENCHMARK(BM_CandidateAfterAKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
