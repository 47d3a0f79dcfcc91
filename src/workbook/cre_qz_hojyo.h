// The subsidiary-book commands: one book (CreQZGENKINSUI and its five
// siblings) or all six in order (CreQZHOJYO), after the period dialog.
// Each book is laid out from the book's vouchers and written into the
// family workbook "補助帳簿.xml" (sheets of books not written are dropped
// at the end) or into its own file. The outcome is reported through the
// output's prompt and status: success only when every book with data was
// written; a book that failed is named. The book is not changed. Single
// thread.
#pragma once

#include <array>
#include <vector>

#include "workbook/cre_qz_aoiro.h"
#include "workbook/cre_qz_hojyo_data.h"

struct RHojyoRun {
  RQZPeriod period;
  // Rows per page of each book in EHojyoBook order (MAX_GENSUILINPERPAGE,
  // MAX_YOSUILINPERPAGE, MAX_URIKAILINPERPAGE twice, MAX_TEGATAKILINPERPAGE
  // twice).
  std::array<int, 6> rowsPerPage{51, 51, 51, 51, 51, 51};
  bool addJizengetsu = false;  // XLLIN_ADD_JIZENGETSU
  RDenpyoOpsSettings denSettings;
  // The remembered account choice of each book; an empty one takes every
  // account offered.
  std::array<QStringList, 6> chosen;
};

// "対象データが1件もありません。"
QString HojyoNoDataText();

// books: one book, or all six in EHojyoBook order for CreQZHOJYO.
EQZRunResult CreQZHojyoBooks(TBook& book, TQZOutput& output, const RHojyoRun& run,
                             const std::vector<EHojyoBook>& books);
