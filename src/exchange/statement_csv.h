// Bank and card statement files (CSV): the bytes decoded (a byte-order
// mark, else valid UTF-8, else CP932), split into records (RFC 4180:
// quoted fields may hold commas, quotes and line breaks), the heading row
// found below any title block by its column names, each column given its
// role, and every row read: its dates and amounts strictly (see
// statement_values.h), rows that are not movements (前日残高, 繰越, totals,
// rows without a date or an amount) kept but not taken.
//
// A file is read whole or refused: the first cell that cannot be read
// gives a message naming its line and column, and no rows.
//
// Threads: any; pure functions on values.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/types.h"
#include "exchange/statement_values.h"

enum class EStatementEncoding { Utf8Bom, Utf8, Cp932, Utf16 };
QString StatementEncodingName(EStatementEncoding encoding);
QString DecodeStatementBytes(const QByteArray& bytes, EStatementEncoding& found);

struct RCsvRecord {
  int miLine = 0;  // the file's line (from 1) where the record starts
  QStringList mcCells;
};
// Splits text into records at delimiter; false when a quoted field never
// closes, errorLine naming the line where it opened. Blank lines give no
// record (the line numbers still count them).
bool ReadCsvRecords(QStringView text, QChar delimiter, QVector<RCsvRecord>& out, int& errorLine);
// TAB when the first lines hold more TABs than commas, else ",".
QChar GuessCsvDelimiter(QStringView text);

// A statement file's bytes decoded and split into records; false, with
// msError naming the line, when a quoted field never closes.
struct RStatementText {
  EStatementEncoding meEncoding = EStatementEncoding::Utf8;
  QVector<RCsvRecord> mcRecords;
  QString msError;
  int miErrorLine = 0;
};
bool SplitStatementFile(const QByteArray& bytes, RStatementText& out);
// The records among which the heading row is looked for (a title block is
// never longer).
constexpr int kStatementHeadingSearch = 50;

// Which column (from 0) plays which role; −1: none.
struct RStatementLayout {
  int miDate = -1;
  int miPayDate = -1;  // card statements: the day the amount is paid
  int miPayment = -1;
  int miReceipt = -1;
  int miSigned = -1;  // one signed amount column (negative: paid out)
  int miBalance = -1;
  QVector<int> mcSummary;  // up to three, in order
  bool mbCard = false;     // no balance, amounts of use: a card statement
  EStatementYears meYears = EStatementYears::Near;
};
constexpr int kStatementSummaryParts = 3;
// The roles the headings name (the first column of each role, left to
// right); a card statement has no balance and names its use (ご利用…).
RStatementLayout LayoutOfHeadings(const QStringList& headings);
// The heading row's text, by which a layout is remembered.
QString StatementKeyText(const QStringList& headings);

struct RStatementRow {
  int miLine = 0;
  QStringList mcCells;
  bool mbMovement = false;  // a dated payment or receipt; others are shown, not taken
  TDateTime mtDate = 0;
  TDateTime mtPayDate = 0;
  Money myPayment = 0;
  Money myReceipt = 0;
  Money myBalance = 0;
  bool mbHasBalance = false;
  QString msSummary;  // the summary columns joined by spaces, line breaks as spaces
};

struct RStatementOptions {
  QString msDefYear;                           // the year of dates written without one
  const RStatementLayout* mpLayout = nullptr;  // a remembered layout (else the headings decide)
  QString msKey;  // with mpLayout: the HeadingRowKey of the row it was remembered for ("": any)
  // The user's choice of the heading row: the record (from 0), or the file
  // line (from 1) it starts on; −1 and 0: found by its column names.
  int miHeaderRecord = -1;
  int miHeaderLine = 0;
};

struct RStatement {
  EStatementEncoding meEncoding = EStatementEncoding::Utf8;
  QStringList mcHeadings;
  int miHeaderLine = 0;
  RStatementLayout mrLayout;
  QVector<RStatementRow> mcRows;
  QString msError;  // empty when the file was read
  int miErrorLine = 0;
  int miErrorColumn = -1;  // from 0; −1 when the error names no column
  // The heading row or its columns' roles could not be told: the user may
  // choose them (see RStatementOptions, statement_columns.h).
  bool mbChoiceNeeded = false;
  QString KeyText() const { return StatementKeyText(mcHeadings); }
};

// Reads a statement file; false (with msError and no rows) when it cannot.
bool ReadStatementCsv(const QByteArray& bytes, const RStatementOptions& options, RStatement& out);

// The first row whose balance does not follow from the balance before it
// and its movement (file order, or the reverse for files listing the newest
// first); −1 when every balance follows or the file has none.
int FirstBalanceBreak(const RStatement& statement);
// The balance before the first movement (in date order); false without
// balances.
bool StatementOpeningBalance(const RStatement& statement, Money& out);
// The dates of the first and last movement.
TDateTime FirstMovementDate(const RStatement& statement);
TDateTime LastMovementDate(const RStatement& statement);
