// The voucher list of a 100,000-voucher book opened from its work files:
// rebuilding the view, drawing the first screen and the last one (no voucher
// file may be read for that), and sorting by date and by number.
#include "vouchers/list_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "bench_book.h"
#include "book/book.h"
#include "core/dates.h"
#include "storage/den_file.h"

namespace {

constexpr int kVouchers = 100000;
constexpr int kScreenRows = 30;

// The book opened from its work files (written by a first open).
TBenchSession& Opened() {
  static TBenchBook files(RBenchBookShape{100000, true, 0});
  static TBenchSession* session = [] {
    if (!QFileInfo::exists(files.work)) {
      TBenchSession first(files.den, files.work);
      first.book.OpenBook(false, false);
      first.book.SaveBook(false);
    }
    auto* s = new TBenchSession(files.den, files.work);
    s->book.OpenBook(false, false);
    return s;
  }();
  return *session;
}

int UnreadCount(TBook& book) {
  int n = 0;
  for (const auto& e : book.Vouchers()) n += e->msDLStat.has(sds未読出) ? 1 : 0;
  return n;
}

void Screen(const TDenListModel& model, int first, qint64& chars) {
  for (int r = first; r < std::min(first + kScreenRows, model.RowCount()); ++r) {
    for (int c = 0; c < kDenListCols; ++c) chars += model.CellText(r, c).size();
  }
}

void BM_RebuildFirstAndLastScreen(benchmark::State& state) {
  TBenchSession& s = Opened();
  const int unreadBefore = UnreadCount(s.book);
  TDenListModel model(s.book);
  qint64 chars = 0;
  for (auto _ : state) {
    model.SetVwDenList();
    Screen(model, 0, chars);
    Screen(model, model.RowCount() - kScreenRows, chars);
  }
  benchmark::DoNotOptimize(chars);
  state.counters["rows"] = model.RowCount();
  state.counters["unread_before"] = unreadBefore;
  state.counters["files_read"] = unreadBefore - UnreadCount(s.book);
}

void BM_SortBy(benchmark::State& state) {
  TBenchSession& s = Opened();
  TDenListModel model(s.book);
  model.SetVwDenList();
  const int code = static_cast<int>(state.range(0));
  bool descending = false;
  for (auto _ : state) {
    model.SetSortKeys({{code, descending ? esoDesc : esoAsc}});
    model.SetVwDenList();
    descending = !descending;
  }
  state.counters["rows"] = model.RowCount();
}

}  // namespace

BENCHMARK(BM_RebuildFirstAndLastScreen)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBy)->Arg(edlcDate)->Arg(edlcNo)->Arg(edlcDebit)->Iterations(4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Opened();  // generate and open the book before timing anything
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
