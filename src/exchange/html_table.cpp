/*
 * Reads one HTML table of a clipboard fragment into TAB-separated rows in a single forward scan,
 * and decodes HTML entities. ParseHtmlTable narrows the text to the fragment markers, then
 * THtmlTableReader walks it tag by tag: text between tags collects in the current cell, a cell end
 * appends it to the row, and a row end delivers the row to the caller's list. Spans are repeated
 * as empty or copied fields, nested tables and ruby readings are skipped, and with trim the
 * leading empty rows and columns are dropped at the end.
 */
#include "exchange/html_table.h"

#include <QVector>
#include <algorithm>

#include "core/numbers.h"
#include "core/text_util.h"

namespace {

const QString kStartMarker = QStringLiteral("<!--StartFragment-->");
const QString kEndMarker = QStringLiteral("<!--EndFragment-->");

// The part of html that holds the table.
QStringView Fragment(const QString& html) {
  // With both markers present, e.g. "x<!--StartFragment-->T<!--EndFragment-->", only T is read;
  // otherwise the whole html is.
  const qsizetype s = html.indexOf(kStartMarker);
  if (s < 0) return QStringView(html);
  const qsizetype from = s + kStartMarker.size();
  const qsizetype e = html.indexOf(kEndMarker, from);
  if (e < 0) return QStringView(html);
  return QStringView(html).mid(from, e - from);
}

// The end of the tag that starts after the "<" at from: the index of its
// ">" (a ">" inside quotes does not count), or the text's end.
qsizetype TagEnd(QStringView text, qsizetype from) {
  QChar quote;
  for (qsizetype i = from; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'>') {
      return i;
    }
  }
  return text.size();
}

bool IsTag(const QString& tag, QStringView name) {
  // Matches the bare name or the name followed by white space and attributes, so "td" matches "td
  // colspan=2" but not "tdx".
  return tag == name || (tag.startsWith(name) && tag.size() > name.size() && tag[name.size()].isSpace());
}

// The number after the "=" that follows name in tag: in double or single
// quotes (a doubled quote standing for one) or a run of digits; bounded to
// 1 .. kHtmlMaxSpan. -1 when the tag does not hold name.
int SpanValue(const QString& tag, QStringView name) {
  const qsizetype at = tag.indexOf(name);
  if (at < 0) return -1;
  qsizetype i = tag.indexOf(u'=', at + name.size());
  // When no "=" follows the name, the span counts as 1.
  if (i < 0) return 1;
  ++i;
  while (i < tag.size() && tag[i].isSpace()) ++i;
  QString value;
  if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
    const QChar q = tag[i++];
    while (i < tag.size()) {
      if (tag[i] == q) {
        if (i + 1 < tag.size() && tag[i + 1] == q) {
          value += q;
          i += 2;
          continue;
        }
        break;
      }
      value += tag[i++];
    }
  } else {
    while (i < tag.size() && tag[i].isDigit()) value += tag[i++];
  }
  // Only the leading digits count, and a run too long for a span is the
  // largest span.
  value = value.trimmed();
  qsizetype digits = 0;
  while (digits < value.size() && value[digits] >= u'0' && value[digits] <= u'9') ++digits;
  // More than six digits already exceed kHtmlMaxSpan, so the text is not converted, e.g.
  // "12345678" gives 1000; the clamp keeps any other result in 1..1000, so "0" gives 1.
  if (digits > 6) return kHtmlMaxSpan;
  return std::clamp(LenientStrToInt(value.left(digits)), 1, kHtmlMaxSpan);
}

class THtmlTableReader {
 public:
  // first_ is the list's size before this read, so TrimColumns touches only the rows this read
  // appends.
  THtmlTableReader(QStringList& rows, bool trim) : rows_(rows), trim_(trim), first_(rows.size()) {}

  void Read(QStringView text, const THtmlProgress& progress) {
    qsizetype pos = 0;
    while (pos < text.size()) {
      qsizetype lt = text.indexOf(u'<', pos);
      if (lt < 0) lt = text.size();
      // Text is gathered even outside cells, but StartCell clears it, so only text after a cell
      // opens counts; while skip_ is set (inside an rt of a ruby) the text is dropped.
      if (!skip_) cell_ += text.mid(pos, lt - pos);
      if (lt >= text.size()) break;
      const qsizetype gt = TagEnd(text, lt + 1);
      // The tag is lowercased so every name match below ignores letter case; the tag's own text
      // never becomes part of a cell.
      Tag(text.mid(lt + 1, gt - lt - 1).toString().toLower());
      pos = gt + 1;
      firstTag_ = false;
      // Progress is reported after each tag, with the characters consumed so far, capped at the
      // text's length.
      if (progress) progress(epeRunning, int(std::min<qsizetype>(pos, text.size())));
    }
    // A last row without a closing </tr> is still delivered.
    if (!row_.isEmpty()) Deliver();
    if (trim_) TrimColumns();
  }

 private:
  void Tag(const QString& tag) {
    const bool isTable = IsTag(tag, u"table");
    // Inside a skipped table only table opens and closes are counted, so none of its cells or rows
    // reach the output.
    if (depth_ != 0) {
      if (isTable) ++depth_;
      if (tag == u"/table") --depth_;
      return;
    }
    if (tag == u"/tr") {
      // row_ holds a leading TAB per field, so an empty row_ means no cell was seen and nothing is
      // delivered.
      if (!row_.isEmpty()) Deliver();
      row_.clear();
      col_ = 0;
    } else if (tag == u"/th" || tag == u"/td") {
      EndCell();
    } else if (IsTag(tag, u"th") || IsTag(tag, u"td")) {
      StartCell(tag);
    } else if (isTable) {
      // The table read is the one that opens the text (before any cell);
      // a table inside a cell is skipped with its content.
      if (!firstTag_ && sawCell_) ++depth_;
    } else if (tag == u"/table") {
      // Closing the read table drops depth_ to -1, so later tags are ignored until a table tag
      // brings it back to 0; sawCell_ is reset so that table is read rather than skipped.
      --depth_;
      sawCell_ = false;
    } else if (tag == u"ruby") {
      ++ruby_;
    } else if (tag == u"/ruby") {
      if (ruby_ > 0) --ruby_;
      // Leaving the outermost ruby ends skipping, even when its rt was never closed.
      if (ruby_ == 0) skip_ = false;
    } else if (IsTag(tag, u"rt") && ruby_ != 0) {
      skip_ = true;
    } else if (tag == u"/rt" && ruby_ != 0) {
      skip_ = false;
    }
  }

  void StartCell(const QString& tag) {
    sawCell_ = true;
    cell_.clear();
    // Columns still covered by a rowspan from an earlier row get an empty field first, each using
    // up one row of its span; e.g. rowspan=3 in column 0 leaves 2, so the next two rows start with
    // an empty field.
    while (col_ < cols_.size() && cols_[col_].miRowSpan >= 1) {
      --cols_[col_].miRowSpan;
      AddField(QString());
    }
    extra_ = -1;
    // colspan=3 sets extra_ to 2, and EndCell writes the cell's text two more times; the rowspan
    // is recorded for the starting column only.
    if (const int span = SpanValue(tag, u"colspan"); span > 0) extra_ = span - 1;
    if (const int span = SpanValue(tag, u"rowspan"); span > 0 && col_ < kHtmlMaxColumns) {
      Column(col_).miRowSpan = span - 1;
    }
  }

  void EndCell() {
    const QString text = NormalizeSpaces(cell_);
    cell_.clear();
    // mbChkTrim marks a column that held text in some row; TrimColumns drops only the leading run
    // of cols_ entries never marked.
    if (!text.isEmpty() && col_ < kHtmlMaxColumns) Column(col_).mbChkTrim = true;
    AddField(text);
    for (; extra_ > 0; --extra_) AddField(text);
  }

  void AddField(const QString& text) {
    // Fields past kHtmlMaxColumns are dropped and col_ stops advancing.
    if (col_ >= kHtmlMaxColumns) return;
    row_ += u'\t';
    row_ += text;
    ++col_;
  }

  RICol& Column(int c) {
    if (c >= cols_.size()) cols_.resize(c + 1);
    return cols_[c];
  }

  void Deliver() {
    // mid(1) drops the TAB that AddField puts before the first field.
    QString row = row_.mid(1);
    if (trim_ && !started_) {
      // With trim, rows before the first one with any text are dropped; once a row has been
      // delivered, later empty rows are kept.
      if (QString(row).remove(u'\t').isEmpty()) return;
      started_ = true;
    }
    rows_ << row;
  }

  void TrimColumns() {
    int n = 0;
    while (n < cols_.size() && !cols_[n].mbChkTrim) ++n;
    if (n == 0) return;
    for (qsizetype r = first_; r < rows_.size(); ++r) {
      QStringList fields = rows_[r].split(u'\t');
      fields.remove(0, std::min<qsizetype>(n, fields.size()));
      rows_[r] = fields.join(u'\t');
    }
  }

  QStringList& rows_;
  const bool trim_;
  const qsizetype first_;
  QString row_;
  QString cell_;
  int col_ = 0;
  QVector<RICol> cols_;
  int extra_ = -1;
  int depth_ = 0;
  int ruby_ = 0;
  bool skip_ = false;
  bool firstTag_ = true;
  bool sawCell_ = false;
  bool started_ = false;
};

// The character of a numeric entity's name ("#N" or "#xN"); -1 when it is
// none or refused.
char32_t NumericEntity(QStringView name) {
  bool ok = false;
  // The name still holds its leading "#", so name[1] is where an "x" marks hexadecimal.
  const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
  const QStringView digits = name.mid(hex ? 2 : 1);
  // At most eight digits keeps the conversion in range before the code checks below.
  if (digits.isEmpty() || digits.size() > 8) return char32_t(-1);
  for (QChar c : digits) {
    const char16_t u = c.unicode();
    const bool digit = (u >= u'0' && u <= u'9') || (hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
    if (!digit) {
      return char32_t(-1);
    }
  }
  const qulonglong code = digits.toULongLong(&ok, hex ? 16 : 10);
  // NUL, surrogates and codes past U+10FFFF are refused, e.g. "#xD800" stays as written.
  if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return char32_t(-1);
  return char32_t(code);
}

bool IsEntityName(QStringView name) {
  // A name is at most 32 ASCII letters or digits, with "#" allowed only first; anything else means
  // the "&" begins no entity.
  if (name.isEmpty() || name.size() > 32) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (!(c.unicode() < 128 && (c.isLetterOrNumber() || (i == 0 && c == u'#')))) return false;
  }
  return true;
}

}  // namespace

void ParseHtmlTable(const QString& html, QStringList& rows, bool trim, const THtmlProgress& progress) {
  const QStringView text = Fragment(html);
  if (progress) progress(epeStart, int(text.size()));
  THtmlTableReader reader(rows, trim);
  reader.Read(text, progress);
  if (progress) progress(epeEnd, 0);
}

QString UnescapeHtmlText(const QString& text, bool asciiOnly) {
  QString out;
  out.reserve(text.size());
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype amp = text.indexOf(u'&', pos);
    if (amp < 0) break;
    out += QStringView(text).mid(pos, amp - pos);
    const qsizetype semi = text.indexOf(u';', amp + 1);
    const QStringView name = semi < 0 ? QStringView() : QStringView(text).mid(amp + 1, semi - amp - 1);
    // The scan resumes just after this "&", so in "&&amp;" the first "&" stays and the second
    // still decodes, giving "&&".
    if (semi < 0 || !IsEntityName(name)) {
      out += u'&';
      pos = amp + 1;
      continue;
    }
    pos = semi + 1;
    const QStringView whole = QStringView(text).mid(amp, semi - amp + 1);
    if (name[0] == u'#') {
      const char32_t code = NumericEntity(name);
      if (code == char32_t(-1) || (asciiOnly && code >= 128)) {
        out += whole;
      } else {
        out += QString::fromUcs4(&code, 1);
      }
    } else if (name == u"quot") {
      out += u'"';
    } else if (name == u"amp") {
      out += u'&';
    } else if (name == u"lt") {
      out += u'<';
    } else if (name == u"gt") {
      out += u'>';
    } else if (name == u"apos") {
      out += u'\'';
    } else if (name == u"nbsp") {
      // nbsp becomes an ordinary space, not U+00A0.
      out += u' ';
    }
  }
  // The text after the last "&" (or all of it when there is none) is copied unchanged.
  out += QStringView(text).mid(pos);
  return out;
}
