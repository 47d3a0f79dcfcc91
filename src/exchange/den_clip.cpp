/*
 * Copies vouchers to the clipboard as counted text blocks and optionally as an HTML table with two
 * heading rows, and pastes them back, reading the text blocks first and the HTML table only when
 * those give nothing. The table reader matches both heading rows by text, then folds each H1 row
 * and the D1 rows after it into one voucher text. The paste asks once, clears every selection,
 * enters each voucher through TDenpyoOps and selects it, stopping at the first refusal. The status
 * functions then report what was found, taken and left.
 */
#include "exchange/den_clip.h"

#include <QHash>

#include "accounts/kamoku_lst.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "exchange/html_table.h"
#include "storage/den_file.h"
#include "vouchers/denpyo_ops.h"

namespace {

constexpr int kColumns = 8;
const char16_t* const kHeadHeadings[kColumns] = {u"HC",     u"伝種",   u"日付",   u"No.",
                                                 u"登録者", u"登録日", u"更新者", u"更新日"};
const char16_t* const kLineHeadings[kColumns] = {u"DC",       u"摘要",     u"借方科目", u"借方金額",
                                                 u"貸方科目", u"貸方金額", u"",         u""};

// A zero date shows as an empty cell.
QString Ymd(TDateTime t) { return t == 0 ? QString() : DateToStrYMD(DateOf(t)); }

QStringList Headings(const char16_t* const (&headings)[kColumns]) {
  QStringList out;
  for (const char16_t* h : headings) out << QString::fromUtf16(h);
  return out;
}

// Adapts the voucher text check to the plain function pointer that ReadClipTextBlocks takes.
QString DenpyoTextCheck(QStringView text) { return DenpyoTextProblem(text); }

}  // namespace

QString DenKindColour(EDenSyu kind) {
  switch (kind) {
    case eds入金: return QStringLiteral("FFD4D4");
    case eds出金: return QStringLiteral("D4D4FF");
    case eds振替:
    case eds振期末: return QStringLiteral("D4FFD4");
    // Kinds not listed share one grey.
    default: return QStringLiteral("D0D0D0");
  }
}

QString DenpyoHtmlHeadings() {
  QString head, line;
  for (int c = 0; c < kColumns; ++c) {
    head += HtmlHeadCell(QString::fromUtf16(kHeadHeadings[c]), HtmlFixedColour());
    line += HtmlHeadCell(QString::fromUtf16(kLineHeadings[c]), HtmlFixedColour());
  }
  // The first heading row names the header-row columns and the second the line-row columns; the
  // reader expects them in this order as rows 0 and 1.
  return HtmlRow(head) + HtmlRow(line);
}

QString DenpyoHtmlRows(const RDenpyo& v) {
  const QString k = DenKindColour(v.meDenSyu);
  const QString fixed = HtmlFixedColour();
  const QString center = QStringLiteral("center"), right = QStringLiteral("right");
  // The first four cells take the kind's colour and the user and date cells the fixed colour; line
  // rows end with two empty cells so every row has eight.
  QString rows =
      HtmlRow(HtmlDataCell(QStringLiteral("H1"), center, k) + HtmlDataCell(DenSyuToStr(v.meDenSyu), center, k) +
              HtmlDataCell(Ymd(v.mtToriBi), center, k) + HtmlDataCell(v.msDenNo, right, k) +
              HtmlDataCell(v.msEntUName, QString(), fixed) + HtmlDataCell(Ymd(v.mtEntDate), center, fixed) +
              HtmlDataCell(v.msUpdUName, QString(), fixed) + HtmlDataCell(Ymd(v.mtUpdDateTime), center, fixed));
  for (const RDMeisai& m : v.mrMsi) {
    rows += HtmlRow(HtmlDataCell(QStringLiteral("D1"), center) + HtmlDataCell(m.msTekiyo) +
                    HtmlDataCell(m.mrK.Debit().msSKamoku) + HtmlDataCell(CurrToStr(m.mrK.Debit().myKingaku), right) +
                    HtmlDataCell(m.mrK.Credit().msSKamoku) + HtmlDataCell(CurrToStr(m.mrK.Credit().myKingaku), right) +
                    HtmlDataCell(QString()) + HtmlDataCell(QString()));
  }
  return rows;
}

RClipRead DenpyoTextsFromHtmlRows(const QStringList& rows, const TKamokuLst& accounts) {
  RClipRead read;
  // Fewer than two rows cannot hold both heading rows: no vouchers and no problem.
  if (rows.size() < 2) return read;
  const QHash<int, int> head = MatchClipHeadings(rows[0].split(u'\t'), Headings(kHeadHeadings));
  const QHash<int, int> line = MatchClipHeadings(rows[1].split(u'\t'), Headings(kLineHeadings));
  // Only HC, DC and the kind column are required; a missing date or number column leaves those
  // fields untouched.
  if (!head.contains(0) || !line.contains(0) || !head.contains(1)) {
    read.msProblem = QStringLiteral("コピー元の表にキー列(HC、DC、伝種)が含まれていません。");
    return read;
  }
  // Widths are tab counts plus one; e.g. seven tabs make eight columns.
  const int headWidth = int(rows[0].count(u'\t')) + 1;
  const int lineWidth = int(rows[1].count(u'\t')) + 1;
  RDenpyo v;
  // Writes the voucher gathered so far only when it has lines, then empties its lines for the next
  // voucher.
  auto flush = [&] {
    if (!v.mrMsi.isEmpty()) read.mcTexts << DenpyoToText(v);
    v.mrMsi.clear();
  };
  auto cell = [](const QStringList& cells, const QHash<int, int>& at, int h) {
    const int c = at.value(h, -1);
    return c < 0 ? QString() : UnescapeHtmlText(cells.value(c), true);
  };
  for (qsizetype r = 2; r < rows.size(); ++r) {
    QStringList cells = rows[r].split(u'\t');
    const QString key = UnescapeHtmlText(cells.value(0), true);
    if (key == u"D1") {
      cells = cells.mid(0, lineWidth);
      RDMeisai m;
      m.msTekiyo = cell(cells, line, 1);
      for (ESide side : kBothSides) {
        // Each side's account and amount cells, the debit side's first.
        const int first = 2 + 2 * static_cast<int>(SideOrder(side));
        const QString account = cell(cells, line, first);
        // An account the list does not know is left blank rather than taken as text.
        m.mrK[side].msSKamoku = accounts.IsVldKamoku(account) ? account : QString();
        m.mrK[side].myKingaku = LenientStrToCurr(cell(cells, line, first + 1));
      }
      v.mrMsi << m;
      continue;
    }
    // Any row that is not a line row closes the voucher before it, so lines belong to the nearest
    // H1 row above them.
    flush();
    if (key != u"H1") continue;
    cells = cells.mid(0, headWidth);
    v.meDenSyu = StrToDenSyu(cell(cells, head, 1));
    if (head.contains(2)) v.mtToriBi = ParseUserDate(cell(cells, head, 2), QString());
    if (head.contains(3)) v.msDenNo = cell(cells, head, 3);
  }
  flush();
  return read;
}

RClipRead ReadDenpyoClip(const TClipHTML& clip, const TKamokuLst& accounts) {
  RClipRead read;
  // Text blocks come first: the HTML table is read only when the text gave no voucher.
  if (clip.HasText()) read = ReadClipTextBlocks(clip.Text(), DenpyoBlockMarks(), &DenpyoTextCheck);
  if (read.mcTexts.isEmpty() && clip.HasHtml()) {
    QStringList rows;
    ParseHtmlTable(clip.GetAsHTMLText(), rows, false);
    RClipRead html = DenpyoTextsFromHtmlRows(rows, accounts);
    // The HTML result replaces the text result only when it found vouchers or a problem, so a
    // text-block problem survives a table with nothing to say.
    if (!html.mcTexts.isEmpty() || !html.msProblem.isEmpty()) read = html;
  }
  return read;
}

QString PreparePastedDenpyo(const QString& text, const QString& user, bool replaceYear) {
  RDenpyo v;
  TextToDenpyo(text, v);
  v.msUpdUName = user;
  v.msEntUName = user;
  const TDateTime today = DateOf(AppNow());
  // With replaceYear, the first five characters of today's date text replace those of the pasted
  // date; when the joined text is no date, today is used.
  if (replaceYear && v.mtToriBi != 0) {
    const QString ymd = DateToStrYMD(today);
    const TDateTime d = ParseUserDate(ymd.left(5) + DateToStrYMD(v.mtToriBi).mid(5), QString());
    v.mtToriBi = d != 0 ? d : today;
  } else {
    v.mtToriBi = today;
  }
  return DenpyoToText(v);
}

RDenClipCopy DenpyoTxtClipCopy(const QList<PIDDenpyo>& rows, TDenpyoOps& ops, EDenTxtClipFormat format,
                               TClipHTML& clip) {
  RDenClipCopy copy;
  QString text;
  QString html = DenpyoHtmlHeadings();
  for (PIDDenpyo e : rows) {
    // Unselected and inactive vouchers, and those without lines, are skipped and not counted.
    if (!e->mbSelItem || !ops.IsActiveDenpyo(e) || e->mrDp.mrMsi.isEmpty()) continue;
    text += ClipTextBlock(DenpyoToText(e->mrDp), DenpyoBlockMarks());
    if (format == edtHTMLFormat) html += DenpyoHtmlRows(e->mrDp);
    // Any of the three image states marks the copy, so the caller can show the notice that image
    // files stay behind.
    if (e->msDLStat.has(sds伝票イメ有) || e->msDLStat.has(sds伝票イ有_全確定削可) ||
        e->msDLStat.has(sds伝票イ有_未確定含削可)) {
      copy.mbImages = true;
    }
    ++copy.miCount;
  }
  if (format == edtHTMLFormat) {
    // Both forms are set in one call, so the text and the HTML describe the same vouchers.
    clip.SetAsHTMLTextU8(text, MakeClipHtmlDocument(html));
  } else {
    clip.SetText(text);
  }
  return copy;
}

QString DenClipCopyStatus(int count) {
  return FormatCount(count) + QStringLiteral("件の伝票データをクリップボードへコピー");
}

QString DenClipImageNotice() { return QStringLiteral("伝票イメージファイルはクリップボードにコピーされません"); }

RDenClipPaste DenpyoTxtClipPaste(TDenpyoOps& ops, const TClipHTML& clip, IPrompt& prompt, bool replaceYear) {
  RDenClipPaste paste;
  TBook& book = ops.Book();
  const RClipRead read = ReadDenpyoClip(clip, book.Accounts());
  paste.miFound = int(read.mcTexts.size());
  paste.msProblem = read.msProblem;
  // With nothing read, the user gets only the non-modal warning, with the reason when there is
  // one, and mbAsked stays false.
  if (read.mcTexts.isEmpty()) {
    QString text = QStringLiteral("クリップボードからの伝票データ取得に失敗しました");
    if (!read.msProblem.isEmpty()) text += QStringLiteral("\r\n") + read.msProblem;
    prompt.ShowMessage(text, mb::NonModal | mb::IconWarning);
    return paste;
  }
  QString question = QString::number(read.mcTexts.size()) + QStringLiteral("件の伝票をクリップボードから取得しますか?");
  if (!read.msProblem.isEmpty()) {
    question += QStringLiteral("\r\n(続きは読み取れませんでした: ") + read.msProblem + u')';
  }
  paste.mbAsked = true;
  // Any answer but Yes leaves the book untouched.
  if (prompt.ShowMessage(question, mb::YesNo | mb::IconInformation) != idYes) return paste;
  // Clearing every selection first means that afterwards only the pasted vouchers are selected.
  for (auto& e : book.Vouchers()) e->mbSelItem = false;
  for (const QString& text : read.mcTexts) {
    TDenID id = -1;
    // Each text is given the input user and a date before entry; eedGetDenNo and eedUnChk go to
    // EntDenpyo with it.
    const PIDDenpyo e = ops.EntDenpyo(id, PreparePastedDenpyo(text, book.InputUserName(), replaceYear),
                                      SEntDenpyoOpt{eedGetDenNo, eedUnChk});
    if (!e) break;  // refused (reference mode, a balance out of range): the rest is not taken
    e->mbSelItem = true;
    paste.mcEntered << e;
  }
  return paste;
}

QString DenClipPasteStatus(const RDenClipPaste& paste, int selected) {
  QString s = FormatCount(selected) + QStringLiteral("件の伝票データをクリップボードから取得");
  // Leftovers are told only when something was found; e.g. 5 found and 3 entered adds 2 not taken.
  if (paste.miFound > 0 && paste.mcEntered.size() < paste.miFound) {
    s += QStringLiteral("(") + FormatCount(paste.miFound - paste.mcEntered.size()) +
         QStringLiteral("件は取得しませんでした)");
  }
  // The reason is added only when some voucher was found, because with none it was already shown
  // in the failure notice.
  if (!paste.msProblem.isEmpty() && paste.miFound > 0) {
    s += QStringLiteral(" 続きは読み取れませんでした: ") + paste.msProblem;
  }
  return s;
}
