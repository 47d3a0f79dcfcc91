/*
 * Picks the 事業主貸 account that takes the private share of an expense, and lists the accounts that
 * may be chosen for it. AllocationCategoryOf first looks for a matching row in the business-share
 * table whose category passes IsHouseholdExpense. If none does, it falls back to
 * DefaultAllocationCategory, which checks a fixed expense-to-household list and then 家計その他.
 */
#include "accounts/allocation_category.h"

namespace {

const QString kOtherHousehold = QStringLiteral("家計その他");

bool IsHouseholdExpense(const TKamokuLst& accounts, const QString& name) {
  // An account qualifies only if its name is non-empty, the list knows it, and its kind is
  // ekk事業主貸; anything else makes the caller try its next fallback.
  return !name.isEmpty() && accounts.IsVldKamoku(name) && accounts.GetKKind(name) == ekk事業主貸;
}

}  // namespace

QString DefaultAllocationCategory(const TKamokuLst& accounts, const QString& expense) {
  static const struct {
    const char16_t* expense;
    const char16_t* household;
  } kDefaults[] = {
      {u"地代家賃", u"住居･光熱"},   {u"地代・賃借料", u"住居･光熱"}, {u"水道光熱費", u"住居･光熱"},
      {u"動力光熱費", u"住居･光熱"}, {u"通信費", u"交通･通信"},       {u"旅費交通費", u"交通･通信"},
  };
  // Compares SLS(expense) when that is non-empty, and the raw expense text otherwise.
  const QString name = accounts.SLS(expense).isEmpty() ? expense : accounts.SLS(expense);
  for (const auto& d : kDefaults) {
    const QString household = QString::fromUtf16(d.household);
    // A default counts only when its household account exists in this book with the right kind;
    // otherwise the loop goes on to the later entries.
    if (name == QString::fromUtf16(d.expense) && IsHouseholdExpense(accounts, household))
      return accounts.SLS(household);
  }
  // If 家計その他 fails the check, the raw constant is returned anyway, so the result is never empty.
  return IsHouseholdExpense(accounts, kOtherHousehold) ? accounts.SLS(kOtherHousehold) : kOtherHousehold;
}

QString AllocationCategoryOf(const RAllocations& table, const TKamokuLst& accounts, const QString& expense) {
  const QString name = accounts.SLS(expense);
  for (const RAccountAllocation& a : table.accounts) {
    // A row matches by its own text, or, when expense resolves, by resolving to the same name. A
    // matching row whose category fails the check is skipped, and later rows are still tried.
    if (a.msAccount != expense && (name.isEmpty() || accounts.SLS(a.msAccount) != name)) continue;
    if (IsHouseholdExpense(accounts, a.msCategory)) return accounts.SLS(a.msCategory);
  }
  return DefaultAllocationCategory(accounts, expense);
}

QStringList AllocationCategories(const TKamokuLst& accounts) {
  QStringList out;
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    if (IsHouseholdExpense(accounts, name)) out << name;
  }
  return out;
}
