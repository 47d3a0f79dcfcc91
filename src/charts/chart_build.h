// The figures of the charts, gathered from the open book with the same
// code that fills the workbooks, so that a chart shows no figure of its
// own making:
// - 月別損益 from the linkage workbook's gathering (CollectAoiroData): the
//   sales, household consumption and miscellaneous income of 月別売上集計表,
//   the purchases, and the expense accounts' entries of 経費帳, per month;
// - 経費の内訳 from the same expense entries, per account;
// - 家計の内訳 and 家計の月別収支 from the household book's layout
//   (TKakeiboLayout) of the whole book ("(総合)") or of one input user: the
//   expenditure of its category columns and the income of the money
//   holders' books;
// - 残高の推移 from the balance accumulation (CalcDenZanAdd) on a copy of
//   the book's balance lists, read at the end of every day.
// Only the vouchers dated in the chosen calendar year count. The book is
// not changed (its vouchers may be read in). Single thread.
#pragma once

#include <QHash>
#include <QStringList>
#include <array>

#include "charts/chart_data.h"
#include "core/ui_interfaces.h"
#include "vouchers/denpyo_settings.h"

class TBook;
struct RAoiroData;
class TKakeiboLayout;

struct RChartRequest {
  EChartKind kind = EChartKind::Monthly;
  int year = 0;          // the calendar year of the voucher dates
  int month = 0;         // a breakdown of one month (1–12); 0: the year
  QString user;          // household and balance charts: an input user; empty: the whole book
  QStringList accounts;  // balance chart: the accounts (current names); empty: AccountsOfBalanceChart
};

struct RChartSettings {
  RDenpyoOpsSettings denSettings;
  bool incUriKaji = true;  // KK_INC_URIKAJI: 家事消費 counts in the household book
};

// The chart asked for; false when Esc was pressed (data then incomplete).
// Throws ETallyoError when the voucher list has no new-input row at its
// end.
bool BuildChart(TBook& book, const RChartRequest& request, const RChartSettings& settings, IProgress& progress,
                RChartData& out);

// The years the book's vouchers are dated in, ascending.
QList<int> ChartYearsOf(const TBook& book);
// The input users a household or balance chart may be drawn for: the
// balance users of the book (the whole book not included).
QStringList ChartUsersOf(const TBook& book);
// The accounts a balance chart offers: every account of the account list
// with a balance row whose kind holds money (現金, the deposits, 事業主現金,
// 事業主預金), in account-list order, by current name.
QStringList AccountsOfBalanceChart(TBook& book);

// The expense accounts' entries of the expense book (経費帳), summed per
// account (current name) and month (index 0 = January).
struct RExpenseMonths {
  QStringList accounts;  // the accounts of kind 経費, in account-list order
  QHash<QString, std::array<Money, kChartMonths>> amounts;
};

// The charts of gathered figures (BuildChart's steps, for the tests).
RChartData MonthlyChartOf(const RAoiroData& data, const RExpenseMonths& expenses, int year);
RChartData ExpensesChartOf(const RExpenseMonths& expenses, int year, int month);
RChartData HouseholdChartOf(const TKakeiboLayout& layout, int year, const QString& entry);
RChartData HouseholdExpensesChartOf(const TKakeiboLayout& layout, int year, int month, const QString& entry);
