// tallyo-cli opening-vouchers: the opening value of each asset account from
// the book values of every ledger item at the end of the year before Y;
// --save enters the opening vouchers made from them and saves the book.
#include "assets/ks_kinds.h"
#include "assets/ks_kisyu_den.h"
#include "cli/ledger_cli.h"
#include "cli/open_book.h"
#include "core/numbers.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "vouchers/denpyo_ops.h"

namespace {

const char* const kUsage = "opening-vouchers DIR [--work W] --year Y [--save]";

int OpeningVouchers(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const bool save = args.TakeFlag(QStringLiteral("--save"));
  const QString dir = OneDir(args, kUsage);
  const int year = ParseYear(yearText, kUsage);

  auto cli = OpenCliBook(dir, work);
  if (save) RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  TDaichoOps ledger(book, cli->prompt, kDefaultDecFract);
  for (auto& k : book.LedgerItems()) {
    ledger.EnsureRead(*k);
    k->mbSelItem = true;
  }
  const QVector<RKisyuDenSum> sums = KisyuDenSums(book, year);
  for (const RKisyuDenSum& s : sums) PrintOut(s.msSKamSyurui + QLatin1Char('\t') + CurrToStr(s.myKin));
  if (!save) return kExitOk;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  TIniDenNo denNo(dir, cli->prompt, cli->reference);
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  // Opening vouchers are never provisional; a saved book holds no voucher
  // waiting for its check.
  const KSDenMaker maker = [&](const RDenpyo& v) { return ops.MakeNewDenpyo(DenpyoToText(v), true, SDLStat{}, false); };
  // An account that already has its opening voucher (an earlier run, also
  // one stopped after its save) gets none again; one of another amount is
  // named for the user to correct.
  QVector<PIDDenpyo> made;
  for (const RKisyuDenSum& s : sums) {
    if (const PIDDenpyo existing = ExistingKisyuDen(book, s.msSKamSyurui)) {
      const Money amount = KisyuDenAmount(*existing, s.msSKamSyurui);
      PrintErr((amount == s.myKin ? QStringLiteral("期首伝票は作成済みです: ")
                                  : QStringLiteral("金額の異なる期首伝票が既にあるため作成しませんでした: ")) +
               s.msSKamSyurui + QStringLiteral(" 伝票No.") + existing->msLI_DenNo + QLatin1Char(' ') +
               CurrToStr(amount));
      continue;
    }
    CreateKisyuDen(
        book, s.msSKamSyurui, s.myKin, maker, [&](PIDDenpyo e) { ops.SetDelDenpyo(e); }, made);
  }
  if (!made.isEmpty()) SaveLedgerBook(book, !work.isEmpty());
  PrintOut(QString::number(made.size()) + QStringLiteral("件の期首伝票を作成"));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "opening vouchers from the ledger items", OpeningVouchers);
