/*
 * Reads the layout of the journal, ledger and subsidiary books from the program settings into each
 * run's parameters. Every rows-per-page figure goes through LinesPerPage, which reads the key at
 * an ELinesKey position of kLinesPerPageKeys, falling back to the default at the same position.
 */
#include "workbook/qz_book_settings.h"

#include "storage/app_settings.h"

namespace {

// Positions in kLinesPerPageKeys.
enum ELinesKey {
  // The order must match kLinesPerPageKeys and kLinesPerPageDefaults, because these values index
  // both arrays.
  kJournalLines = 0,
  kStandardLedgerLines,
  kBalanceLedgerLines,
  kCashLines,
  kDepositLines,
  kReceivablePayableLines,
  kBillLines,
};

int LinesPerPage(const TAppSettings& settings, ELinesKey key) {
  return settings.Int(kLinesPerPageKeys[key], kLinesPerPageDefaults[key]);
}

}  // namespace

RShiwakeParams ReadShiwakeParams(const TAppSettings& settings) {
  RShiwakeParams p;
  p.form = settings.Int(QStringLiteral("MOTOCYO_KIND")) == static_cast<int>(ELedgerForm::Balance)
               ? ELedgerForm::Balance
               : ELedgerForm::Standard;
  p.journalRows = LinesPerPage(settings, kJournalLines);
  p.standardRows = LinesPerPage(settings, kStandardLedgerLines);
  p.balanceRows = LinesPerPage(settings, kBalanceLedgerLines);
  return p;
}

void ReadHojyoSettings(const TAppSettings& settings, RHojyoRun& run) {
  const int pair = LinesPerPage(settings, kReceivablePayableLines);
  const int bills = LinesPerPage(settings, kBillLines);
  // There are six figures: cash, then deposit, then the receivable/payable figure twice, then the
  // bill figure twice.
  run.rowsPerPage = {
      LinesPerPage(settings, kCashLines), LinesPerPage(settings, kDepositLines), pair, pair, bills, bills};
  run.addJizengetsu = settings.Bool(QStringLiteral("XLLIN_ADD_JIZENGETSU"));
}
