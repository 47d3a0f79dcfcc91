// tallyo-cli asset-add: a new fixed-asset ledger item with its purchase
// line, checked as the ledger editor checks it, entered and saved.
#include "assets/ks_check.h"
#include "assets/ks_kinds.h"
#include "assets/ks_meisai.h"
#include "cli/ledger_cli.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "storage/den_file.h"
#include "storage/input_user.h"

namespace {

const char* const kUsage =
    "asset-add DIR [--work W] [--user NAME] --account ACCOUNT --name NAME --acquired YYYY/MM/DD --life L "
    "--method 定額法|定率法|一括償却資産|少額減価償却資産 --cost YEN [--quantity Q] [--share PCT] [--number NO]";

// Shares the editor gives a new item.
constexpr int kNewLife = 7;
// Every lump-sum item gets this life, whatever --life says.
constexpr int kLumpSumLife = 3;
// Every new item gets these two shares; neither has an option of its own.
constexpr int kNewResidualShare = 10;
constexpr int kNewLimitShare = 5;

// The checks run without anyone to answer: "go on?" gets No.
class NoAnswerPrompt : public IPrompt {
 public:
  // A message with only an OK button gets OK, so it is printed and the run goes on; any message
  // that asks a question gets No.
  int ShowMessage(const QString& text, int flags) override {
    PrintErr(text);
    return (flags & mb::ButtonMask) == mb::OK ? idOK : idNo;
  }
};

[[noreturn]] void Usage() { throw CliUsageError(kUsage); }

// Lump-sum items always get 3 years. An empty --life gives 7 for 少額減価償却資産 and 0 for the other
// methods, which the ledger check then judges. Any other value must be a whole number from 2 to
// 60, so "--life 1" or "--life 7.5" is refused.
int Life(const QString& text, int method) {
  if (method == ESHIkkatsu) return kLumpSumLife;
  if (text.isEmpty()) return method == ESHSyogaku ? kNewLife : 0;
  bool ok = false;
  const int life = text.toInt(&ok);
  if (!ok || life < 2 || life > 60) throw CliUserError(QStringLiteral("耐用年数は2から60です: ") + text);
  return life;
}

// Reads the trimmed text as a money value; on failure the message names the field, given as what.
Money Amount(const QString& text, const QString& what) {
  Money value = 0;
  if (!TryStrToCurr(text.trimmed(), value)) throw CliUserError(what + QStringLiteral("が読み取れません: ") + text);
  return value;
}

int AssetAdd(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  QString user = args.TakeValue(QStringLiteral("--user"));
  RKoteiShisan item;
  item.msSKamSyurui = args.TakeValue(QStringLiteral("--account"));
  item.msShisanMei = args.TakeValue(QStringLiteral("--name"));
  const QString acquired = args.TakeValue(QStringLiteral("--acquired"));
  const QString life = args.TakeValue(QStringLiteral("--life"));
  const QString methodText = args.TakeValue(QStringLiteral("--method"));
  const QString cost = args.TakeValue(QStringLiteral("--cost"));
  const QString quantity = args.TakeValue(QStringLiteral("--quantity"));
  const QString share = args.TakeValue(QStringLiteral("--share"));
  item.msBango = args.TakeValue(QStringLiteral("--number"));
  const QString dir = OneDir(args, kUsage);
  // The method text must give back the same name after being read and written again, so an unknown
  // or misspelt method becomes a usage error.
  if (acquired.isEmpty() || cost.isEmpty()) Usage();
  const int method = StrToSHKnd(methodText);
  if (SHKndToStr(method) != methodText.trimmed()) Usage();
  item.mtSyutokuBi = StrToDateYMD(acquired);
  if (item.mtSyutokuBi == 0) throw CliUserError(QStringLiteral("日付が読み取れません: ") + acquired);
  if (user.isEmpty()) user = CliInputUserName();
  const QString refusal = CheckInputUserName(user);
  if (!refusal.isEmpty()) throw CliUserError(refusal);
  item.msUpdUName = user;
  item.miTaiyoNensu = Life(life, method);
  item.msSyokayuHouhou = SHKndToStr(method);
  // Without --share the item gets the full share; otherwise the money value is divided by
  // kMoneyScale to give an int percent.
  item.miDefSenWariai =
      share.isEmpty() ? kFullShare : static_cast<int>(Amount(share, QStringLiteral("事業専用割合")) / kMoneyScale);
  item.miZanzonWariai = kNewResidualShare;
  item.miSKanoGendoWariai = kNewLimitShare;
  RKMeisai purchase;
  purchase.mtTsukiHi = item.mtSyutokuBi;
  purchase.msTekiyo = KTKndToStr(EKTKounyuu);
  // Without --quantity the purchase line holds a quantity of 1.
  purchase.msySytSuryo = quantity.isEmpty() ? QStringLiteral("1") : CurrToStr(Amount(quantity, QStringLiteral("数量")));
  purchase.msySytKingaku = CurrToStr(Amount(cost, QStringLiteral("金額")));
  item.mrKMsi << purchase;

  auto cli = OpenCliBook(dir, work, false, user);
  RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  TDaichoOps ops(book, cli->prompt, kDefaultDecFract);
  // All existing ledger items are read before the new item is recalculated and checked, so both
  // see the whole ledger.
  for (auto& k : book.LedgerItems()) ops.EnsureRead(*k);
  // The purchase line is recalculated from row 0, so the item that is checked and written holds
  // the computed columns.
  TKSMeisaiGrid(item, ops.DecFract()).RecalcKSMeisaiLin(0);

  RDaichoInput input;
  input.item = item;
  NoAnswerPrompt prompt;
  // Any question the check asks is answered No, so the command stops with the user exit code and
  // enters nothing.
  if (!CheckDaichoInput(input, ops, book.Accounts(), prompt, false).mbOk) return kExitUser;
  const PKsis entry = ops.NewEmptyDaicho();
  // The item is entered under the year of its acquisition date.
  const int year = DecodeDate(item.mtSyutokuBi).year();
  ops.EntDaicho(entry->miDenID, true, KoteiShisanToText(item), {}, year);
  SaveLedgerBook(book, !work.isEmpty());
  // On success the new item's file name is printed.
  PrintOut(entry->msFName);
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "add a fixed-asset ledger item", AssetAdd);
