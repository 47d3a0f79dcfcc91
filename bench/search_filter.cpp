// A four-condition search filter, one condition a regular expression over
// the summaries, on a book of 100,000 vouchers, against grep -cE of the same
// expression over the book's voucher list file. Both are measured in this
// run; "x_grep" is the filter's ratio to grep (target: 3 or less).
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>
#include <chrono>

#include "bench_book.h"
#include "bench_measure.h"
#include "book/work_files.h"
#include "storage/data_files.h"
#include "vouchers/list_columns.h"
#include "vouchers/search_match.h"

namespace {

// Both sides run this one expression: grep takes it with -E, and the filter uses it as its
// regular-expression condition on summaries.
const QString kPattern = QStringLiteral("摘要 [0-9]*7 文具");

// Removing the work files makes the open rebuild them, and the save writes the voucher list file
// that grep reads. The run stops if that file cannot be found.
struct TFilterBook {
  TBenchBook files{RBenchBookShape{}};
  TBenchSession session{files.den, files.work};
  QString listFile;
  TFilterBook() {
    files.RemoveWorkFiles();
    session.book.OpenBook(false, false);
    session.book.SaveBook(false);  // the voucher list file grep reads
    ETextEncoding encoding = ETextEncoding::Utf8;
    listFile = DataFileForRead(files.work + "/", kDenLstName, encoding);
    if (listFile.isEmpty()) qFatal("no voucher list file was written");
  }
};

// Built on first use and shared, so both benchmarks use the same book and list file.
TFilterBook& Book() {
  static TFilterBook book;
  return book;
}

// The shortest grep time, set only by BM_GrepOfTheListFile, which is registered first. It stays 0
// if grep is missing, and then x_grep is 0.
double gGrepMs = 0;

void BM_GrepOfTheListFile(benchmark::State& state) {
  TFilterBook& b = Book();
  const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
  if (grep.isEmpty()) {
    state.SkipWithError("grep not found");
    return;
  }
  QString count;
  for (auto _ : state) {
    QProcess p;
    const auto start = std::chrono::steady_clock::now();
    // The timing includes starting the process; -c makes grep print only its count of matching
    // lines.
    p.start(grep, {QStringLiteral("-cE"), kPattern, b.listFile});
    p.waitForFinished(-1);
    KeepShortest(gGrepMs, MsSince(start));
    count = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  state.counters["lines"] = count.toDouble();
  state.counters["shortest_ms"] = gGrepMs;
}

RSchInf Row(int target, ECond cond, const QString& pattern) {
  RSchInf r;
  r.mrTarget = DenSchTarget(target);
  r.meCond = cond;
  r.msPattern = pattern;
  return r;
}

void BM_FourConditionFilter(benchmark::State& state) {
  TFilterBook& b = Book();
  TSchInfSet set{Row(edlcSeiTeki, ecdRegExp, kPattern), Row(edlcTotal, ecdGEq, QStringLiteral("1")),
                 Row(edlcDate, ecdGEq, QStringLiteral("2025/01/01")), Row(edlcUser, ecdMatch, QStringLiteral("山"))};
  double shortest = 0;
  int found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Compiling the conditions falls inside the timed part of every run, and found is reset so
    // that the counter holds one pass's count.
    CompileSchInfSet(set, {});
    found = 0;
    for (const auto& e : b.session.book.Vouchers()) {
      if (MatchSchInf(set, *e, b.session.book.Accounts())) ++found;
    }
    KeepShortest(shortest, MsSince(start));
  }
  state.counters["vouchers"] = found;
  state.counters["shortest_ms"] = shortest;
  // For example, a 30 ms filter against 10 ms of grep gives 3, the most the target allows.
  state.counters["x_grep"] = gGrepMs > 0 ? shortest / gGrepMs : 0;
}

}  // namespace

BENCHMARK(BM_GrepOfTheListFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FourConditionFilter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
