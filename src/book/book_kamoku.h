// The open book's side of the account settings: whether a name is used by
// its vouchers or ledger items, and bringing the book up to date once the
// edited accounts are accepted.
#pragma once

#include <QString>

#include "accounts/kamoku_edit.h"
#include "accounts/kamoku_load.h"
#include "book/book.h"

// True when a voucher that is neither deleted nor invalid names the account
// text exactly among its cached debit or credit names, or a ledger item that
// is not deleted has it as its asset account. The new-input entry is not
// examined; it must end the list (ETallyoError otherwise).
bool UseSKam(TBook& book, const QString& name);

struct RKamokuApplyResult {
  bool mbOk = true;
  QString msMessage;           // why the account file or the type could not be written
  RKamokuUserStrs mrUserStrs;  // "NFUSE", "KUSE", "ORD_KAMOKULST" to store for the user
};

// Accepts the edit into the book: the account list takes the rows, the
// account file and the account type are written (the file atomically), the
// counterparty lookup is rebuilt, the balance lists follow the accounts and,
// when a name or kind was touched, every balance and every voucher's list
// columns are recalculated from the vouchers.
RKamokuApplyResult ApplyKamokuEdit(TBook& book, const TKamokuEdit& edit, KamokuAiteMap& aite);
