// Fuzzes the statement file reader: any bytes, decoded (mark, UTF-8 or
// CP932), split into records, the heading row searched, every row read,
// and the balance checks run on what was read; then the same bytes with a
// remembered layout that names columns the file may not have, and with a
// heading row chosen by its line and roles read from the file's first line
// as --columns reads them. Only
// crashes, hangs, leaks and undefined behaviour count; what the reader
// makes of a file is checked by the tests.
#include <cstddef>
#include <cstdint>

#include "exchange/statement_columns.h"
#include "exchange/statement_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  RStatementOptions options;
  options.msDefYear = QStringLiteral("2025");
  RStatement s;
  if (ReadStatementCsv(bytes, options, s)) {
    (void)FirstBalanceBreak(s);
    Money opening = 0;
    (void)StatementOpeningBalance(s, opening);
    (void)FirstMovementDate(s);
  }
  RStatementLayout remembered;
  remembered.miDate = 0;
  remembered.miSigned = 2;
  remembered.miBalance = 7;
  remembered.mcSummary = {1, 3};
  remembered.mbCard = size % 2 == 0;
  options.mpLayout = &remembered;
  options.msKey = QStringLiteral("1");
  (void)ReadStatementCsv(bytes, options, s);

  RStatementLayout chosen;
  QString error;
  if (ParseStatementColumns(QString::fromUtf8(bytes.left(bytes.indexOf('\n'))), chosen, error)) {
    options.mpLayout = &chosen;
    options.msKey.clear();
    options.miHeaderLine = size > 0 ? 1 + data[size - 1] % 8 : 1;
    (void)ReadStatementCsv(bytes, options, s);
  }
  return 0;
}
