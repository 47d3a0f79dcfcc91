// Every voucher line, balance and output cell resolves account texts, so a
// look-up must stay cheap however long the chart grows.
#include <benchmark/benchmark.h>

#include "accounts/kamoku_lst.h"

namespace {

// Starts from the 一般用 default chart and appends userAccounts expense accounts, account i carrying
// the texts 旧科目i and 科目i, so Arg(5000) adds 5000 accounts after the defaults.
TKamokuLst LargeList(int userAccounts) {
  TKamokuLst list;
  list.InitLst(ekk一般用);
  QVector<RAKamoku> accounts = list.Accounts();
  for (int i = 0; i < userAccounts; ++i) {
    RAKamoku a;
    a.mcSAKamoku = {QStringLiteral("旧科目%1").arg(i), QStringLiteral("科目%1").arg(i)};
    a.mr.meKKind = ekk経費;
    accounts.push_back(a);
  }
  list.SetLst(accounts);
  return list;
}

void BM_SLS(benchmark::State& state) {
  const TKamokuLst list = LargeList(static_cast<int>(state.range(0)));
  // Each iteration times four look-ups: a plain text of an added account, that account's two texts
  // joined by >>, and two other texts.
  const QStringList texts{QStringLiteral("旧科目7"), QStringLiteral("旧科目7>>科目7"), QStringLiteral("雑費"),
                          QStringLiteral("未登録")};
  for (auto _ : state) {
    for (const QString& text : texts) benchmark::DoNotOptimize(list.SLS(text));
  }
}
// The two sizes show whether the look-up cost grows with the chart.
BENCHMARK(BM_SLS)->Arg(100)->Arg(5000);

void BM_GetKamokuLstCap(benchmark::State& state) {
  const TKamokuLst list = LargeList(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(list.GetKamokuLstCap(QStringLiteral("売上")));
}
BENCHMARK(BM_GetKamokuLstCap)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
