/*
 * Keeps named values in a vector where each entry links to the one added before it. Find walks
 * that chain from liLast down to slot 0, which Clear reserves as empty, so 0 means not found and a
 * name set twice keeps one entry.
 */
#include "calc/sym_tab.h"

int ClsSymTab::Find(const QString& name) const {
  for (int i = liLast; i != 0; i = lcEntries[i].l次インデックス) {
    if (lcEntries[i].sシンボル名 == name) return i;
  }
  return 0;
}

bool ClsSymTab::fSym値取得(const QString& name, T単位数型& value) const {
  const int i = Find(name);
  if (i == 0) return false;
  value = lcEntries[i].t値;
  return true;
}

void ClsSymTab::fSym値設定(const QString& name, int tokenKind, const T単位数型& value) {
  if (const int i = Find(name)) {
    lcEntries[i].t値 = value;
    return;
  }
  TSymレコード r;
  r.sシンボル名 = name;
  r.lyy型 = tokenKind;
  r.t値 = value;
  r.l次インデックス = liLast;
  lcEntries.push_back(r);
  liLast = static_cast<int>(lcEntries.size()) - 1;
}

void ClsSymTab::Clear() {
  lcEntries.clear();
  lcEntries.push_back(TSymレコード{});
  liLast = 0;
}
