/*
 * Supplies the date filter's items and rules and decides whether one voucher entry passes the
 * list's filters. DenListPasses tests in a fixed order: the new-input row, then account, date,
 * flag, input user and the search hook. The first test that fails rejects the entry.
 */
#include "vouchers/list_filter.h"

#include <cmath>

#include "accounts/kamoku_lst.h"
#include "core/dates.h"

QStringList DateFilterItems() {
  return {QStringLiteral("(無し)"),    QStringLiteral("今週日曜から"), QStringLiteral("今週月曜から"),
          QStringLiteral("1週前迄"),   QStringLiteral("先週分"),       QStringLiteral("今月分"),
          QStringLiteral("1ヶ月前迄"), QStringLiteral("先月分"),       QStringLiteral("先々月分")};
}

namespace {
// "yyyymm" of the last day of the month months before now's month.
int MonthsBack(const QDate& now, int months) {
  // Starting from the first of the month keeps addMonths from clamping the day, and the year
  // wraps: month 1 stepped back 1 gives month 12 of the year before.
  const QDate d = QDate(now.year(), now.month(), 1).addMonths(-months);
  return d.year() * 100 + d.month();
}
}  // namespace

bool DateFilterPasses(int index, TDateTime t, TDateTime now) {
  if (index <= 0 || index >= kDateFilterCount) return true;
  const QDate today = DecodeDate(now);
  const QDate date = DecodeDate(t);
  if (!date.isValid()) return false;  // an undated voucher belongs to no period
  const double delta = now - t;
  // For example, on a Wednesday Qt's dayOfWeek is 3, so d is 4. Rule 1 then passes vouchers at
  // most 4 days before now, and rule 4 passes dates 4 to 10 days back.
  const int d = today.dayOfWeek() % 7 + 1;  // Sunday 1 ... Saturday 7
  switch (index) {
    case 1: return delta <= d;
    // A week starting on Monday: on a Sunday (d 1) it reaches back 7 days, on a Monday (d 2) 1
    // day.
    case 2: return delta <= (d == 1 ? 7 : d - 1);
    case 3: return delta <= 7;
    case 4: {
      // Last week, Sunday to Saturday: last Saturday lies d days back.
      const qint64 days = date.daysTo(today);
      return days >= d && days <= d + 6;
    }
    case 5: return date.month() == today.month();
    case 6: return delta <= 31;
    case 7: return date.year() * 100 + date.month() == MonthsBack(today, 1);
    case 8: return date.year() * 100 + date.month() == MonthsBack(today, 2);
  }
  return true;
}

bool RDenListFilter::AnyOn() const {
  // Only the switches count; msUser and mfSearch alone turn nothing on.
  return (!msKamoku.isEmpty() && msKamoku != kNoKamokuItem) || miDate != 0 || mbFlagB || mbOther || mbUser || mbSrch;
}

namespace {
// Both sides' names are run through SLS before comparing, so a name matches the account filter by
// its SLS form rather than by its raw text.
bool NamesAccount(const RIDDenpyo& e, const QString& current, const TKamokuLst& accounts) {
  for (const QStringList& side : e.msLI_SKamokuLst) {
    for (const QString& name : side) {
      if (accounts.SLS(name) == current) return true;
    }
  }
  return false;
}
}  // namespace

bool DenListPasses(const RDenListFilter& f, const RIDDenpyo& e, const TKamokuLst& accounts, TDateTime now) {
  if (e.msDLStat.has(sds新入力行)) return true;
  if (!f.msKamoku.isEmpty() && f.msKamoku != kNoKamokuItem && !NamesAccount(e, accounts.SLS(f.msKamoku), accounts)) {
    return false;
  }
  if (!DateFilterPasses(f.miDate, e.mtLI_ToriBi, now)) return false;
  // The two flag filters unite: with both on, an entry passes with the blue flag or with neither
  // flag.
  if (f.mbFlagB || f.mbOther) {
    const bool blue = f.mbFlagB && e.mbFlag[0];
    const bool none = f.mbOther && !e.mbFlag[0] && !e.mbFlag[1];
    if (!blue && !none) return false;
  }
  if (f.mbUser && e.msLI_UpdUName != f.msUser) return false;
  // With the search switch on but no hook set, every entry passes this test.
  if (f.mbSrch && f.mfSearch && !f.mfSearch(e)) return false;
  return true;
}
