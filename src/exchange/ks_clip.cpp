/*
 * Copies selected fixed-asset ledger items to the clipboard and pastes them back into empty ledger
 * entries. A copy always writes each item as a marked text block, and in HTML format also writes a
 * table: two heading rows, then one header row per item followed by its detail rows. A paste reads
 * the text blocks first and falls back to the HTML table only when they yield no item.
 * DaichoPasteTargets chooses and orders the empty entries, DaichoTxtClipPaste asks once and fills
 * them, and the status functions turn the RKsClipPaste result into the window's messages.
 */
#include "exchange/ks_clip.h"

#include <QLocale>
#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "assets/ks_list.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "exchange/html_table.h"
#include "storage/den_file.h"

namespace {

// The header row's headings and what each column holds.
enum EHead : int {
  // Values index HeadHeadings() in the same order, so a new column needs an entry in both, at the
  // same position.
  khKey,
  khBango,
  khSyurui,
  khShisanMei,
  khSyutokuBi,
  khSyozai,
  khTaiyoNensu,
  khZanzonWariai,
  khHouhou,
  khDefSenWariai,
  khSKanoGendoWariai,
  khEntUser,
  khEntDate,
  khUpdUser,
  khUpdDate,
};
// The detail rows' headings.
enum ELine : int {
  // Values index LineHeadings() and name the columns in kLineFields, so the order must match that
  // list.
  klKey,
  klDate,
  klTekiyo,
  klSytSuryo,
  klSytTanka,
  klSytKingaku,
  klSyokyakuGaku,
  klRitsu,
  klIdoSuryo,
  klIdoKingaku,
  klGenSuryo,
  klGenKingaku,
  klBkoSenWariai,
  klBkoHitsuyoGaku,
  klBkoSonota,
};

const QStringList& HeadHeadings() {
  static const QStringList h{QStringLiteral("HC"),
                             QStringLiteral("番号"),
                             QStringLiteral("種類"),
                             QStringLiteral("資産名"),
                             QStringLiteral("取得年月日"),
                             QStringLiteral("所在"),
                             QStringLiteral("耐用年数"),
                             QStringLiteral("残存割合"),
                             QStringLiteral("償却方法"),
                             QStringLiteral("事業専用割合の既定値"),
                             QStringLiteral("償却可能限度額割合"),
                             QStringLiteral("登録者"),
                             QStringLiteral("登録日"),
                             QStringLiteral("更新者"),
                             QStringLiteral("更新日")};
  return h;
}

const QStringList& LineHeadings() {
  static const QStringList h{QStringLiteral("DC"),
                             QStringLiteral("年月日"),
                             QStringLiteral("摘要"),
                             QStringLiteral("取得数量"),
                             QStringLiteral("取得単価"),
                             QStringLiteral("取得金額"),
                             QStringLiteral("償却額"),
                             QStringLiteral("償却率"),
                             QStringLiteral("異動数量"),
                             QStringLiteral("異動金額"),
                             QStringLiteral("現在数量"),
                             QStringLiteral("現在金額"),
                             QStringLiteral("備考事業専用割合"),
                             QStringLiteral("備考必要経費算入額"),
                             QStringLiteral("備考その他")};
  return h;
}

// A zero date shows as an empty cell rather than as a formatted date.
QString Ymd(TDateTime t) { return t == 0 ? QString() : DateToStrYMD(DateOf(t)); }

// The detail line's text fields in heading order (klSytSuryo on), each
// with how a pasted cell becomes the stored text.
enum class EPasted { Money, Integer, Rate, Text };
// Ties a detail column to its RKMeisai string member, so copying and pasting can loop over one
// table instead of repeating each field.
struct RLineField {
  ELine heading;
  QString RKMeisai::*field;
  EPasted pasted;
};
// The order here is the column order DaichoHtmlRows writes after 摘要, so it must follow ELine from
// klSytSuryo on.
const RLineField kLineFields[] = {
    {klSytSuryo, &RKMeisai::msySytSuryo, EPasted::Money},
    {klSytTanka, &RKMeisai::msySytTanka, EPasted::Money},
    {klSytKingaku, &RKMeisai::msySytKingaku, EPasted::Money},
    {klSyokyakuGaku, &RKMeisai::msySyokyakuGaku, EPasted::Money},
    {klRitsu, &RKMeisai::msdSyoRitsuOrKai, EPasted::Rate},
    {klIdoSuryo, &RKMeisai::msyIdoSuryo, EPasted::Money},
    {klIdoKingaku, &RKMeisai::msyIdoKingaku, EPasted::Money},
    {klGenSuryo, &RKMeisai::msyGenSuryo, EPasted::Money},
    {klGenKingaku, &RKMeisai::msyGenKingaku, EPasted::Money},
    {klBkoSenWariai, &RKMeisai::msiBkoSenWariai, EPasted::Integer},
    {klBkoHitsuyoGaku, &RKMeisai::msyBkoHitsuyoGaku, EPasted::Money},
    {klBkoSonota, &RKMeisai::msBkoSonota, EPasted::Text},
};

// Text cells are kept exactly as pasted, untrimmed, and any other blank cell becomes empty rather
// than zero. Integer cells are scaled by kMoneyScale, so they are stored in the same
// representation as amounts. Rates are written in the shortest form that reads back as the same
// number.
QString PastedText(const QString& cell, EPasted how) {
  if (how == EPasted::Text) return cell;
  if (cell.trimmed().isEmpty()) return {};
  switch (how) {
    case EPasted::Money: return CurrToStr(LenientStrToCurr(cell));
    case EPasted::Integer: return CurrToStr(Money(LenientStrToInt(cell)) * kMoneyScale);
    default: return QString::number(LenientStrToFloat(cell), 'g', QLocale::FloatingPointShortest);
  }
}

// The integer header columns take plain decimal numbers only.
const struct {
  EHead heading;
  int RKoteiShisan::*field;
} kIntFields[] = {
    {khTaiyoNensu, &RKoteiShisan::miTaiyoNensu},
    {khZanzonWariai, &RKoteiShisan::miZanzonWariai},
    {khDefSenWariai, &RKoteiShisan::miDefSenWariai},
    {khSKanoGendoWariai, &RKoteiShisan::miSKanoGendoWariai},
};

// Accepts only unsigned ASCII digits: "12" gives 12, while "-1", "1.5" and "１２" fail. A digit
// string too long for int fails through toInt. A blank cell counts as 0 and succeeds, so a missing
// column gives 0.
bool StrictInt(const QString& cell, int& value) {
  const QString t = cell.trimmed();
  if (t.isEmpty()) {
    value = 0;
    return true;
  }
  for (QChar c : t) {
    if (c < u'0' || c > u'9') return false;
  }
  bool ok = false;
  value = t.toInt(&ok);
  return ok;
}

}  // namespace

QString DaichoColour() { return QStringLiteral("A0F8F8"); }

// Both heading rows use the fixed colour, and the item's rows follow them in the same table.
QString DaichoHtmlHeadings() {
  QString head, line;
  for (const QString& h : HeadHeadings()) head += HtmlHeadCell(h, HtmlFixedColour());
  for (const QString& h : LineHeadings()) line += HtmlHeadCell(h, HtmlFixedColour());
  return HtmlRow(head) + HtmlRow(line);
}

QString DaichoHtmlRows(const RKoteiShisan& k) {
  const QString c = DaichoColour();
  const QString fixed = HtmlFixedColour();
  const QString center = QStringLiteral("center"), right = QStringLiteral("right");
  // User and date columns take the fixed colour, while the item's own fields take the header-row
  // colour.
  QString rows =
      HtmlRow(HtmlDataCell(QStringLiteral("H1"), center, c) + HtmlDataCell(k.msBango, center, c) +
              HtmlDataCell(k.msSKamSyurui, center, c) + HtmlDataCell(k.msShisanMei, QString(), c) +
              HtmlDataCell(Ymd(k.mtSyutokuBi), center, c) + HtmlDataCell(k.msSyozai, QString(), c) +
              HtmlDataCell(QString::number(k.miTaiyoNensu), right, c) +
              HtmlDataCell(QString::number(k.miZanzonWariai), right, c) + HtmlDataCell(k.msSyokayuHouhou, center, c) +
              HtmlDataCell(QString::number(k.miDefSenWariai), right, c) +
              HtmlDataCell(QString::number(k.miSKanoGendoWariai), right, c) +
              HtmlDataCell(k.msEntUName, QString(), fixed) + HtmlDataCell(Ymd(k.mtEntDate), center, fixed) +
              HtmlDataCell(k.msUpdUName, QString(), fixed) + HtmlDataCell(Ymd(k.mtUpdDate), center, fixed));
  for (const RKMeisai& m : k.mrKMsi) {
    QString cells =
        HtmlDataCell(QStringLiteral("D1"), center) + HtmlDataCell(Ymd(m.mtTsukiHi), center) + HtmlDataCell(m.msTekiyo);
    for (const RLineField& f : kLineFields) {
      // Only the rate column gets the fixed colour; Text fields stay left-aligned and the other
      // amounts are right-aligned.
      if (f.heading == klRitsu) {
        cells += HtmlDataCell(m.*f.field, right, fixed);
      } else {
        cells += HtmlDataCell(m.*f.field, f.pasted == EPasted::Text ? QString() : right);
      }
    }
    rows += HtmlRow(cells);
  }
  return rows;
}

RClipRead DaichoTextsFromHtmlRows(const QStringList& rows, const TKamokuLst& accounts) {
  RClipRead read;
  // The two heading rows are needed to locate columns, so a table without any data rows yields no
  // items and no problem.
  if (rows.size() < 2) return read;
  const QHash<int, int> head = MatchClipHeadings(rows[0].split(u'\t'), HeadHeadings());
  const QHash<int, int> line = MatchClipHeadings(rows[1].split(u'\t'), LineHeadings());
  // Only the marker and name columns are required; any other missing column reads as an empty
  // cell.
  if (!head.contains(khKey) || !line.contains(klKey) || !head.contains(khShisanMei)) {
    read.msProblem = QStringLiteral("コピー元の表にキー列(HC、DC、資産名)が含まれていません。");
    return read;
  }
  // Widths come from the heading rows, so a data row's cells past the last heading are cut off
  // before matching.
  const int headWidth = int(rows[0].count(u'\t')) + 1;
  const int lineWidth = int(rows[1].count(u'\t')) + 1;
  RKoteiShisan k;
  // An item is emitted only once it has detail lines, so a header row with no D1 rows after it
  // adds nothing.
  auto flush = [&] {
    if (!k.mrKMsi.isEmpty()) read.mcTexts << KoteiShisanToText(k);
    k.mrKMsi.clear();
  };
  auto cell = [](const QStringList& cells, const QHash<int, int>& at, int h) {
    const int c = at.value(h, -1);
    return c < 0 ? QString() : UnescapeHtmlText(cells.value(c), true);
  };
  // A D1 row joins the pending item. Any other row first emits the pending item, and it starts a
  // new item only if its marker is H1.
  for (qsizetype r = 2; r < rows.size(); ++r) {
    QStringList cells = rows[r].split(u'\t');
    const QString key = UnescapeHtmlText(cells.value(0), true);
    if (key == u"D1") {
      cells = cells.mid(0, lineWidth);
      RKMeisai m;
      if (line.contains(klDate)) m.mtTsukiHi = ParseUserDate(cell(cells, line, klDate), QString());
      m.msTekiyo = cell(cells, line, klTekiyo);
      for (const RLineField& f : kLineFields) m.*f.field = PastedText(cell(cells, line, f.heading), f.pasted);
      k.mrKMsi << m;
      continue;
    }
    flush();
    if (key != u"H1") continue;
    cells = cells.mid(0, headWidth);
    const QString kind = cell(cells, head, khSyurui);
    // A kind not found in the account list is cleared rather than stored.
    k.msSKamSyurui = accounts.IsVldKamoku(kind) ? kind : QString();
    k.msShisanMei = cell(cells, head, khShisanMei);
    k.msSyozai = cell(cells, head, khSyozai);
    k.msSyokayuHouhou = cell(cells, head, khHouhou);
    k.mtSyutokuBi = ParseUserDate(cell(cells, head, khSyutokuBi), QString());
    // The header fields are overwritten for each H1 row, but members not read here keep the values
    // left by the previous item.
    for (const auto& f : kIntFields) {
      const QString text = cell(cells, head, f.heading);
      // The report uses the 1-based row number and at most 20 characters of the cell. Items
      // already emitted stay in mcTexts.
      if (!StrictInt(text, k.*f.field)) {
        read.msProblem = QString::number(r + 1) + QStringLiteral("行目: ") + HeadHeadings()[f.heading] +
                         QStringLiteral("「") + text.left(20) + QStringLiteral("」は整数ではありません");
        k.mrKMsi.clear();
        return read;
      }
    }
  }
  flush();
  return read;
}

RClipRead ReadDaichoClip(const TClipHTML& clip, const TKamokuLst& accounts) {
  RClipRead read;
  // Text blocks take priority; the HTML table is read only when they produce no item.
  if (clip.HasText()) read = ReadClipTextBlocks(clip.Text(), DaichoBlockMarks());
  if (read.mcTexts.isEmpty() && clip.HasHtml()) {
    QStringList rows;
    ParseHtmlTable(clip.GetAsHTMLText(), rows, false);
    RClipRead html = DaichoTextsFromHtmlRows(rows, accounts);
    // An HTML read that found nothing and reported nothing leaves the text read's result,
    // including its problem, in place.
    if (!html.mcTexts.isEmpty() || !html.msProblem.isEmpty()) read = html;
  }
  return read;
}

// The HTML always begins with the heading rows, even when no item is copied.
int DaichoTxtClipCopy(const std::vector<PKsis>& view, EDenTxtClipFormat format, TClipHTML& clip) {
  int count = 0;
  QString text;
  QString html = DaichoHtmlHeadings();
  for (PKsis e : view) {
    // Unselected entries, null entries and items without detail lines are neither copied nor
    // counted.
    if (!e || !e->mbSelItem || e->mrKs.mrKMsi.isEmpty()) continue;
    text += ClipTextBlock(KoteiShisanToText(e->mrKs), DaichoBlockMarks());
    if (format == edtHTMLFormat) html += DaichoHtmlRows(e->mrKs);
    ++count;
  }
  if (format == edtHTMLFormat) {
    clip.SetAsHTMLTextU8(text, MakeClipHtmlDocument(html));
  } else {
    clip.SetText(text);
  }
  return count;
}

QString DaichoClipCopyStatus(int count) {
  return FormatCount(count) + QStringLiteral("件の固定資産台帳項目データをクリップボードへコピー");
}

// Example: with five entries and the edited one at index 3, the order is 3, 4, 0, 1, 2, and only
// empty entries are kept. With no match, the order starts at 0; with several matches, the last one
// wins.
std::vector<PKsis> DaichoPasteTargets(const std::vector<PKsis>& view, TDenID editing) {
  std::vector<PKsis> targets;
  size_t start = 0;
  for (size_t i = 0; i < view.size(); ++i) {
    if (view[i] && view[i]->miDenID == editing) start = i;
  }
  for (size_t n = 0; n < view.size(); ++n) {
    const PKsis e = view[(start + n) % view.size()];
    if (e && e->mbEmptyFlg) targets.push_back(e);
  }
  return targets;
}

RKsClipPaste DaichoTxtClipPaste(TDaichoOps& ops, const std::vector<PKsis>& view, TDenID editing, const TClipHTML& clip,
                                IPrompt& prompt, int year) {
  RKsClipPaste paste;
  const std::vector<PKsis> targets = DaichoPasteTargets(view, editing);
  paste.miRoom = int(targets.size());
  // With no room, the clipboard is not read and no message is shown; the caller reports miRoom 0.
  if (targets.empty()) return paste;
  TBook& book = ops.Book();
  const RClipRead read = ReadDaichoClip(clip, book.Accounts());
  paste.miFound = int(read.mcTexts.size());
  paste.msProblem = read.msProblem;
  if (read.mcTexts.isEmpty()) {
    QString text = QStringLiteral("クリップボードからの固定資産台帳項目データ取得に失敗しました");
    if (!read.msProblem.isEmpty()) text += QStringLiteral("\r\n") + read.msProblem;
    prompt.ShowMessage(text, mb::NonModal | mb::IconWarning);
    return paste;
  }
  // Items beyond the empty entries are skipped. Example: 5 found and 3 empty entries gives n = 3.
  const int n = std::min(paste.miFound, paste.miRoom);
  QString question = QString::number(n) + QStringLiteral("件の固定資産台帳項目をクリップボードから取得しますか?");
  if (!read.msProblem.isEmpty()) {
    question += QStringLiteral("\r\n(続きは読み取れませんでした: ") + read.msProblem + u')';
  }
  paste.mbAsked = true;
  if (prompt.ShowMessage(question, mb::YesNo | mb::IconInformation) != idYes) return paste;
  // Clears the selection across the whole ledger, so afterwards exactly the entered items are
  // selected.
  for (const auto& e : book.LedgerItems()) e->mbSelItem = false;
  for (int i = 0; i < n; ++i) {
    const PKsis target = targets[size_t(i)];
    RKoteiShisan item;
    TextToKoteiShisan(read.mcTexts[i], item);
    item.msUpdUName = item.msEntUName = book.InputUserName();
    // The item keeps the target entry's number, not the number carried in the clipboard text.
    item.msBango = target->mrKs.msBango;
    const PKsis e = ops.EntDaicho(target->miDenID, true, KoteiShisanToText(item), SEntDenpyoOpt{eedUnChk}, year);
    e->mbSelItem = true;
    paste.mcEntered.push_back(e);
  }
  return paste;
}

QString DaichoClipPasteStatus(const RKsClipPaste& paste, int selected) {
  QString s = FormatCount(selected) + QStringLiteral("件の固定資産台帳項目データをクリップボードから取得");
  // The leftover note appears only after Yes with at least one entry filled. Example: 5 found and
  // 3 entered gives "2件…".
  if (paste.mbAsked && paste.miFound > int(paste.mcEntered.size()) && !paste.mcEntered.empty()) {
    s += QStringLiteral("(") + FormatCount(paste.miFound - qint64(paste.mcEntered.size())) +
         QStringLiteral("件は空きがなく取得しませんでした)");
  }
  // When nothing was found, the problem was already shown in the failure notice.
  if (!paste.msProblem.isEmpty() && paste.miFound > 0) {
    s += QStringLiteral(" 続きは読み取れませんでした: ") + paste.msProblem;
  }
  return s;
}

QString DaichoNoRoomNotice() { return QStringLiteral("固定資産台帳に空きがありません。"); }
