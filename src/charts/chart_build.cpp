/*
 * Builds chart data for one year of a book. It covers monthly figures and expense breakdowns
 * gathered by CollectAoiroData, household charts from a TKakeiboLayout, and daily balances of
 * accounts, made by replaying vouchers on a copy of the book's balance lists. BuildChart picks the
 * builder for the request's kind and ends the progress report with done or abort. A builder
 * returns false when its collection stops, and out is then not assigned. The …ChartOf functions
 * turn collected figures into labelled series; ChartYearsOf, ChartUsersOf and
 * AccountsOfBalanceChart supply the choices a request is built from.
 */
#include "charts/chart_build.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <set>

#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/tallyo_error.h"
#include "vouchers/kari_jime.h"
#include "workbook/cre_qz_kakeibo_data.h"
#include "workbook/kakeibo_months.h"
#include "workbook/qz_aoiro_data.h"
#include "workbook/voucher_order.h"

namespace {

const QString kMonthHeader = QStringLiteral("月");

// The vouchers dated in a calendar year, by their list entry.
class TYearFilter {
 public:
  // The year is the half-open range from 1 January up to the next 1 January, so a voucher at any
  // time on the last day still falls inside.
  explicit TYearFilter(int year) : from_(EncodeDate(year, 1, 1)), to_(EncodeDate(year + 1, 1, 1)) {}
  bool operator()(const RIDDenpyo& e) const { return e.mtLI_ToriBi >= from_ && e.mtLI_ToriBi < to_; }

 private:
  TDateTime from_;
  TDateTime to_;
};

QString YearTitle(EChartKind kind, int year, int month = 0) {
  // The kind's caption, the year number followed by 年, and MonthLabel(month) only when month is
  // above 0; month 0 stands for the whole year.
  QString title = ChartKindCaption(kind) + QLatin1Char(' ') + QString::number(year) + QStringLiteral("年");
  if (month > 0) title += MonthLabel(month);
  return title;
}

// "(総合)" for the whole book, "【山田】" for an input user, as the household
// book heads its sheets.
QString EntryTitle(const QString& entry) {
  return entry == KakeiboWholeBookEntry() ? entry : QStringLiteral("【") + entry + QStringLiteral("】");
}

RChartData MonthRows(EChartKind kind, const QString& title) {
  RChartData out;
  out.kind = kind;
  out.title = title;
  out.labelHeader = kMonthHeader;
  // One label for each month from 1 to kMonths, in order, matching the value slots of MonthSeries.
  for (int m = 1; m <= kMonths; ++m) out.labels << MonthLabel(m);
  return out;
}

// Every value starts at 0, so a month with no figures still has a slot.
RChartSeries MonthSeries(const QString& name, EChartShow show) { return {name, show, QVector<Money>(kMonths, 0)}; }

// The categories of a breakdown, largest first (equal amounts in the order
// given), without those of no amount.
RChartData Breakdown(EChartKind kind, const QString& title, const QString& header, const QStringList& names,
                     const QVector<Money>& amounts) {
  // Zero amounts are dropped before sorting. For example amounts {0, 5, 9, 5} give the order 2, 1,
  // 3.
  QVector<int> order;
  for (int i = 0; i < names.size(); ++i) {
    if (amounts[i] != 0) order << i;
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return amounts[a] > amounts[b]; });
  RChartData out;
  out.kind = kind;
  out.title = title;
  out.labelHeader = header;
  RChartSeries series{QStringLiteral("金額"), EChartShow::Bar, {}};
  for (int i : order) {
    out.labels << names[i];
    series.values << amounts[i];
  }
  out.series << series;
  return out;
}

std::vector<RIDDenpyo*> SortedForBooks(TBook& book, const TYearFilter& inYear, TDateTime before) {
  // Takes vouchers dated before the year, which build the opening balances, as well as those
  // inside it. They are sorted into book order so the balances accumulate in posting sequence.
  std::vector<RIDDenpyo*> sorted =
      BookVouchers(book, QStringLiteral("ChartData"), QStringLiteral("034"),
                   [&](const RIDDenpyo& e) { return e.mtLI_ToriBi < before || inYear(e); });
  SortInBookOrder(sorted);
  return sorted;
}

// The account kinds that AccountsOfBalanceChart offers when no accounts are chosen.
bool IsMoneyKind(EKKind kind) {
  switch (kind) {
    case ekk現金:
    case ekk当座預金:
    case ekk定期預金:
    case ekkその他の預金:
    case ekk普通預金:
    case ekk事業主現金:
    case ekk事業主預金: return true;
    default: return false;
  }
}

bool BuildAoiro(TBook& book, const RChartRequest& request, const RChartSettings& settings, IProgress& progress,
                RChartData& out) {
  // One scan gives the monthly figures and the expense entries; the
  // balances the workbook also needs are left out.
  RExpenseMonths expenses;
  const TKamokuLst& accounts = book.Accounts();
  // Only expense accounts with a current name are collected; their order is the order of the
  // categories passed to Breakdown.
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    if (accounts.At(i).mr.meKKind == ekk経費 && !accounts.CurrentNameAt(i).isEmpty()) {
      expenses.accounts << accounts.CurrentNameAt(i);
    }
  }
  RAoiroScope scope;
  // Only the requested year is taken, and ordering is switched off as well.
  scope.takes = TYearFilter(request.year);
  scope.balances = false;
  scope.ordered = false;
  scope.entryAccounts = expenses.accounts;
  // Each expense entry adds its Genkin and Sonota amounts to its account's month; an entry whose
  // month is outside 1 to kMonths is dropped.
  scope.entrySink = [&expenses](const QString& account, const RKeihiRec& e) {
    if (e.Tsuki >= 1 && e.Tsuki <= kMonths) expenses.amounts[account][e.Tsuki - 1] += e.Genkin + e.Sonota;
  };
  RAoiroData data;
  if (!CollectAoiroData(book, settings.denSettings, progress, data, scope)) return false;
  out = request.kind == EChartKind::Monthly ? MonthlyChartOf(data, expenses, request.year)
                                            : ExpensesChartOf(expenses, request.year, request.month);
  return true;
}

bool BuildHousehold(TBook& book, const RChartRequest& request, const RChartSettings& settings, IProgress& progress,
                    RChartData& out) {
  // An empty user means the whole book's entry.
  const QString entry = request.user.isEmpty() ? KakeiboWholeBookEntry() : request.user;
  // The voucher list of that single entry is taken, then narrowed to the year.
  std::vector<RIDDenpyo*> vouchers = KakeiboVoucherLists(book, {entry}).front();
  const TYearFilter inYear(request.year);
  std::erase_if(vouchers, [&](const RIDDenpyo* e) { return !inYear(*e); });
  RKakeiboParams params;
  params.denSettings = settings.denSettings;
  params.incUriKaji = settings.incUriKaji;
  TKakeiboLayout layout(book.Accounts(), book.AiteMap(), params);
  // Build reports progress and can stop; out is left unassigned then.
  if (!layout.Build(book, vouchers, progress)) return false;
  out = request.kind == EChartKind::Household ? HouseholdChartOf(layout, request.year, entry)
                                              : HouseholdExpensesChartOf(layout, request.year, request.month, entry);
  return true;
}

bool BuildBalance(TBook& book, const RChartRequest& request, IProgress& progress, RChartData& out) {
  const TYearFilter inYear(request.year);
  const QDate first(request.year, 1, 1);
  const std::vector<RIDDenpyo*> sorted = SortedForBooks(book, inYear, EncodeDate(first));
  const bool chosen = !request.accounts.isEmpty();
  const QStringList accounts = chosen ? request.accounts : AccountsOfBalanceChart(book);
  // The balances are accumulated on a copy: the book's own stay as they are.
  TBalanceLists balances = book.Balances();
  balances.ClearZandakaLstZandaka();
  const bool kariJime = book.KariJimeMode();
  QVector<int> rows;
  // rows[i] is the balance row of accounts[i], or negative when there is none; such a series stays
  // at 0 for every day.
  for (const QString& a : accounts) rows << balances.ScanZandakaLst(a);

  out = RChartData{};
  out.kind = EChartKind::Balance;
  out.title = YearTitle(EChartKind::Balance, request.year) +
              (request.user.isEmpty() ? QString() : QLatin1Char(' ') + EntryTitle(request.user));
  out.labelHeader = QStringLiteral("日付");
  QVector<RChartSeries> series;
  for (const QString& a : accounts) series << RChartSeries{a, EChartShow::Line, {}};

  // Progress counts vouchers, not days.
  progress.Start(ersProcessinESC, static_cast<int>(sorted.size()));
  size_t next = 0;
  // Walks every day of the year and takes vouchers in order up to the end of each day, so each
  // label shows the balance after that day's postings. All vouchers from before the year are taken
  // on the first day.
  for (QDate day = first; day.year() == request.year; day = day.addDays(1)) {
    const TDateTime end = EncodeDate(day.addDays(1));
    for (; next < sorted.size() && sorted[next]->mtLI_ToriBi < end; ++next) {
      progress.Step(static_cast<int>(next + 1));
      if (progress.CancelRequested()) return false;
      RIDDenpyo& e = *sorted[next];
      // Deleted vouchers still advance the progress but add nothing; the rest are read before use.
      if (e.mbDelFlg) continue;
      book.EnsureRead(e);
      const RDenpyo& v = e.mrDp;
      // Only voucher kinds from eds入金 through eds振期末 that IsCalcTargetDen accepts change the
      // balances.
      if (v.meDenSyu < eds入金 || v.meDenSyu > eds振期末 || !IsCalcTargetDen(e)) continue;
      balances.CalcDenZanAdd(v.meDenSyu, v.msUpdUName, v.mrMsi, e.msDLStat, e.msFName, e.mbKariJime, false);
    }
    out.labels << day.toString(QStringLiteral("yyyy/MM/dd"));
    // Index 0 is used when there is no user, matching ChartUsersOf, which lists only the users
    // after the first. A user that is not found gives -1, and its series stay at 0.
    const int user = request.user.isEmpty() ? 0 : static_cast<int>(balances.Users().indexOf(request.user));
    for (int i = 0; i < series.size(); ++i) {
      Money value = 0;
      if (user >= 0 && rows[i] >= 0) {
        const RZandakaAl& row = balances.List(user)[rows[i]];
        // When KariJimeMode is on, mrKariZ is read instead of mrZ.
        value = (kariJime ? row.mrKariZ : row.mrZ).myGenZan;
      }
      series[i].values << value;
    }
  }
  for (const RChartSeries& s : series) {
    // Without a choice, accounts that held nothing all year are left out.
    const bool empty = std::all_of(s.values.begin(), s.values.end(), [](Money v) { return v == 0; });
    if (chosen || !empty) out.series << s;
  }
  return true;
}

}  // namespace

RChartData MonthlyChartOf(const RAoiroData& data, const RExpenseMonths& expenseMonths, int year) {
  // The five detail series are hidden. Income is sales + kaji + zatsu, spending is purchases +
  // expenses, and profit is the difference: for example 100 + 10 + 5 = 115 in and 40 + 30 = 70 out
  // give a profit of 45.
  RChartData out = MonthRows(EChartKind::Monthly, YearTitle(EChartKind::Monthly, year));
  RChartSeries sales = MonthSeries(QStringLiteral("売上"), EChartShow::Hidden);
  RChartSeries kaji = MonthSeries(QStringLiteral("家事消費"), EChartShow::Hidden);
  RChartSeries zatsu = MonthSeries(QStringLiteral("雑収入"), EChartShow::Hidden);
  RChartSeries purchases = MonthSeries(QStringLiteral("仕入"), EChartShow::Hidden);
  RChartSeries expenses = MonthSeries(QStringLiteral("経費"), EChartShow::Hidden);
  for (int m = 0; m < kMonths; ++m) {
    const RTsukiRec& t = data.rTsukiR[m];
    // Sales and purchases each add their Gen and Kake parts for the month.
    sales.values[m] = t.GenUri + t.KakeUri;
    kaji.values[m] = t.KajiSyo;
    zatsu.values[m] = t.ZatSyu;
    purchases.values[m] = t.GenSii + t.KakeSii;
  }
  // All expense accounts are summed per month into one series.
  for (const auto& months : expenseMonths.amounts) {
    for (int m = 0; m < kMonths; ++m) expenses.values[m] += months[m];
  }
  RChartSeries income = MonthSeries(QStringLiteral("収入"), EChartShow::Bar);
  RChartSeries spending = MonthSeries(QStringLiteral("支出"), EChartShow::Bar);
  RChartSeries profit = MonthSeries(QStringLiteral("損益"), EChartShow::Line);
  for (int m = 0; m < kMonths; ++m) {
    income.values[m] = sales.values[m] + kaji.values[m] + zatsu.values[m];
    spending.values[m] = purchases.values[m] + expenses.values[m];
    profit.values[m] = income.values[m] - spending.values[m];
  }
  // The three shown series come first, then the hidden ones.
  out.series = {income, spending, profit, sales, kaji, zatsu, purchases, expenses};
  return out;
}

RChartData ExpensesChartOf(const RExpenseMonths& expenses, int year, int month) {
  QVector<Money> amounts;
  for (const QString& a : expenses.accounts) {
    // An account with no entries reads as all zeros through value().
    const std::array<Money, kMonths> months = expenses.amounts.value(a);
    Money total = 0;
    for (int m = 0; m < kMonths; ++m) {
      // Month 0 sums the whole year; any other month takes only that month's slot.
      if (month == 0 || m + 1 == month) total += months[m];
    }
    amounts << total;
  }
  return Breakdown(EChartKind::Expenses, YearTitle(EChartKind::Expenses, year, month), QStringLiteral("科目"),
                   expenses.accounts, amounts);
}

RChartData HouseholdChartOf(const TKakeiboLayout& layout, int year, const QString& entry) {
  RChartData out =
      MonthRows(EChartKind::Household, YearTitle(EChartKind::Household, year) + QLatin1Char(' ') + EntryTitle(entry));
  RChartSeries income = MonthSeries(QStringLiteral("収入"), EChartShow::Bar);
  RChartSeries spending = MonthSeries(QStringLiteral("支出"), EChartShow::Bar);
  RChartSeries balance = MonthSeries(QStringLiteral("収支"), EChartShow::Line);
  // Income and spending come from KakeiboMonthsOf, and the line series is their difference for
  // each month.
  const RKakeiboMonths months = KakeiboMonthsOf(layout);
  for (int m = 0; m < kMonths; ++m) {
    income.values[m] = months.income[m];
    spending.values[m] = months.spending[m];
    balance.values[m] = months.income[m] - months.spending[m];
  }
  out.series = {income, spending, balance};
  return out;
}

RChartData HouseholdExpensesChartOf(const TKakeiboLayout& layout, int year, int month, const QString& entry) {
  const QStringList& columns = layout.Categories();
  QVector<Money> amounts(columns.size(), 0);
  // Each posting row whose category column is found adds amount[1] to that column, filtered by
  // month unless month is 0. Columns left at zero are then dropped by Breakdown.
  ForEachKakeiboPosting(layout, [&](const RHChoRec& row, int m, bool) {
    const int column = KakeiboColumnOf(columns, row);
    if (column >= 0 && (month == 0 || m == month)) amounts[column] += row.amount[1];
  });
  return Breakdown(EChartKind::HouseholdExpenses,
                   YearTitle(EChartKind::HouseholdExpenses, year, month) + QLatin1Char(' ') + EntryTitle(entry),
                   QStringLiteral("分類"), columns, amounts);
}

bool BuildChart(TBook& book, const RChartRequest& request, const RChartSettings& settings, IProgress& progress,
                RChartData& out) {
  // done stays false for a kind not listed here, so the progress then ends with abort.
  bool done = false;
  switch (request.kind) {
    case EChartKind::Monthly:
    case EChartKind::Expenses: done = BuildAoiro(book, request, settings, progress, out); break;
    case EChartKind::Household:
    case EChartKind::HouseholdExpenses: done = BuildHousehold(book, request, settings, progress, out); break;
    case EChartKind::Balance: done = BuildBalance(book, request, progress, out); break;
  }
  // Progress is ended here for every kind, including a builder that stopped early.
  progress.End(done ? ersProcessEnd : ersAbort);
  return done;
}

QList<int> ChartYearsOf(const TBook& book) {
  std::set<int> years;
  for (const auto& e : book.Vouchers()) {
    // New-input rows and deleted vouchers are skipped; the set lists each valid year once, in
    // ascending order.
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg) continue;
    const QDate d = DecodeDate(e->mtLI_ToriBi);
    if (d.isValid()) years.insert(d.year());
  }
  return QList<int>(years.begin(), years.end());
}

// All users after the first, which BuildBalance uses at index 0 when no user is given.
QStringList ChartUsersOf(const TBook& book) { return book.Balances().Users().mid(1); }

QStringList AccountsOfBalanceChart(TBook& book) {
  const TKamokuLst& accounts = book.Accounts();
  QStringList out;
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    if (name.isEmpty() || !IsMoneyKind(accounts.At(i).mr.meKKind)) continue;
    // Only named money accounts that have a balance row are offered.
    if (book.Balances().ScanZandakaLst(name) >= 0) out << name;
  }
  return out;
}
