/*
 * Converts stored ordinals and voucher-kind marks to enumerations; anything out of range becomes
 * the end marker, so the result can index the tables.
 */
#include "core/types.h"

#include "core/numbers.h"

EDenSyu DenSyuFromOrdinal(int ordinal) {
  return (ordinal >= 0 && ordinal < EDS_BTM) ? static_cast<EDenSyu>(ordinal) : EDS_BTM;
}

EKKind KKindFromOrdinal(int ordinal) {
  return (ordinal >= 0 && ordinal < EKK_BTM) ? static_cast<EKKind>(ordinal) : EKK_BTM;
}

namespace {
const QString kDenSyuMarks[] = {
    QStringLiteral("入"), QStringLiteral("出"), QStringLiteral("振"), QStringLiteral("家"), QStringLiteral("末"),
};
}

QString DenSyuToStr(EDenSyu kind) {
  EDenSyu k = DenSyuFromOrdinal(kind);
  return k == EDS_BTM ? QStringLiteral("-1") : kDenSyuMarks[k];
}

EDenSyu StrToDenSyu(const QString& text) {
  const QString t = text.trimmed();
  for (int i = 0; i < EDS_BTM; ++i) {
    if (t == kDenSyuMarks[i]) return static_cast<EDenSyu>(i);
  }
  // Text that is neither a mark nor a number reads as 0 and gives eds入金; "7" gives EDS_BTM.
  return DenSyuFromOrdinal(LenientStrToInt(t));
}
