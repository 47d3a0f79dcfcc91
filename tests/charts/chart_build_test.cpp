// The charts' figures from a small book: what the household book's page and
// month carries, its opening rows and the vouchers of another year do to
// them, and the shares of a breakdown.
#include <QMap>

#include "charts/chart_build.h"
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_kakeibo_data.h"

namespace {

QString PurseName() { return S(u"財布"); }

// Fixture for the chart tests. It adds a purse account to the fixture's book, in the tab-separated
// form AppendAccounts takes. Each test adds its vouchers and then calls Open before it builds a
// chart.
class ChartBuild : public AoiroFixture {
 protected:
  void SetUp() override {
    AoiroFixture::SetUp();
    AppendAccounts(S(u"財布\t\t事業主現金\t0\t1\t\t1\r\n"));
  }
  // Debit and credit carry the same amount, so every voucher built here balances. The description
  // is always the same word.
  void OneLine(EDenSyu kind, int month, int day, const QString& debit, const QString& credit, Money yen) {
    AddVoucher(kind, month, day, {{S(u"摘要"), debit, yen, credit, yen}});
  }
  // Uses default chart settings and reports no progress. If BuildChart fails, the failure is
  // recorded but the test still goes on, with whatever data holds.
  RChartData Build(const RChartRequest& request) {
    RChartData data;
    NullProgress quiet;
    EXPECT_TRUE(BuildChart(*book_, request, RChartSettings{}, quiet, data));
    return data;
  }
  static RChartRequest Request(EChartKind kind, int year = 2025) {
    RChartRequest r;
    r.kind = kind;
    r.year = year;
    return r;
  }
};

// Multiplies whole yen by kMoneyScale, so the expected figures are on the same scale as the built
// ones.
QVector<Money> Yen(std::initializer_list<int> yen) {
  QVector<Money> out;
  for (int y : yen) out << y * kMoneyScale;
  return out;
}

}  // namespace

TEST_F(ChartBuild, HouseholdMonthsDoNotDependOnThePagesAndMonthCarriesOfTheBook) {
  // Two or three postings a month, so that small pages carry and every
  // month carries to the next.
  for (int month = 1; month <= 12; ++month) {
    OneLine(eds家計, month, 2, PurseName(), S(u"事業主借"), 1000 * month);
    OneLine(eds家計, month, 3, S(u"食費"), PurseName(), 100 * month);
    if (month % 2 == 0) OneLine(eds出金, month, 4, S(u"住居･光熱"), S(u"現金"), 10 * month);
  }
  Open();
  const auto lists = KakeiboVoucherLists(*book_, {KakeiboWholeBookEntry()});
  struct Case {
    int rows;
    bool monthCarry;
  };
  // With 52 rows, all 30 postings of the year fit on one page. With 4, 5 or 6 rows, pages carry
  // inside a month, with and without month carries. The monthly figures must come out the same in
  // every layout.
  for (const Case c : {Case{52, false}, Case{4, true}, Case{5, false}, Case{6, true}}) {
    SCOPED_TRACE(c.rows);
    RKakeiboParams p;
    p.rowsPerPage = c.rows;
    p.addJizengetsu = c.monthCarry;
    TKakeiboLayout layout(book_->Accounts(), book_->AiteMap(), p);
    NullProgress quiet;
    ASSERT_TRUE(layout.Build(*book_, lists[0], quiet));
    const RChartData data = HouseholdChartOf(layout, 2025, KakeiboWholeBookEntry());
    for (int month = 1; month <= 12; ++month) {
      // Spending is the food posting plus, in even months only, the housing posting. April gives
      // 400 + 40 = 440 yen, March gives 300.
      const Money spending = (100 * month + (month % 2 == 0 ? 10 * month : 0)) * kMoneyScale;
      // Income is only the purse receipt: 1000 yen times the month, e.g. 4000 in April.
      EXPECT_EQ(data.series[0].values[month - 1], 1000 * month * kMoneyScale) << month;
      EXPECT_EQ(data.series[1].values[month - 1], spending) << month;
    }
  }
}

TEST_F(ChartBuild, OpeningBalancesAreNoIncomeButStartTheDailyBalance) {
  OneLine(eds家計, 1, 1, PurseName(), S(u"前期繰越"), 5000);
  OneLine(eds家計, 1, 10, S(u"食費"), PurseName(), 300);
  Open();
  const RChartData household = Build(Request(EChartKind::Household));
  // A receipt credited to 前期繰越 is not counted as January income, while the 300 yen of food is
  // counted as spending.
  EXPECT_EQ(household.series[0].values[0], 0);
  EXPECT_EQ(household.series[1].values[0], 300 * kMoneyScale);
  RChartRequest balance = Request(EChartKind::Balance);
  balance.accounts = {PurseName()};
  const RChartData days = Build(balance);
  ASSERT_EQ(days.series.size(), 1);
  // Day 1 already holds the 5000 opening, which stays the same until day 10 (index 9), when the
  // 300 spent leaves 4700.
  EXPECT_EQ(days.series[0].values.mid(0, 10), Yen({5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 4700}));
}

TEST_F(ChartBuild, VouchersOfAnotherYearAreLeftOutOfTheYearsChartButCarryIntoItsBalances) {
  OneLine(eds入金, 3, 1, S(u"現金"), S(u"売上"), 700);
  AddVoucher(eds入金, 3, 1, {{S(u"摘要"), S(u"現金"), 50, S(u"売上"), 50}});
  Open();
  // The second voucher is moved to the year before.
  for (auto& e : book_->Vouchers()) {
    // Both date fields of voucher 2 are set, so the voucher list and the voucher's own data agree
    // on 31 Dec 2024.
    if (e->msLI_DenNo == "2") e->mtLI_ToriBi = e->mrDp.mtToriBi = EncodeDate(2024, 12, 31);
  }
  const RChartData monthly = Build(Request(EChartKind::Monthly));
  // March sales hold only the 700; the 50 moved out of the year adds to no month, so the year's
  // total is also 700.
  EXPECT_EQ(monthly.Series(S(u"売上"))->values[2], 700 * kMoneyScale);
  EXPECT_EQ(SeriesTotal(*monthly.Series(S(u"売上"))), 700 * kMoneyScale);
  RChartRequest balance = Request(EChartKind::Balance);
  balance.accounts = {S(u"現金")};
  // The 50 from the year before already stands on the first day of 2025.
  EXPECT_EQ(Build(balance).series[0].values.first(), 50 * kMoneyScale);
}

TEST_F(ChartBuild, WithoutChosenAccountsTheBalanceChartShowsTheMoneyAccountsThatHeldMoney) {
  OneLine(eds入金, 3, 1, S(u"現金"), S(u"売上"), 700);
  OneLine(eds家計, 4, 1, PurseName(), S(u"事業主借"), 100);
  Open();
  const RChartData days = Build(Request(EChartKind::Balance));
  QStringList names;
  for (const RChartSeries& s : days.series) names << s.name;
  // Only cash and the purse had postings, so only they get series, cash first.
  EXPECT_EQ(names, (QStringList{S(u"現金"), PurseName()}));
  // The choice list still offers the ordinary deposit account, although it held no money.
  EXPECT_TRUE(AccountsOfBalanceChart(*book_).contains(S(u"普通預金")));
}

TEST_F(ChartBuild, TheMonthlyExpensesAndTheBreakdownAreTheExpenseBooksEntries) {
  // Shared payments, bank and credit counter-accounts and a return: the
  // expense book splits them between its columns; the charts take its sums.
  AddVoucher(eds出金, 2, 3,
             {{S(u"文具"), S(u"消耗品費"), 3000, S(u"現金"), 5000}, {S(u"切手"), S(u"通信費"), 2000, {}, 0}});
  // A bank counter-account. Together with the 2000 shared line of the February voucher, it brings
  // the 通信費 total to 9000.
  AddVoucher(eds振替, 2, 9, {{S(u"電話"), S(u"通信費"), 7000, S(u"普通預金"), 7000}});
  AddVoucher(eds振替, 4, 1, {{S(u"家賃"), S(u"地代家賃"), 90000, S(u"未払金"), 90000}});
  // A return credited to 消耗品費 lowers that account's sum by 500.
  AddVoucher(eds振替, 4, 2, {{S(u"返品"), S(u"普通預金"), 500, S(u"消耗品費"), 500}});
  // A sale, not an expense: no expense entry may come from it.
  AddVoucher(eds入金, 4, 5, {{S(u"売上"), S(u"現金"), 1000, S(u"売上"), 1000}});
  // The account named by the April rent voucher is appended before Open, like the purse in SetUp.
  AppendAccounts(S(u"未払金\t\t未払金\t1\t0\t\t1\r\n"));
  Open();
  const RAoiroData book = Collect();
  QMap<QString, Money> perAccount;
  Money february = 0, april = 0;
  // The expected figures come from the expense book itself: the cash and other columns of each
  // entry are added. Only February and April have expense vouchers, so every entry that is not
  // from February goes to April.
  for (const QString& account : book.msExpenseAccounts) {
    for (const RKeihiRec& e : KeihiEntriesOf(book, account)) {
      perAccount[account] += e.Genkin + e.Sonota;
      (e.Tsuki == 2 ? february : april) += e.Genkin + e.Sonota;
    }
  }
  ASSERT_EQ(perAccount.value(S(u"通信費")), 9000 * kMoneyScale);
  const RChartData monthly = Build(Request(EChartKind::Monthly));
  EXPECT_EQ(monthly.Series(S(u"経費"))->values[1], february);
  EXPECT_EQ(monthly.Series(S(u"経費"))->values[3], april);
  const RChartData breakdown = Build(Request(EChartKind::Expenses));
  // Three accounts have entries: 消耗品費, 通信費 and 地代家賃.
  ASSERT_EQ(breakdown.labels.size(), 3);
  for (int i = 0; i < breakdown.labels.size(); ++i) {
    EXPECT_EQ(breakdown.series[0].values[i], perAccount.value(breakdown.labels[i])) << i;
  }
}

TEST(ChartShares, AreRoundedToTenthsOfAPercentHalfAwayFromZero) {
  struct Case {
    Money value, total;
    const char* share;
  };
  // 1/2000 is exactly 0.05 %, which rounds away from zero to 0.1, while 1/2001 falls just below
  // and gives 0.0. A zero total gives 0.0, -1/3 keeps its sign, and 1/8 is exactly 12.5.
  const Case cases[] = {{1, 3, "33.3"},   {2, 3, "66.7"}, {1, 1, "100.0"},  {1, 2000, "0.1"},
                        {1, 2001, "0.0"}, {0, 0, "0.0"},  {-1, 3, "-33.3"}, {1, 8, "12.5"}};
  for (const Case& c : cases) EXPECT_EQ(ShareText(c.value, c.total), c.share) << c.value << "/" << c.total;
}

TEST(ChartCsv, HasAHeadingAndOneLineOfPlainAmountsPerLabelWithSharesForABreakdown) {
  RChartData data;
  data.kind = EChartKind::Expenses;
  data.labelHeader = S(u"科目");
  data.labels = {S(u"通信費"), S(u"雑費")};
  // The extra 5000 units are half a yen, written 12345.5. The shares are 30000/42345.5 ≈ 70.85 %,
  // which gives 70.8, and 29.15 %, which gives 29.2.
  data.series = {{S(u"金額"), EChartShow::Bar, {30000 * kMoneyScale, 12345 * kMoneyScale + 5000}}};
  // Texts are quoted, amounts are plain and without separators, and the share column is there
  // because the kind is a breakdown.
  EXPECT_EQ(ChartCsvLines(data),
            (QStringList{S(u"\"科目\",\"金額\",\"割合\""), S(u"\"通信費\",30000,70.8"), S(u"\"雑費\",12345.5,29.2")}));
}
