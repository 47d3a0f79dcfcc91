/*
 * Turns HTML copied from banking web pages into tab-separated rows, keeps the account chosen for
 * each page, and runs the staging rows from which vouchers are made. ReadWebPastePage returns a
 * page key taken from the first table row, together with the rows of the first table. TTmpDenLst
 * takes those rows through SetLst, then Recognise arranges its columns into the fixed roles and
 * ticks rows. BalanceCheck unticks rows the book already holds and compares balances, and
 * MakeWebPasteVouchers turns the ticked rows into vouchers. Column 0 of each staged row holds the
 * tick, and origins_ and widths_ move with the columns.
 */
#include "exchange/web_paste.h"

#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "exchange/clip_html.h"
#include "exchange/html_table.h"
#include "exchange/statement_headings.h"
#include "vouchers/denpyo_ops.h"

namespace {

const QString kStartMarker = QStringLiteral("<!--StartFragment-->");
const QString kEndMarker = QStringLiteral("<!--EndFragment-->");
const QString kTimeSeconds = QStringLiteral("操作時刻(秒)");
const QString kTimeJoined = QStringLiteral("操作時刻(日時)");

// The end of a tag starting after "<" at from (quotes hide ">").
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
  // tag arrives lowercased and trimmed; "td" matches "td" and "td class=x" but not "tdx".
  return tag == name || (tag.startsWith(name) && tag.size() > name.size() && tag[name.size()].isSpace());
}

// The texts between the tags of a piece of HTML, each after a TAB.
QString TextsOnly(QStringView html) {
  QString out;
  qsizetype pos = 0;
  while (pos < html.size()) {
    qsizetype lt = html.indexOf(u'<', pos);
    if (lt < 0) lt = html.size();
    const QStringView text = html.mid(pos, lt - pos);
    // For example, "<th>日付</th><th>金額</th>" gives "\t日付\t金額".
    if (!text.isEmpty()) out += u'\t' + text.toString();
    if (lt >= html.size()) break;
    // TagEnd skips the whole tag, so a quoted ">" inside it adds no text.
    pos = TagEnd(html, lt + 1) + 1;
  }
  return out;
}

int SpanOf(const QString& tag) {
  // The span is the first run of digits after "colspan" and the following "="; a tag with no
  // colspan, or no "=" after it, has a span of 1.
  const qsizetype at = tag.indexOf(QStringLiteral("colspan"));
  if (at < 0) return 1;
  const qsizetype eq = tag.indexOf(u'=', at);
  if (eq < 0) return 1;
  QString digits;
  for (qsizetype i = eq + 1; i < tag.size() && digits.size() < 7; ++i) {
    if (tag[i].isDigit()) {
      digits += tag[i];
    } else if (!digits.isEmpty()) {
      break;
    }
  }
  // At most seven digits are gathered, and seven already counts as too many, so a huge span cannot
  // overflow the conversion; other values are clamped to [1, kHtmlMaxSpan], so colspan="3" gives
  // 3.
  if (digits.size() > 6) return kHtmlMaxSpan;
  return std::clamp(LenientStrToInt(digits), 1, kHtmlMaxSpan);
}

// The time-column joining of a page whose first row names the seconds.
void JoinTimeColumns(QStringList& rows) {
  for (QString& row : rows) {
    QStringList cells = row.split(u'\t');
    // Rows with fewer than six cells are left alone.
    if (cells.size() < 6) continue;
    if (cells[5] == kTimeSeconds) {
      cells[5] = kTimeJoined;
    } else {
      // Cells 0 to 5 combine into one date-time text, so 2025, 4, 1, 10, 30 and 15 become
      // "2025/4/1.10:30:15" in the sixth cell.
      cells[5] = cells[0] + u'/' + cells[1] + u'/' + cells[2] + u'.' + cells[3] + u':' + cells[4] + u':' + cells[5];
    }
    row = cells.join(u'\t');
  }
}

// The word tests of the staging rows are those of the statement files.
bool HasDateWord(const QString& s) { return IsDateHeading(s); }
bool HasPaymentWord(const QString& s) { return IsPaymentHeading(s); }
bool HasReceiptWord(const QString& s) { return IsReceiptHeading(s); }
bool HasInOutWord(const QString& s) { return IsSignedHeading(s); }
bool HasBalanceWord(const QString& s) { return IsBalanceHeading(s); }
bool HasSummaryWord(const QString& s) { return IsSummaryHeading(s); }

// Full-width forms to their plain forms (digits, comma, minus, slash).
QString Plain(const QString& text) { return text.normalized(QString::NormalizationForm_KC).trimmed(); }

// A blank cell stays blank instead of becoming "0".
QString MoneyText(const QString& cell) { return cell.trimmed().isEmpty() ? QString() : CurrToStr(WebAmount(cell)); }

}  // namespace

Money WebAmount(const QString& text) {
  QString t = Plain(text);
  // "▲" and "△" mark a negative amount on some pages.
  if (t.startsWith(u'▲') || t.startsWith(u'△')) t = u'-' + t.mid(1);
  return LenientStrToCurr(t);
}

TDateTime WebDate(const QString& text, const QString& defYear) {
  QString t = Plain(text);
  if (t.isEmpty()) return 0;
  // Dots become slashes only when the text has no slash and exactly two dots, so "2025.4.1"
  // becomes "2025/4/1".
  if (!t.contains(u'/') && t.count(u'.') == 2) t.replace(u'.', u'/');
  // An era letter with dots ("R7.3.1") or a name ("令和7年3月1日").
  return ParseUserDate(t, defYear);
}

RWebPastePage ReadWebPastePage(const QByteArray& html, bool rmTag) {
  RWebPastePage page;
  const QString text = ClipHtmlText(html);
  // The key: the first table row.
  const qsizetype tr = text.indexOf(QStringLiteral("<tr"), 0, Qt::CaseInsensitive);
  // The key comes from the whole clipboard text, not only the fragment, with its spaces normalised
  // and then removed.
  const qsizetype trEnd = text.indexOf(QStringLiteral("</tr"), 0, Qt::CaseInsensitive);
  bool timeJoin = false;
  if (tr >= 0 && trEnd > tr) {
    QString key = NormalizeSpaces(text.mid(tr, trEnd - tr)).remove(u' ');
    if (rmTag) {
      // With rmTag the key keeps only the texts, each after a TAB; renaming the seconds heading
      // here matches the renaming JoinTimeColumns does in the rows.
      key = TextsOnly(key);
      if (key.contains(kTimeSeconds)) {
        key.replace(kTimeSeconds, kTimeJoined);
        timeJoin = true;
      }
    }
    page.msKeyText = key;
  }
  // The rows of the fragment (the whole page without its markers).
  QStringView frag(text);
  const qsizetype s = text.indexOf(kStartMarker);
  const qsizetype e = s < 0 ? -1 : text.indexOf(kEndMarker, s + kStartMarker.size());
  // Without both markers, the whole text is parsed.
  if (s >= 0 && e >= 0) frag = frag.mid(s + kStartMarker.size(), e - s - kStartMarker.size());
  QString cell, row;
  int repeat = 0;
  int depth = 0;
  bool opened = false;
  bool anyCell = false;
  bool rowOpen = false;
  qsizetype pos = 0;
  while (pos < frag.size()) {
    qsizetype lt = frag.indexOf(u'<', pos);
    if (lt < 0) lt = frag.size();
    // Text before each tag is added to cell whatever the depth, so the text of a nested table ends
    // up in the cell that holds it.
    cell += frag.mid(pos, lt - pos);
    if (lt >= frag.size()) break;
    const qsizetype gt = TagEnd(frag, lt + 1);
    const QString tag = frag.mid(lt + 1, gt - lt - 1).toString().toLower().trimmed();
    pos = gt + 1;
    // A <br> after text that ends in 口 drops that text from the cell.
    if (cell.endsWith(u'口') && IsTag(tag, u"br")) cell.clear();
    if (IsTag(tag, u"table")) {
      // The first table tag met before any cell opens the table that is read; every other table
      // tag counts as nested, and the cells inside it are skipped until its close, so later tables
      // give no rows.
      if (opened || anyCell) {
        ++depth;
      } else {
        opened = true;
      }
      continue;
    }
    if (tag == u"/table") {
      if (depth > 0) --depth;
      continue;
    }
    if (depth > 0) continue;
    if (IsTag(tag, u"td") || IsTag(tag, u"th")) {
      anyCell = rowOpen = true;
      // repeat copies the cell's text into the spanned columns when the cell closes, so a colspan
      // of 2 around 残高 adds "\t残高\t残高".
      repeat = SpanOf(tag) - 1;
      cell.clear();
    } else if (tag == u"/td" || tag == u"/th") {
      const QString t = NormalizeSpaces(cell);
      // Copies stop once the row holds kHtmlMaxColumns tabs.
      for (int i = 0; i <= repeat && row.count(u'\t') < kHtmlMaxColumns; ++i) row += u'\t' + t;
      repeat = 0;
      cell.clear();
    } else if (tag == u"/tr") {
      // mid(1) drops the TAB in front of the first cell; a row without cells is added as an empty
      // text.
      page.mcRows << row.mid(1);
      row.clear();
      cell.clear();
      rowOpen = false;
    } else if (IsTag(tag, u"tr")) {
      cell.clear();
    }
  }
  // A last row still open when the fragment ends is kept if it has any cell.
  if (rowOpen && !row.isEmpty()) page.mcRows << row.mid(1);
  if (timeJoin) JoinTimeColumns(page.mcRows);
  return page;
}

// This is the same hash as the statement profiles use, so both kinds of key are computed alike.
QString MakeWebPasteKey(const QString& text) { return HeadingRowKey(text); }

QVector<RWebPasteSKamokuLst> ReadWebPasteSKamokuLst(const QString& stored, const TKamokuLst& accounts) {
  QVector<RWebPasteSKamokuLst> list;
  const QString text = UnescapeFieldText(stored);
  for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    QString rest = line;
    RWebPasteSKamokuLst e;
    e.msKey = SplitCsvField(rest, u',');
    e.msSKamoku = SplitCsvField(rest, u',');
    // Entries with an empty key, or with an account that IsVldKamoku refuses, are dropped.
    if (!e.msKey.isEmpty() && accounts.IsVldKamoku(e.msSKamoku)) list << e;
  }
  return list;
}

QString FollowWebPasteAccountNames(const QString& stored, const TKamokuLst& accounts,
                                   const QHash<QString, QString>& renamed) {
  QVector<RWebPasteSKamokuLst> list;
  bool changed = false;
  // Every entry is kept, whether or not its account is still valid; only the account text is
  // followed.
  for (const QString& line : UnescapeFieldText(stored).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    QString rest = line;
    RWebPasteSKamokuLst e;
    e.msKey = SplitCsvField(rest, u',');
    e.msSKamoku = SplitCsvField(rest, u',');
    QString now = accounts.SLS(e.msSKamoku);
    if (now.isEmpty()) now = accounts.SLS(renamed.value(e.msSKamoku));
    if (!now.isEmpty() && now != e.msSKamoku) {
      e.msSKamoku = now;
      changed = true;
    }
    list << e;
  }
  // Returning stored itself when nothing changed lets callers compare the texts to decide whether
  // to write.
  return changed ? WebPasteSKamokuLstText(list) : stored;
}

QString WebPasteSKamokuLstText(const QVector<RWebPasteSKamokuLst>& list) {
  QString text;
  for (const RWebPasteSKamokuLst& e : list) {
    text += QuoteCsvText(e.msKey) + u',' + QuoteCsvText(e.msSKamoku) + QStringLiteral("\r\n");
  }
  return EscapeFieldText(text);
}

QString GetWebPasteSKamoku(const QVector<RWebPasteSKamokuLst>& list, const QString& baseKeyVal,
                           const TKamokuLst& accounts) {
  const QString key = MakeWebPasteKey(baseKeyVal);
  for (const RWebPasteSKamokuLst& e : list) {
    // The stored name passes through SLS, so a renamed account shows under its current name; a key
    // with no entry gives an empty string.
    if (e.msKey == key) return accounts.SLS(e.msSKamoku);
  }
  return {};
}

void SetWebPasteSKamoku(QVector<RWebPasteSKamokuLst>& list, const QString& baseKeyVal, const QString& account) {
  const QString key = MakeWebPasteKey(baseKeyVal);
  for (RWebPasteSKamokuLst& e : list) {
    if (e.msKey == key) {
      e.msSKamoku = account;
      return;
    }
  }
  // An existing key has its account replaced; a new key is appended.
  list.push_back({key, account});
}

// --- TTmpDenLst ------------------------------------------------------------------------------

TTmpDenLst::TTmpDenLst() { ClearLst(); }

void TTmpDenLst::ClearLst() {
  // A cleared list holds one empty row that is not an object, so row 0 exists.
  rows_ = {RRow{QStringList(kWebColumns), false}};
  heading_ = QStringList(kWebColumns);
  firstLineMidashi_ = false;
  sortLin_ = false;
  balanceText_.clear();
  status_.clear();
  statusEmphasised_ = false;
  lbオリコ伝票データ = lbニコス伝票データ = false;
  lbFromStatement = lbCardStatement = lbMatchSummary = lbRawRows = false;
  // Staged column c first shows pasted field c − 1, because SetLst shifts fields past the tick
  // column; the tick column's origin is −1.
  for (int c = 0; c < kWebColumns; ++c) origins_[c] = c - 1;
  widths_.fill(64);
  widths_[ewcMark] = 32;
}

void TTmpDenLst::SetLst(int i, const QString& sLst) {
  // Indices above 100000 are ignored, and lower ones grow the list with empty rows that are not
  // objects.
  if (i < 0 || i > 100000) return;
  while (rows_.size() <= i) rows_.push_back(RRow{QStringList(kWebColumns), false});
  RRow& r = rows_[i];
  r.mcCells = QStringList(kWebColumns);
  const QStringList f = sLst.split(u'\t');
  // Field c lands in cell c + 1 after the tick column, fields past kWebSetLstColumns are dropped,
  // and the row starts unticked.
  for (int c = 0; c < f.size() && c < kWebSetLstColumns; ++c) r.mcCells[c + 1] = f[c];
  r.mbObject = true;
  r.mbInBook = false;
}

void TTmpDenLst::SetOrigin(int col, int source) {
  if (col >= 0 && col < kWebColumns) origins_[col] = source;
}

// A row counts when it holds pasted data and its tick cell is not empty.
bool TTmpDenLst::GetValid(int i) const { return HasObject(i) && !rows_[i].mcCells[ewcMark].isEmpty(); }

TDateTime TTmpDenLst::GetToriBi(int i) const { return HasObject(i) ? WebDate(Cell(i, ewcDate), lsDefYear) : 0; }

QString TTmpDenLst::GetTekiyo(int i) const {
  QStringList parts;
  // The three summary columns are joined by single spaces, and empty parts still leave their
  // spaces, so "abc", "", "" gives "abc  "; callers trim where that matters.
  for (int c = ewcSummary; c <= ewcSummary + 2; ++c) parts << Cell(i, c);
  return parts.join(u' ');
}

QString TTmpDenLst::GetSyuunyuu(int i) const { return MoneyText(Cell(i, ewcReceipt)); }
QString TTmpDenLst::GetShisyutsu(int i) const { return MoneyText(Cell(i, ewcPayment)); }

QString TTmpDenLst::Cell(int row, int col) const {
  if (col < 0 || col >= kWebColumns) return {};
  // Row −1 stands for the heading, and rows past the end read as empty.
  if (row < 0) return heading_[col];
  return row < rows_.size() ? rows_[row].mcCells[col] : QString();
}

void TTmpDenLst::SetCell(int row, int col, const QString& text) {
  // Positions out of range are ignored.
  if (col < 0 || col >= kWebColumns) return;
  if (row < 0) {
    heading_[col] = text;
  } else if (row < rows_.size()) {
    rows_[row].mcCells[col] = text;
  }
}

QString TTmpDenLst::RowText(int row) const { return rows_.value(row).mcCells.join(u'\t'); }

QString TTmpDenLst::HeadingCell(int col) const {
  // Without a heading the first data row serves as one.
  return firstLineMidashi_ ? heading_[col] : Cell(0, col);
}

int TTmpDenLst::FindHeading(int from, const std::function<bool(const QString&)>& test) const {
  for (int c = from; c < kWebColumns; ++c) {
    // The result is the first column at or after from whose heading passes the test, or −1.
    if (test(HeadingCell(c))) return c;
  }
  return -1;
}

void TTmpDenLst::Arrange(const QVector<int>& order) {
  QVector<int> all;
  all << ewcMark;
  for (int c : order) all << c;
  // order names the source columns for staged columns 1 onward, with −1 for an empty column; the
  // columns it leaves out follow in their old order, and whatever lies past kWebColumns is
  // dropped. For example, {3, −1} gives old column 3, an empty column, then 1, 2, 4 and so on.
  for (int c = 1; c < kWebColumns; ++c) {
    if (!order.contains(c)) all << c;
  }
  all.resize(kWebColumns);
  auto reorder = [&all](const QStringList& cells) {
    QStringList out;
    for (int c : all) out << (c < 0 ? QString() : cells.value(c));
    return out;
  };
  heading_ = reorder(heading_);
  for (RRow& r : rows_) r.mcCells = reorder(r.mcCells);
  std::array<int, kWebColumns> w{}, o{};
  for (int i = 0; i < kWebColumns; ++i) {
    // An empty column gets the default width 64 and origin −1.
    w[i] = all[i] < 0 ? 64 : widths_[all[i]];
    o[i] = all[i] < 0 ? -1 : origins_[all[i]];
  }
  widths_ = w;
  origins_ = o;
}

void TTmpDenLst::SetFirstLineMidashi(bool on) {
  SetStatus(QString());
  // The status is cleared even when the setting stays as it was.
  if (on == firstLineMidashi_) return;
  firstLineMidashi_ = on;
  if (on) {
    const QString mark = heading_[ewcMark];
    // The first row becomes the heading while the heading's own tick cell is kept; if no rows
    // remain, an empty one is added.
    heading_ = rows_.isEmpty() ? QStringList(kWebColumns) : rows_.first().mcCells;
    heading_[ewcMark] = mark;
    if (!rows_.isEmpty()) rows_.removeFirst();
    if (rows_.isEmpty()) rows_.push_back(RRow{QStringList(kWebColumns), false});
  } else {
    // The heading goes back in as row 0, made an object again with its tick cleared.
    RRow back{heading_, true};
    back.mcCells[ewcMark].clear();
    rows_.prepend(back);
    const QString mark = heading_[ewcMark];
    heading_ = QStringList(kWebColumns);
    heading_[ewcMark] = mark;
  }
}

void TTmpDenLst::SetSortLin(bool on) {
  if (on == sortLin_) return;
  sortLin_ = on;
  // Each toggle reverses the rows; the balance box then takes the balance cell of the new last
  // row, unless that cell is blank.
  std::reverse(rows_.begin(), rows_.end());
  const QString last = Cell(RowCount() - 1, ewcBalance);
  if (!last.trimmed().isEmpty()) balanceText_ = FormatMoneyInt(WebAmount(last));
}

bool TTmpDenLst::NewestFirst() const {
  TDateTime first = 0, last = 0;
  for (int i = 0; i < RowCount(); ++i) {
    const TDateTime d = HasObject(i) ? WebDate(Cell(i, ewcDate), lsDefYear) : 0;
    if (d == 0) continue;
    if (first == 0) first = d;
    last = d;
  }
  // Undated rows and non-objects are skipped, and the result is true only when the first dated row
  // is later than the last one.
  return first != 0 && first > last;
}

void TTmpDenLst::ToggleMark(int i) {
  if (i < 0 || i >= RowCount()) return;
  QString& m = rows_[i].mcCells[ewcMark];
  // The tick flips between "1" and empty.
  m = m.isEmpty() ? QStringLiteral("1") : QString();
}

bool TTmpDenLst::MoveColumn(int from, int to) {
  // Column 0, the tick column, cannot move.
  if (from <= 0 || to <= 0 || from >= kWebColumns || to >= kWebColumns || from == to) return false;
  auto move = [from, to](QStringList& cells) { cells.move(from, to); };
  move(heading_);
  for (RRow& r : rows_) move(r.mcCells);
  for (auto* a : {&widths_, &origins_}) {
    if (from < to) {
      // The rotations move widths and origins just as QStringList::move moves the cells: moving 2
      // to 4 turns a, b, c at 2 to 4 into b, c, a.
      std::rotate(a->begin() + from, a->begin() + from + 1, a->begin() + to + 1);
    } else {
      std::rotate(a->begin() + to, a->begin() + from, a->begin() + from + 1);
    }
  }
  return true;
}

Money TTmpDenLst::Balance() const { return WebAmount(balanceText_); }

void TTmpDenLst::SetStatus(const QString& text, bool emphasised) {
  status_ = text;
  statusEmphasised_ = emphasised;
}

EWebLayout TTmpDenLst::Recognise() {
  // Staged statements already carry their layout, so no words are looked for.
  if (lbFromStatement) return lbCardStatement ? EWebLayout::Card : EWebLayout::Bank;
  const QString first = RowText(0);
  // All three words must appear on row 0 for the first card layout, and the next test likewise
  // needs all three of its words.
  if (first.contains(QStringLiteral("ご利用先など")) && first.contains(QStringLiteral("手数料・利息")) &&
      first.contains(QStringLiteral("当月"))) {
    RecogniseCard(EWebLayout::Orico);
    return EWebLayout::Orico;
  }
  if (first.contains(QStringLiteral("ご利用日")) && first.contains(QStringLiteral("ご利用先／商品内容など")) &&
      first.contains(QStringLiteral("ポイント対象"))) {
    RecogniseCard(EWebLayout::Nicos);
    return EWebLayout::Nicos;
  }
  RecogniseBank();
  return EWebLayout::Bank;
}

void TTmpDenLst::RecogniseCard(EWebLayout layout) {
  const bool orico = layout == EWebLayout::Orico;
  lbオリコ伝票データ = orico;
  lbニコス伝票データ = !orico;
  SetFirstLineMidashi(true);
  // find returns the first heading column that contains the word, or −1.
  auto find = [this](const QString& word) {
    for (int c = 1; c < kWebColumns; ++c) {
      if (heading_[c].contains(word)) return c;
    }
    return -1;
  };
  const int amount = find(orico ? QStringLiteral("ご請求額") : QStringLiteral("ご利用金額（円）"));
  const int date = find(QStringLiteral("ご利用日"));
  const int shop = find(orico ? QStringLiteral("ご利用先など") : QStringLiteral("ご利用先／商品内容など"));
  // Arrange places the amount in staged column 2, the use date in column 5 and the shop text in
  // column 6, leaving the others empty.
  Arrange({-1, amount, -1, -1, date, shop, -1});
  for (int c : {int(ewcPayment), int(ewcSummary), int(ewcSummary) + 1}) widths_[c] = 90;
  for (int i = 0; i < RowCount(); ++i) {
    if (!HasObject(i)) continue;
    // Every data row of the first layout is ticked; in the second, a row needs a payment and a
    // summary other than the dashed separator.
    const bool take = orico || (!Cell(i, ewcPayment).trimmed().isEmpty() && Cell(i, ewcSummary) != u"--------");
    rows_[i].mcCells[ewcMark] = take ? QStringLiteral("1") : QString();
  }
  balanceText_.clear();
  SetStatus(orico ? QStringLiteral("オリコ伝票データ(科目は空欄のまま「取込(S)」)")
                  : QStringLiteral("ニコス伝票データ(科目は空欄のまま「取込(S)」)"));
}

void TTmpDenLst::RecogniseBank() {
  // Row 0 becomes the heading when it holds a date word and a payment or in-out word;
  // lbSetFirstLineMidashi makes it the heading without that test.
  if (!firstLineMidashi_ && !lbSetFirstLineMidashi) {
    const QStringList first = rows_.value(0).mcCells;
    const auto any = [&first](bool (*test)(const QString&)) { return std::any_of(first.begin(), first.end(), test); };
    if (any(HasDateWord) && (any(HasPaymentWord) || any(HasInOutWord))) SetFirstLineMidashi(true);
  } else if (!firstLineMidashi_ && lbSetFirstLineMidashi) {
    SetFirstLineMidashi(true);
  }
  // Each role, searched to the right of its place, moved into it.
  QVector<int> cols(kWebColumns);
  // cols is a working order of heading columns: each role is searched at or to the right of its
  // own place and moved there, or a −1 is inserted, so the columns not yet placed shift right and
  // a placed column is never taken twice.
  for (int c = 0; c < kWebColumns; ++c) cols[c] = c;
  auto findIn = [&](int from, const std::function<bool(const QString&)>& test) {
    for (int p = from; p < cols.size(); ++p) {
      if (cols[p] >= 0 && test(HeadingCell(cols[p]))) return p;
    }
    return -1;
  };
  auto moveTo = [&](int p, int place) {
    const int c = cols[p];
    cols.remove(p);
    cols.insert(place, c);
  };
  auto emptyAt = [&](int place) { cols.insert(place, -1); };
  if (const int p = findIn(1, HasDateWord); p >= 0) moveTo(p, ewcDate);
  if (const int p = findIn(2, HasPaymentWord); p >= 0) {
    moveTo(p, ewcPayment);
  } else {
    emptyAt(ewcPayment);
  }
  bool inOut = false;
  const int p = findIn(3, [](const QString& s) { return HasReceiptWord(s) || HasInOutWord(s); });
  if (p >= 0) {
    // The receipt place holds a signed column when its heading has an in-out word but no receipt
    // word.
    inOut = HasInOutWord(HeadingCell(cols[p])) && !HasReceiptWord(HeadingCell(cols[p]));
    moveTo(p, ewcReceipt);
  } else {
    emptyAt(ewcReceipt);
  }
  const int balance = findIn(4, HasBalanceWord);
  if (balance >= 0) {
    moveTo(balance, ewcBalance);
  } else {
    emptyAt(ewcBalance);
  }
  const int summary = findIn(5, HasSummaryWord);
  if (summary >= 0) {
    // The two columns right after the summary are noted before it moves, since moving shifts
    // positions; −2 marks a position past the end and never follows.
    const int next1 = summary + 1 < cols.size() ? cols[summary + 1] : -2;
    const int next2 = summary + 2 < cols.size() ? cols[summary + 2] : -2;
    moveTo(summary, ewcSummary);
    auto follows = [this](int c) {
      // A column that comes next joins the summary when its heading is blank or holds another
      // summary word.
      return c >= 0 && (HeadingCell(c).trimmed().isEmpty() || HasSummaryWord(HeadingCell(c)));
    };
    if (follows(next1)) {
      moveTo(int(cols.indexOf(next1)), ewcSummary + 1);
      if (follows(next2)) {
        moveTo(int(cols.indexOf(next2)), ewcSummary + 2);
      } else {
        emptyAt(ewcSummary + 2);
      }
    } else {
      emptyAt(ewcSummary + 1);
      emptyAt(ewcSummary + 2);
    }
  } else {
    emptyAt(ewcSummary);
    emptyAt(ewcSummary + 1);
    emptyAt(ewcSummary + 2);
  }
  // Position 0 is the tick column, so only the rest goes to Arrange.
  Arrange(cols.mid(1, kWebColumns - 1));
  for (int c : {int(ewcDate), int(ewcPayment), int(ewcReceipt), int(ewcBalance), int(ewcSummary)}) widths_[c] = 90;
  if (inOut) {
    for (RRow& r : rows_) {
      const Money v = WebAmount(r.mcCells[ewcReceipt]);
      // A negative signed amount moves to payment as a positive one, so "-500" becomes a payment
      // of 500; positive amounts stay as receipts.
      if (v < 0) {
        r.mcCells[ewcPayment] = CurrToStr(-v);
        r.mcCells[ewcReceipt].clear();
      }
    }
    // An empty payment heading gets "***" so that the column has a heading.
    if (heading_[ewcPayment].isEmpty()) heading_[ewcPayment] = QStringLiteral("***");
  }
  MarkBankRows();
  FillBalanceBox(balance >= 0);
}

void TTmpDenLst::MarkBankRows() {
  for (int i = 0; i < RowCount(); ++i) {
    RRow& r = rows_[i];
    // A row is ticked when it holds data with a readable date, has "通帳未記入" nowhere in its text,
    // and its balance cell holds no "***".
    const bool take = r.mbObject && WebDate(r.mcCells[ewcDate], lsDefYear) != 0 &&
                      !RowText(i).contains(QStringLiteral("通帳未記入")) &&
                      !r.mcCells[ewcBalance].contains(QStringLiteral("***"));
    r.mcCells[ewcMark] = take ? QStringLiteral("1") : QString();
  }
}

void TTmpDenLst::FillBalanceBox(bool balanceColumn) {
  Money value = 0;
  if (balanceColumn) {
    // With a balance column, the balance of the last ticked row fills the box.
    for (int i = RowCount() - 1; i >= 0; --i) {
      if (GetValid(i)) {
        value = WebAmount(Cell(i, ewcBalance));
        break;
      }
    }
  } else if (heading_[ewcSummary] == u"摘要" && Cell(RowCount() - 1, ewcSummary).endsWith(u'円')) {
    // Without a balance column, a summary headed exactly 摘要 whose last row ends in 円 gives the
    // amount.
    value = WebAmount(Cell(RowCount() - 1, ewcSummary));
  } else {
    for (int i = RowCount() - 1; i >= 0; --i) {
      // Otherwise the last row that mentions 残高 gives its first non-blank amount cell; only that
      // row is read, and 0 stays when all three cells are blank.
      if (!RowText(i).contains(QStringLiteral("残高"))) continue;
      for (int c : {int(ewcPayment), int(ewcReceipt), int(ewcBalance)}) {
        if (!Cell(i, c).trimmed().isEmpty()) {
          value = WebAmount(Cell(i, c));
          break;
        }
      }
      break;
    }
  }
  balanceText_ = FormatMoneyInt(value);
}

bool TTmpDenLst::BalanceCheck(const QString& account, Money current, const TScanMeisai& scan) {
  // An empty scan goes on as an empty TScanStagedRow, so no row is taken as already in the book;
  // otherwise the summary argument is dropped.
  if (!scan) return BalanceCheckRows(account, current, TScanStagedRow());
  return BalanceCheckRows(account, current,
                          [&scan](const QString& a, const QString& r, const QString& p, TDateTime d, const QString&) {
                            return scan(a, r, p, d);
                          });
}

bool TTmpDenLst::BalanceCheckRows(const QString& account, Money current, const TScanStagedRow& scan) {
  SetStatus(QStringLiteral("残高等チェック中..."));
  Money total = 0;
  for (int i = 0; i < RowCount(); ++i) {
    if (!GetValid(i)) continue;
    RRow& r = rows_[i];
    // The in-book flag is reset on each ticked row before it is scanned again.
    r.mbInBook = false;
    const TDateTime date = WebDate(r.mcCells[ewcDate], lsDefYear);
    if (date == 0) {
      r.mcCells[ewcMark].clear();
      continue;
    }
    QString receipt = MoneyText(r.mcCells[ewcReceipt]);
    QString payment = MoneyText(r.mcCells[ewcPayment]);
    // A "0" on one side beside a real amount on the other is dropped, so a "0" receipt with a 500
    // payment reads as a payment of 500.
    if (receipt == u"0" && !payment.isEmpty() && payment != u"0") receipt.clear();
    if (payment == u"0" && !receipt.isEmpty() && receipt != u"0") payment.clear();
    // A row the scan finds in the book is unticked and flagged; the summary is compared only when
    // lbMatchSummary is set.
    if (scan && scan(account, receipt, payment, date, lbMatchSummary ? GetTekiyo(i).trimmed() : QString()) != -1) {
      r.mcCells[ewcMark].clear();
      r.mbInBook = true;
      continue;
    }
    r.mcCells[ewcMark] = QStringLiteral("1");
    total += LenientStrToCurr(receipt) - LenientStrToCurr(payment);
  }
  // The book's balance plus the net of the unmatched rows must equal the box: a balance of 10000
  // with a receipt of 3000 and a payment of 500 gives 12500, so a box of 12500 matches.
  const Money difference = current + total - Balance();
  if (difference == 0) {
    SetStatus(QStringLiteral("残高が一致しました。"));
    return true;
  }
  SetStatus(WebBalanceMismatch(difference), true);
  return false;
}

namespace {

QString FoldedSummary(const QString& text) {
  // NFKC and case folding come before the spaces are removed, so width and letter case do not
  // matter.
  QString t = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
  t.remove(u' ');
  return t;
}

}  // namespace

bool SimilarSummary(const QString& a, const QString& b) {
  const QString x = FoldedSummary(a), y = FoldedSummary(b);
  // An empty summary on either side counts as similar, and so does one summary contained in the
  // other.
  if (x.isEmpty() || y.isEmpty() || x.contains(y) || y.contains(x)) return true;
  const QString& shorter = x.size() <= y.size() ? x : y;
  const QString& longer = x.size() <= y.size() ? y : x;
  if (shorter.size() < 2) return false;
  int shared = 0;
  for (qsizetype i = 0; i + 1 < shorter.size(); ++i) {
    // This counts the shorter text's adjacent pairs found anywhere in the longer one: "abcd"
    // against "abcx" shares ab and bc, 2 of 3 pairs, so they are similar; against "xbcy" only bc
    // is shared, so they are not.
    if (longer.contains(QStringView(shorter).mid(i, 2))) ++shared;
  }
  return 2 * shared >= shorter.size() - 1;  // at least half of the pairs
}

QString WebBalanceMismatch(Money difference) {
  return QStringLiteral("残高が一致しません。(") + FormatMoneyGrid(difference < 0 ? -difference : difference) +
         QStringLiteral(" 円)");
}

// --- matching and making ---------------------------------------------------------------------

TDenID TScanMeisaiState::ScanMeisai(const QString& account, const QString& receipt, const QString& payment,
                                    TDateTime date, const QString& summary) {
  // Money received is looked for on the debit side of a line and money paid on the credit side,
  // each with the amount from its own field.
  const bool debit = !receipt.isEmpty();
  const Money amount = LenientStrToCurr(debit ? receipt : payment);
  const ESide side = debit ? ESide::Debit : ESide::Credit;
  const TKamokuLst& accounts = book_.Accounts();
  const QString name = accounts.SLS(account);
  for (auto& e : book_.Vouchers()) {
    // Vouchers marked as new input, deleted or invalidated are skipped, and the rest are read in
    // before their dates and lines are checked.
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->mbInvFlg) continue;
    book_.EnsureRead(*e);
    // Either the voucher's line-item date or its own date may match, compared as days.
    if (DateOf(e->mtLI_ToriBi) != DateOf(date) && DateOf(e->mrDp.mtToriBi) != DateOf(date)) continue;
    for (int l = 0; l < e->mrDp.mrMsi.size(); ++l) {
      const RKariKashi& k = e->mrDp.mrMsi[l].mrK[side];
      // Accounts are compared by their current names.
      if (accounts.SLS(k.msSKamoku) != name || k.myKingaku != amount) continue;
      if (!summary.isEmpty() && !SimilarSummary(summary, e->mrDp.mrMsi[l].msTekiyo)) continue;
      const std::array<qint64, 3> key{qint64(e->miDenID), l, qint64(SideOrder(side))};
      // matched_ persists across calls, so each voucher line side matches at most one staged row;
      // the first free match returns its voucher ID, and −1 means none.
      if (matched_.contains(key)) continue;
      matched_ << key;
      return e->miDenID;
    }
  }
  return -1;
}

RWebPasteResult MakeWebPasteVouchers(TDenpyoOps& ops, const TTmpDenLst& lst, const QString& account, PIDDenpyo merge) {
  RWebPasteResult result;
  TBook& book = ops.Book();
  QVector<RDenpyMeiTSS> rows;
  QVector<TDateTime> dates;
  for (int i = 0; i < lst.RowCount(); ++i) {
    if (!lst.GetValid(i)) continue;
    // A statement file's summary is its own columns, without the page's padding.
    const QString summary = lst.lbFromStatement ? lst.GetTekiyo(i).trimmed() : lst.GetTekiyo(i);
    RDenpyMeiTSS r{summary, lst.GetSyuunyuu(i), lst.GetShisyutsu(i)};
    // The same zero rule as in BalanceCheckRows, so both see the same amounts.
    if (r.msSyuunyuu == u"0" && !r.msShisyutsu.isEmpty() && r.msShisyutsu != u"0") r.msSyuunyuu.clear();
    if (r.msShisyutsu == u"0" && !r.msSyuunyuu.isEmpty() && r.msSyuunyuu != u"0") r.msShisyutsu.clear();
    rows << r;
    dates << lst.GetToriBi(i);
  }
  if (lst.IsCard()) {
    // With no ticked rows, no voucher is made and the status stays empty.
    if (rows.isEmpty()) return result;
    // A card statement file makes one voucher per payment date; a page,
    // one voucher dated on its last row.
    QVector<TDateTime> groups;
    if (lst.lbCardStatement) {
      for (TDateTime d : dates) {
        // The distinct dates, in the order first met, make the groups.
        if (!groups.contains(d)) groups << d;
      }
    } else {
      groups << dates.last();
    }
    for (TDateTime day : groups) {
      RDenpyNMei n;
      n.msSKamoku = account;
      n.meDenSyu = EDS_BTM;
      n.mtToriBi = day;
      for (int i = 0; i < rows.size(); ++i) {
        if (!lst.lbCardStatement || dates[i] == day) n.mars << rows[i];
      }
      Money income = 0, expenditure = 0;
      for (const RDenpyMeiTSS& r : n.mars) {
        income += LenientStrToCurr(r.msSyuunyuu);
        expenditure += LenientStrToCurr(r.msShisyutsu);
      }
      // merge is used only for a single voucher of pure expenditure, while merge is still
      // unchecked and ops.Is一行明細貸方金額一致 accepts it for that expenditure; otherwise a new voucher is
      // made.
      const bool fits = merge && groups.size() == 1 && income == 0 && expenditure != 0 &&
                        merge->msDLStat.has(sds未チェック) && ops.Is一行明細貸方金額一致(merge, expenditure);
      if (PIDDenpyo e = ops.MakeNewDenpyNMei(n, fits ? merge : nullptr)) result.mcMade << e;
    }
    if (lst.lbCardStatement) {
      result.msStatus = FormatCount(result.mcMade.size()) + QStringLiteral("件を追加");
    } else {
      result.msStatus = lst.lbオリコ伝票データ ? QStringLiteral("オリコ伝票データ1件を追加")
                                               : QStringLiteral("ニコス伝票データ1件を追加");
    }
    return result;
  }
  // Each bank row becomes its own voucher, dated on that row.
  for (int i = 0; i < rows.size(); ++i) {
    RDenpyNMei n;
    n.msSKamoku = account;
    n.meDenSyu = EDS_BTM;
    n.mtToriBi = dates[i];
    n.mars = {rows[i]};
    if (PIDDenpyo e = ops.MakeNewDenpy1Mei(n)) result.mcMade << e;
  }
  result.msStatus = FormatCount(result.mcMade.size()) + QStringLiteral("件を追加");
  const int row = book.Balances().ScanZandakaLst(account);
  if (row >= 0) {
    result.mbBalanceChecked = true;
    // When the account has a balance row, the difference is its recorded current balance minus the
    // box balance.
    result.myDifference = book.Balances().List(0)[row].mrZ.myGenZan - lst.Balance();
  }
  return result;
}
