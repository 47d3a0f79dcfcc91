// The journal, the general ledger and the trial balance of a
// 100,000-voucher book, against opening that book from its voucher files in
// the same run, and the peak memory of the output against the open book
// (the rows are laid out as small records and streamed into the workbook,
// not held as written text), as XML Spreadsheet 2003 and as .xlsx (the rows
// put aside as shapes and values while the sheets are written, then written
// as sheet XML text and deflated on worker threads into the package
// libxlsxwriter writes around them). Targets: at most 3x the open time, a
// peak at most 1.5x the open book. The process's CPU time is compared too
// (x_open_cpu): opening reads the book on every core, and on a machine busy
// with other work it is the ratio that still measures fairly.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench_book.h"
#include "bench_measure.h"
#include "workbook/cre_qz_shiwake.h"

namespace {

constexpr int kVouchers = 100000;

TBenchBook& Book() {
  static TBenchBook book(RBenchBookShape{kVouchers, true, 0});
  return book;
}

double gOpenMs = 0;
double gOpenCpuMs = 0;
double gOpenBookMb = 0;  // the process with the open book, before any output

void BM_OpenBook(benchmark::State& state) {
  TBenchBook& b = Book();
  for (auto _ : state) {
    state.PauseTiming();
    b.RemoveWorkFiles();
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
    malloc_trim(0);
    gOpenBookMb = std::max(gOpenBookMb, RssKb("VmRSS:") / 1024.0);
    s.reset();
    state.ResumeTiming();
  }
  state.counters["shortest_ms"] = gOpenMs;
  state.counters["cpu_ms"] = gOpenCpuMs;
  state.counters["open_book_MB"] = gOpenBookMb;
}

void BM_JournalBooks(benchmark::State& state, ELedgerForm form, EQZWorkbookFormat format) {
  TBenchBook& b = Book();
  b.RemoveWorkFiles();
  // The session's memory is given back to the system when it ends, so that
  // the next benchmark's peak is its own and not what this one left in the
  // heap.
  struct TTrimAtEnd {
    ~TTrimAtEnd() { malloc_trim(0); }
  } trim;
  TBenchSession s(b.den, b.work);
  s.book.OpenBook(false, false);
  double shortest = 0;
  double shortestCpu = 0;
  double peakMb = 0;
  double sessionMb = 0;  // the process with this benchmark's open book, before its output
  // What the output adds at its peak to the process with the open book.
  // The memory ratio is of the open book (measured alone, BM_OpenBook) and
  // this: the process has run other benchmarks before, and what the
  // allocator keeps of them varies from run to run by tens of megabytes.
  double addedMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir out;
    if (!out.isValid()) qFatal("cannot make a temporary folder");
    RQZSettings settings;
    settings.meFormat = format;
    settings.miDirOpt = kXlDirFixed;
    settings.msDirPath = out.path();
    TQZOutput output(settings, BenchTemplates(), b.work, s.prompt, s.status, s.progress);
    RShiwakeRun run;
    run.period = {QStringLiteral("令和7"), QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("31")};
    run.params.form = form;
    ResetPeakRss();
    const double before = RssKb("VmRSS:") / 1024.0;
    sessionMb = std::max(sessionMb, before);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    if (CreQZSHIWAKE(s.book, output, run) != EQZRunResult::Done) {
      state.SkipWithError("the output failed");
      break;  // the timer may not be paused after an error
    }
    KeepShortest(shortest, MsSince(start));
    KeepShortest(shortestCpu, ProcessCpuMs() - cpuStart);
    state.PauseTiming();
    const double peak = RssKb("VmHWM:") / 1024.0;
    peakMb = std::max(peakMb, peak);
    addedMb = std::max(addedMb, peak - before);
    state.ResumeTiming();
  }
  state.counters["shortest_ms"] = shortest;
  state.counters["x_open"] = gOpenMs > 0 ? shortest / gOpenMs : 0;
  state.counters["x_open_cpu"] = gOpenCpuMs > 0 ? shortestCpu / gOpenCpuMs : 0;
  state.counters["peak_MB"] = peakMb;
  state.counters["session_MB"] = sessionMb;
  state.counters["added_MB"] = addedMb;
  state.counters["x_open_book_memory"] = gOpenBookMb > 0 ? (gOpenBookMb + addedMb) / gOpenBookMb : 0;
}

}  // namespace

BENCHMARK(BM_OpenBook)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JournalBooks, standard_ledger, ELedgerForm::Standard, EQZWorkbookFormat::Xml2003)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JournalBooks, balance_ledger, ELedgerForm::Balance, EQZWorkbookFormat::Xml2003)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JournalBooks, standard_ledger_xlsx, ELedgerForm::Standard, EQZWorkbookFormat::Xlsx)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JournalBooks, balance_ledger_xlsx, ELedgerForm::Balance, EQZWorkbookFormat::Xlsx)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Book();  // generate the book before timing anything
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
