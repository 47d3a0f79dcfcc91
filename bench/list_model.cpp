// The voucher list of a 100,000-voucher book opened from its work files:
// rebuilding the view, drawing the first screen and the last one (no voucher
// file may be read for that), and sorting by date and by number.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "accounts/kamoku_file.h"
#include "core/dates.h"
#include "storage/book/book.h"
#include "storage/den_file.h"
#include "vouchers/list_model.h"

namespace {

constexpr int kVouchers = 100000;
constexpr int kScreenRows = 30;

// TALLYO_BENCH_DIR names a folder to keep the generated book in; by default
// a temporary folder is used.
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
      v.mtToriBi = EncodeDate(2025, 1 + rng() % 12, 1 + rng() % 28);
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
      QFile f(den + QStringLiteral("/$") + v.msDenNo + QStringLiteral(",B.DEN"));
      f.open(QIODevice::WriteOnly);
      f.write(EncodeText(DenpyoToText(v), ETextEncoding::Utf8));
    }
  }
};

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

// The book opened from its work files (written by a first open).
Session& Opened() {
  static BenchBook files;
  static Session* session = [] {
    if (!QFileInfo::exists(files.work)) {
      Session first(files.den, files.work);
      first.book.OpenBook(false, false);
      first.book.SaveBook(false);
    }
    auto* s = new Session(files.den, files.work);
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
  Session& s = Opened();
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
  Session& s = Opened();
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
