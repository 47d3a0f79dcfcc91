/*
 * Prepares every workbook command. QZCheckBeforeOutput runs the save check and, for ledger
 * outputs, the depreciation and allowance pre-checks in turn, stopping at the first refusal.
 * ReadQZSettings and ReadQZBookSettings load the output and layout settings, and the
 * ApplyQZBookSettings overloads copy the layout into each book's run parameters by position in
 * rowsPerPage. The remaining functions convert between the dialog's year text and a western year;
 * in reference mode the proposed year is the one most frequent among the book's vouchers.
 */
#include "workbook/qz_command.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "assets/ks_den_create.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "storage/app_settings.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kashi_hikate.h"

bool QZCheckBeforeOutput(TBook& book, TDenpyoOps& ops, int year, int decFract, Money allowanceRate, bool ledgerChecks,
                         IPrompt& prompt, IStatus& status) {
  // The allowance pre-check runs only after the depreciation pre-check has answered yes.
  if (book.CheckBeforeSave(1) != idYes) return false;
  if (!ledgerChecks) return true;
  if (!KSDenPreCheck(book, year, decFract, prompt, status)) return false;
  return KasHikatePreCheck(ops, year, allowanceRate, prompt, status);
}

RQZSettings ReadQZSettings(const TAppSettings& settings) {
  RQZSettings s;
  // Any XLFILE_FORMAT other than kXlFormatXml gives .xlsx.
  s.meMode = settings.Bool(QStringLiteral("XLXML_2003")) ? EQZMode::Workbook : EQZMode::File;
  s.meFormat = settings.Int(QStringLiteral("XLFILE_FORMAT")) == kXlFormatXml ? EQZWorkbookFormat::Xml2003
                                                                             : EQZWorkbookFormat::Xlsx;
  s.miDirOpt = settings.Int(QStringLiteral("XLDIR_OPT"), kXlDirAuto);
  s.msDirPath = settings.Folder(QStringLiteral("XLDIR_PATH"));
  s.miAfterCreate = settings.Int(QStringLiteral("AFTER_CREATE_QZ"), 1);
  s.mbPackKLin = settings.Bool(QStringLiteral("XL_PACK_KLIN"));
  s.mbSpcInvLin = settings.Bool(QStringLiteral("XL_SPC_INV_LIN"));
  s.mbSpcSyoLin = settings.Bool(QStringLiteral("XL_SPC_SYO_LIN"));
  return s;
}

namespace {

// Positions in kLinesPerPageKeys.
enum ELinesPerPage {
  lppShiwake,
  lppSoukanjyou,
  lppSoukanZan,
  lppGenSui,
  lppYoSui,
  lppUriKai,
  lppTegataKi,
  lppKakei,
};

}  // namespace

RQZBookSettings ReadQZBookSettings(const TAppSettings& settings) {
  RQZBookSettings s;
  s.form = settings.Int(QStringLiteral("MOTOCYO_KIND")) == static_cast<int>(ELedgerForm::Balance)
               ? ELedgerForm::Balance
               : ELedgerForm::Standard;
  // Each key is read with the default at the same position.
  for (size_t i = 0; i < kLinesPerPageKeys.size(); ++i) {
    s.rowsPerPage[i] = settings.Int(kLinesPerPageKeys[i], kLinesPerPageDefaults[i]);
  }
  s.addJizengetsu = settings.Bool(QStringLiteral("XLLIN_ADD_JIZENGETSU"));
  s.incUriKaji = settings.Bool(QStringLiteral("KK_INC_URIKAJI"));
  s.ledgerOrder = settings.Str(QStringLiteral("KLSORT_SEQ"));
  return s;
}

void ApplyQZBookSettings(const RQZBookSettings& settings, RShiwakeParams& params) {
  params.form = settings.form;
  params.journalRows = settings.rowsPerPage[lppShiwake];
  params.standardRows = settings.rowsPerPage[lppSoukanjyou];
  params.balanceRows = settings.rowsPerPage[lppSoukanZan];
}

void ApplyQZBookSettings(const RQZBookSettings& settings, RHojyoRun& run) {
  const auto& r = settings.rowsPerPage;
  // The receivable/payable figure fills two books and the bill figure two more, matching the six
  // entries of rowsPerPage.
  run.rowsPerPage = {r[lppGenSui], r[lppYoSui], r[lppUriKai], r[lppUriKai], r[lppTegataKi], r[lppTegataKi]};
  run.addJizengetsu = settings.addJizengetsu;
}

void ApplyQZBookSettings(const RQZBookSettings& settings, RKakeiboParams& params) {
  params.rowsPerPage = settings.rowsPerPage[lppKakei];
  params.addJizengetsu = settings.addJizengetsu;
  params.incUriKaji = settings.incUriKaji;
}

// Only the fixed-asset order reaches the linkage run.
void ApplyQZBookSettings(const RQZBookSettings& settings, RAoiroRun& run) { run.msKLSortSeq = settings.ledgerOrder; }

int QZNenDoYear(const QString& nendo) {
  const QString t = nendo.trimmed();
  // Blank text names no year, so the result is 0.
  if (t.isEmpty()) return 0;
  const int n = LenientStrToInt(t);
  // Text starting with a digit is the western year itself, so "2025" gives 2025. Otherwise the era
  // text and its number go to EraYearToYear, and EraLetterToYear is tried on the text alone when
  // that gives 0.
  if (t[0].isDigit()) return n;
  const int year = EraYearToYear(t, n);
  return year != 0 ? year : EraLetterToYear(t);
}

RQZPeriod QZPeriodOf(const QString& nendo, const QString& kisyu, const QString& kimatsu) {
  return {nendo, kisyu, kimatsu, MonthEndDayText(nendo, kimatsu)};
}

int CreXLNenDoYYYY(const TBook& book, bool referenceMode, int bookYear) {
  // A year of 0 or less becomes the fiscal year of the current date.
  if (bookYear <= 0) bookYear = FiscalYearAt(DecodeDate(AppNow()));
  if (!referenceMode) return bookYear;
  // A vector searched linearly keeps the order in which years are first met, and that order
  // settles ties.
  std::vector<std::pair<int, int>> counts;  // year, vouchers; in the order first met
  for (const auto& e : book.Vouchers()) {
    // Deleted vouchers, invalid vouchers and the new-input row are not counted.
    if (e->mbDelFlg || e->mbInvFlg || e->msDLStat.has(sds新入力行)) continue;
    const int year = DecodeDate(e->mtLI_ToriBi).year();
    const auto it = std::find_if(counts.begin(), counts.end(), [year](const auto& c) { return c.first == year; });
    if (it == counts.end()) {
      counts.emplace_back(year, 1);
    } else {
      ++it->second;
    }
  }
  int best = bookYear;
  int most = 0;
  for (const auto& [year, n] : counts) {
    // The strict comparison keeps the year met first on a tie: with 2024 holding 3 vouchers and
    // 2025 holding 3, the result is 2024. With no counted voucher, most stays 0 and bookYear is
    // returned.
    if (n > most) {
      best = year;
      most = n;
    }
  }
  return best;
}

QString DefaultQZNenDo(const TBook& book, bool referenceMode, int bookYear) {
  // The era of the year's last month names the whole year (2019: 令和元).
  constexpr int kLastMonth = 12;
  // Any day of December would do, because only that month's era matters.
  return NendoText(EncodeDate(CreXLNenDoYYYY(book, referenceMode, bookYear), kLastMonth, 1));
}
