// tallyo-cli asset-vouchers: the vouchers the depreciation-voucher run of a
// year would create, and the vouchers that disagree with the ledger.
// --check answers whether every ledger line of the year has its voucher;
// --save enters the vouchers whose accounts are all filled in and saves the
// book (a voucher with a blank account is left for the user to complete).
#include "assets/ks_den_create.h"
#include "assets/ks_kinds.h"
#include "cli/ledger_cli.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "vouchers/denpyo_ops.h"

namespace {

const char* const kUsage = "asset-vouchers DIR [--work W] --year Y [--check] [--save]";
constexpr int kExitMissing = 3;  // --check: some ledger line has no voucher

QString VoucherHead(const RDenpyo& v) { return DenSyuToStr(v.meDenSyu) + QLatin1Char('\t') + DateToStrYMD(v.mtToriBi); }

QString LineText(const RDMeisai& m) {
  return QStringList{m.msTekiyo, m.mrK.Debit().msSKamoku, CurrToStr(m.mrK.Debit().myKingaku), m.mrK.Credit().msSKamoku,
                     CurrToStr(m.mrK.Credit().myKingaku)}
      .join(QLatin1Char(','));
}

void PrintVoucher(const RDenpyo& v) {
  PrintOut(VoucherHead(v));
  for (const RDMeisai& m : v.mrMsi) PrintOut(QStringLiteral("  ") + LineText(m));
}

bool HasBlankAccount(const RDenpyo& v) {
  for (const RDMeisai& m : v.mrMsi) {
    for (const RKariKashi& s : m.mrK) {
      if (s.msSKamoku.trimmed().isEmpty()) return true;
    }
  }
  return false;
}

QString MissingLineText(const RKSCreDenS& p) {
  return DateToStrYMD(p.mtTsukiHi) + QLatin1Char('\t') + p.msSKamSyurui + QLatin1Char('\t') + p.msShisanMei +
         QLatin1Char('\t') + p.msTekiyo + QLatin1Char('\t') + CurrToStr(p.myGoKin);
}

int Save(CliBook& cli, const QString& dir, bool withWork, RKSDenPlan plan) {
  TBook& book = *cli.book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  QVector<RDenpyo> complete;
  for (const RDenpyo& v : plan.toCreate) {
    if (!HasBlankAccount(v)) {
      complete << v;
      continue;
    }
    PrintErr(QStringLiteral("科目が空欄のため追加しませんでした: ") + VoucherHead(v));
  }
  plan.toCreate = complete;
  TIniDenNo denNo(dir, cli.prompt, cli.reference);
  TDenpyoOps ops(book, cli.prompt, cli.status, denNo);
  // A saved book holds no voucher waiting for its check, so the vouchers
  // the command enters are entered as checked.
  const KSDenMaker maker = [&](const RDenpyo& v) {
    return ops.MakeNewDenpyo(DenpyoToText(v), true, SDLStat{}, book.KariJimeMode());
  };
  const QVector<PIDDenpyo> made = CreateKSDen(book, plan, maker, [&](PIDDenpyo e) { ops.SetDelDenpyo(e); });
  if (!made.isEmpty()) SaveLedgerBook(book, withWork);
  PrintOut(QString::number(made.size()) + QStringLiteral("件の伝票を追加"));
  return kExitOk;
}

int AssetVouchers(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const bool check = args.TakeFlag(QStringLiteral("--check"));
  const bool save = args.TakeFlag(QStringLiteral("--save"));
  const QString dir = OneDir(args, kUsage);
  const int year = ParseYear(yearText, kUsage);
  if (check && save) throw CliUsageError(kUsage);

  auto cli = OpenCliBook(dir, work);
  if (save) RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  TDaichoOps ledger(book, cli->prompt, kDefaultDecFract);
  for (auto& k : book.LedgerItems()) ledger.EnsureRead(*k);
  const RKSDenPlan plan = PlanKSDen(book, year);

  if (check) {
    for (const RKSCreDenS& p : plan.unmatched) PrintOut(MissingLineText(p));
    return plan.unmatched.isEmpty() ? kExitOk : kExitMissing;
  }
  for (const RKSOpeningMismatch& m : plan.opening)
    PrintErr(KSOpeningMismatchQuestion(m).section(QStringLiteral("\r\n"), 0, 0));
  for (const RDenpyo& v : plan.toCreate) PrintVoucher(v);
  const QString report = KSDisagreementReport(plan);
  if (!report.isEmpty()) {
    for (const QString& line : report.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) PrintOut(line);
  }
  return save ? Save(*cli, dir, !work.isEmpty(), plan) : kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "vouchers from the ledger lines", AssetVouchers);
