#include "exchange/statement_values.h"

#include <QRegularExpression>

#include "core/dates.h"
#include "core/numbers.h"

namespace {

constexpr int kReiwaOffset = 2018;
constexpr int kCentury = 2000;

QString Folded(const QString& text) {
  QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
  t.replace(u'\u3000', u' ');
  return t;
}

int YearOfTwoDigits(int n, EStatementYears years) {
  switch (years) {
    case EStatementYears::Western: return kCentury + n;
    case EStatementYears::Era: return kReiwaOffset + n;
    case EStatementYears::Near: break;
  }
  const int current = DecodeDate(AppNow()).year();
  const int western = kCentury + n, era = kReiwaOffset + n;
  return std::abs(era - current) < std::abs(western - current) ? era : western;
}

// The year of an era mark (letter or name) and its year text ("元" is 1).
int EraYear(const QString& mark, const QString& yearText) {
  const int n = yearText == u"元" ? 1 : yearText.toInt();
  return EraYearToYear(mark.toUpper(), n);
}

}  // namespace

QString StatementYearsName(EStatementYears years) {
  switch (years) {
    case EStatementYears::Western: return QStringLiteral("western");
    case EStatementYears::Era: return QStringLiteral("era");
    case EStatementYears::Near: break;
  }
  return QStringLiteral("near");
}

EStatementYears StatementYearsOf(const QString& name) {
  if (name == u"western") return EStatementYears::Western;
  if (name == u"era") return EStatementYears::Era;
  return EStatementYears::Near;
}

bool ReadStatementDate(const QString& text, EStatementYears years, const QString& defYear, TDateTime& out) {
  static const QRegularExpression kTail(QStringLiteral("(\\s+\\d{1,2}:\\d{2}(:\\d{2})?|\\s*\\(.{1,3}\\))$"));
  static const QRegularExpression kEra(QStringLiteral(
      "^(令和|平成|昭和|[RHSrhs])\\s*(元|\\d{1,2})(?:年|[./-])\\s*(\\d{1,2})(?:月|[./-])\\s*(\\d{1,2})日?$"));
  static const QRegularExpression kFull(
      QStringLiteral("^(\\d{4}|\\d{2})(?:年|[./-])\\s*(\\d{1,2})(?:月|[./-])\\s*(\\d{1,2})日?$"));
  static const QRegularExpression kCompact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  static const QRegularExpression kNoYear(QStringLiteral("^(\\d{1,2})(?:月|[/])\\s*(\\d{1,2})日?$"));
  QString t = Folded(text);
  t.remove(kTail);
  out = 0;
  if (t.isEmpty()) return false;
  int y = 0, m = 0, d = 0;
  if (const auto e = kEra.match(t); e.hasMatch()) {
    y = EraYear(e.captured(1), e.captured(2));
    m = e.captured(3).toInt();
    d = e.captured(4).toInt();
  } else if (const auto f = kFull.match(t); f.hasMatch()) {
    y = f.captured(1).toInt();
    if (f.captured(1).size() == 2) y = YearOfTwoDigits(y, years);
    m = f.captured(2).toInt();
    d = f.captured(3).toInt();
  } else if (const auto c = kCompact.match(t); c.hasMatch()) {
    y = c.captured(1).toInt();
    m = c.captured(2).toInt();
    d = c.captured(3).toInt();
  } else if (const auto n = kNoYear.match(t); n.hasMatch()) {
    m = n.captured(1).toInt();
    d = n.captured(2).toInt();
    y = NearYearOfMonth(m, defYear);
  } else {
    return false;
  }
  if (y == 0) return false;
  out = EncodeDate(y, m, d);
  return out != 0;
}

bool ReadStatementAmount(const QString& text, Money& out, bool& present) {
  static const QRegularExpression kNumber(QStringLiteral("^\\d+(\\.\\d+)?$"));
  QString t = Folded(text);
  for (QChar c : {QChar(u' '), QChar(u','), QChar(u'¥'), QChar(u'\\'), QChar(u'円'), QChar(u'$')}) t.remove(c);
  out = 0;
  present = false;
  if (t.isEmpty() || t == u"-" || t == u"―" || t == u"ー" || t == u"—" || t == u"−") return true;
  bool negative = false;
  if (t.startsWith(u'(') && t.endsWith(u')')) {
    negative = true;
    t = t.mid(1, t.size() - 2);
  } else if (t.endsWith(u'-')) {
    negative = true;
    t.chop(1);
  }
  if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'−' || t[0] == u'△' || t[0] == u'▲' || t[0] == u'+')) {
    negative = t[0] != u'+';
    t.remove(0, 1);
  }
  if (!kNumber.match(t).hasMatch()) return false;
  Money v = 0;
  if (!TryStrToCurr(t, v)) return false;
  out = negative ? -v : v;
  present = true;
  return true;
}
