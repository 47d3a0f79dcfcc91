/*
 * Parses single profile lines and converts values and names between their in-memory and stored
 * forms. MakeEntryLine and MakeSectionLine build new lines by formatting text and then parsing it,
 * so a created line carries the same name and value that a later re-read of the file would give.
 */
#include "platform/profile_text.h"

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

bool HasLineBreak(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

// Quoted on both ends with the same quote character.
bool IsWrappedInQuotes(const QString& text) {
  return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

// CR LF is replaced first so that it becomes one space, not two: "a\r\nb" gives "a b".
QString LineBreaksToSpaces(QString value) {
  value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  value.replace(u'\r', u' ');
  value.replace(u'\n', u' ');
  return value;
}

}  // namespace

QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

bool SameProfileName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

QString EncodeProfileValue(const QString& value) {
  QString text = LineBreaksToSpaces(value);
  // For example, " x" is stored as "\" x\"", which DecodeProfileValue trims unchanged and unwraps
  // to " x". Likewise "'a'" becomes "\"'a'\"" and reads back as "'a'".
  bool needsQuotes = !text.isEmpty() && (IsBlank(text.front()) || IsBlank(text.back()) || IsWrappedInQuotes(text));
  return needsQuotes ? u'"' + text + u'"' : text;
}

QString DecodeProfileValue(const QString& stored) {
  QString text = TrimBlanks(stored);
  return IsWrappedInQuotes(text) ? text.mid(1, text.size() - 2) : text;
}

RProfileLine ParseProfileLine(const QString& line) {
  RProfileLine result;
  result.msText = line;
  QString trimmed = TrimBlanks(line);
  if (trimmed.startsWith(u';')) return result;
  if (trimmed.startsWith(u'[')) {
    qsizetype close = trimmed.indexOf(u']');
    // close is never 0 here because position 0 holds "[". Any text after "]" is ignored, and a
    // line with no "]" stays Other.
    if (close > 0) {
      result.meKind = EProfileLineKind::Section;
      result.msName = TrimBlanks(trimmed.mid(1, close - 1));
    }
    return result;
  }
  // The line is split at the first "=", so "a=b=c" gives key "a" with value "b=c".
  qsizetype equals = line.indexOf(u'=');
  if (equals < 0) return result;
  QString key = TrimBlanks(line.left(equals));
  if (key.isEmpty()) return result;
  result.meKind = EProfileLineKind::Entry;
  result.msName = key;
  result.msValue = DecodeProfileValue(line.mid(equals + 1));
  return result;
}

RProfileLine MakeEntryLine(const QString& key, const QString& value) {
  return ParseProfileLine(key + u'=' + EncodeProfileValue(value));
}

RProfileLine MakeSectionLine(const QString& section) { return ParseProfileLine(u'[' + section + u']'); }

QString InvalidSectionReason(const QString& section) {
  if (TrimBlanks(section).isEmpty()) return QStringLiteral("empty section name");
  if (section.contains(u']')) return QStringLiteral("section name holds \"]\": ") + section;
  if (HasLineBreak(section)) return QStringLiteral("section name holds a line break");
  return {};
}

QString InvalidKeyReason(const QString& key) {
  QString trimmed = TrimBlanks(key);
  if (trimmed.isEmpty()) return QStringLiteral("empty key");
  if (key.contains(u'=')) return QStringLiteral("key holds \"=\": ") + key;
  // A key like this would be read back as a comment or a section line.
  if (trimmed.startsWith(u'[') || trimmed.startsWith(u';')) {
    return QStringLiteral("key starts with \"[\" or \";\": ") + key;
  }
  if (HasLineBreak(key)) return QStringLiteral("key holds a line break");
  return {};
}
