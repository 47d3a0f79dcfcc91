/*
 * Parses the ledger commands' rounding and year options, finds a live ledger item by its asset
 * name and saves the book after a change; bad input, a missing item, or a refused or failed save
 * ends the command with CliUserError or its subclass CliUsageError.
 */
#include "cli/ledger_cli.h"

#include "assets/ks_kinds.h"

int ParseRounding(const QString& text) {
  if (text.isEmpty()) return kDefaultDecFract;
  const QStringList names{QStringLiteral("none"), QStringLiteral("up"), QStringLiteral("half"), QStringLiteral("down")};
  // The mode is the name's index in names: "half" gives 2 and "down" gives 3; any other text is an
  // error.
  const int mode = names.indexOf(text);
  if (mode < 0) throw CliUserError(QStringLiteral("--rounding は none, up, half, down のいずれかです: ") + text);
  return mode;
}

PKsis FindLedgerItem(TDaichoOps& ops, const QString& name) {
  for (auto& k : ops.Book().LedgerItems()) {
    // Deleted and invalid items are skipped before reading; the item is read before its empty flag
    // and name are tested, and the first match wins.
    if (k->mbDelFlg || k->mbInvFlg) continue;
    ops.EnsureRead(*k);
    if (!k->mbEmptyFlg && k->mrKs.msShisanMei == name) return k.get();
  }
  throw CliUserError(QStringLiteral("その資産名の台帳項目がありません: ") + name);
}

void SaveLedgerBook(TBook& book, bool withWork) {
  // Anything but idYes from the check stops the save, so no file is written.
  if (book.CheckBeforeSave(0) != idYes) throw CliUserError(QStringLiteral("保存しませんでした。"));
  const bool ok = withWork ? book.SaveBook(false) : book.SaveVoucherFiles();
  if (!ok) throw CliUserError(QStringLiteral("保存に失敗しました。"));
}

int ParseYear(const QString& text, const char* usage) {
  bool ok = false;
  const int year = text.toInt(&ok);
  if (!ok || year < 1 || year > 9999) throw CliUsageError(usage);
  return year;
}
