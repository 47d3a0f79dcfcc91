// tallyo-cli depreciate: the automatic writing of the depreciation lines of
// one ledger item up to a year, entered and saved.
#include "assets/ks_depreciation.h"
#include "cli/ledger_cli.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "storage/den_file.h"

namespace {

const char* const kUsage = "depreciate DIR [--work W] --name NAME --through YEAR [--rounding none|up|half|down]";

// Keeps the messages of the writing to print them as its result.
class KeepingPrompt : public IPrompt {
 public:
  // Records every message; a prompt with only an OK button gets idOK and every question gets idNo,
  // so the writing takes its "no" path whenever it asks.
  int ShowMessage(const QString& text, int flags) override {
    texts << text;
    return (flags & mb::ButtonMask) == mb::OK ? idOK : idNo;
  }
  QStringList texts;
};

int Depreciate(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString name = args.TakeValue(QStringLiteral("--name"));
  const QString through = args.TakeValue(QStringLiteral("--through"));
  // One rounding mode drives both the ledger operations and the detail grid.
  const int mode = ParseRounding(args.TakeValue(QStringLiteral("--rounding")));
  const QString dir = OneDir(args, kUsage);
  if (name.isEmpty()) throw CliUsageError(kUsage);
  const int lastYear = ParseYear(through, kUsage);

  auto cli = OpenCliBook(dir, work);
  RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  TDaichoOps ops(book, cli->prompt, mode);
  const PKsis entry = FindLedgerItem(ops, name);
  // The grid works on a copy of the item; the book changes only when EntDaicho enters the copy.
  RKoteiShisan item = entry->mrKs;
  TKSMeisaiGrid grid(item, mode);
  KeepingPrompt prompt;
  const RGenkaSyoResult result = SetGenkaSyoLin(grid, lastYear, prompt);
  // A cancelled result means the item has no purchase row to depreciate from.
  if (result.mbCancelled)
    throw CliUserError(QStringLiteral("購入金額の入力がありません(新規購入行がありません): ") + name);
  // When no row was written, the collected messages are printed and the command exits 0 without
  // saving.
  if (result.writtenRows.isEmpty()) {
    for (const QString& text : prompt.texts) PrintOut(text);
    return kExitOk;
  }
  // The changed copy is entered as text for its voucher and then saved; whether a work folder was
  // given is passed on to the save.
  ops.EntDaicho(entry->miDenID, false, KoteiShisanToText(item), {}, lastYear);
  SaveLedgerBook(book, !work.isEmpty());
  // Each written row is read back from the copy and printed as its date, msySyokyakuGaku,
  // msdSyoRitsuOrKai and msyGenKingaku, separated by tabs.
  for (int row : result.writtenRows) {
    const RKMeisai& m = item.mrKMsi[row];
    PrintOut(DateToStrYMD(m.mtTsukiHi) + QLatin1Char('\t') + m.msySyokyakuGaku + QLatin1Char('\t') +
             m.msdSyoRitsuOrKai + QLatin1Char('\t') + m.msyGenKingaku);
  }
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "write the missing depreciation lines", Depreciate);
