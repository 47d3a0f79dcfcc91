// tallyo-cli allowance: the year-end bad-debt allowance vouchers of the
// book's year (the reversal of last year's allowance and the new one) for
// a rate in percent; --check answers whether both are in the book, --save
// enters them and saves the book.
#include "cli/ledger_cli.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "vouchers/kashi_hikate.h"

namespace {

const char* const kUsage = "allowance DIR [--work W] --year Y --rate PERCENT [--check] [--save]";
constexpr int kExitMissing = 3;  // --check: an allowance voucher is missing

void PrintVoucher(const RDenpyo& v) {
  PrintOut(DenSyuToStr(v.meDenSyu) + QLatin1Char('\t') + DateToStrYMD(v.mtToriBi));
  for (const RDMeisai& m : v.mrMsi) {
    PrintOut(QStringLiteral("  ") + QStringList{m.msTekiyo, m.mrK.Debit().msSKamoku, CurrToStr(m.mrK.Debit().myKingaku),
                                                m.mrK.Credit().msSKamoku, CurrToStr(m.mrK.Credit().myKingaku)}
                                        .join(QLatin1Char(',')));
  }
}

int Allowance(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const QString rateText = args.TakeValue(QStringLiteral("--rate"));
  const bool check = args.TakeFlag(QStringLiteral("--check"));
  const bool save = args.TakeFlag(QStringLiteral("--save"));
  const QString dir = OneDir(args, kUsage);
  const int year = ParseYear(yearText, kUsage);
  Money rate = 0;
  if (!TryStrToCurr(rateText.trimmed(), rate) || rate < 0 || (check && save)) {
    throw CliUsageError(kUsage);
  }

  auto cli = OpenCliBook(dir, work);
  if (save) RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  const RKasHikatePlan plan = PlanKasHikate(book, year, rate);
  for (const RDenpyo& v : plan.toCreate) PrintVoucher(v);
  if (check) return plan.toCreate.isEmpty() ? kExitOk : kExitMissing;
  if (!save) return kExitOk;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  TIniDenNo denNo(dir, cli->prompt, cli->reference);
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  // A saved book holds no voucher waiting for its check.
  int made = 0;
  for (const RDenpyo& v : plan.toCreate) {
    if (!ops.MakeNewDenpyo(DenpyoToText(v), true, SDLStat{}, book.KariJimeMode())) {
      throw CliUserError(QStringLiteral("伝票を追加出来ませんでした。"));
    }
    ++made;
  }
  if (made > 0) SaveLedgerBook(book, !work.isEmpty());
  PrintOut(QString::number(made) + QStringLiteral("件の伝票を追加"));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "the bad-debt allowance vouchers", Allowance);
