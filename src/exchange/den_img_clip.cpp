/*
 * Builds the clipboard forms of the voucher image file list: a TAB-separated text with a heading
 * line and one CR LF-ended line per row, and HTML table rows whose heading cells carry the list's
 * column widths. DenImgFlTxtClipCopy always builds the text and, in the HTML format, also wraps
 * the rows into the clipboard HTML document beside it.
 */
#include "exchange/den_img_clip.h"

#include "core/numbers.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kNameHead = QStringLiteral("伝票イメージファイル名");
const QString kTimeHead = QStringLiteral("タイムスタンプ");

// The heading text is HTML-escaped before it is put between the tags; the width goes in as a plain
// number.
QString WidthHead(const QString& text, int width) {
  return QStringLiteral("<th width=\"") + QString::number(width) + QStringLiteral("\">") + text.toHtmlEscaped() +
         QStringLiteral("</th>");
}
}  // namespace

QString DenImgTimeText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy/MM/dd hh:mm")); }

QString DenImgFlClipText(const QVector<RDenImgClipRow>& rows) {
  QString text = kNameHead + QLatin1Char('\t') + kTimeHead + kCrLf;
  for (const RDenImgClipRow& r : rows) text += r.msName + QLatin1Char('\t') + DenImgTimeText(r.mtTime) + kCrLf;
  return text;
}

QString DenImgFlClipHtmlRows(const QVector<RDenImgClipRow>& rows, const RDenImgClipWidths& widths) {
  QString html = HtmlRow(WidthHead(kNameHead, widths.miName) + WidthHead(kTimeHead, widths.miTime));
  for (const RDenImgClipRow& r : rows)
    html += HtmlRow(HtmlDataCell(r.msName) + HtmlDataCell(DenImgTimeText(r.mtTime), QStringLiteral("center")));
  return html;
}

QString DenImgFlTxtClipCopy(TClipHTML& clip, const QVector<RDenImgClipRow>& rows, EDenTxtClipFormat format,
                            const RDenImgClipWidths& widths) {
  const QString text = DenImgFlClipText(rows);
  if (format == edtHTMLFormat)
    clip.SetAsHTMLTextU8(text, MakeClipHtmlDocument(DenImgFlClipHtmlRows(rows, widths)));
  else
    clip.SetText(text);
  // The status counts every row given, e.g. three rows give FormatCount(3) followed by the fixed
  // words.
  return FormatCount(rows.size()) + QStringLiteral("件のファイル名をクリップボードへコピー");
}
