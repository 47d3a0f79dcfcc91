// tallyo-cli web-paste: the web paste on a saved page. The rows are those
// the staging dialog marks by default (after its balance check unmarks the
// rows an existing voucher covers); the vouchers made and the balance check
// are printed. Exit 3 when the page's balance does not agree with the
// account's. The program leaves the other side of each voucher blank for
// the user to fill in; --other fills it with one account (a suspense
// account, say), without which such vouchers are not saved.
#include <QFile>

#include "cli/clip_file.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "exchange/clip_html.h"
#include "exchange/web_paste.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "vouchers/den_check.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/entry_model.h"

namespace {

const char* const kWebPasteUsage =
    "web-paste DIR [--work WORKDIR] --html FILE [--account NAME] [--other NAME] [--save]";
constexpr int kExitBalanceDiffers = 3;

bool HasBlankSide(const RDenpyo& v) {
  for (const RDMeisai& m : v.mrMsi) {
    for (const RKariKashi& side : m.mrK) {
      if (side.msSKamoku.trimmed().isEmpty()) return true;
    }
  }
  return false;
}

// The voucher with every side that names no account given other (when
// there is one).
RDenpyo WithOtherSide(RDenpyo v, const QString& other) {
  if (other.isEmpty()) return v;
  for (RDMeisai& m : v.mrMsi) {
    for (RKariKashi& side : m.mrK) {
      if (side.msSKamoku.trimmed().isEmpty()) side.msSKamoku = other;
    }
  }
  return v;
}

int WebPaste(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString htmlFile = args.TakeValue(QStringLiteral("--html"));
  const QString account = args.TakeValue(QStringLiteral("--account"));
  const QString other = args.TakeValue(QStringLiteral("--other")).trimmed();
  const bool save = args.TakeFlag(QStringLiteral("--save"));
  const QString dir = OneDir(args, kWebPasteUsage);
  if (htmlFile.isEmpty()) {
    throw CliUsageError(kWebPasteUsage);
  }
  QFile file(htmlFile);
  if (!file.open(QIODevice::ReadOnly)) {
    throw CliUserError(QStringLiteral("ファイルを読めません: ") + htmlFile + QStringLiteral(" (") + file.errorString() +
                       u')');
  }
  const RWebPastePage page = ReadWebPastePage(ReadWholeClipFile(file, htmlFile), false);

  auto cli = OpenCliBook(dir, work);
  if (save) RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  TTmpDenLst lst;
  lst.lsDefYear = QString::number(DecodeDate(AppNow()).year());
  for (int i = 0; i < page.mcRows.size(); ++i) {
    if (!page.mcRows[i].isEmpty()) lst.SetLst(i, page.mcRows[i]);
  }
  lst.Recognise();
  const bool card = lst.lbオリコ伝票データ || lst.lbニコス伝票データ;
  if (!card) {
    if (account.isEmpty()) throw CliUserError(QStringLiteral("科目を指定して下さい。"));
    if (!book.Accounts().IsVldKamoku(account)) throw CliUserError(QStringLiteral("科目がありません: ") + account);
  }
  if (!other.isEmpty() && !book.Accounts().IsVldKamoku(other))
    throw CliUserError(QStringLiteral("科目がありません: ") + other);
  if (!card) {
    if (lst.NewestFirst()) lst.SetSortLin(true);
    TScanMeisaiState scan(book);
    scan.InitScanMeisai();
    const int row = book.Balances().ScanZandakaLst(account);
    const Money current = row < 0 ? 0 : book.Balances().List(0)[row].mrZ.myGenZan;
    lst.BalanceCheck(account, current, [&scan](const QString& a, const QString& r, const QString& p, TDateTime d) {
      return scan.ScanMeisai(a, r, p, d);
    });
    PrintErr(lst.Status());
  }
  TIniDenNo denNo(dir, cli->prompt, cli->reference);
  denNo.SetPreview(!save);  // vouchers only shown use up no numbers
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  const RWebPasteResult made = MakeWebPasteVouchers(ops, lst, card ? QString() : account);
  QVector<RDenpyo> vouchers;
  for (PIDDenpyo e : made.mcMade) vouchers << WithOtherSide(e->mrDp, other);
  for (const RDenpyo& v : vouchers) {
    for (const RDMeisai& m : v.mrMsi) {
      PrintOut(DateToStrYMD(v.mtToriBi) + u'\t' + m.msTekiyo + u'\t' + m.mrK.Debit().msSKamoku + u'\t' +
               CurrToStr(m.mrK.Debit().myKingaku) + u'\t' + m.mrK.Credit().msSKamoku + u'\t' +
               CurrToStr(m.mrK.Credit().myKingaku));
    }
  }
  PrintErr(made.msStatus);
  const bool differs = made.mbBalanceChecked && made.myDifference != 0;
  if (made.mbBalanceChecked) {
    PrintErr(differs ? WebBalanceMismatch(made.myDifference) : QStringLiteral("残高が一致しました。"));
  }
  if (save && !made.mcMade.isEmpty()) {
    // The vouchers wait for check, as the program makes them; a save needs
    // them checked, as the list's content check does.
    for (qsizetype i = 0; i < made.mcMade.size(); ++i) {
      RDenForm form = DenRecordForm(vouchers[i], vouchers[i].meDenSyu);
      if (!CheckDenForm(form, book.Accounts(), book.Settings().meKKType, cli->prompt, true).mbOk) {
        const bool blank = HasBlankSide(vouchers[i]);
        throw CliUserError(
            QStringLiteral("伝票番号 ") + vouchers[i].msDenNo +
            QStringLiteral(" はチェックを通りません。保存しませんでした。") +
            (blank ? QStringLiteral("\r\n(相手科目が空欄です。--other で相手科目を指定して下さい)") : QString()));
      }
      TDenID id = made.mcMade[i]->miDenID;
      if (!ops.EntDenpyo(id, DenpyoToText(vouchers[i]), {}))
        throw CliUserError(QStringLiteral("伝票を登録出来ませんでした。保存しませんでした。"));
    }
    if (book.CheckBeforeSave(0) != idYes) throw CliUserError(QStringLiteral("保存しませんでした。"));
    if (!book.SaveVoucherFiles()) throw CliUserError(QStringLiteral("保存に失敗しました。"));
    if (!work.isEmpty()) book.SaveBook(false);
  }
  return differs ? kExitBalanceDiffers : kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kWebPasteUsage, "vouchers from a saved bank page", WebPaste);
