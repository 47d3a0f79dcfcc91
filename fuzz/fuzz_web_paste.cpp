// Fuzzes the web paste's reading of a page: any bytes, read as a saved or
// copied bank or card page (with and without the tag-free key), its rows
// laid out in the staging rows, the layout recognised, the first line made
// the heading and back, the rows reversed, the balance checked against an
// empty book and every staged cell read as an amount and a date. Only
// crashes, hangs and undefined behaviour count; what a page becomes is
// checked by the tests.
#include <cstddef>
#include <cstdint>

#include "exchange/web_paste.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const bool rmTag : {false, true}) {
    const RWebPastePage page = ReadWebPastePage(bytes, rmTag);
    (void)MakeWebPasteKey(page.msKeyText);
    TTmpDenLst lst;
    lst.lsDefYear = QStringLiteral("2025");
    for (int i = 0; i < page.mcRows.size(); ++i) {
      if (!page.mcRows[i].isEmpty()) lst.SetLst(i, page.mcRows[i]);
    }
    lst.Recognise();
    lst.SetFirstLineMidashi(!lst.FirstLineMidashi());
    lst.SetFirstLineMidashi(!lst.FirstLineMidashi());
    lst.SetSortLin(lst.NewestFirst());
    lst.BalanceCheck(QStringLiteral("普通預金"), 0,
                     [](const QString&, const QString&, const QString&, TDateTime) -> TDenID { return -1; });
    for (int row = -1; row < lst.RowCount(); ++row) {
      for (int col = 0; col < kWebColumns; ++col) {
        (void)WebAmount(lst.Cell(row, col));
        (void)WebDate(lst.Cell(row, col), lst.lsDefYear);
      }
    }
  }
  return 0;
}
