/*
 * Text helpers that work on copies of their input, except the Split functions, which consume the
 * given text from the front so that repeated calls walk a line field by field. EscapeFieldText and
 * EscapeCommaText double backslashes first, so that UnescapePairs can tell an escaped backslash
 * from an escape pair. FindBracketPos and GetBracketParams both rely on ClosingOf to recognize
 * each bracket kind.
 */
#include "core/text_util.h"

#include <algorithm>

namespace {

const QString kBsl = QStringLiteral("\\");

}  // namespace

QString SplitHead(QString& text, QChar delimiter) {
  const int p = text.indexOf(delimiter);
  if (p < 0) {
    QString head = text;
    text.clear();
    return head;
  }
  QString head = text.left(p);
  text.remove(0, p + 1);
  return head;
}

QString SplitHeadStr(QString& text, const QString& delimiter) {
  // An empty delimiter counts as absent, since matching at 0 would consume nothing.
  const int p = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
  if (p < 0) {
    QString head = text;
    text.clear();
    return head;
  }
  QString head = text.left(p);
  text.remove(0, p + delimiter.size());
  return head;
}

QString SplitCsvField(QString& text, QChar delimiter) {
  bool inQuotes = false;
  int end = -1;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'"') {
      // A doubled quote toggles the state twice, which leaves the field quoted.
      inQuotes = !inQuotes;
    } else if (c == delimiter && !inQuotes) {
      end = i;
      break;
    }
  }
  QString field;
  if (end < 0) {
    field = text;
    text.clear();
  } else {
    field = text.left(end);
    text.remove(0, end + 1);
  }
  // Any quote makes the first and last characters count as the enclosing quotes, so "say ""hi"""
  // becomes say "hi".
  if (field.contains(u'"')) {
    field = field.mid(1, field.size() - 2);
    field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  return field;
}

QString QuoteCsvText(const QString& text) {
  if (!text.contains(u'"')) return QLatin1Char('"') + text + QLatin1Char('"');
  QString t = text;
  t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return QLatin1Char('"') + t + QLatin1Char('"');
}

QString EscapeFieldText(const QString& text) {
  QString t = text;
  // Backslashes are doubled first; otherwise the backslashes added by the later steps would be
  // doubled too.
  t.replace(kBsl, QStringLiteral("\\\\"));
  t.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
  // A lone CR or LF is kept, and unescaping turns \n back into CR LF.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  return t;
}

namespace {
// Undoes backslash pairs; `pairs` maps the letter after a backslash to its
// replacement (a second backslash always gives one backslash).
QString UnescapePairs(const QString& text, const QList<QPair<QChar, QString>>& pairs) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A final backslash, or one before a letter not in pairs, is copied along with that letter.
    if (c == u'\\' && i + 1 < text.size()) {
      const QChar n = text[i + 1];
      // An escaped backslash is consumed whole, so in \\n the n stays plain text.
      if (n == u'\\') {
        out.append(c);
        ++i;
        continue;
      }
      bool matched = false;
      for (const auto& p : pairs) {
        if (n == p.first) {
          out.append(p.second);
          ++i;
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    out.append(c);
  }
  return out;
}
}  // namespace

QString UnescapeFieldText(const QString& text) {
  if (!text.contains(kBsl)) return text;  // nothing to undo: most fields
  return UnescapePairs(text, {{u'n', QStringLiteral("\r\n")}, {u't', QStringLiteral("\t")}});
}

QString EscapeCtlText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
  // CR and LF get separate letters, so CR LF becomes \a\n.
  t.replace(QStringLiteral("\r"), QStringLiteral("\\a"));
  t.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
  return t;
}

QString EscapeCommaText(const QString& text) {
  QString t = text;
  t.replace(kBsl, QStringLiteral("\\\\"));
  t.replace(QStringLiteral(","), QStringLiteral("\\s"));
  return t;
}

QString UnescapeCommaText(const QString& text) { return UnescapePairs(text, {{u's', QStringLiteral(",")}}); }

QString SafeFileName(const QString& text) {
  static const std::pair<const char16_t*, const char16_t*> kMap[] = {
      {u"\\", u"￥"}, {u"/", u"／"}, {u":", u"："}, {u"*", u"＊"}, {u"?", u"？"},
      {u"\"", u"”"},  {u"<", u"＜"}, {u">", u"＞"}, {u"|", u"｜"},
  };
  QString t = text;
  // No replacement is itself in the table, so the order of replacing does not matter.
  for (const auto& [from, to] : kMap) t.replace(QString::fromUtf16(from), QString::fromUtf16(to));
  return t;
}

int CountOccurrences(const QString& part, const QString& text) {
  // An empty part would match at every offset without advancing.
  if (part.isEmpty()) return 0;
  int count = 0;
  // Matches do not overlap, so "aa" occurs once in "aaa".
  for (int p = text.indexOf(part); p >= 0; p = text.indexOf(part, p + part.size())) ++count;
  return count;
}

QString NormalizeSpaces(const QString& text) {
  QString t = text;
  // CR is removed first, so CR LF gives one space.
  t.remove(QLatin1Char('\r'));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QLatin1Char('\t'), QLatin1Char(' '));
  // U+3000 is the ideographic space.
  t.replace(QChar(0x3000), QLatin1Char(' '));
  return t.trimmed();
}

QString RemoveBlanks(const QString& text) {
  QString t = text;
  // Only the ASCII space is removed; TAB and U+3000 are kept.
  t.remove(QLatin1Char(' '));
  t.remove(QLatin1Char('\r'));
  t.remove(QLatin1Char('\n'));
  return t;
}

QString RemoveNumerals(const QString& text) {
  static const QString kKanji = QStringLiteral("〇一二三四五六七八九十");
  QString out;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // The ranges are ASCII digits, Roman Ⅰ–Ⅹ, circled ①–⑳ and full-width digits.
    if ((u >= u'0' && u <= u'9') || (u >= 0x2160 && u <= 0x2169) || (u >= 0x2460 && u <= 0x2473) ||
        (u >= 0xFF10 && u <= 0xFF19) || kKanji.contains(c)) {
      continue;
    }
    out.append(c);
  }
  return out;
}

QString ToFullWidth(const QString& text, SE全半検 classes) {
  static const QString kHalfKana = QStringLiteral("｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ");
  static const QString kFullKana = QStringLiteral(
      "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリ"
      "ルレロワン");
  static const QString kVoiceable = QStringLiteral("ウカキクケコサシスセソタチツテトハヒフヘホ");
  static const QString kVoiced = QStringLiteral("ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ");
  static const QString kSemiable = QStringLiteral("ハヒフヘホ");
  static const QString kSemi = QStringLiteral("パピプペポ");

  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (classes.has(se全半検_数字) && u >= u'0' && u <= u'9') {
      out.append(QChar(u - u'0' + 0xFF10));
    } else if (classes.has(se全半検_英字) && ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))) {
      // Letters are moved by a fixed offset: 'A' (0x41) plus 0xFEE0 is 0xFF21, 'Ａ'.
      out.append(QChar(u + 0xFEE0));
    } else if (classes.has(se全半検_カタ) && (u == 0xFF9E || u == 0xFF9F)) {
      const bool voiced = u == 0xFF9E;
      const QString& from = voiced ? kVoiceable : kSemiable;
      const QString& to = voiced ? kVoiced : kSemi;
      // A half-width voiced or semi-voiced mark merges into the kana just written, so ｶﾞ gives ガ.
      // When there is nothing to merge into, the standalone mark U+309B or U+309C is appended.
      const int p = out.isEmpty() ? -1 : from.indexOf(out.back());
      if (p >= 0)
        out.back() = to[p];
      else
        out.append(voiced ? QChar(0x309B) : QChar(0x309C));
    } else if (classes.has(se全半検_カタ) && kHalfKana.contains(c)) {
      // Both tables list the same kana in the same order.
      out.append(kFullKana[kHalfKana.indexOf(c)]);
    } else if (classes.has(se全半検_記号) && u >= u'!' && u <= u'~' && !QChar(u).isLetterOrNumber()) {
      // isLetterOrNumber keeps letters and digits out of this branch even when their own class is
      // off. The backslash becomes the full-width yen sign.
      out.append(u == u'\\' ? QChar(0xFFE5) : QChar(u + 0xFEE0));
    } else {
      out.append(c);
    }
  }
  return out;
}

namespace {
QChar ClosingOf(QChar open) {
  switch (open.unicode()) {
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    case u'《': return u'》';
    // A null character marks a non-bracket for FindBracketPos.
    default: return QChar();
  }
}
}  // namespace

int FindBracketPos(QChar open, const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  // A group of another kind is skipped whole, so for '{' in "[a{b}]{c}" the result is 6. An
  // unclosed group of another kind gives -1.
  while (i < text.size()) {
    const QChar close = ClosingOf(text[i]);
    if (close.isNull()) {
      ++i;
      continue;
    }
    if (text[i] == open) return i;
    const int end = text.indexOf(close, i + 1);
    if (end < 0) return -1;
    i = end + 1;
  }
  return -1;
}

void GetBracketParams(QChar open, const QString& text, const QString& separator, int count, QStringList& params,
                      QString& rest) {
  params.clear();
  rest.clear();
  const int p = FindBracketPos(open, text);
  const int end = p < 0 ? -1 : text.indexOf(ClosingOf(open), p + 1);
  if (end < 0) {
    // Callers get count + 1 entries even when there is no group.
    for (int i = 0; i <= count; ++i) params << QString();
    return;
  }
  QString inside = text.mid(p + 1, end - p - 1);
  // Missing parameters are empty: "a" with count 2 gives a, empty, empty.
  for (int i = 0; i <= count; ++i) params << SplitHeadStr(inside, separator);
  rest = text.mid(end + 1);
}

QString IntToBaseText(int radix, std::uint64_t value) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (radix > 36) radix = 36;
  // A radix below 2 falls back to decimal; radix 16 and 255 give FF.
  if (radix < 2) radix = 10;
  if (value == 0) return QStringLiteral("0");
  QString out;
  while (value > 0) {
    out.prepend(QLatin1Char(kDigits[value % radix]));
    value /= radix;
  }
  return out;
}

QString FlattenField(const QString& text) {
  auto isBreak = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
  // Most fields hold no break: they are shared, not copied.
  if (std::none_of(text.cbegin(), text.cend(), isBreak)) return text;
  QString t = text;
  for (QChar& c : t) {
    if (isBreak(c)) c = u' ';
  }
  return t;
}

QString SafeText(QStringView text, qsizetype maxChars) {
  // A cut result is maxChars characters plus the ellipsis.
  const bool cut = text.size() > maxChars;
  QString out = (cut ? text.left(maxChars) : text).toString();
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // Characters are replaced one for one, so the length is kept.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) c = QChar(0xFFFD);
  }
  if (cut) out += QChar(0x2026);
  return out;
}
