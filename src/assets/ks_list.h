// The operations on the open book's fixed-asset ledger list (RKsis
// entries): entering an item from its file text, the duplicate-name check,
// deleting, emptying and invalidating entries, and the book value of an
// item at the end of a year. Saving writes entered items, removes deleted
// ones and keeps invalid ones under their invalid name (TBook's save).
#pragma once

#include <QString>

#include "book/book.h"
#include "core/types.h"
#include "core/ui_interfaces.h"

class TDaichoOps {
 public:
  TDaichoOps(TBook& book, IPrompt& prompt, int decFract) : book_(book), prompt_(prompt), decFract_(decFract) {}

  TBook& Book() { return book_; }
  int DecFract() const { return decFract_; }
  void SetDecFract(int mode) { decFract_ = mode; }

  // The entry with that identifier; nullptr when none.
  PKsis FindDaicho(TDenID id);
  // A fresh empty entry at the end of the list (a new row of the list).
  PKsis NewEmptyDaicho();
  // Reads the entry's item file when it has not been read yet.
  bool EnsureRead(RKsis& entry);

  // Enters the item text koteis into the entry piID (eedUnChk: unchecked,
  // eedInvFlg: invalid). Throws ETallyoError #042 when there is no such
  // entry. The list row is rebuilt for year.
  PKsis EntDaicho(TDenID piID, bool newFlg, const QString& koteis, SEntDenpyoOpt opt, int year);
  // Another entry, neither deleted nor invalid, has exactly this name;
  // piDenID takes its identifier.
  bool KsisListDupChkShisanMei(const QString& name, TDenID& piDenID) const;
  void SetDelDaicho(RKsis& entry);
  // Replaces the entry by a fresh empty one in its place and moves the
  // deleted entry to the end of the list; returns the new entry.
  PKsis SetDelAndNewDaicho(RKsis& entry);
  void ClearDaicho(RKsis& entry);
  void SetInvDaicho(RKsis& entry);
  bool IsCanDeleteDaicho(const RKsis& entry) const;

 private:
  TBook& book_;
  IPrompt& prompt_;
  int decFract_;
};

// The current amount of the item's last line (stored order) dated in a year
// up to year (before year when before is set); 0 for a deleted, empty or
// invalid entry or without such a line.
Money GetKSNendoMatsuGenKin(const RKsis& entry, int year, bool before);
// An entry that counts: not deleted, empty or invalid.
bool IsLiveDaicho(const RKsis& entry);
