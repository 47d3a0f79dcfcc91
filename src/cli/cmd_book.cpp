// tallyo-cli new-book and accounts.
#include <QDir>
#include <QFileInfo>

#include "accounts/kamoku_file.h"
#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_load.h"
#include "cli/command.h"
#include "core/file_util.h"
#include "storage/book_settings.h"

namespace {

const char* const kNewBookUsage = "new-book DIR [--farm]";
const char* const kAccountsUsage = "accounts DIR";

int NewBook(CliArgs& args) {
  const bool farm = args.TakeFlag(QStringLiteral("--farm"));
  const QString dir = OneDir(args, kNewBookUsage);
  // A folder with entries is refused before anything is created or written in it.
  if (DirHasEntries(dir)) {
    throw CliUserError(QStringLiteral("フォルダが空ではありません。新しい帳簿は空のフォルダに作成してください: ") +
                       dir);
  }
  // A path that exists as a file is refused here, so that mkpath is never asked to make a folder
  // over it.
  if (QFileInfo(dir).exists() && !QFileInfo(dir).isDir()) {
    throw CliUserError(QStringLiteral("フォルダではありません: ") + dir);
  }
  // mkpath also creates any missing parent folders.
  if (!QDir().mkpath(dir)) throw CliUserError(QStringLiteral("フォルダ作成に失敗しました:") + dir);
  // --farm selects ekk農業所得用 and otherwise ekk一般用; the same type is written to both the account
  // file and the book settings.
  const EKKType type = farm ? ekk農業所得用 : ekk一般用;
  const RKamokuFileResult written = WriteDefaultKamokuFile(dir, type);
  if (!written.mbOk) throw CliUserError(written.msMessage);
  QString error;
  // A new book debits the private share of depreciation to a household
  // account (see RBookSettings::mbKsKajiKashi).
  if (!WriteBookKKType(dir, type, false, &error) || !WriteBookKsKajiKashi(dir, true, false, &error)) {
    throw CliUserError(QStringLiteral("ファイルの書き込みに失敗しました:") + JoinPath(dir, QStringLiteral("%DEN.INI")) +
                       QStringLiteral("\r\n(") + error + QLatin1Char(')'));
  }
  PrintOut(QDir(dir).absolutePath());
  return kExitOk;
}

int Accounts(CliArgs& args) {
  const QString dir = OneDir(args, kAccountsUsage);
  if (!QFileInfo(dir).isDir()) throw CliUserError(QStringLiteral("伝票フォルダが存在しません: ") + dir);
  TKamokuLst list;
  // The list starts as ekk一般用 and is then loaded with the kind that the book's own settings name.
  list.InitLst(ekk一般用);
  KamokuAiteMap aite;
  const RKamokuFileResult loaded =
      LoadBookKamokuLst(list, aite, dir, ReadBookSettings(dir).meKKType, RKamokuUserStrs{});
  if (!loaded.mbOk) throw CliUserError(loaded.msMessage);
  // Boolean columns print as 1 or 0.
  auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  for (int i = 0; i < list.CountKamokuLst(); ++i) {
    const RAKamoku& a = list.At(i);
    // One tab-separated line per account: its name, the display name of its kind, whether that
    // kind carries a balance, then mbNFUse and mbKUse.
    PrintOut(list.SAKamokuAt(i) + QLatin1Char('\t') + KKindDispName(a.mr.meKKind) + QLatin1Char('\t') +
             flag(TKamokuLst::IsZandaka(a.mr.meKKind)) + QLatin1Char('\t') + flag(a.mr.mbNFUse) + QLatin1Char('\t') +
             flag(a.mr.mbKUse));
  }
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kNewBookUsage, "create a book in the empty folder DIR", NewBook);
TALLYO_CLI_COMMAND(kAccountsUsage, "list the accounts of the book in DIR", Accounts);
