// tallyo-cli balances, list, rebuild and check: the open book, headless.
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "storage/class_change_remains.h"
#include "storage/dir_search.h"

namespace {

const char* const kBalancesUsage = "balances DIR [--work WORKDIR] [--user NAME]";
const char* const kListUsage = "list DIR [--work WORKDIR]";
const char* const kRebuildUsage = "rebuild DIR --work WORKDIR";
const char* const kCheckUsage = "check DIR [--work WORKDIR]";

int Balances(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString user = args.TakeValue(QStringLiteral("--user"));
  const QString dir = OneDir(args, kBalancesUsage);
  auto cli = OpenCliBook(dir, work);
  const TBalanceLists& b = cli->book->Balances();
  int index = 0;
  // Without --user, list 0 is printed.
  if (!user.isEmpty()) {
    index = b.Users().indexOf(user);
    // indexOf gives -1 for an unknown name, and position 0 is refused as well, so --user can only
    // pick lists from position 1 on.
    if (index <= 0) throw CliUserError(QStringLiteral("入力者の残高がありません: ") + user);
  }
  // Each row is printed as the account name, the opening balance and the current balance,
  // separated by tabs.
  for (const RZandakaAl& row : b.List(index)) {
    PrintOut(row.mrZ.msSKamoku + QLatin1Char('\t') + CurrToStr(row.mrZ.myKisyuZan) + QLatin1Char('\t') +
             CurrToStr(row.mrZ.myGenZan));
  }
  return kExitOk;
}

int List(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString dir = OneDir(args, kListUsage);
  auto cli = OpenCliBook(dir, work);
  for (const auto& e : cli->book->Vouchers()) {
    // Rows carrying sds新入力行 are never printed.
    if (e->msDLStat.has(sds新入力行)) continue;
    PrintOut(ListLine(*e));
  }
  return kExitOk;
}

int Rebuild(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString dir = OneDir(args, kRebuildUsage);
  // Rebuild writes the work files, so --work is required and is checked before the book is opened.
  if (work.isEmpty()) throw CliUsageError(kRebuildUsage);
  auto cli = OpenCliBook(dir, work, true);
  // Refuses before anything is written.
  RefuseReferenceChange(*cli);
  // SaveBook reports failure as false, which is turned into a user error naming the work folder.
  if (!cli->book->SaveBook(false)) throw CliUserError(QStringLiteral("作業ファイルを書き込めませんでした: ") + work);
  PrintOut(QStringLiteral("作業ファイルを再構築しました。"));
  return kExitOk;
}

int Check(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString dir = OneDir(args, kCheckUsage);
  // Before the load, which would settle them.
  const auto remains = FindClassChangeRemains(dir, ScanFolder(dir, {QStringLiteral("*.DEN")}).files[0]);
  // Each leftover set of files is reported on stderr, and the command stops with kExitUser without
  // opening the book.
  for (const RClassChangeRemains& r : remains) {
    PrintErr(QStringLiteral("有効と無効の切替が途中で止まった伝票ファイルが残っています: ") +
             ClassChangeRemainsFiles(dir, r));
  }
  if (!remains.empty()) return kExitUser;
  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  // Read every voucher so that missing or unreadable files are found.
  int unreadable = 0;
  for (auto& e : book.Vouchers()) {
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg) continue;
    // Deleted vouchers and sds新入力行 rows are skipped; each voucher that EnsureRead cannot read adds
    // one to the count, and the loop goes on so that all of them are checked.
    if (!book.EnsureRead(*e)) ++unreadable;
  }
  // Ledger items were read by the load; a missing or damaged one was
  // reported there and left marked.
  for (const auto& k : book.LedgerItems()) {
    // A ledger item that is not deleted but still carries sds未仕訳フ削除 counts as unreadable too.
    if (!k->mbDelFlg && k->msKLStat.has(sds未仕訳フ削除)) ++unreadable;
  }
  const int answer = book.CheckBeforeSave(0);
  // Both an answer other than idYes from CheckBeforeSave and any unreadable file give kExitUser;
  // "OK" is printed only when both checks pass.
  if (answer != idYes || unreadable > 0) return kExitUser;
  PrintOut(QStringLiteral("OK"));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kBalancesUsage, "opening and current balances", Balances);
TALLYO_CLI_COMMAND(kListUsage, "the vouchers of the book", List);
TALLYO_CLI_COMMAND(kRebuildUsage, "rebuild and write the work files", Rebuild);
TALLYO_CLI_COMMAND(kCheckUsage, "check the book is complete before a save", Check);
