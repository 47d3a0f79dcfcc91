/*
 * Builds clipboard HTML with the description header of byte offsets that locate the document and
 * its fragment, and reads such data back, believing the header only when its offsets fall inside
 * the data. TMemoryClipHTML keeps its text and HTML flags apart; SetText clears both forms, so
 * SetAsHTMLTextU8 sets the text first and the HTML after. The cell and row helpers escape text and
 * build the rows that MakeClipHtmlDocument wraps.
 */
#include "exchange/clip_html.h"

namespace {

const char kPrologue[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><html><head></head><body>"
    "<table border=\"1\"><tbody><!--StartFragment-->";
const char kEpilogue[] = "<!--EndFragment--></tbody></table></body></html>";
const QByteArray kStartMarker = QByteArrayLiteral("<!--StartFragment-->");
const QByteArray kEndMarker = QByteArrayLiteral("<!--EndFragment-->");

// Zero-padded to ten digits, so the header's length does not depend on its numbers; e.g. 123
// becomes 0000000123.
QByteArray TenDigits(qint64 n) { return QByteArray::number(n).rightJustified(10, '0'); }

// The value of "name:" in a description header; -1 when absent or not a
// plain number.
qint64 HeaderNumber(const QByteArray& head, const char* name) {
  const QByteArray key = QByteArray(name) + ':';
  qsizetype at = head.indexOf(key);
  if (at < 0) return -1;
  at += key.size();
  qsizetype end = at;
  while (end < head.size() && head[end] >= '0' && head[end] <= '9' && end - at < 12) ++end;
  if (end == at) return -1;
  bool ok = false;
  const qint64 v = head.mid(at, end - at).toLongLong(&ok);
  return ok ? v : -1;
}

}  // namespace

QString TClipHTML::GetAsHTMLText() const { return HasHtml() ? ClipHtmlText(HtmlBytes()) : QString(); }

void TMemoryClipHTML::SetText(const QString& text) {
  // Clear drops any HTML as well, so setting text alone never leaves old HTML beside the new text.
  Clear();
  hasText_ = true;
  text_ = text;
}

void TMemoryClipHTML::SetAsHTMLTextU8(const QString& sTextU16, const QByteArray& sHTMLU8) {
  SetText(sTextU16);
  hasHtml_ = true;
  html_ = sHTMLU8;
}

void TMemoryClipHTML::SetHtmlOnly(const QByteArray& html) {
  Clear();
  hasHtml_ = true;
  html_ = html;
}

void TMemoryClipHTML::Clear() {
  hasText_ = hasHtml_ = false;
  text_.clear();
  html_.clear();
}

QByteArray MakeClipHtmlHeader(qint64 startHtml, qint64 endHtml, qint64 startFragment, qint64 endFragment,
                              qint64 startSelection, qint64 endSelection) {
  return "Version:0.9\r\nStartHTML:" + TenDigits(startHtml) + "\r\nEndHTML:" + TenDigits(endHtml) +
         "\r\nStartFragment:" + TenDigits(startFragment) + "\r\nEndFragment:" + TenDigits(endFragment) +
         "\r\nStartSelection:" + TenDigits(startSelection) + "\r\nEndSelection:" + TenDigits(endSelection) + "\r\n";
}

QByteArray MakeClipHtmlDocument(const QString& rows) {
  // The header length comes from a header of zeros; it matches the real header's length because
  // every number is padded to ten digits.
  const qint64 h = MakeClipHtmlHeader(0, 0, 0, 0, 0, 0).size();
  const QByteArray doc = kPrologue + rows.toUtf8() + kEpilogue;
  // Offsets count UTF-8 bytes of the document and are shifted by h so they count from the header's
  // first byte; the fragment begins after the start marker and ends where the end marker begins.
  const qint64 s = doc.indexOf(kStartMarker) + kStartMarker.size();
  const qint64 e = doc.lastIndexOf(kEndMarker);
  return MakeClipHtmlHeader(h, h + doc.size(), h + s, h + e, h + s, h + e) + doc;
}

QByteArray ClipHtmlDocumentBytes(const QByteArray& data) {
  QByteArray bytes = data.left(kClipHtmlMaxBytes);
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  // The two-byte sequence becomes two bytes, so the length is kept and the header's offsets still
  // point at the same places.
  bytes.replace("\xC2\xA0", "  ");
  if (bytes.startsWith("Version:")) {
    // The header is taken to end at the first '<'.
    const qsizetype headEnd = bytes.indexOf('<');
    const QByteArray head = bytes.left(headEnd < 0 ? bytes.size() : headEnd);
    const qint64 start = HeaderNumber(head, "StartHTML");
    qint64 end = HeaderNumber(head, "EndHTML");
    if (end < 0 || end > bytes.size()) end = bytes.size();
    // The header was written by someone else: its numbers are believed only
    // when they point into the data, after the header.
    if (start >= head.size() && start <= end) return bytes.mid(start, end - start);
    // When the offsets cannot be believed, the document is taken from its first '<'.
    if (headEnd >= 0) return bytes.mid(headEnd);
  }
  return bytes;
}

QString ClipHtmlText(const QByteArray& data) { return QString::fromUtf8(ClipHtmlDocumentBytes(data)); }

QString HtmlHeadCell(const QString& text, const QString& colour) {
  return QStringLiteral("<th bgcolor=\"#") + colour + QStringLiteral("\">") + text.toHtmlEscaped() +
         QStringLiteral("</th>");
}

QString HtmlDataCell(const QString& text, const QString& align, const QString& colour) {
  QString cell = QStringLiteral("<td");
  if (!align.isEmpty()) cell += QStringLiteral(" align=\"") + align + u'"';
  if (!colour.isEmpty()) cell += QStringLiteral(" bgcolor=\"#") + colour + u'"';
  return cell + u'>' + text.toHtmlEscaped() + QStringLiteral("</td>");
}

QString HtmlRow(const QString& cells) { return QStringLiteral("<tr>") + cells + QStringLiteral("</tr>"); }

QString HtmlFixedColour() { return QStringLiteral("F0F0F0"); }
