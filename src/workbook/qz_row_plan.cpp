#include "workbook/qz_row_plan.h"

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

}  // namespace

void AppendUtf8(QByteArray& out, QStringView text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) {
      out += text.toUtf8();
      return;
    }
  }
  const qsizetype at = out.size();
  out.resize(at + text.size());
  char* p = out.data() + at;
  for (const QChar c : text) *p++ = static_cast<char>(c.unicode());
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
      if (!literal.isEmpty()) pieces_.push_back({literal.toUtf8(), -1, false});
      literal.clear();
      pieces_.push_back({QByteArray(), s[i + 1].unicode() - kSlotBase, c == kTypeMark});
      ++i;
      continue;
    }
    literal += s[i];
  }
  if (!literal.isEmpty()) pieces_.push_back({literal.toUtf8(), -1, false});
}

void TQZRowPlan::AppendTo(QByteArray& out, const QString* values) const {
  for (const RPiece& p : pieces_) {
    if (p.slot < 0) {
      out += p.literal;
    } else if (p.type) {
      out += IsNumberText(values[p.slot]) ? QByteArrayView("Number") : QByteArrayView("String");
    } else {
      AppendUtf8(out, values[p.slot]);
    }
  }
}
