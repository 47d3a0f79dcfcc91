// Fuzzes the HTML table reader and the entity decoder: any bytes, read as
// clipboard data (with or without a description header), split into rows
// with and without trimming, and every cell decoded both ways. Only
// crashes, hangs, leaks and undefined behaviour count; what the reader
// makes of a page is checked by the tests.
#include <cstddef>
#include <cstdint>

#include "exchange/clip_html.h"
#include "exchange/html_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString html = ClipHtmlText(bytes);
  for (const bool trim : {false, true}) {
    QStringList rows;
    qint64 consumed = 0;
    ParseHtmlTable(html, rows, trim, [&consumed](EProgresEvt, int value) { consumed += value; });
    for (const QString& row : rows) {
      for (const QString& cell : row.split(u'\t')) {
        (void)UnescapeHtmlText(cell, true);
        (void)UnescapeHtmlText(cell, false);
      }
    }
  }
  (void)UnescapeHtmlText(html, false);
  return 0;
}
