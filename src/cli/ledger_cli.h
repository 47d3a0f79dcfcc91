// What the ledger commands of tallyo-cli share: the rounding option, finding
// an item by name and saving the book after a change.
#pragma once

#include <QString>

#include "assets/ks_list.h"
#include "book/book.h"
#include "cli/command.h"

// "none", "up", "half", "down" as the rounding modes; empty: the default.
int ParseRounding(const QString& text);
// The live item with exactly that asset name; CliUserError when none.
PKsis FindLedgerItem(TDaichoOps& ops, const QString& name);
// Saves as 全て保存 does with a work folder; otherwise writes only the
// voucher and item files.
void SaveLedgerBook(TBook& book, bool withWork);
// A whole year "YYYY"; CliUserError naming usage otherwise.
int ParseYear(const QString& text, const char* usage);
