#include "workbook/qz_row_plan.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "workbook/qz_text.h"

namespace {

// Marks of a value and of its cell type in the compiled section: Unicode
// noncharacters, which no template holds, followed by the slot number.
constexpr char16_t kValueMark = 0xFDD0;
constexpr char16_t kTypeMark = 0xFDD1;
constexpr char16_t kSlotBase = 0xE000;

QString Mark(char16_t kind, int slot) { return QString(QChar(kind)) + QChar(static_cast<char16_t>(kSlotBase + slot)); }

void ReplaceOnce(QString& section, const QString& key, const QString& value) {
  const qsizetype at = section.indexOf(key);
  if (at >= 0) section.replace(at, key.size(), value);
}

// CellTypeOf without its regular expression for the usual values: empty,
// plain digits, or a minus and digits.
bool IsNumberText(QStringView text) {
  if (text.isEmpty()) return false;
  qsizetype i = text.front() == u'-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return CellTypeOf(text.toString()) == QLatin1String("Number");
  }
  return true;
}

// Whether the value mark at `at` of the marked section is the whole text
// of a <Data> element: right after its start tag, right before its end.
bool IsWholeData(const QString& s, qsizetype at) {
  if (at == 0 || s[at - 1] != u'>') return false;
  const qsizetype open = s.lastIndexOf(u'<', at - 1);
  if (open < 0) return false;
  const QStringView tag = QStringView(s).sliced(open + 1);
  if (!tag.startsWith(u"Data") && !tag.startsWith(u"ss:Data")) return false;
  const QStringView after = QStringView(s).sliced(std::min(s.size(), at + 2));
  return after.startsWith(u"</Data>") || after.startsWith(u"</ss:Data>");
}

}  // namespace

void AppendValueMark(QByteArray& out, qsizetype n) {
  char mark[24];
  char* end = mark;
  *end++ = kValueMarkStart;
  end = std::to_chars(end, mark + sizeof mark - 1, n).ptr;
  *end++ = kValueMarkEnd;
  AppendBytes(out, QByteArrayView(mark, end - mark));
}

bool IsValueMark(QByteArrayView text, qsizetype& n) {
  if (text.size() < 3 || text.front() != kValueMarkStart || text.back() != kValueMarkEnd) return false;
  const char* last = text.data() + text.size() - 1;
  const auto [ptr, ec] = std::from_chars(text.data() + 1, last, n);
  return ec == std::errc() && ptr == last && n >= 0;
}

void AppendBytes(QByteArray& out, QByteArrayView bytes) {
  // QByteArray's own append goes through its general insert; a year's
  // rows append tens of millions of short pieces.
  const qsizetype at = out.size();
  out.resize(at + bytes.size());
  if (!bytes.isEmpty()) std::memcpy(out.data() + at, bytes.data(), static_cast<size_t>(bytes.size()));
}

void AppendUtf8(QByteArray& out, QStringView text) {
  // UTF-8 takes at most three bytes for a unit of the basic plane; a
  // surrogate (a pair, or one alone) is left to Qt's encoder.
  constexpr qsizetype kMostBytesPerUnit = 3;
  const qsizetype at = out.size();
  out.resize(at + text.size() * kMostBytesPerUnit);
  char* const begin = out.data() + at;
  char* p = begin;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      *p++ = static_cast<char>(u);
    } else if (u < 0x800) {
      *p++ = static_cast<char>(0xC0 | (u >> 6));
      *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (c.isSurrogate()) {
      out.resize(at);
      AppendBytes(out, text.toUtf8());
      return;
    } else {
      *p++ = static_cast<char>(0xE0 | (u >> 12));
      *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  out.resize(at + (p - begin));
}

TQZRowPlan::TQZRowPlan(const QString& section, const std::vector<RStep>& steps, bool chopLineBreaks) {
  QString s = section;
  int slot = 0;
  for (const RStep& step : steps) {
    const QString key = Placeholder(step.name);
    const QString typeKey = Placeholder(step.name + QStringLiteral("_Typ"));
    if (step.how == EReplace::First) {
      ReplaceOnce(s, key, Mark(kValueMark, slot));
      ReplaceOnce(s, typeKey, Mark(kTypeMark, slot));
    } else {
      s.replace(key, Mark(kValueMark, slot));
      s.replace(typeKey, Mark(kTypeMark, slot));
    }
    ++slot;
  }
  if (chopLineBreaks) {
    while (s.endsWith(QStringLiteral("\r\n"))) s.chop(2);
  }
  QString literal;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if ((c == kValueMark || c == kTypeMark) && i + 1 < s.size()) {
      if (!literal.isEmpty()) pieces_.push_back({literal.toUtf8(), -1, false, false});
      literal.clear();
      const bool type = c == kTypeMark;
      pieces_.push_back({QByteArray(), s[i + 1].unicode() - kSlotBase, type, !type && IsWholeData(s, i)});
      ++i;
      continue;
    }
    literal += s[i];
  }
  if (!literal.isEmpty()) pieces_.push_back({literal.toUtf8(), -1, false, false});
}

void TQZRowPlan::AppendTo(QByteArray& out, const QString* values, RQZRowValues* shaped) const {
  for (const RPiece& p : pieces_) {
    if (p.slot < 0) {
      AppendBytes(out, p.literal);
    } else if (p.type) {
      AppendBytes(out, IsNumberText(values[p.slot]) ? QByteArrayView("Number") : QByteArrayView("String"));
    } else if (shaped != nullptr && p.data) {
      AppendValueMark(out, static_cast<qsizetype>(shaped->ends.size()));
      AppendUtf8(shaped->bytes, values[p.slot]);
      shaped->ends.push_back(shaped->bytes.size());
    } else {
      AppendUtf8(out, values[p.slot]);
    }
  }
}
