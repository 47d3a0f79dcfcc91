// The content check (伝票内容チェック) of a book of 20,000 vouchers, every
// voucher selected, each read and checked as the entry window checks it,
// against merely opening the same book. The target is a check of the
// whole book in under 2 s; "x_open" is its ratio to the open.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "accounts/kamoku_file.h"
#include "bench_book.h"
#include "bench_measure.h"
#include "core/dates.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/entry_model.h"
#include "vouchers/list_model.h"

namespace {

// Every voucher has a single line, so one pass of the check shows and checks 20,000 vouchers in
// the entry model.
constexpr int kVouchers = 20000;

// A book of payments that pass the check, in its own temporary folder.
struct TCheckBook {
  QTemporaryDir tmp;
  QString den;
  QString work;
  TCheckBook() {
    // An empty path would put the voucher folder into the root or the working folder, so the run
    // stops instead.
    if (!tmp.isValid() || tmp.path().isEmpty()) qFatal("cannot make a temporary folder");
    den = tmp.path() + "/den";
    work = tmp.path() + "/work";
    QDir().mkpath(den);
    QDir().mkpath(work);
    WriteDefaultKamokuFile(den, ekk一般用);
    for (int i = 0; i < kVouchers; ++i) {
      RDenpyo v;
      v.meDenSyu = eds出金;
      v.mtToriBi = EncodeDate(2025, 1 + i % 12, 1 + i % 28);
      v.msDenNo = QString::number(i + 1);
      v.msEntUName = v.msUpdUName = QStringLiteral("山田");
      v.mtEntDate = v.mtToriBi;
      v.mtUpdDateTime = v.mtToriBi + 0.5;
      RDMeisai m;
      m.msTekiyo = QStringLiteral("文具 %1").arg(i);
      // Debit and credit carry the same amount, from 1 to 5000 units of kMoneyScale; for example,
      // i = 5000 gives 1 unit.
      const Money amount = (1 + i % 5000) * kMoneyScale;
      m.mrK.Debit() = {QStringLiteral("消耗品費"), amount};
      m.mrK.Credit() = {QStringLiteral("現金"), amount};
      v.mrMsi.push_back(m);
      QFile f(den + QStringLiteral("/$") + v.msDenNo + QStringLiteral(",B.DEN"));
      f.open(QIODevice::WriteOnly);
      f.write(EncodeText(DenpyoToText(v), ETextEncoding::Utf8));
    }
  }
};

TCheckBook& Book() {
  // The book is generated on the first call, which happens before any timed loop starts.
  static TCheckBook book;
  return book;
}

// BM_OpenBook sets this value and the check's x_open reads it, so it relies on BM_OpenBook being
// registered and run first. When that benchmark is filtered out, x_open reports 0.
double gOpenMs = 0;

void BM_OpenBook(benchmark::State& state) {
  TCheckBook& b = Book();
  for (auto _ : state) {
    auto s = std::make_unique<TBenchSession>(b.den, b.work);
    // The session is built before start is taken, so shortest_ms counts only the open.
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

void BM_ContentCheckOfEveryVoucher(benchmark::State& state) {
  TCheckBook& b = Book();
  TBenchSession s(b.den, b.work);
  s.book.OpenBook(false, false);
  TIniDenNo denNo(QString(), s.prompt, false);
  TDenpyoOps ops(s.book, s.prompt, s.status, denNo);
  TDenEntryModel entry(ops, denNo, s.prompt);
  TDenListModel list(s.book);
  list.SetVwDenList();
  // Checks each voucher as the entry window does: it loads the voucher into the entry model, then
  // returns whether its check passed.
  const TDenListModel::TDenpyoCheck check = [&entry](PIDDenpyo e, const QString& text, bool editable, bool invalid) {
    entry.ShowVoucher(e->miDenID, text, QStringLiteral("山田"), editable, invalid);
    return entry.Check().mbOk;
  };
  double shortest = 0;
  int checked = 0;
  for (auto _ : state) {
    // Selecting every voucher is left out of the timing, so the time covers only the check.
    state.PauseTiming();
    list.SelectDLAll();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const TDenListModel::RCheckResult r = list.CheckSelected(
        check, s.progress, [&ops](PIDDenpyo e) { return ops.IsActiveDenpyo(e); },
        [&ops](PIDDenpyo e) { return ops.GetDenpyoStr(e); });
    KeepShortest(shortest, MsSince(start));
    if (!r.mbOk) state.SkipWithError("a voucher failed the check");
    // miValid, the count of vouchers checked, is reported as "vouchers" and should equal
    // kVouchers.
    checked = r.miValid;
  }
  state.counters["vouchers"] = checked;
  state.counters["shortest_ms"] = shortest;
  state.counters["x_open"] = gOpenMs > 0 ? shortest / gOpenMs : 0;
}

}  // namespace

BENCHMARK(BM_OpenBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContentCheckOfEveryVoucher)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
