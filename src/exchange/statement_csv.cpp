/*
 * Turns a statement file's bytes into checked rows: DecodeStatementBytes picks the encoding,
 * ReadCsvRecords splits records while tracking file lines, FindHeader locates the heading record,
 * and the layout comes from the options or LayoutOfHeadings before LayoutFits checks it against
 * the headings. TRowReader then reads every record after the heading, and the first bad date or
 * amount ends the whole read. Chronological and BreakIn serve the balance helpers, which work on
 * movement rows only and accept files listed oldest first or newest first.
 */
#include "exchange/statement_csv.h"

#include <QStringDecoder>
#include <algorithm>

#include "core/encoding.h"
#include "core/text_util.h"
#include "exchange/statement_headings.h"

namespace {

constexpr int kDelimiterSample = 4096;  // characters looked at to tell TAB from ","
constexpr qsizetype kShownCell = 40;    // characters of a refused cell shown in the message

// Words of rows that show a balance or a total, not a movement.
const char16_t* const kNotMovements[] = {u"前日残高", u"前月残高",   u"前回残高",   u"繰越",
                                         u"繰り越",   u"合計",       u"小計",       u"総計",
                                         u"累計",     u"お支払総額", u"今回ご請求", u"通帳未記入"};

// True when every cell is empty after trimming; ReadCsvRecords drops such records.
bool IsBlank(const QStringList& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.trimmed().isEmpty(); });
}

// Any listed word anywhere in any cell marks the row, so a summary holding 合計 excludes it even
// when it has a date and an amount.
bool NamesNoMovement(const QStringList& cells) {
  for (const QString& c : cells) {
    for (const char16_t* w : kNotMovements) {
      if (c.contains(QStringView(w))) return true;
    }
  }
  return false;
}

// Appends a piece of a quoted field, its line breaks as LF; counts them.
void AppendQuoted(QString& field, QStringView piece, int& line) {
  // CR LF and a lone CR each become one LF and count one line; a lone LF is kept and counted too.
  for (qsizetype i = 0; i < piece.size(); ++i) {
    const QChar c = piece[i];
    if (c == u'\r') {
      if (i + 1 < piece.size() && piece[i + 1] == u'\n') ++i;
      field += u'\n';
      ++line;
    } else {
      if (c == u'\n') ++line;
      field += c;
    }
  }
}

// CR LF becomes one space, any other break or TAB one space each, then the ends are trimmed.
QString OneLine(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  for (QChar& c : t) {
    if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
  }
  return t.trimmed();
}

// Holds references to the layout and headings, so both must outlive the reader; ReadStatementCsv
// keeps them in its out statement.
class TRowReader {
 public:
  TRowReader(const RStatementLayout& layout, const QStringList& headings, const QString& defYear)
      : layout_(layout), headings_(headings), defYear_(defYear) {}

  // False, with the message, on a cell that cannot be read.
  bool Read(const RCsvRecord& record, RStatementRow& row, RStatement& error) const {
    row.miLine = record.miLine;
    row.mcCells = record.mcCells;
    while (row.mcCells.size() < headings_.size()) row.mcCells << QString();
    QStringList summary;
    for (int c : layout_.mcSummary) summary << OneLine(row.mcCells.value(c));
    row.msSummary = summary.join(u' ').trimmed();
    const QString dateCell = row.mcCells.value(layout_.miDate).trimmed();
    // A row without a date, or naming a balance or total, is kept as no movement with no error,
    // and its amounts are not read.
    if (dateCell.isEmpty() || NamesNoMovement(row.mcCells)) return true;
    if (!Date(row, layout_.miDate, row.mtDate, error)) return false;
    if (layout_.miPayDate >= 0 && !row.mcCells.value(layout_.miPayDate).trimmed().isEmpty() &&
        !Date(row, layout_.miPayDate, row.mtPayDate, error)) {
      return false;
    }
    bool hasPayment = false, hasReceipt = false, hasSigned = false;
    Money signedAmount = 0;
    if (!Amount(row, layout_.miPayment, row.myPayment, hasPayment, error) ||
        !Amount(row, layout_.miReceipt, row.myReceipt, hasReceipt, error) ||
        !Amount(row, layout_.miSigned, signedAmount, hasSigned, error) ||
        !Amount(row, layout_.miBalance, row.myBalance, row.mbHasBalance, error)) {
      return false;
    }
    // The signed amount's size goes to receipt when positive and to payment when negative: -500
    // adds 500 to myPayment.
    if (hasSigned) {
      (signedAmount < 0 ? row.myPayment : row.myReceipt) += signedAmount < 0 ? -signedAmount : signedAmount;
    }
    // A negative payment (a card's refund) is a receipt, and the reverse.
    if (row.myPayment < 0) {
      // Example: payment -300 and receipt 0 become receipt 300 and payment 0.
      row.myReceipt -= row.myPayment;
      row.myPayment = 0;
    }
    if (row.myReceipt < 0) {
      row.myPayment -= row.myReceipt;
      row.myReceipt = 0;
    }
    // A row with only a balance, or with zero amounts, is not a movement.
    row.mbMovement = row.myPayment != 0 || row.myReceipt != 0;
    return true;
  }

 private:
  // Example: "12行目「金額」(3列目)", the line from 1, the heading flattened, the column from 1.
  QString Where(const RStatementRow& row, int col) const {
    return QStringLiteral("%1行目「%2」(%3列目)").arg(row.miLine).arg(OneLine(headings_.value(col))).arg(col + 1);
  }
  bool Refuse(const RStatementRow& row, int col, const QString& what, RStatement& error) const {
    // The refused cell is shown through SafeText, limited to kShownCell characters.
    error.msError = Where(row, col) + what + SafeText(row.mcCells.value(col), kShownCell);
    error.miErrorLine = row.miLine;
    error.miErrorColumn = col;
    return false;
  }
  bool Date(const RStatementRow& row, int col, TDateTime& out, RStatement& error) const {
    if (ReadStatementDate(row.mcCells.value(col), layout_.meYears, defYear_, out)) return true;
    return Refuse(row, col, QStringLiteral("の日付が読めません: "), error);
  }
  bool Amount(const RStatementRow& row, int col, Money& out, bool& present, RStatement& error) const {
    present = false;
    // An unused column (-1) reads as nothing present and no error.
    if (col < 0) return true;
    if (ReadStatementAmount(row.mcCells.value(col), out, present)) return true;
    return Refuse(row, col, QStringLiteral("の金額が読めません: "), error);
  }

  const RStatementLayout& layout_;
  const QStringList& headings_;
  QString defYear_;
};

// Priority: an explicit record index (out of range gives -1), then an explicit file line (it must
// start a record), then a remembered layout's key, then the first record that looks like a
// heading; the last two look only at the first kStatementHeadingSearch records.
int FindHeader(const QVector<RCsvRecord>& records, const RStatementOptions& options) {
  if (options.miHeaderRecord >= 0) return options.miHeaderRecord < records.size() ? options.miHeaderRecord : -1;
  if (options.miHeaderLine > 0) {
    for (int i = 0; i < records.size(); ++i) {
      if (records[i].miLine == options.miHeaderLine) return i;
    }
    return -1;
  }
  const int search = std::min(int(records.size()), kStatementHeadingSearch);
  // With no remembered layout or an empty key, the heading test alone decides.
  if (options.mpLayout && !options.msKey.isEmpty()) {
    for (int i = 0; i < search; ++i) {
      if (HeadingRowKey(StatementKeyText(records[i].mcCells)) == options.msKey) return i;
    }
  }
  for (int i = 0; i < search; ++i) {
    if (IsStatementHeadingRow(records[i].mcCells)) return i;
  }
  return -1;
}

bool Fail(RStatement& out, const QString& message, int line) {
  out.msError = message;
  out.miErrorLine = line;
  // Rows are cleared so a refused file never hands out part of a read.
  out.mcRows.clear();
  return false;
}

// -1 (unused) counts as in range; any other index must fall within the headings.
bool InRange(int col, const QStringList& headings) { return col >= -1 && col < headings.size(); }

// Needs a date column inside the headings, at least one amount column, and every named column
// present; a remembered layout for a wider heading row fails here.
bool LayoutFits(const RStatementLayout& l, const QStringList& headings) {
  if (l.miDate < 0 || l.miDate >= headings.size()) return false;
  if (l.miPayment < 0 && l.miReceipt < 0 && l.miSigned < 0) return false;
  for (int c : {l.miPayDate, l.miPayment, l.miReceipt, l.miSigned, l.miBalance}) {
    if (!InRange(c, headings)) return false;
  }
  return std::all_of(l.mcSummary.begin(), l.mcSummary.end(), [&](int c) { return c >= 0 && c < headings.size(); });
}

// The movement rows with their net (receipt − payment), oldest first.
QVector<const RStatementRow*> Chronological(const RStatement& s) {
  QVector<const RStatementRow*> rows;
  for (const RStatementRow& r : s.mcRows) {
    if (r.mbMovement) rows << &r;
  }
  // Only the ends are compared: a first movement dated after the last marks the file as newest
  // first, and the list is reversed.
  if (rows.size() > 1 && rows.first()->mtDate > rows.last()->mtDate) std::reverse(rows.begin(), rows.end());
  return rows;
}

// The first row (in the order given) whose balance does not follow; null when all do.
const RStatementRow* BreakIn(const QVector<const RStatementRow*>& rows) {
  // Checking starts at the first row with a balance, and rows without one carry the expected
  // balance forward. Example: balance 1000, then receipt 200 with balance 1200 follows, then
  // payment 50 with balance 1100 breaks (1150 expected).
  bool started = false;
  Money running = 0;
  for (const RStatementRow* r : rows) {
    const Money expected = running + r->myReceipt - r->myPayment;
    if (!started) {
      if (!r->mbHasBalance) continue;
      started = true;
    } else if (r->mbHasBalance && r->myBalance != expected) {
      return r;
    }
    running = r->mbHasBalance ? r->myBalance : expected;
  }
  return nullptr;
}

}  // namespace

QString StatementEncodingName(EStatementEncoding encoding) {
  switch (encoding) {
    case EStatementEncoding::Utf8Bom: return QStringLiteral("UTF-8 (BOM)");
    case EStatementEncoding::Utf8: return QStringLiteral("UTF-8");
    case EStatementEncoding::Cp932: return QStringLiteral("Shift_JIS (CP932)");
    case EStatementEncoding::Utf16: return QStringLiteral("UTF-16");
  }
  return {};
}

QString DecodeStatementBytes(const QByteArray& bytes, EStatementEncoding& found) {
  // A byte-order mark decides first and is dropped; bytes without one that decode as valid UTF-8
  // are UTF-8, and anything else is read as CP932 through DecodeText's Ansi setting.
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    found = EStatementEncoding::Utf8Bom;
    return QString::fromUtf8(bytes.mid(3));
  }
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    found = EStatementEncoding::Utf16;
    // FF FE is little-endian, FE FF big-endian.
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return decoder(bytes.mid(2));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  if (!utf8.hasError()) {
    found = EStatementEncoding::Utf8;
    return text;
  }
  found = EStatementEncoding::Cp932;
  return DecodeText(bytes, ETextEncoding::Ansi);
}

QChar GuessCsvDelimiter(QStringView text) {
  const QStringView sample = text.left(kDelimiterSample);
  // Only the first kDelimiterSample characters are counted; a tie, including none of either, gives
  // a comma.
  return sample.count(u'\t') > sample.count(u',') ? QChar(u'\t') : QChar(u',');
}

// One pass over the text: i is the position, line the current file line, field the cell being
// built and record the row, so line breaks inside a quoted field advance line without ending the
// record.
bool ReadCsvRecords(QStringView text, QChar delimiter, QVector<RCsvRecord>& out, int& errorLine) {
  out.clear();
  const qsizetype n = text.size();
  qsizetype i = 0;
  int line = 1;
  RCsvRecord record;
  record.miLine = 1;
  QString field;
  auto endField = [&] {
    record.mcCells << field;
    field.clear();
  };
  auto endRecord = [&] {
    endField();
    if (!IsBlank(record.mcCells)) out << record;
    record.mcCells.clear();
  };
  while (i < n) {
    if (text[i] == u'"') {
      const int openedAt = line;
      bool closed = false;
      ++i;
      while (i < n) {
        const qsizetype q = text.indexOf(u'"', i);
        if (q < 0) break;
        AppendQuoted(field, text.mid(i, q - i), line);
        // A doubled quote is one literal quote and the field goes on: "a""b" gives a"b.
        if (q + 1 < n && text[q + 1] == u'"') {
          field += u'"';
          i = q + 2;
          continue;
        }
        i = q + 1;
        closed = true;
        break;
      }
      if (!closed) {
        // An unclosed quote refuses the whole text, naming the line it opened on and leaving out
        // empty.
        errorLine = openedAt;
        out.clear();
        return false;
      }
    }
    // The unquoted field, or what follows a closing quote, runs to the
    // next delimiter or line break.
    qsizetype j = i;
    while (j < n && text[j] != delimiter && text[j] != u'\n' && text[j] != u'\r') ++j;
    field += text.mid(i, j - i);
    i = j;
    if (i >= n) break;
    if (text[i] == delimiter) {
      endField();
      ++i;
      continue;
    }
    // CR LF is one break; a lone CR or LF is one too.
    if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    ++i;
    endRecord();
    // The next record starts on the line after the break; breaks inside quoted fields were already
    // counted, so miLine stays right after multi-line fields.
    record.miLine = ++line;
  }
  // Text without a final line break still gives its last record; after a trailing break both are
  // empty and nothing is added.
  if (!field.isEmpty() || !record.mcCells.isEmpty()) endRecord();
  return true;
}

QString StatementKeyText(const QStringList& headings) {
  QStringList cells;
  for (const QString& h : headings) cells << OneLine(h);
  while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
  return cells.join(u',');
}

RStatementLayout LayoutOfHeadings(const QStringList& headings) {
  RStatementLayout l;
  bool ofUse = false;
  // Each role takes the first heading that names it; later ones are ignored, and summaries stop at
  // kStatementSummaryParts.
  for (int c = 0; c < headings.size(); ++c) {
    const QString& h = headings[c];
    if (h.contains(QStringLiteral("利用"))) ofUse = true;
    auto first = [c](int& at) {
      if (at < 0) at = c;
    };
    switch (StatementRoleOf(h)) {
      case EStatementRole::Date: first(l.miDate); break;
      case EStatementRole::PayDate: first(l.miPayDate); break;
      case EStatementRole::Payment: first(l.miPayment); break;
      case EStatementRole::Receipt: first(l.miReceipt); break;
      case EStatementRole::Signed: first(l.miSigned); break;
      case EStatementRole::Balance: first(l.miBalance); break;
      case EStatementRole::Summary:
        if (l.mcSummary.size() < kStatementSummaryParts) l.mcSummary << c;
        break;
      case EStatementRole::None: break;
    }
  }
  // Separate payment or receipt columns win over a signed one.
  if (l.miPayment >= 0 || l.miReceipt >= 0) l.miSigned = -1;
  // A card: no balance, a pay-date column or any heading containing 利用, and a payment or signed
  // amount column.
  l.mbCard = l.miBalance < 0 && (l.miPayDate >= 0 || ofUse) && (l.miPayment >= 0 || l.miSigned >= 0);
  return l;
}

bool SplitStatementFile(const QByteArray& bytes, RStatementText& out) {
  // Reset first, so a failed split leaves only the encoding and the error.
  out = RStatementText{};
  const QString text = DecodeStatementBytes(bytes, out.meEncoding);
  if (ReadCsvRecords(text, GuessCsvDelimiter(text), out.mcRecords, out.miErrorLine)) return true;
  out.msError = QStringLiteral("%1行目: 引用符(\")で始まる項目が閉じていません。").arg(out.miErrorLine);
  return false;
}

bool ReadStatementCsv(const QByteArray& bytes, const RStatementOptions& options, RStatement& out) {
  out = RStatement{};
  RStatementText split;
  const bool splitOk = SplitStatementFile(bytes, split);
  out.meEncoding = split.meEncoding;
  if (!splitOk) return Fail(out, split.msError, split.miErrorLine);
  const QVector<RCsvRecord>& records = split.mcRecords;
  const int header = FindHeader(records, options);
  if (header < 0) {
    // A choice is offered only when the heading was to be found by its names; a chosen record or
    // line that is not found is an error.
    out.mbChoiceNeeded = options.miHeaderRecord < 0 && options.miHeaderLine <= 0;
    if (!out.mbChoiceNeeded) {
      // A chosen record index has no line to name, so the message shows 0.
      const int line = options.miHeaderLine > 0 ? options.miHeaderLine : 0;
      return Fail(out, QStringLiteral("%1行目は見出しの行に出来ません(空の行か、項目の途中です)。").arg(line), line);
    }
    return Fail(out, QStringLiteral("見出しの行(取引日・金額などの列名)が見つかりません。"), 0);
  }
  out.mcHeadings = records[header].mcCells;
  out.miHeaderLine = records[header].miLine;
  // A remembered layout replaces the headings' own; either must fit the heading row found.
  out.mrLayout = options.mpLayout ? *options.mpLayout : LayoutOfHeadings(out.mcHeadings);
  if (!LayoutFits(out.mrLayout, out.mcHeadings)) {
    out.mbChoiceNeeded = true;
    return Fail(out, QStringLiteral("%1行目の見出しに取引日と金額の列が見分けられません。").arg(out.miHeaderLine),
                out.miHeaderLine);
  }
  const TRowReader reader(out.mrLayout, out.mcHeadings, options.msDefYear);
  out.mcRows.reserve(records.size() - header - 1);
  for (int i = header + 1; i < records.size(); ++i) {
    RStatementRow row;
    // Fail clears the rows already read, so the read is all or nothing.
    if (!reader.Read(records[i], row, out)) return Fail(out, out.msError, out.miErrorLine);
    out.mcRows << std::move(row);
  }
  // A card statement without payment dates is paid on its last day of use.
  if (out.mrLayout.mbCard && out.mrLayout.miPayDate < 0) {
    // Example: movements on the 3rd and the 20th give each movement the 20th as its payment day;
    // rows that are not movements get 0.
    const TDateTime last = LastMovementDate(out);
    for (RStatementRow& r : out.mcRows) r.mtPayDate = r.mbMovement ? last : 0;
  }
  return true;
}

// A break counts only when the balances fail in file order and in reverse order too; when the
// reverse follows, the file lists newest first and -1 is returned. The index comes from the broken
// row's position in mcRows.
int FirstBalanceBreak(const RStatement& statement) {
  QVector<const RStatementRow*> forward;
  for (const RStatementRow& r : statement.mcRows) {
    if (r.mbMovement) forward << &r;
  }
  const RStatementRow* broken = BreakIn(forward);
  if (!broken) return -1;
  QVector<const RStatementRow*> backward(forward.rbegin(), forward.rend());
  if (!BreakIn(backward)) return -1;
  return int(broken - statement.mcRows.constData());
}

// Walks movements oldest first summing their nets; at the first row with a balance, the opening
// balance is that balance less the nets so far, its own included. Example: receipt 500 with
// balance 1500 gives 1000.
bool StatementOpeningBalance(const RStatement& statement, Money& out) {
  Money net = 0;
  for (const RStatementRow* r : Chronological(statement)) {
    net += r->myReceipt - r->myPayment;
    if (r->mbHasBalance) {
      out = r->myBalance - net;
      return true;
    }
  }
  return false;
}

TDateTime FirstMovementDate(const RStatement& statement) {
  const auto rows = Chronological(statement);
  TDateTime first = 0;
  // The first row sets first (0 marks none yet); with no movements the result is 0.
  for (const RStatementRow* r : rows) first = first == 0 ? r->mtDate : std::min(first, r->mtDate);
  return first;
}

TDateTime LastMovementDate(const RStatement& statement) {
  // 0 when there are no movements; only movement rows count.
  TDateTime last = 0;
  for (const RStatementRow& r : statement.mcRows) {
    if (r.mbMovement) last = std::max(last, r.mtDate);
  }
  return last;
}
