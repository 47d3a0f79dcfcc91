/*
 * Builds the rows a grid drag puts into its HTML document, derives the plain-text copy from that
 * document, and reads a dropped document's table into lines, all through ParseHtmlTable on the
 * text ClipHtmlText gives.
 */
#include "exchange/ole_table.h"

#include "exchange/clip_html.h"

QString OleDragRows(bool hasHead, const QString& headCells, const QString& contRows) {
  QString rows;
  if (hasHead) rows = kOleRowStart.toString() + headCells + kOleRowEnd.toString();
  return rows + contRows;
}

QString OleDragText(const QByteArray& clipHtml) {
  QStringList rows;
  // False: no trimming, so the plain text keeps each cell's spaces.
  ParseHtmlTable(ClipHtmlText(clipHtml), rows, false);
  QString text;
  for (const QString& row : rows) {
    QStringList cells = row.split(u'\t');
    for (QString& cell : cells) cell = UnescapeHtmlText(cell, false);
    text += cells.join(u'\t') + QStringLiteral("\r\n");
  }
  return text;
}

bool ReadOleDropTable(const QByteArray& bytes, bool trim, QStringList& lines, const THtmlProgress& progress) {
  if (bytes.isEmpty()) return false;
  ParseHtmlTable(ClipHtmlText(bytes), lines, trim, progress);
  return true;
}
