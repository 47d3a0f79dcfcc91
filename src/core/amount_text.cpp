#include "core/amount_text.h"

#include <QRegularExpression>

#include "core/money_range.h"
#include "core/numbers.h"

namespace {

// The characters that make a text that is not a number an expression.
const QString kExpressionMarks = QStringLiteral("+-*/^()[]");

// The ASCII characters whose full-width forms a Japanese keyboard gives
// in numbers and expressions. Letters are left alone: they name variables
// and units.
const QString kFullWidthFolded = QStringLiteral("0123456789+-*/^().,=[]:$ ");

// Full-width digits, signs and parentheses as ASCII, the ideographic space
// as a blank, "−", "×", "÷" as "-", "*", "/", and "￥" as "¥". A balance
// line's caption in brackets is kept as written.
QString NormalisedAmountText(const QString& typed) {
  QString text = typed;
  bool inCaption = false;
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    QChar folded = c;
    if (u >= 0xFF01 && u <= 0xFF5E && kFullWidthFolded.contains(QChar(char16_t(u - 0xFF01 + 0x21))))
      folded = QChar(char16_t(u - 0xFF01 + 0x21));
    else if (u == 0x3000)
      folded = QLatin1Char(' ');
    else if (u == 0x2212)  // minus sign
      folded = QLatin1Char('-');
    else if (u == 0x00D7)  // multiplication sign
      folded = QLatin1Char('*');
    else if (u == 0x00F7)  // division sign
      folded = QLatin1Char('/');
    else if (u == 0xFFE5)  // full-width yen sign
      folded = QChar(char16_t(0x00A5));
    if (inCaption) {
      if (folded == u']') {
        c = folded;
        inCaption = false;
      }
      continue;
    }
    c = folded;
    if (c == u'[') inCaption = true;
  }
  return text.trimmed();
}

// An optional sign before or after an optional yen sign, the digits (plain
// or grouped by three), an optional decimal part, an optional "円".
const QRegularExpression& NumberPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("^([+-]?)\\x{00A5}?([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.(\\d*))?\\x{5186}?$"));
  return pattern;
}

RAmountText Refusal(const QString& error) {
  RAmountText a;
  a.meKind = EAmountText::Refused;
  a.msError = error;
  return a;
}

RAmountText ExpressionOf(const QString& expression) {
  RAmountText a;
  a.meKind = expression.trimmed().isEmpty() ? EAmountText::Empty : EAmountText::Expression;
  if (a.meKind == EAmountText::Expression) a.msExpression = expression;
  return a;
}

}  // namespace

QString AmountRangeRefusal(const QString& typed) {
  return QStringLiteral("「") + typed + QStringLiteral("」は金額の範囲(±") + FormatMoneyGrid(kMoneyMax) +
         QStringLiteral(")を超えています。");
}

QString UnreadableAmountRefusal(const QString& typed) {
  return QStringLiteral("「") + typed + QStringLiteral("」は金額として読めません。数値または計算式を入力して下さい。");
}

RAmountText ReadAmountText(const QString& typed) {
  const QString text = NormalisedAmountText(typed);
  if (text.isEmpty()) return {};
  if (text.startsWith(QLatin1Char('='))) return ExpressionOf(text.mid(1));
  const QRegularExpressionMatch m = NumberPattern().match(text);
  const QString whole = m.captured(3);
  const QString fraction = m.captured(4);
  if (m.hasMatch() && !(m.capturedLength(1) > 0 && m.capturedLength(2) > 0) && !(whole + fraction).isEmpty()) {
    const bool negative = m.captured(1) == u"-" || m.captured(2) == u"-";
    QString plain = (negative ? QStringLiteral("-") : QString()) + QString(whole).remove(QLatin1Char(','));
    if (!fraction.isEmpty()) plain += QLatin1Char('.') + fraction;
    RAmountText a;
    if (!TryStrToCurr(plain, a.myValue) || !IsMoneyInRange(a.myValue))
      return Refusal(AmountRangeRefusal(typed.trimmed()));
    a.meKind = EAmountText::Number;
    return a;
  }
  for (QChar c : text) {
    if (kExpressionMarks.contains(c)) return ExpressionOf(text);
  }
  return Refusal(UnreadableAmountRefusal(typed.trimmed()));
}
