// The named values of the calculator. A value assigned in one cell can be
// used in another for as long as the parser lives, until "!reset".
#pragma once

#include <QString>
#include <QVector>

#include "calc/calc_value.h"

constexpr int kTokenVariable = 267;

struct TSymレコード {
  QString sシンボル名;
  int lyy型 = 0;
  T単位数型 t値;
  int l次インデックス = 0;  // the entry added before this one, 0 for none
};

class ClsSymTab {
 public:
  ClsSymTab() { Clear(); }
  bool fSym値取得(const QString& name, T単位数型& value) const;
  void fSym値設定(const QString& name, int tokenKind, const T単位数型& value);
  void Clear();
  int Count() const { return static_cast<int>(lcEntries.size()) - 1; }

 private:
  int Find(const QString& name) const;
  QVector<TSymレコード> lcEntries;  // index 0 holds no entry
  int liLast = 0;
};
