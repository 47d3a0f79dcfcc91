/*
 * Builds the account list when a book is opened, together with the counterparty lookup derived
 * from it. LoadBookKamokuLst works on a copy. It reads the file into the copy. When a file exists,
 * it applies the user's flag strings and reconciles the copy with the built-in table. It always
 * sorts the copy into the user's order. Only then does it replace the list and rebuild the lookup
 * from it.
 */
#include "accounts/kamoku_load.h"

RKamokuUserStrs KamokuUserStrsOf(const TKamokuLst& list) {
  return RKamokuUserStrs{list.GetLstNFUseStr(), list.GetLstKUseStr(), list.GetOrdKamokuLstStr()};
}

// Example: a voucher kind with ordinal 1 and the name "売上" give the key "1" + TAB + "売上".
QString KamokuAiteKey(EDenSyu kind, const QString& name) { return QString::number(kind) + u'\t' + name; }

KamokuAiteMap BuildKamokuAiteMap(const TKamokuLst& list) {
  KamokuAiteMap map;
  // The "-1" key always maps to an empty text.
  map.insert(QStringLiteral("-1"), QString());
  for (int i = 0; i < list.CountKamokuLst(); ++i) {
    const QString name = list.CurrentNameAt(i);
    // Example: the title "(店名):(住所):(電話番号)" gives "(店名)"; a title with no ":" is kept whole. A
    // "$(name)" title is resolved first.
    const QString aite = list.GetKamokuLstCap(name).section(u':', 0, 0);
    // Each account gets two keys with the same value, one per voucher kind. Only current names are
    // keyed; former names get no entry.
    for (EDenSyu kind : {eds入金, eds出金}) map.insert(KamokuAiteKey(kind, name), aite);
  }
  return map;
}

KamokuAiteMap& KamokuAiteLst() {
  // Created on the first call and shared by every later call.
  static KamokuAiteMap map;
  return map;
}

RKamokuFileResult LoadBookKamokuLst(TKamokuLst& list, KamokuAiteMap& aite, const QString& voucherFolder, EKKType kkType,
                                    const RKamokuUserStrs& strs) {
  // The work is done on a copy, so a read failure returns before list or aite changes.
  TKamokuLst loaded = list;
  bool found = false;
  const RKamokuFileResult read = ReadKamokuFile(voucherFolder, loaded, found);
  if (!read.mbOk) return read;
  if (found) {
    // The user's strings, not the flag columns of the file, decide what each
    // user sees.
    loaded.SetLstNFUse(strs.msNFUse);
    loaded.SetLstKUse(strs.msKUse);
    // This runs only when a file was read; without one the caller's previous list is kept as it
    // stands, apart from the sort.
    loaded.MatchSetDEF(kkType);
  }
  loaded.SortKamokuLst(strs.msOrd);
  list = loaded;
  // Rebuilt from the final, sorted list, so every key uses the current names after the load.
  aite = BuildKamokuAiteMap(list);
  return {};
}

RKamokuFileResult LoadBookKamokuLst(const QString& voucherFolder, EKKType kkType, const RKamokuUserStrs& strs) {
  return LoadBookKamokuLst(KamokuLst(), KamokuAiteLst(), voucherFolder, kkType, strs);
}
