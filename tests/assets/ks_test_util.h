// Ledger items for the asset tests: an item with one purchase line, as the
// editor (or tallyo-cli asset-add) makes it.
#pragma once

#include <QString>

#include "assets/ks_kinds.h"
#include "assets/ks_meisai.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/types.h"

inline RKoteiShisan MakeKsItem(int method, int life, TDateTime acquired, Money cost, const QString& name = "機械") {
  RKoteiShisan k;
  k.msSKamSyurui = QStringLiteral("工具器具備品");
  k.msShisanMei = name;
  k.mtSyutokuBi = acquired;
  k.miTaiyoNensu = life;
  k.msSyokayuHouhou = SHKndToStr(method);
  k.miDefSenWariai = 100;
  k.miZanzonWariai = 10;
  k.miSKanoGendoWariai = 5;
  RKMeisai m;
  m.mtTsukiHi = acquired;
  m.msTekiyo = KTKndToStr(EKTKounyuu);
  m.msySytSuryo = QStringLiteral("1");
  m.msySytKingaku = CurrToStr(cost);
  k.mrKMsi << m;
  TKSMeisaiGrid grid(k, edfHalfUp);
  grid.RecalcKSMeisaiLin(0);
  return k;
}

constexpr Money Yen(std::int64_t yen) { return yen * kMoneyScale; }
