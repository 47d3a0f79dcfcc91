// The fixed-asset ledger list of a book with 2,000 items of 10 lines each:
// changing the year field recomputes every row (the statement columns and
// the sold/completed flags) and the totals line. The target is below 50 ms
// per change of year.
#include <benchmark/benchmark.h>

#include "assets/ks_kinds.h"
#include "assets/ks_list.h"
#include "assets/ks_list_view.h"
#include "assets/ks_meisai.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"

namespace {

// Two thousand items of ten lines each make 20,000 ledger lines, and every item is acquired in
// kFirstYear.
constexpr int kItems = 2000;
constexpr int kLines = 10;
constexpr int kFirstYear = 2016;

// Builds item i, acquired on the first of month 1 + i % 12, with cost 1,000,000 + i money units;
// the depreciation method alternates with the parity of i.
RKoteiShisan MakeItem(int i) {
  RKoteiShisan k;
  k.msSKamSyurui = QStringLiteral("機械装置");
  k.msShisanMei = QStringLiteral("資産") + QString::number(i);
  k.mtSyutokuBi = EncodeDate(kFirstYear, 1 + i % 12, 1);
  k.miTaiyoNensu = 10;
  k.msSyokayuHouhou = SHKndToStr(i % 2 == 0 ? ESHTeigaku : ESHTeiritsu);
  k.miDefSenWariai = 100;
  k.miZanzonWariai = 10;
  k.miSKanoGendoWariai = 5;
  const Money cost = (1000000 + i) * kMoneyScale;
  Money value = cost;
  RKMeisai buy;
  buy.mtTsukiHi = k.mtSyutokuBi;
  buy.msTekiyo = QStringLiteral("新規購入");
  buy.msySytSuryo = buy.msyGenSuryo = QStringLiteral("1");
  buy.msySytKingaku = buy.msyGenKingaku = CurrToStr(cost);
  k.mrKMsi << buy;
  // Here y runs from 0 to 8, giving nine year-end lines dated 2016 to 2024; with the purchase that
  // makes kLines. For i = 0, the value falls by 100,000 units a year and ends at 100,000.
  for (int y = 0; y + 1 < kLines; ++y) {
    const Money d = cost / 10;
    value -= d;
    RKMeisai m;
    m.mtTsukiHi = EncodeDate(kFirstYear + y, 12, 31);
    m.msTekiyo = QStringLiteral("本年分減価償却費");
    m.msySyokyakuGaku = m.msyBkoHitsuyoGaku = CurrToStr(d);
    m.msdSyoRitsuOrKai = QStringLiteral("0.1");
    m.msiBkoSenWariai = QStringLiteral("100");
    m.msyGenKingaku = CurrToStr(value);
    k.mrKMsi << m;
  }
  return k;
}

void BM_LedgerYearChange(benchmark::State& state) {
  NullPrompt prompt;
  NullStatus status;
  NullProgress progress;
  TBook book(prompt, status, progress);
  // Items go straight into the book's ledger list with fresh IDs and sort order i, so no item file
  // is read.
  for (int i = 0; i < kItems; ++i) {
    auto e = std::make_unique<RKsis>();
    e->miDenID = book.NextDenID();
    e->miSortSeq = e->miIniSortSeq = i;
    e->msFName = QStringLiteral("K%1.KS").arg(i);
    e->mrKs = MakeItem(i);
    book.LedgerItems().push_back(std::move(e));
  }
  TDaichoOps ops(book, prompt, kDefaultDecFract);
  TKsisListModel list(ops);
  list.SetVwKsisList();
  int year = kFirstYear + 4;
  for (auto _ : state) {
    // The year swaps between 2020 and 2021, so every SetYear is a real change; the first iteration
    // sets 2021.
    year = year == kFirstYear + 4 ? kFirstYear + 5 : kFirstYear + 4;
    list.SetYear(year);
    benchmark::DoNotOptimize(list.Totals());
  }
  state.counters["items"] = kItems;
}
BENCHMARK(BM_LedgerYearChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
