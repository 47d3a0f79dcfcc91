// tallyo-cli trial: the trial balance of totals and balances as text, one
// line per ledger account (account, debit total, credit total, balance)
// and a totals line, for scripts that read the books without a
// spreadsheet. The balance has the sign the balance list gives it: debit
// minus credit, credit minus debit for liabilities and capital.
#include "balances/balance_lists.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "workbook/cre_qz_shiwake_data.h"

namespace {

const char* const kUsage = "trial DIR [--work W] --year Y [--ledger-form standard|balance]";

int Trial(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const QString ledgerForm = args.TakeValue(QStringLiteral("--ledger-form"));
  const QString dir = OneDir(args, kUsage);
  bool yearOk = false;
  const int year = yearText.toInt(&yearOk);
  const bool formOk =
      ledgerForm.isEmpty() || ledgerForm == QLatin1String("standard") || ledgerForm == QLatin1String("balance");
  if (!yearOk || year < 1 || year > 9999 || !formOk) {
    throw CliUsageError(kUsage);
  }
  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  RShiwakeParams params;
  params.form = ledgerForm == QLatin1String("balance") ? ELedgerForm::Balance : ELedgerForm::Standard;
  params.msKimatsu = QStringLiteral("12");
  params.msKmMatsuBi = QStringLiteral("31");
  TShiwakeLayout layout(book.Accounts(), params);
  NullProgress progress;
  layout.Build(book, progress);
  Money debit = 0;
  Money credit = 0;
  for (const RTrialRow& row : layout.Trial()) {
    const EKKind kind = row.kind;
    const EBalanceClass cls = BalanceClassOf(kind);
    const bool creditSide = cls == EBalanceClass::Liability || cls == EBalanceClass::Capital;
    const Money balance = creditSide ? row.credit - row.debit : row.debit - row.credit;
    PrintOut(row.account + QLatin1Char('\t') + CurrToStr(row.debit) + QLatin1Char('\t') + CurrToStr(row.credit) +
             QLatin1Char('\t') + CurrToStr(balance));
    debit += row.debit;
    credit += row.credit;
  }
  PrintOut(QStringLiteral("合計\t") + CurrToStr(debit) + QLatin1Char('\t') + CurrToStr(credit) + QLatin1Char('\t') +
           CurrToStr(debit - credit));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "the trial balance as text", Trial);
