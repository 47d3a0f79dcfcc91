/*
 * Converts the ledger's enumerations to and from text through three fixed name tables indexed by
 * the enum values, so each table's order must match its enum. The to-text functions check the
 * range before indexing and answer "-1" outside it. The parsers try exact or substring matches
 * first and fall back to the lenient integer parse.
 */
#include "assets/ks_kinds.h"

#include <array>

#include "core/numbers.h"

namespace {

const std::array<QString, 4> kMethodNames{QStringLiteral("定額法"), QStringLiteral("定率法"),
                                          QStringLiteral("一括償却資産"), QStringLiteral("少額減価償却資産")};

// Index 0 is empty so that EKTKounyuu through EKTIdo index their own names; EKT_OTHER has no text
// of its own.
const std::array<QString, 6> kLineKindNames{QString(),
                                            QStringLiteral("新規購入"),
                                            QStringLiteral("本年分減価償却費"),
                                            QStringLiteral("割増償却費"),
                                            QStringLiteral("売却、損失"),
                                            QStringLiteral("異動")};

const std::array<QString, 4> kDecFractNames{QStringLiteral("(処理無し)"), QStringLiteral("切り上げ"),
                                            QStringLiteral("四捨五入"), QStringLiteral("切り捨て")};

const QString kMinusOne = QStringLiteral("-1");

}  // namespace

QString SHKndToStr(int kind) { return kind >= ESHTeigaku && kind <= ESHSyogaku ? kMethodNames[kind] : kMinusOne; }

int StrToSHKnd(const QString& text) {
  const QString t = text.trimmed();
  for (int k = ESHTeigaku; k <= ESHSyogaku; ++k) {
    if (t == kMethodNames[k]) return k;
  }
  return LenientStrToInt(t);
}

int FindSHKndInStr(const QString& text) {
  const QString t = text.trimmed();
  if (t.contains(QStringLiteral("定額"))) return ESHTeigaku;
  if (t.contains(QStringLiteral("定率"))) return ESHTeiritsu;
  if (t.contains(QStringLiteral("一括償却資産"))) return ESHIkkatsu;
  if (t.contains(QStringLiteral("少額減価償却"))) return ESHSyogaku;
  return LenientStrToInt(t);
}

QString KTKndToStr(int kind) { return kind >= EKTKounyuu && kind <= EKTIdo ? kLineKindNames[kind] : kMinusOne; }

// Where one text could hold several names, the order decides the kind. 異動 is tested before 割増償却費,
// and a text holding both 売却 and 新規購入 is taken as EKTKounyuu.
EKTKnd FindKTKndInStr(const QString& text) {
  const QString t = text.trimmed();
  if (t.contains(QStringLiteral("新規購入"))) return EKTKounyuu;
  if (t.contains(QStringLiteral("本年分減価償却費"))) return EKTSyokyaku;
  if (t.contains(QStringLiteral("異動"))) return EKTIdo;
  if (t.contains(QStringLiteral("割増償却費"))) return EKTWarimashi;
  if (t.contains(QStringLiteral("売却")) || t.contains(QStringLiteral("損失"))) return EKTBaikyaku;
  return EKT_OTHER;
}

// The editor offers 割増償却費 last, not in enum order.
QStringList KTKndChoices() {
  return {kLineKindNames[EKTKounyuu], kLineKindNames[EKTSyokyaku], kLineKindNames[EKTBaikyaku], kLineKindNames[EKTIdo],
          kLineKindNames[EKTWarimashi]};
}

QString DecFractToStr(int mode) { return mode >= edfNone && mode <= edfRoundDown ? kDecFractNames[mode] : kMinusOne; }
