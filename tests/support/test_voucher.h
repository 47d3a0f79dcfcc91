// A one-line voucher of 2025-03-<day> by 山田, for tests that enter
// vouchers through the program's operations.
#pragma once

#include "core/dates.h"
#include "core/sides.h"
#include "core/types.h"
#include "support/text_literal.h"

inline RDenpyo TestVoucher(EDenSyu kind, int day, const QString& debit, const QString& credit, Money yen,
                           const QString& summary = S(u"摘要")) {
  RDenpyo v;
  v.meDenSyu = kind;
  v.mtToriBi = EncodeDate(2025, 3, day);
  v.msDenNo = QString::number(day);
  v.msEntUName = v.msUpdUName = S(u"山田");
  v.mtEntDate = v.mtToriBi;
  v.mtUpdDateTime = v.mtToriBi;
  RDMeisai m;
  m.msTekiyo = summary;
  m.mrK.Debit() = {debit, yen * kMoneyScale};
  m.mrK.Credit() = {credit, yen * kMoneyScale};
  v.mrMsi = {m};
  return v;
}
