/*
 * Parses one single-line XML Spreadsheet row with a byte cursor instead of a general XML reader,
 * and writes cell names and text in .xlsx form. TScan walks the line. ParseXmlssRowLine reads the
 * row's attributes, then hands each <Cell> to ParseCell, which reads the cell's attributes and at
 * most one <Data>, resolving references with Decode. Any form the cursor does not expect makes the
 * parse return false, so the caller can fall back. The row record is reused from line to line:
 * cells past count are kept, and the last height text is cached.
 */
#include "workbook/xlsx_row_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Columns of the alphabet in a column name.
constexpr int kLetters = 26;
// The highest Unicode code point.
constexpr unsigned kMaxCodePoint = 0x10FFFF;

// Only XML's four white-space characters.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A cursor over the line.
class TScan {
 public:
  explicit TScan(QByteArrayView line) : p_(line.data()), end_(line.data() + line.size()) {}
  bool AtEnd() const { return p_ >= end_; }
  void SkipSpace() {
    while (p_ < end_ && IsSpace(*p_)) ++p_;
  }
  // Advances only on a full match, so a failed Take leaves the cursor where it was.
  bool Take(const char* literal) {
    const size_t n = std::strlen(literal);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, literal, n) != 0) return false;
    p_ += n;
    return true;
  }
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }
  // An element's name after "<" or "</": its local name, any prefix left off.
  QByteArrayView Name() {
    const char* start = p_;
    while (p_ < end_ && !IsSpace(*p_) && *p_ != '>' && *p_ != '/' && *p_ != '=') ++p_;
    QByteArrayView name(start, p_ - start);
    const qsizetype colon = name.indexOf(':');
    // E.g. "ss:Index" gives "Index", so the names below match with or without a prefix.
    return colon >= 0 ? name.sliced(colon + 1) : name;
  }
  // One attribute: false at the end of the tag (p_ on '>' or "/>").
  bool Attribute(QByteArrayView& name, QByteArrayView& value, bool& bad) {
    SkipSpace();
    // At '>' or '/', false is returned without setting bad, and TagEnd reads what follows; bad is
    // set only for a malformed attribute.
    if (p_ >= end_ || *p_ == '>' || *p_ == '/') return false;
    name = Name();
    SkipSpace();
    if (!Take("=")) {
      bad = true;
      return false;
    }
    SkipSpace();
    const char quote = Peek();
    if (quote != '"' && quote != '\'') {
      bad = true;
      return false;
    }
    ++p_;
    const char* start = p_;
    while (p_ < end_ && *p_ != quote) ++p_;
    if (p_ >= end_) {
      bad = true;
      return false;
    }
    value = QByteArrayView(start, p_ - start);
    ++p_;
    return true;
  }
  // The end of a start tag: true for "/>" (empty), false for ">".
  bool TagEnd(bool& bad) {
    SkipSpace();
    if (Take("/>")) return true;
    // Anything other than "/>" or ">" sets bad.
    if (!Take(">")) bad = true;
    return false;
  }
  // Characters up to the next '<'.
  QByteArrayView Text() {
    const char* start = p_;
    while (p_ < end_ && *p_ != '<') ++p_;
    return QByteArrayView(start, p_ - start);
  }

 private:
  const char* p_;
  const char* end_;
};

// UTF-8 by range: e.g. U+00E9 gives C3 A9 and U+20AC gives E2 82 AC; Decode checks the range
// before calling.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Characters with their references resolved, appended to out; false for
// a reference XML does not know.
bool Decode(QByteArrayView in, std::string& out) {
  qsizetype i = 0;
  while (i < in.size()) {
    const qsizetype amp = in.indexOf('&', i);
    if (amp < 0) {
      out.append(in.data() + i, static_cast<size_t>(in.size() - i));
      return true;
    }
    out.append(in.data() + i, static_cast<size_t>(amp - i));
    const qsizetype semi = in.indexOf(';', amp);
    // A '&' with no later ';' fails instead of passing through.
    if (semi < 0) return false;
    const QByteArrayView ref = in.sliced(amp + 1, semi - amp - 1);
    if (ref == "amp") {
      out += '&';
    } else if (ref == "lt") {
      out += '<';
    } else if (ref == "gt") {
      out += '>';
    } else if (ref == "quot") {
      out += '"';
    } else if (ref == "apos") {
      out += '\'';
    } else if (ref.startsWith('#')) {
      bool ok = false;
      const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
      // "#65" and "#x41" both give 'A'; zero, surrogates and values past U+10FFFF are refused,
      // since XML allows none of them as characters.
      const unsigned cp = hex ? ref.sliced(2).toUInt(&ok, 16) : ref.sliced(1).toUInt(&ok, 10);
      if (!ok || cp == 0 || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
      AppendUtf8(out, cp);
    } else {
      return false;
    }
    i = semi + 1;
  }
  return true;
}

int IntOf(QByteArrayView v, bool& bad) {
  // Plain digits, as the engine writes them, without the general parse.
  constexpr qsizetype kPlainDigits = 9;
  // Nine digits (up to 999,999,999) cannot overflow int; longer, signed or spaced values go
  // through toInt, which sets bad when they do not parse.
  if (!v.isEmpty() && v.size() <= kPlainDigits) {
    int n = 0;
    bool plain = true;
    for (const char c : v) {
      if (c < '0' || c > '9') {
        plain = false;
        break;
      }
      n = n * 10 + (c - '0');
    }
    if (plain) return n;
  }
  bool ok = false;
  // Trimmed, so " 12 " still parses.
  const int n = v.trimmed().toInt(&ok);
  if (!ok) bad = true;
  return n;
}

// Any other value, "String" included, gives String.
EXmlssData TypeOf(QByteArrayView v) {
  if (v == "Number") return EXmlssData::Number;
  if (v == "DateTime") return EXmlssData::DateTime;
  if (v == "Boolean") return EXmlssData::Boolean;
  return EXmlssData::String;
}

// A <Cell> from its name on; false when it is not of the simple form.
bool ParseCell(TScan& s, RXmlssCellBytes& cell) {
  // Resets index, spans, formula flag and type, and empties the three strings, so nothing from the
  // record's previous cell survives.
  cell = RXmlssCellBytes{0, 0, 0, cell.styleId, false, cell.formula, EXmlssData::None, cell.text};
  cell.styleId.clear();
  cell.formula.clear();
  cell.text.clear();
  bool bad = false;
  QByteArrayView name, value;
  // Unknown attributes are skipped; only these five are read.
  while (s.Attribute(name, value, bad)) {
    if (name == "Index") {
      cell.index = IntOf(value, bad);
    } else if (name == "StyleID") {
      if (!Decode(value, cell.styleId)) return false;
    } else if (name == "MergeAcross") {
      cell.across = IntOf(value, bad);
    } else if (name == "MergeDown") {
      cell.down = IntOf(value, bad);
    } else if (name == "Formula") {
      cell.hasFormula = true;
      if (!Decode(value, cell.formula)) return false;
    }
  }
  if (bad) return false;
  // "<Cell .../>" is a cell without data.
  if (s.TagEnd(bad)) return true;
  if (bad) return false;
  for (;;) {
    // Only white space may stand between elements; any other text fails.
    if (!s.Text().trimmed().isEmpty()) return false;
    if (s.Take("</")) {
      if (s.Name() != "Cell") return false;
      s.SkipSpace();
      return s.Take(">");
    }
    // Any other element, or a comment, fails.
    if (!s.Take("<") || s.Name() != "Data") return false;
    // A second <Data> fails.
    if (cell.type != EXmlssData::None) return false;
    // Without a Type attribute the data is a string.
    cell.type = EXmlssData::String;
    while (s.Attribute(name, value, bad)) {
      if (name == "Type") cell.type = TypeOf(value);
    }
    if (bad) return false;
    // "<Data/>" leaves text empty.
    if (s.TagEnd(bad)) continue;
    if (bad) return false;
    // Text stops at the next '<', so a nested element such as rich text fails the closing-tag
    // check that follows.
    if (!Decode(s.Text(), cell.text)) return false;
    if (!s.Take("</") || s.Name() != "Data") return false;
    s.SkipSpace();
    if (!s.Take(">")) return false;
  }
}

}  // namespace

bool DecodeXmlText(QByteArrayView in, std::string& out) { return Decode(in, out); }

bool LooksLikeRowLine(QByteArrayView line) {
  qsizetype i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  line = line.sliced(i);
  // The fifth byte must end the name, so "<Rows" does not match, and neither does a bare "<Row" of
  // four bytes.
  return line.startsWith("<Row") && line.size() > 4 && (IsSpace(line[4]) || line[4] == '>' || line[4] == '/');
}

bool ParseXmlssRowLine(QByteArrayView line, RXmlssRowBytes& row) {
  TScan s(line);
  s.SkipSpace();
  if (!s.Take("<Row")) return false;
  // Fields are reset one by one, so the cell records and the height cache carry over; count
  // restarts at 0.
  row.index = 0;
  row.hasHeight = false;
  row.styleId.clear();
  row.hidden = false;
  row.count = 0;
  bool bad = false;
  QByteArrayView name, value;
  while (s.Attribute(name, value, bad)) {
    if (name == "Index") {
      row.index = IntOf(value, bad);
    } else if (name == "Height") {
      // The rows of a sheet mostly share one height: its text is read once.
      if (value != QByteArrayView(row.heightText)) {
        bool ok = false;
        row.heightOfText = value.trimmed().toDouble(&ok);
        row.heightTextOk = ok;
        row.heightText.assign(value.data(), static_cast<size_t>(value.size()));
      }
      row.height = row.heightOfText;
      row.hasHeight = row.heightTextOk;
    } else if (name == "StyleID") {
      if (!Decode(value, row.styleId)) return false;
    } else if (name == "Hidden") {
      // Only "1" hides the row.
      row.hidden = value == "1";
    }
  }
  if (bad) return false;
  const bool empty = s.TagEnd(bad);
  if (bad) return false;
  if (!empty) {
    for (;;) {
      if (!s.Text().trimmed().isEmpty()) return false;
      if (s.Take("</")) {
        if (s.Name() != "Row") return false;
        s.SkipSpace();
        if (!s.Take(">")) return false;
        break;
      }
      if (!s.Take("<") || s.Name() != "Cell") return false;
      // A cell record is added only once the kept ones run out.
      if (static_cast<size_t>(row.count) == row.cells.size()) row.cells.emplace_back();
      if (!ParseCell(s, row.cells[static_cast<size_t>(row.count)])) return false;
      ++row.count;
    }
  }
  // Only white space may follow the row, so a second element on the line fails.
  s.SkipSpace();
  return s.AtEnd();
}

namespace {

// Bijective base 26, built last letter first and appended reversed: col 0 gives A, 25 Z, 26 AA,
// and 16383 gives D, then F, then X, written as XFD.
template <class TOut>
void AppendColumnNameTo(TOut& out, int col) {
  char letters[4];
  int n = 0;
  for (int c = col + 1; c > 0 && n < 4; c = (c - 1) / kLetters)
    letters[n++] = static_cast<char>('A' + (c - 1) % kLetters);
  while (n > 0) out += letters[--n];
}

// Runs between special bytes are copied whole; only &, <, > and control bytes other than tab and
// LF are replaced, e.g. 0x01 becomes _x0001_ and CR becomes _x000D_. Bytes of 0x80 and above pass
// through, so UTF-8 stays as it is.
template <class TOut>
void AppendXmlTextTo(TOut& out, QByteArrayView text) {
  qsizetype from = 0;
  const auto put = [&out](QByteArrayView piece) { out.append(piece.data(), piece.size()); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char* entity = nullptr;
    char control[8];
    if (c == '&') {
      entity = "&amp;";
    } else if (c == '<') {
      entity = "&lt;";
    } else if (c == '>') {
      entity = "&gt;";
    } else if (c < 0x20 && c != '\t' && c != '\n') {
      std::snprintf(control, sizeof control, "_x%04X_", c);
      entity = control;
    } else {
      continue;
    }
    put(text.sliced(from, i - from));
    put(QByteArrayView(entity, static_cast<qsizetype>(std::strlen(entity))));
    from = i + 1;
  }
  put(text.sliced(from));
}

}  // namespace

void AppendColumnName(QByteArray& out, int col) { AppendColumnNameTo(out, col); }
void AppendColumnName(std::string& out, int col) { AppendColumnNameTo(out, col); }
void AppendXmlText(QByteArray& out, QByteArrayView text) { AppendXmlTextTo(out, text); }
void AppendXmlText(std::string& out, QByteArrayView text) { AppendXmlTextTo(out, text); }

bool HasOuterSpace(QByteArrayView text) {
  // Looks only at the first and last byte with isspace; empty text gives false.
  return !text.isEmpty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                             std::isspace(static_cast<unsigned char>(text.back())));
}
