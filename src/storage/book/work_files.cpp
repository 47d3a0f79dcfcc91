#include "storage/book/work_files.h"

#include <stdexcept>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"

QString BalanceFileName(int user, bool provisional) {
  return QStringLiteral("KGZANDAKA") + (user == 0 ? QString() : QString::number(user)) +
         (provisional ? QStringLiteral(".KAR") : QStringLiteral(".DAT"));
}

QString WorkFileName(const QString& name, bool provisional) {
  if (!provisional) return name;
  QString n = name;
  n.chop(4);
  return n + QStringLiteral(".KAR");
}

namespace {

QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// A text field of the list line: one line, quoted.
QString Quoted(const QString& text) { return QuoteCsvText(FlattenField(text)); }

int StrictInt(const QString& field, const char* what) {
  bool ok = false;
  const int v = field.trimmed().toInt(&ok);
  if (!ok) throw std::runtime_error(std::string("'") + field.toStdString() + "' is not a valid " + what);
  return v;
}

Money StrictMoney(const QString& field) {
  Money v = 0;
  if (!TryStrToCurr(field, v)) {
    throw std::runtime_error("'" + field.toStdString() + "' is not a valid amount");
  }
  return v;
}

QStringList NamesOf(const QString& field) {
  QStringList names = UnescapeFieldText(field).split(u'\t');
  names.removeAll(QString());
  return names;
}

}  // namespace

QString DenLstLine(const RIDDenpyo& e) {
  const QStringList fields = {
      QString::number(static_cast<int>(e.meLI_DenSyu)),
      DateToStrYMD(e.mtLI_ToriBi),
      Quoted(e.msLI_DenNo),  // quoted so that a "," or '"' in a number keeps the line whole
      Quoted(e.msLI_SeiTeki),
      CurrToStr(e.myLI_合計),
      Quoted(e.msFName),
      Quoted(e.msLI_UpdUName),
      Flag(e.mbLI_KisyuFlg),
      Flag(e.mbLI_CanDeleteFlg),
      Flag(e.mbFlag[0]),
      Flag(e.mbFlag[1]),
      QuoteCsvText(EscapeFieldText(e.msLI_SKamokuLst[0].join(u'\t'))),
      QuoteCsvText(EscapeFieldText(e.msLI_SKamokuLst[1].join(u'\t'))),
      CurrToStr(e.myLI_費用),
      CurrToStr(e.myLI_収益),
      CurrToStr(e.myLI_家計支出),
      CurrToStr(e.myLI_家計収入),
      Flag(e.mbLI_伝票イメFlg),
      QuoteCsvText(EscapeFieldText(e.msLI_伝票イメ名Lst)),
  };
  return fields.join(u',');
}

void ParseDenLstLine(const QString& line, RIDDenpyo& e, bool& olderForm) {
  QString rest = line;
  auto next = [&rest]() { return SplitCsvField(rest, u','); };
  e.meLI_DenSyu = DenSyuFromOrdinal(StrictInt(next(), "voucher kind"));
  e.mtLI_ToriBi = StrToDateYMD(next());
  e.msLI_DenNo = next();
  e.msLI_SeiTeki = next();
  e.myLI_合計 = StrictMoney(next());
  e.msFName = next();
  e.msLI_UpdUName = next();
  e.mbLI_KisyuFlg = LenientStrToInt(next()) != 0;
  e.mbLI_CanDeleteFlg = LenientStrToInt(next()) != 0;
  e.mbFlag[0] = LenientStrToInt(next()) != 0;
  e.mbFlag[1] = LenientStrToInt(next()) != 0;
  e.msLI_SKamokuLst[0] = NamesOf(next());
  e.msLI_SKamokuLst[1] = NamesOf(next());
  olderForm = rest.isEmpty();
  if (olderForm) return;
  e.myLI_費用 = StrictMoney(next());
  e.myLI_収益 = StrictMoney(next());
  e.myLI_家計支出 = StrictMoney(next());
  e.myLI_家計収入 = StrictMoney(next());
  e.mbLI_伝票イメFlg = LenientStrToInt(next()) != 0;
  e.msLI_伝票イメ名Lst = UnescapeFieldText(next());
}

QStringList TextLines(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  QStringList lines = t.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
