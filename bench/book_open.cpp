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

#include "accounts/kamoku_file.h"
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

// TALLYO_BENCH_DIR names a folder to keep the generated book in (for
// profiling); by default a temporary folder is used.
struct BenchBook {
  QTemporaryDir tmp;
  QString root = qEnvironmentVariableIsSet("TALLYO_BENCH_DIR") ? qEnvironmentVariable("TALLYO_BENCH_DIR") : tmp.path();
  QString den = root + "/den";
  QString work = root + "/work";

  BenchBook() {
    if (QDir(den).exists()) return;
    QDir().mkpath(den);
    WriteDefaultKamokuFile(den, ekk一般用);
    const QString debits[] = {QStringLiteral("消耗品費"), QStringLiteral("通信費"), QStringLiteral("現金"),
                              QStringLiteral("食費"), QStringLiteral("旅費交通費")};
    const QString credits[] = {QStringLiteral("現金"), QStringLiteral("売上"), QStringLiteral("事業主借")};
    std::mt19937 rng(42);
    for (int i = 0; i < kVouchers; ++i) {
      RDenpyo v;
      v.meDenSyu = static_cast<EDenSyu>(i % 4);
      v.mtToriBi = EncodeDate(2025, 1 + i % 12, 1 + i % 28);
      v.msDenNo = QString::number(i + 1);
      v.msEntUName = v.msUpdUName = QStringLiteral("山田");
      v.mtEntDate = v.mtToriBi;
      v.mtUpdDateTime = v.mtToriBi + 0.5;
      const int lines = 1 + static_cast<int>(rng() % 3);
      for (int l = 0; l < lines; ++l) {
        RDMeisai m;
        m.msTekiyo = QStringLiteral("摘要 %1 文具 交通").arg(i);
        const Money amount = (1 + static_cast<Money>(rng() % 100000)) * kMoneyScale;
        m.mrK[0] = {debits[rng() % 5], amount};
        m.mrK[1] = {credits[rng() % 3], amount};
        v.mrMsi.push_back(m);
      }
      // One in ten in the older CP932 form.
      const bool ansi = i % 10 == 0;
      const QString name = (ansi ? QStringLiteral("#") : QStringLiteral("$")) + v.msDenNo + QStringLiteral(",B.DEN");
      QFile f(den + QLatin1Char('/') + name);
      f.open(QIODevice::WriteOnly);
      f.write(EncodeText(DenpyoToText(v), ansi ? ETextEncoding::Ansi : ETextEncoding::Utf8));
    }
  }
};

BenchBook& Book() {
  static BenchBook book;
  return book;
}

struct Session {
  NullPrompt prompt;
  NullStatus status;
  NullProgress progress;
  TKamokuLst accounts;
  KamokuAiteMap aite;
  TBook book{prompt, status, progress, accounts, aite};
  Session(const QString& den, const QString& work) {
    accounts.InitLst(ekk一般用);
    book.SetFolders({den + "/", work + "/", false});
    book.SetInputUserName(QStringLiteral("山田"));
  }
};

void BM_ReadFilesOnly(benchmark::State& state) {
  BenchBook& b = Book();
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
  BenchBook& b = Book();
  for (auto _ : state) {
    Session s(b.den, b.work);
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
  BenchBook& b = Book();
  for (auto _ : state) {
    Session s(b.den, b.work);
    s.book.OpenBook(false, false);
    benchmark::DoNotOptimize(s.book.Vouchers().size());
  }
}

void BM_SaveAfterOneChange(benchmark::State& state) {
  BenchBook& b = Book();
  Session s(b.den, b.work);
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
