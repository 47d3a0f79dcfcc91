// tallyo-cli allocation and allocate: the business shares of mixed expenses
// (家事按分) kept with the book, and the year-end run that moves the private
// share of each account to its household account.
//
// allocation sets a share (from a day on), a household account or removes a
// share, writing the book's share file under the book's lock; --list prints
// the table, and with --year what the shares give for that year.
// --depreciation on|off sets whether the ledger's depreciation vouchers
// debit the private share to a household account.
// allocate prints, per account, the year's total, the private and business
// shares, what the run's vouchers book and whether that is in step; --check
// exits 3 when some account is not; --save books the difference and saves.
#include <QDir>

#include "accounts/allocation_category.h"
#include "cli/ledger_cli.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "storage/allocation_file.h"
#include "storage/book_settings.h"
#include "storage/den_no.h"
#include "vouchers/allocation_run.h"

namespace {

const char* const kAllocationUsage =
    "allocation DIR --account NAME (--share PERCENT [--from DATE] | --category NAME | --remove [--from DATE]) | "
    "allocation DIR --list [--year Y] | allocation DIR --depreciation on|off";
const char* const kAllocateUsage = "allocate DIR [--work W] --year Y [--check] [--save]";
constexpr int kExitNotInStep = 3;  // --check: the booked vouchers differ from the shares

RAllocations ReadTable(const QString& dir) {
  RAllocations table;
  QString error;
  if (!ReadAllocationFile(dir, table, &error)) throw CliUserError(error);
  return table;
}

TDateTime ParseFrom(const QString& text, const char* usage) {
  if (text.isEmpty()) return 0;
  const TDateTime day = StrToDateYMD(text.trimmed());
  if (day == 0) throw CliUsageError(usage);
  return day;
}

QString Yen(Money m) { return CurrToStr(m); }

QString RowLine(const RAllocationRow& r) {
  return QStringList{r.msAccount,       r.msShares,
                     Yen(r.myTotal),    Yen(r.myPrivate),
                     Yen(r.myBusiness), Yen(r.myBooked),
                     r.msCategory,      r.mbInStep ? QStringLiteral("計上済") : QStringLiteral("未計上")}
      .join(QLatin1Char('\t'));
}

void PrintTable(TBook& book, const RAllocations& table) {
  for (const RAccountAllocation& a : table.accounts) {
    const QString category = AllocationCategoryOf(table, book.Accounts(), a.msAccount);
    if (a.shares.isEmpty()) PrintOut(QStringList{a.msAccount, QString(), QString(), category}.join(QLatin1Char('\t')));
    for (const RBusinessShare& s : a.shares) {
      PrintOut(QStringList{a.msAccount, DateToStrYMD(s.mtFrom), SharePercentText(s.myPercent), category}.join(
          QLatin1Char('\t')));
    }
  }
}

// --depreciation on|off: the book setting by which the ledger's
// depreciation vouchers debit the private share to a household account.
int SetDepreciationSetting(const QString& dir, const QString& value) {
  if (value != QLatin1String("on") && value != QLatin1String("off")) throw CliUsageError(kAllocationUsage);
  auto cli = OpenCliBook(dir, QString());
  RefuseReferenceChange(*cli);
  QString error;
  if (!WriteBookKsKajiKashi(dir, value == QLatin1String("on"), false, &error)) throw CliUserError(error);
  return kExitOk;
}

int Allocation(CliArgs& args) {
  const QString account = args.TakeValue(QStringLiteral("--account"));
  const QString shareText = args.TakeValue(QStringLiteral("--share"));
  const QString fromText = args.TakeValue(QStringLiteral("--from"));
  const QString category = args.TakeValue(QStringLiteral("--category"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const bool list = args.TakeFlag(QStringLiteral("--list"));
  const bool remove = args.TakeFlag(QStringLiteral("--remove"));
  const QString depreciation = args.TakeValue(QStringLiteral("--depreciation"));
  const QString dir = OneDir(args, kAllocationUsage);
  if (!depreciation.isEmpty()) return SetDepreciationSetting(dir, depreciation);
  const bool change = !shareText.isEmpty() || !category.isEmpty() || remove;
  if (list == (change || !account.isEmpty()) || (remove && !shareText.isEmpty())) {
    throw CliUsageError(kAllocationUsage);
  }
  const TDateTime from = ParseFrom(fromText, kAllocationUsage);

  auto cli = OpenCliBook(dir, QString());
  TBook& book = *cli->book;
  RAllocations table = ReadTable(dir);
  if (list) {
    if (yearText.isEmpty()) {
      PrintTable(book, table);
      return kExitOk;
    }
    const RAllocationPlan plan = PlanAllocation(book, table, ParseYear(yearText, kAllocationUsage));
    for (const QString& p : plan.problems) PrintErr(p);
    for (const RAllocationRow& r : plan.rows) PrintOut(RowLine(r));
    return kExitOk;
  }
  RefuseReferenceChange(*cli);
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));

  if (remove) {
    if (!RemoveBusinessShare(table, account, fromText.isEmpty() ? -1 : from))
      throw CliUserError(QStringLiteral("その事業割合はありません: ") + account);
  } else {
    if (!shareText.isEmpty()) {
      const QString refusal = AllocationRefusal(book, account);
      if (!refusal.isEmpty()) throw CliUserError(refusal);
      Money percent = 0;
      if (!ParseSharePercent(shareText, percent))
        throw CliUserError(QStringLiteral("事業割合は0から100の数です: ") + shareText);
      SetBusinessShare(table, account, percent, from);
    } else if (!fromText.isEmpty()) {
      throw CliUsageError(kAllocationUsage);
    }
    if (!category.isEmpty()) {
      if (!AllocationCategories(book.Accounts()).contains(book.Accounts().SLS(category))) {
        throw CliUserError(QStringLiteral("事業主貸の種別の科目ではありません: ") + category);
      }
      SetAllocationCategory(table, account, book.Accounts().SLS(category));
    }
  }
  QString error;
  if (!WriteAllocationFile(dir, table, false, &error)) throw CliUserError(error);
  PrintTable(book, table);
  return kExitOk;
}

int Allocate(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const bool check = args.TakeFlag(QStringLiteral("--check"));
  const bool save = args.TakeFlag(QStringLiteral("--save"));
  const QString dir = OneDir(args, kAllocateUsage);
  const int year = ParseYear(yearText, kAllocateUsage);
  if (check && save) throw CliUsageError(kAllocateUsage);

  auto cli = OpenCliBook(dir, work);
  if (save) RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  if (!save) {
    const RAllocationPlan plan = PlanAllocation(book, ReadTable(dir), year);
    for (const QString& p : plan.problems) PrintErr(p);
    for (const RAllocationRow& r : plan.rows) PrintOut(RowLine(r));
    return check && !plan.InStep() ? kExitNotInStep : kExitOk;
  }
  TIniDenNo denNo(dir, cli->prompt, cli->reference);
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  const bool withWork = !work.isEmpty();
  const RAllocationResult r = RunAllocation(ops, year, kCliBookLockWait, [&] {
    SaveLedgerBook(book, withWork);
    return true;
  });
  if (!r.mbOk) throw CliUserError(r.msMessage);
  // The rows as the book now stands.
  const RAllocationPlan after = PlanAllocation(book, ReadTable(dir), year);
  for (const QString& p : after.problems) PrintErr(p);
  for (const RAllocationRow& row : after.rows) PrintOut(RowLine(row));
  PrintOut(AllocationRunStatus(r));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kAllocationUsage, "business shares (家事按分)", Allocation);
TALLYO_CLI_COMMAND(kAllocateUsage, "book the private shares at the year end", Allocate);
