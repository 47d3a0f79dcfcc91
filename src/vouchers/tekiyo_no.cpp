/*
 * Builds summary text for workbook rows by filling the stored number and name formats and placing
 * them before or after the voucher's own summary.
 */
#include "vouchers/tekiyo_no.h"

#include "core/den_kind.h"
#include "core/text_util.h"

namespace {

QString Filled(const QString& storedFormat, const QString& value) {
  QString text = FirstCommaField(storedFormat);
  // Each "%s" in the first field takes the value, so a format field "No.%s" with number 12 gives
  // "No.12".
  return text.replace(QStringLiteral("%s"), value);
}

}  // namespace

QString FirstCommaField(const QString& stored) {
  QString rest = stored;
  // SplitCsvField takes a modifiable string, hence the local copy of the const argument.
  return SplitCsvField(rest, QLatin1Char(','));
}

QString GetTekiyNoStr(const RDenpyoOpsSettings& s, const QString& psTekiyo, const QString& psNo) {
  if (!s.mbTycAddNo) return psTekiyo;
  const QString no = Filled(s.msTycFmt, psNo);
  return s.miTycPos == 0 ? no + psTekiyo : psTekiyo + no;
}

QString GetSeiTekiNoStr(const RDenpyoOpsSettings& s, const KamokuAiteMap& aite, const QString& psTekiyo,
                        const QString& psNo, EDenSyu peDenSyu, const QString& psSKamoku) {
  QString sei;
  // The name is added only when that setting is on, the voucher kind has a cash side and the
  // lookup finds a non-empty name.
  if (s.mbTycAddSei && DenKind(peDenSyu).HasCashSide()) {
    const QString name = aite.value(KamokuAiteKey(peDenSyu, psSKamoku));
    if (!name.isEmpty()) sei = Filled(s.msTycFmtAddSei, name);
  }
  const QString no = s.mbTycAddNo ? Filled(s.msTycFmt, psNo) : QString();
  QString text = psTekiyo;
  // The name is placed first, so the number ends up outermost: with both positions 0 the text is
  // number + name + summary, and with both 1 it is summary + name + number.
  if (s.miTycPosAddSei == 0) text = sei + text;
  if (s.miTycPos == 0) text = no + text;
  if (s.miTycPosAddSei == 1) text += sei;
  if (s.miTycPos == 1) text += no;
  return text;
}
