/*
 * Text helpers for the workbook writers. They escape text for the markup, give the cell type a
 * value gets, and replace ${name} placeholders together with their ${name_Typ} companions. They
 * also read row numbers from a section's start-tag line and split text into pieces of a given
 * print width. Each placeholder replacement also writes CellTypeOf of the value into the _Typ
 * placeholder, so a template's type attribute follows the value.
 */
#include "workbook/qz_text.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/numbers.h"

QString EscHtmlText(const QString& text, EQZMode mode) {
  // Most texts need nothing replaced and are answered as they are.
  const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'"' || u == u'&' || u == u'\'' || u == u'<' || u == u'>';
  });
  if (plain) return text;
  // A space becomes a non-breaking space reference: numeric in workbook mode, named otherwise.
  const QString space = mode == EQZMode::Workbook ? QStringLiteral("&#160;") : QStringLiteral("&nbsp;");
  QString out;
  // Reserves a quarter more room for the longer references.
  out.reserve(text.size() + text.size() / 4);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u' ': out += space; break;
      case u'"': out += QStringLiteral("&quot;"); break;
      case u'&': out += QStringLiteral("&amp;"); break;
      case u'\'': out += QStringLiteral("&apos;"); break;
      case u'<': out += QStringLiteral("&lt;"); break;
      case u'>': out += QStringLiteral("&gt;"); break;
      default: out += c;
    }
  }
  return out;
}

QString CellTypeOf(const QString& text) {
  // An optional sign, digits, then an optional point and digits: "-12", "+3." and "3.50" are
  // Number, while ".5", "1e3" and empty text are String.
  static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+[.]?[0-9]*$"));
  return number.match(text).hasMatch() ? QStringLiteral("Number") : QStringLiteral("String");
}

QString Placeholder(const QString& name) { return QStringLiteral("${") + name + QLatin1Char('}'); }

namespace {

QString TypName(const QString& name) { return name + QStringLiteral("_Typ"); }

bool ReplaceFirstRaw(QString& section, const QString& name, const QString& value) {
  const QString key = Placeholder(name);
  const qsizetype at = section.indexOf(key);
  if (at < 0) return false;
  section.replace(at, key.size(), value);
  return true;
}

}  // namespace

bool ReplaceFirst(QString& section, const QString& name, const QString& value) {
  // The _Typ placeholder is replaced even when the value's own placeholder is missing; the result
  // reports only the value's.
  const bool found = ReplaceFirstRaw(section, name, value);
  ReplaceFirstRaw(section, TypName(name), CellTypeOf(value));
  return found;
}

void ReplaceEvery(QString& section, const QString& name, const QString& value) {
  section.replace(Placeholder(name), value);
  section.replace(Placeholder(TypName(name)), CellTypeOf(value));
}

QString AmountText(Money value) { return CurrToStr(value); }

QString UngroupedNumber(const QString& text) {
  // Commas are removed only when the rest is a number: "1,234" gives "1234", but "a,b" stays as it
  // is.
  if (!text.contains(QLatin1Char(','))) return text;
  QString plain = text;
  plain.remove(QLatin1Char(','));
  return CellTypeOf(plain) == QLatin1String("Number") ? plain : text;
}

namespace {

// The index just past the first ">" at or after from that is not inside
// single or double quotes; -1 when none.
qsizetype PastUnquotedGreater(const QString& line, qsizetype from) {
  QChar quote;
  for (qsizetype i = from; i < line.size(); ++i) {
    const QChar c = line[i];
    // A quote opened by " or ' closes only at the same character, so a ">" inside an attribute
    // value is passed over.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'>') {
      return i + 1;
    }
  }
  return -1;
}

// Reads the number of the tag that starts at the next "<" from pos and
// moves pos past that tag.
int NextTagNumber(const QString& line, qsizetype& pos) {
  // A pos of -1 means no tag is left, and every further call gives 0.
  if (pos < 0) return 0;
  const qsizetype open = line.indexOf(QLatin1Char('<'), pos);
  if (open < 0) {
    pos = -1;
    return 0;
  }
  const qsizetype end = PastUnquotedGreater(line, open + 1);
  // An unterminated tag runs to the line's end and sets pos to -1.
  const QString tag = line.mid(open + 1, (end < 0 ? line.size() : end - 1) - open - 1);
  pos = end;
  const qsizetype paren = tag.indexOf(QLatin1Char('('));
  // The text after the tag's first "(" is passed to LenientStrToInt; a tag without "(" gives 0.
  return paren < 0 ? 0 : LenientStrToInt(tag.mid(paren + 1));
}

}  // namespace

RTagRowNos ParseTagRowNos(const QString& line) {
  RTagRowNos nos;
  const qsizetype open = line.indexOf(QLatin1Char('<'));
  if (open < 0) return nos;
  // The two numbers come from the two tags after the line's first tag; a missing tag gives 0.
  qsizetype pos = PastUnquotedGreater(line, open + 1);  // past the start tag itself
  nos.first = NextTagNumber(line, pos);
  nos.second = NextTagNumber(line, pos);
  return nos;
}

namespace {

// Characters a Japanese line never starts with: they hang at the end of the
// line before instead.
bool NeverStartsALine(char32_t c) {
  return c <= 0xFFFF &&
         QStringView(u"、。，．）〕］｝〉》」』】〙〗・：；！？ー)]},.").contains(QChar(static_cast<char16_t>(c)));
}

int CharWidth(char32_t c) {
  // Characters below U+1100 and half-width katakana count one column; every other character counts
  // two.
  if (c < 0x1100) return 1;
  if (c >= 0xFF61 && c <= 0xFF9F) return 1;  // half-width katakana
  return 2;
}

}  // namespace

int PrintWidth(QStringView text) {
  int width = 0;
  for (const char32_t c : text.toUcs4()) width += CharWidth(c);
  return width;
}

QStringList SplitToWidth(const QString& text, int width) {
  QStringList parts;
  const QList<uint> chars = text.toUcs4();
  qsizetype start = 0;
  while (start < chars.size()) {
    int used = 0;
    qsizetype end = start;
    qsizetype lastSpace = -1;
    // Takes characters while they fit the width, remembering the last ASCII or ideographic space.
    while (end < chars.size() && used + CharWidth(chars[end]) <= width) {
      used += CharWidth(chars[end]);
      if (chars[end] == ' ' || chars[end] == 0x3000) lastSpace = end;
      ++end;
    }
    if (end == start) ++end;  // a character wider than the whole piece
    while (end < chars.size() && NeverStartsALine(chars[end])) ++end;
    // The break moves to the last space only when that space lies in the second half of the piece
    // and more text follows: at width 10 with ten one-column characters, a space at 6 gives a
    // break after it, and a space at 3 is ignored.
    if (end < chars.size() && lastSpace > start && (lastSpace - start) * 2 >= end - start) end = lastSpace + 1;
    const QList<uint> piece = chars.mid(start, end - start);
    // Pieces are trimmed, so the space at a break is dropped.
    parts << QString::fromUcs4(reinterpret_cast<const char32_t*>(piece.constData()), piece.size()).trimmed();
    start = end;
  }
  // Empty text gives one empty piece.
  if (parts.isEmpty()) parts << QString();
  return parts;
}
