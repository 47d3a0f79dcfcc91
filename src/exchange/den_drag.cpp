/*
 * Turns a voucher form into a dragged HTML table and takes a dropped table back into a form. The
 * dragged table has a heading row for the header fields, a row of their values, a heading row for
 * the grid, then the grid rows up to the last used one. A drop reads the same layout, matches
 * titles by text, and writes changed header fields and detail rows into a copy of the form,
 * appending detail rows after its last used row. DenHeadColumns sets the header layout for both
 * directions from the voucher kind.
 */
#include "exchange/den_drag.h"

#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "exchange/clip_html.h"
#include "exchange/html_table.h"
#include "vouchers/entry_model.h"

namespace {

// The grey of the values of a voucher that is only shown.
const QString kRefModeGrey = QStringLiteral("808080");
// The first dropped line holding detail lines (after the header headings,
// the header values and the detail headings).
constexpr int kFirstDetailLine = 3;

bool IsAmount(EDenField f) { return f == edf借方金額 || f == edf貸方金額; }
bool IsAccount(EDenField f) { return f == edf借方科目 || f == edf貸方科目; }

// Wraps text that is already escaped, so the font tag itself stays markup.
QString Grey(const QString& escaped, bool refMode) {
  return refMode ? QStringLiteral("<font color=\"#") + kRefModeGrey + QStringLiteral("\">") + escaped +
                       QStringLiteral("</font>")
                 : escaped;
}

QString HeadingCell(const QString& title, const RDenDragLook& look) {
  return QStringLiteral("<th align=\"center\"  bgcolor=\"#") + look.msHeadBack + QStringLiteral("\" ><font color=\"#") +
         look.msColour + QStringLiteral("\">") + title.toHtmlEscaped() + QStringLiteral("</font></th>");
}

QString ValueCell(const QString& text, const QString& align, bool refMode) {
  const QString open = align.isEmpty() ? QStringLiteral("<td>") : QStringLiteral("<td align=\"%1\">").arg(align);
  return open + Grey(text.toHtmlEscaped(), refMode) + QStringLiteral("</td>");
}

QString HeadValue(const RDenForm& form, EDenHeadField field) {
  switch (field) {
    case edh日付: return DateToStrYMD(form.mtToriBi);
    case edhNo: return form.msDenNo;
    case edh係印: return form.msUpdUName;
    case edh収支対象: return form.msKakeiSsiKam;
    default: return {};
  }
}

QString HeadAlign(EDenHeadField field) {
  switch (field) {
    case edh日付: return QStringLiteral("center");
    case edhNo: return QStringLiteral("right");
    default: return {};
  }
}

// The text a grid cell shows: an amount grouped, without its expression.
QString ShownCell(const RDenFormRow& row, EDenField field) {
  const QString raw = DenRowField(row, field);
  // Blank amount cells are passed through as they are; only non-blank ones are converted and
  // grouped.
  return IsAmount(field) && !raw.trimmed().isEmpty() ? FormatMoneyGrid(DenCellAmount(raw)) : raw;
}

bool RowHasText(const RDenFormRow& row, const QVector<EDenField>& columns) {
  for (EDenField f : columns) {
    if (!DenRowField(row, f).trimmed().isEmpty()) return true;
  }
  return false;
}

// The row after the last row with any text.
int RowAfterLastUsed(const RDenForm& form, const QVector<EDenField>& columns) {
  // Searches from the bottom; e.g. text in rows 0 and 4 gives 5, and an empty form gives 0.
  for (int r = int(form.rows.size()) - 1; r >= 0; --r) {
    if (RowHasText(form.rows[r], columns)) return r + 1;
  }
  return 0;
}

QStringList Cells(const QString& line) { return line.split(u'\t'); }

// An index of -1 or past the end gives an empty string, so an unmatched column reads as empty.
QString Decoded(const QStringList& cells, int index) {
  return index < 0 || index >= cells.size() ? QString() : UnescapeHtmlText(cells[index], false);
}

// For each label, the index of the first unused dropped title equal to it
// (−1 when none). Empty labels are not looked for.
QVector<int> MatchTitles(const QStringList& labels, const QString& line) {
  QStringList titles = Cells(line);
  // Blanks are removed from both the titles and the labels before comparing, so spacing in the
  // dropped table does not matter.
  for (QString& t : titles) t = RemoveBlanks(UnescapeHtmlText(t, false));
  // Each dropped title serves at most one label: with two equal labels, the first takes the first
  // equal title and the second the next.
  QVector<bool> used(titles.size(), false);
  QVector<int> found(labels.size(), -1);
  for (int i = 0; i < labels.size(); ++i) {
    if (labels[i].isEmpty()) continue;
    for (int k = 0; k < titles.size(); ++k) {
      if (!used[k] && titles[k] == RemoveBlanks(labels[i])) {
        used[k] = true;
        found[i] = k;
        break;
      }
    }
  }
  return found;
}

// The number field refuses what a file name may not hold; so does a drop.
QString FileNameSafeNumber(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (!QStringLiteral("\"*/:<>?\\| \t\r\n").contains(c)) out += c;
  }
  return out;
}

// Takes a dropped header value into the form; true when the field changed.
bool TakeHeadValue(RDenForm& form, EDenHeadField field, const QString& value, const TKamokuLst& accounts) {
  switch (field) {
    case edh日付: {
      const TDateTime date = ParseUserDate(value, QString());
      // A text that is no date leaves the field alone.
      if (date == 0 && !value.trimmed().isEmpty()) return false;
      // Compared with the date part of the form's date, so the same day reports no change.
      if (date == DateOf(form.mtToriBi)) return false;
      form.mtToriBi = date;
      return true;
    }
    case edhNo: {
      // Characters that are not allowed are removed rather than refused, so "A/1" becomes "A1".
      const QString no = FileNameSafeNumber(value);
      if (no == form.msDenNo) return false;
      form.msDenNo = no;
      return true;
    }
    case edh係印: {
      const QString user = OneLineCellText(value);
      if (user == form.msUpdUName) return false;
      form.msUpdUName = user;
      return true;
    }
    case edh収支対象:
      // An unknown account is ignored and the field keeps its value.
      if (!accounts.IsVldKamoku(value) || value == form.msKakeiSsiKam) return false;
      form.msKakeiSsiKam = value;
      return true;
    default: return false;
  }
}

// The text a dropped detail cell gives its grid column; false when the
// cell leaves the column alone.
bool DetailText(EDenField field, const QString& value, const TKamokuLst& accounts, QString& text) {
  if (IsAmount(field)) {
    // A blank amount leaves the grid cell alone, while blank text and account cells write their
    // result and so can clear it.
    if (value.trimmed().isEmpty()) return false;
    // Parsed and formatted again, so the cell holds the program's own amount text rather than the
    // dropped spelling.
    text = CurrToStr(LenientStrToCurr(value));
  } else if (IsAccount(field)) {
    text = accounts.IsVldKamoku(value.trimmed()) ? value.trimmed() : QString();
  } else {
    text = OneLineCellText(value);
  }
  return true;
}

}  // namespace

QVector<RDenHeadColumn> DenHeadColumns(EDenSyu format) {
  const RDenHeadColumn date{QStringLiteral("日付"), edh日付};
  const RDenHeadColumn no{QStringLiteral("No."), edhNo};
  switch (format) {
    case eds入金:
    case eds出金: return {date, no, {QStringLiteral("係印"), edh係印}};
    case eds振替:
    // The two unlabelled columns are skipped by MatchTitles, so a drop neither needs nor matches
    // them.
    case eds振期末: return {date, no, {QStringLiteral("係印"), edh係印}, {}, {}};
    // Household vouchers put the number first and label the user field as the one who entered it.
    case eds家計: return {no, {QStringLiteral("収支対象"), edh収支対象}, date, {QStringLiteral("入力者"), edh係印}};
    default: return {};
  }
}

QString DenDragHeadCells(const RDenForm& form, const RDenDragLook& look) {
  QString cells;
  for (const RDenHeadColumn& c : DenHeadColumns(form.meDenSyu)) cells += HeadingCell(c.msLabel, look);
  return cells;
}

QString DenDragContRows(const RDenForm& form, const RDenDragLook& look, const QString& rowStart,
                        const QString& rowEnd) {
  QString values;
  for (const RDenHeadColumn& c : DenHeadColumns(form.meDenSyu)) {
    values += ValueCell(HeadValue(form, c.meField), HeadAlign(c.meField), look.mbRefMode);
  }
  QString detailHeadings;
  for (const QString& title : DenGridTitles(form.meDenSyu)) detailHeadings += HeadingCell(title, look);
  // The values row and then the grid heading row; DenDragDocument puts the heading row from
  // DenDragHeadCells before them, giving the layout a drop expects.
  QString rows = rowStart + values + rowEnd + rowStart + detailHeadings + rowEnd;
  const QVector<EDenField> columns = DenGridColumns(form.meDenSyu);
  const int used = RowAfterLastUsed(form, columns);
  for (int r = 0; r < used; ++r) {
    rows += rowStart;
    for (EDenField f : columns) {
      rows += ValueCell(ShownCell(form.rows[r], f), IsAmount(f) ? QStringLiteral("right") : QString(), look.mbRefMode);
    }
    rows += rowEnd;
  }
  return rows;
}

QByteArray DenDragDocument(const RDenForm& form, const RDenDragLook& look) {
  const QString start = QStringLiteral("<tr>");
  const QString end = QStringLiteral("</tr>");
  return MakeClipHtmlDocument(start + DenDragHeadCells(form, look) + end + DenDragContRows(form, look, start, end));
}

RDenDrop DenDropTable(const QStringList& lines, const RDenForm& form, const TKamokuLst& accounts) {
  RDenDrop drop;
  drop.mrForm = form;
  const QVector<RDenHeadColumn> head = DenHeadColumns(form.meDenSyu);
  QStringList headLabels;
  for (const RDenHeadColumn& c : head) headLabels << c.msLabel;
  const QStringList detailTitles = DenGridTitles(form.meDenSyu);

  const QVector<int> headAt = MatchTitles(headLabels, lines.value(0));
  const bool anyHead = std::any_of(headAt.begin(), headAt.end(), [](int k) { return k >= 0; });
  const QVector<int> detailAt = MatchTitles(detailTitles, lines.value(anyHead ? 2 : 0));

  QStringList missing;
  for (int i = 0; i < head.size(); ++i) {
    if (!headLabels[i].isEmpty() && headAt[i] < 0) missing << headLabels[i];
  }
  for (int i = 0; i < detailTitles.size(); ++i) {
    if (detailAt[i] < 0) missing << detailTitles[i];
  }
  // Every missing title is named at once, and the form comes back unchanged with mbColumnsMatch
  // false.
  if (!missing.isEmpty()) {
    drop.msMessage = DenDropMissingMessage(missing);
    return drop;
  }
  drop.mbColumnsMatch = true;

  RDenForm& out = drop.mrForm;
  const QStringList values = Cells(lines.value(1));
  for (int i = 0; i < head.size(); ++i) {
    if (head[i].meField == edhなし) continue;
    if (TakeHeadValue(out, head[i].meField, Decoded(values, headAt[i]), accounts)) drop.mcChanged << head[i].meField;
  }

  const QVector<EDenField> columns = DenGridColumns(form.meDenSyu);
  const int start = RowAfterLastUsed(out, columns);
  for (int i = kFirstDetailLine; i < lines.size(); ++i) {
    const int r = start + (i - kFirstDetailLine);
    const QStringList cells = Cells(lines[i]);
    // A row already in the grid starts from its current content, so columns a drop leaves alone
    // keep their values.
    RDenFormRow row = r < out.rows.size() ? out.rows[r] : RDenFormRow{};
    bool written = false;
    for (int c = 0; c < columns.size(); ++c) {
      QString text;
      if (!DetailText(columns[c], Decoded(cells, detailAt[c]), accounts, text)) continue;
      // Cells equal to what the row holds do not count as written.
      if (text == DenRowField(row, columns[c])) continue;
      DenRowField(row, columns[c]) = text;
      written = true;
    }
    // A line that changed nothing still uses up its row index, so the lines after it keep their
    // offset.
    if (!written) continue;
    // The grid grows only as far as the last line that brought something.
    if (r >= out.rows.size()) out.rows.resize(r + 1);
    out.rows[r] = row;
    drop.mcRows << r;
  }
  // The message counts only the rows that actually changed.
  drop.msMessage = drop.mcRows.isEmpty() ? DenDropNothingNotice() : DenDropAddedStatus(int(drop.mcRows.size()));
  return drop;
}

QString DenDropMissingMessage(const QStringList& titles) {
  return QStringLiteral("ドラッグ元の表に列「") + titles.join(u',') + QStringLiteral("」が含まれていません。");
}

QString DenDropAddedStatus(int rows) { return QString::number(rows) + QStringLiteral("行のデータを追加しました。"); }

QString DenDropNothingNotice() { return QStringLiteral("データの追加は一件も行われていません。"); }
