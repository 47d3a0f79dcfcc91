// What every workbook command does before it writes: the checks that the
// book is fit for output, the settings it writes with, the period texts of
// the output dialog and the year they name. GUI-free; single thread.
#pragma once

#include <QDate>
#include <QString>
#include <array>

#include "core/dates.h"
#include "core/types.h"
#include "core/ui_interfaces.h"
#include "workbook/cre_qz_aoiro.h"
#include "workbook/cre_qz_hojyo.h"
#include "workbook/cre_qz_kakeibo.h"
#include "workbook/cre_qz_shiwake.h"
#include "workbook/qz_aoiro_writers.h"
#include "workbook/qz_output.h"

class TBook;
class TDenpyoOps;
class TAppSettings;

// The check before output: CheckBeforeSave with purpose 1 must answer Yes;
// with ledgerChecks (the linkage workbook, the journal) the depreciation
// and allowance pre-checks for year must answer Yes too. False: the
// command stops (the status says why).
bool QZCheckBeforeOutput(TBook& book, TDenpyoOps& ops, int year, int decFract, Money allowanceRate, bool ledgerChecks,
                         IPrompt& prompt, IStatus& status);

// XLXML_2003, XLFILE_FORMAT, XLDIR_OPT, XLDIR_PATH, AFTER_CREATE_QZ and the
// XL_ keys.
RQZSettings ReadQZSettings(const TAppSettings& settings);

// The settings the books are laid out with: the general ledger's form,
// the rows per page of every book, the month carries of the cash books,
// whether 家事消費 counts in the household book and the order of the
// fixed-asset ledger.
struct RQZBookSettings {
  ELedgerForm form = ELedgerForm::Standard;  // MOTOCYO_KIND
  // MAX_SHIWAKELINPERPAGE .. MAX_KAKEILINPERPAGE, in kLinesPerPageKeys order.
  std::array<int, 8> rowsPerPage{51, 51, 51, 51, 51, 51, 51, 52};
  bool addJizengetsu = false;  // XLLIN_ADD_JIZENGETSU
  bool incUriKaji = true;      // KK_INC_URIKAJI
  QString ledgerOrder;         // KLSORT_SEQ: the ledger list's order of the fixed assets
};
// The one reader of these settings, for the desktop commands and tallyo-cli.
RQZBookSettings ReadQZBookSettings(const TAppSettings& settings);
// The settings put into the parameters of each book's run.
void ApplyQZBookSettings(const RQZBookSettings& settings, RShiwakeParams& params);
void ApplyQZBookSettings(const RQZBookSettings& settings, RHojyoRun& run);
void ApplyQZBookSettings(const RQZBookSettings& settings, RKakeiboParams& params);
void ApplyQZBookSettings(const RQZBookSettings& settings, RAoiroRun& run);

// The western year an output's year text names ("令和7", "R7", "2025");
// 0 when it names none.
int QZNenDoYear(const QString& nendo);
// The period of the dialog's texts, lsKmMatsuBi included.
RQZPeriod QZPeriodOf(const QString& nendo, const QString& kisyu, const QString& kimatsu);
// The year the workbook commands propose (CreXLNenDoYYYY): in reference
// mode the year most frequent among the transaction dates of the vouchers
// that are neither deleted nor invalid (on a tie the one met first in the
// book's list); otherwise, and when there is no such voucher, bookYear,
// the book year at start (0: FiscalYearAt today).
int CreXLNenDoYYYY(const TBook& book, bool referenceMode, int bookYear);
// That year as the year text an output starts with ("令和6").
QString DefaultQZNenDo(const TBook& book, bool referenceMode, int bookYear);
