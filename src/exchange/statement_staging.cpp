/*
 * Puts a parsed statement onto the web-paste staging rows and reads a layout back out of them.
 * StageStatement maps the layout's roles to fixed staged columns, appends the remaining file
 * columns, and writes parsed dates and amounts into movement rows. It also records, for each
 * staged column, the file column it shows as its origin. StagedLayout later reads those origins,
 * which the user may have rearranged, to rebuild a layout in file columns.
 */
#include "exchange/statement_staging.h"

#include "core/dates.h"
#include "core/numbers.h"

namespace {

constexpr int kRoleWidth = 90;      // date and amounts, as web paste lays them out
constexpr int kSummaryWidth = 160;  // the first summary part holds most of the text

// Staged role columns in order, as file columns (−1: empty).
QVector<int> RoleColumns(const RStatementLayout& l) {
  // A signed column feeds both amount roles, so with miSigned 4 both staged amount columns show
  // file column 4.
  const int payment = l.miSigned >= 0 ? l.miSigned : l.miPayment;
  const int receipt = l.miSigned >= 0 ? l.miSigned : l.miReceipt;
  QVector<int> summary = l.mcSummary;
  if (l.mbCard) summary.prepend(l.miDate);  // the day of use goes with the summary
  // Padding with −1 keeps the summary at a fixed count of parts, so the role columns keep the same
  // staged places; any parts beyond that count are cut off.
  summary.resize(kStatementSummaryParts, -1);
  // For a bank layout with date 0, payment 2, receipt 3, balance 4 and summary {1}, this gives {0,
  // 2, 3, 4, 1, −1, …}.
  return QVector<int>{l.mbCard ? l.miPayDate : l.miDate, payment, receipt, l.miBalance} + summary;
}

QString Flat(const QString& text) {
  QString t = text;
  for (QChar& c : t) {
    // A line break or tab would split the cell once the cells are joined with TAB, so each becomes
    // a space.
    if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
  }
  return t.trimmed();
}

QString Amount(Money v) { return v == 0 ? QString() : CurrToStr(v); }

}  // namespace

void StageStatement(const RStatement& statement, TTmpDenLst& lst, QVector<int>* shown) {
  const RStatementLayout& l = statement.mrLayout;
  QVector<int> columns = RoleColumns(l);
  for (int c = 0; c < statement.mcHeadings.size(); ++c) {
    if (!columns.contains(c)) columns << c;
  }
  // File columns beyond what one staged row holds are dropped.
  columns.resize(std::min<qsizetype>(columns.size(), kWebSetLstColumns));
  QVector<const RStatementRow*> rows;
  for (const RStatementRow& r : statement.mcRows) rows << &r;
  TDateTime fileFirst = 0, fileLast = 0;
  for (const RStatementRow* r : rows) {
    if (!r->mbMovement) continue;
    if (fileFirst == 0) fileFirst = r->mtDate;
    fileLast = r->mtDate;
  }
  // Only movement rows set the first and last dates, so notes above or below the movements do not
  // decide the order.
  if (fileFirst > fileLast) std::reverse(rows.begin(), rows.end());  // newest first in the file
  if (shown) {
    shown->clear();
    // shown[i] is the statement row behind staged row i, taken after any reversal.
    for (const RStatementRow* r : rows) *shown << int(r - statement.mcRows.constData());
  }

  lst.ClearLst();
  QStringList heading;
  for (int c : columns) heading << (c < 0 ? QString() : Flat(statement.mcHeadings.value(c)));
  if (l.miSigned >= 0) {
    // Both amount columns carry the same signed heading, so these marks tell the two halves apart.
    heading[ewcPayment - 1] += QStringLiteral("(出)");
    heading[ewcReceipt - 1] += QStringLiteral("(入)");
  }
  // The heading goes in as row 0, and SetFirstLineMidashi below lifts it into the heading, which
  // shifts the data rows from i + 1 to i; the ticks are therefore set at i.
  lst.SetLst(0, heading.join(u'\t'));
  for (int i = 0; i < rows.size(); ++i) {
    const RStatementRow& r = *rows[i];
    QStringList cells;
    for (int c : columns) cells << (c < 0 ? QString() : Flat(r.mcCells.value(c)));
    if (r.mbMovement) {
      // Movement rows show parsed values instead of the file's text; a card row shows its payment
      // date here and its use date in the first summary column, as RoleColumns placed them.
      cells[ewcDate - 1] = DateToStrYMD(l.mbCard ? r.mtPayDate : r.mtDate);
      cells[ewcPayment - 1] = Amount(r.myPayment);
      cells[ewcReceipt - 1] = Amount(r.myReceipt);
      cells[ewcBalance - 1] = r.mbHasBalance ? CurrToStr(r.myBalance) : QString();
      if (l.mbCard) cells[ewcSummary - 1] = DateToStrYMD(r.mtDate);
    }
    lst.SetLst(i + 1, cells.join(u'\t'));
  }
  lst.SetFirstLineMidashi(true);
  // SetLst puts field c into cell c + 1 after the tick column, hence columns.value(col − 1);
  // columns past the list get −1.
  for (int col = 1; col < kWebColumns; ++col) lst.SetOrigin(col, columns.value(col - 1, -1));
  QString balance;
  for (int i = 0; i < rows.size(); ++i) {
    if (!rows[i]->mbMovement) continue;
    lst.SetCell(i, ewcMark, QStringLiteral("1"));
    // The rows are oldest first, so the last balance met is that of the latest movement.
    if (rows[i]->mbHasBalance) balance = FormatMoneyGrid(rows[i]->myBalance);
  }
  lst.SetBalanceText(balance);
  for (int c : {int(ewcDate), int(ewcPayment), int(ewcReceipt), int(ewcBalance), ewcSummary + 1}) {
    lst.SetColumnWidth(c, kRoleWidth);
  }
  lst.SetColumnWidth(ewcSummary, kSummaryWidth);
  lst.lbFromStatement = true;
  lst.lbCardStatement = l.mbCard;
  lst.lbMatchSummary = true;
}

RStatementLayout StagedLayout(const TTmpDenLst& lst, const RStatement& statement) {
  RStatementLayout l;
  l.mbCard = statement.mrLayout.mbCard;
  l.meYears = statement.mrLayout.meYears;
  (l.mbCard ? l.miPayDate : l.miDate) = lst.Origin(ewcDate);
  const int payment = lst.Origin(ewcPayment), receipt = lst.Origin(ewcReceipt);
  // Equal payment and receipt origins mean that one signed column was staged into both, as
  // RoleColumns does.
  if (payment >= 0 && payment == receipt) {
    l.miSigned = payment;
  } else {
    l.miPayment = payment;
    l.miReceipt = receipt;
  }
  l.miBalance = lst.Origin(ewcBalance);
  for (int c = ewcSummary; c < ewcSummary + kStatementSummaryParts; ++c) {
    const int origin = lst.Origin(c);
    if (origin < 0) continue;
    // For a card, the first non-empty summary origin is the use-date column that RoleColumns put
    // there; for example, origins 0 then 5 give miDate 0 and mcSummary {5}.
    if (l.mbCard && l.miDate < 0) {
      l.miDate = origin;
    } else {
      l.mcSummary << origin;
    }
  }
  return l;
}
