// Row(...): one row of the voucher form (RDenFormRow) as the entry
// window's grid holds it, every cell as typed: the summary, the debit
// account and amount, the credit account and amount.
#pragma once

#include <QString>

#include "vouchers/den_check.h"

inline RDenFormRow Row(const QString& summary, const QString& debit, const QString& dAmount, const QString& credit,
                       const QString& cAmount) {
  RDenFormRow r;
  r.msTekiyo = summary;
  r.msKamoku = {debit, credit};
  r.msKingaku = {dAmount, cAmount};
  return r;
}
