// Web paste: a table copied from a bank passbook or card statement page
// becomes vouchers. The page is split into rows, recognised by the text of
// its first table row (the page key, under which the chosen account is
// remembered), laid out in the staging rows (TTmpDenLst: date, payment,
// receipt, balance and summary columns, marks, the balance check), and the
// marked rows are made into vouchers.
//
// Threads: user-interface thread. TTmpDenLst owns its rows; the functions
// that make vouchers borrow the voucher operations.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

#include "core/types.h"

class TBook;
class TDenpyoOps;
class TKamokuLst;

// --- the page -----------------------------------------------------------------------------
struct RWebPastePage {
  QString msKeyText;   // the cleaned first table row (empty: the page has none)
  QStringList mcRows;  // one TAB-separated text per table row; "" for a row without cells
};
// The page as the clipboard or a file holds it (UTF-8, with or without the
// description header). rmTag: the key text is the texts of the first row
// only ("WEB_PASTE_KEY_VAL_RMTAG"). A page without the fragment markers
// is read as a whole.
RWebPastePage ReadWebPastePage(const QByteArray& html, bool rmTag);
// h := (2h + c) mod (2^32 − 1) over the UTF-16 code units, in decimal.
QString MakeWebPasteKey(const QString& text);

// --- the remembered account of each page --------------------------------------------------
struct RWebPasteSKamokuLst {
  QString msKey;
  QString msSKamoku;
};
// The stored text ("WEBPASTE_SKAMOKU_LST") read back; entries whose
// account the account list does not know are dropped.
QVector<RWebPasteSKamokuLst> ReadWebPasteSKamokuLst(const QString& stored, const TKamokuLst& accounts);
QString WebPasteSKamokuLstText(const QVector<RWebPasteSKamokuLst>& list);
QString GetWebPasteSKamoku(const QVector<RWebPasteSKamokuLst>& list, const QString& baseKeyVal,
                           const TKamokuLst& accounts);
void SetWebPasteSKamoku(QVector<RWebPasteSKamokuLst>& list, const QString& baseKeyVal, const QString& account);
// The stored text with each page's account under the name accounts gives it
// now: a former name the account keeps, or the new name of a rename
// (renamed: former name -> name it was given). A page whose account is
// unknown either way is kept as it is; the reader leaves it out.
QString FollowWebPasteAccountNames(const QString& stored, const TKamokuLst& accounts,
                                   const QHash<QString, QString>& renamed);

// --- the staging rows ---------------------------------------------------------------------
// The column roles.
enum EWebCol : int { ewcMark = 0, ewcDate = 1, ewcPayment = 2, ewcReceipt = 3, ewcBalance = 4, ewcSummary = 5 };
constexpr int kWebColumns = 26;
constexpr int kWebSetLstColumns = 19;  // SetLst fills columns 1..19
enum class EWebLayout { Bank, Orico, Nicos, Card };

// A matcher of one staged row against the vouchers already in the book:
// (account, receipt, payment, date) -> the voucher found, or -1.
using TScanMeisai = std::function<TDenID(const QString&, const QString&, const QString&, TDateTime)>;
// The same with the row's summary (empty unless lbMatchSummary).
using TScanStagedRow = std::function<TDenID(const QString&, const QString&, const QString&, TDateTime, const QString&)>;

class TTmpDenLst {
 public:
  TTmpDenLst();
  void ClearLst();
  void SetLst(int i, const QString& sLst);
  int RowCount() const { return int(rows_.size()); }
  bool GetValid(int i) const;
  TDateTime GetToriBi(int i) const;
  QString GetTekiyo(int i) const;
  QString GetSyuunyuu(int i) const;
  QString GetShisyutsu(int i) const;

  QString Cell(int row, int col) const;  // row −1: the heading row
  void SetCell(int row, int col, const QString& text);
  bool HasObject(int row) const { return row >= 0 && row < rows_.size() && rows_[row].mbObject; }
  // The row was found in the book by the last balance check.
  bool InBook(int row) const { return row >= 0 && row < rows_.size() && rows_[row].mbInBook; }
  // The pasted or file column shown at col (−1: an inserted empty column);
  // it follows every rearrangement and drag.
  int Origin(int col) const { return col >= 0 && col < kWebColumns ? origins_[col] : -1; }
  void SetOrigin(int col, int source);
  int ColumnWidth(int col) const { return widths_[col]; }
  void SetColumnWidth(int col, int width) {
    if (col >= 0 && col < kWebColumns) widths_[col] = width;
  }

  // The dialog's state.
  QString lsDefYear;
  QString lsEntSKamoku;
  bool lbSetFirstLineMidashi = false;
  bool lbオリコ伝票データ = false;
  bool lbニコス伝票データ = false;
  // Rows laid out by a statement file (see statement_staging.h): showing
  // keeps their layout and marks.
  bool lbFromStatement = false;
  bool lbCardStatement = false;  // a card statement file: one voucher per payment date
  bool lbMatchSummary = false;   // an existing voucher covers a row only with a similar summary
  // A statement file's records shown as they stand while its heading row
  // and column roles are chosen: no date or amount is read from them and
  // none is marked (see statement_choice.h).
  bool lbRawRows = false;
  // Any card layout: the rows are taken without an account's balance.
  bool IsCard() const { return lbオリコ伝票データ || lbニコス伝票データ || lbCardStatement; }

  // Recognises the layout (on the rows as they were filled), marks the
  // rows and fills the balance box; the status memo tells a card layout.
  EWebLayout Recognise();
  // "先頭行を見出に設定": the first data row becomes the heading (on), or
  // the heading goes back into the rows (off).
  bool FirstLineMidashi() const { return firstLineMidashi_; }
  void SetFirstLineMidashi(bool on);
  // "並替え": each change reverses the data rows, then the balance box takes
  // the last row's balance.
  bool SortLin() const { return sortLin_; }
  void SetSortLin(bool on);
  // Whether the rows run newest first (the first dated row after the last).
  bool NewestFirst() const;
  void ToggleMark(int i);
  // Drags column from (never 0) to position to (never 0).
  bool MoveColumn(int from, int to);

  QString BalanceText() const { return balanceText_; }
  void SetBalanceText(const QString& text) { balanceText_ = text; }
  Money Balance() const;
  QString Status() const { return status_; }
  bool StatusEmphasised() const { return statusEmphasised_; }
  void SetStatus(const QString& text, bool emphasised = false);

  // The balance check for account: rows an existing voucher covers lose
  // their mark; true when the account's balance (current) plus the marked
  // rows equals the balance box.
  bool BalanceCheck(const QString& account, Money current, const TScanMeisai& scan);
  // The same, the matcher given each row's summary (when lbMatchSummary).
  bool BalanceCheckRows(const QString& account, Money current, const TScanStagedRow& scan);

 private:
  struct RRow {
    QStringList mcCells;
    bool mbObject = false;
    bool mbInBook = false;
  };
  void RecogniseBank();
  void RecogniseCard(EWebLayout layout);
  // Puts the columns into order (indexes of the current columns; −1 for an
  // empty column), keeping the rest after them.
  void Arrange(const QVector<int>& order);
  int FindHeading(int from, const std::function<bool(const QString&)>& test) const;
  QString HeadingCell(int col) const;
  QString RowText(int row) const;
  void MarkBankRows();
  void FillBalanceBox(bool balanceColumn);

  QVector<RRow> rows_;
  QStringList heading_;
  std::array<int, kWebColumns> widths_{};
  std::array<int, kWebColumns> origins_{};
  bool firstLineMidashi_ = false;
  bool sortLin_ = false;
  QString balanceText_;
  QString status_;
  bool statusEmphasised_ = false;
};

// A cell read as an amount or a date the way pages write them: full-width
// digits, "円", "," and era dates.
Money WebAmount(const QString& text);
TDateTime WebDate(const QString& text, const QString& defYear);

// --- matching and making vouchers ----------------------------------------------------------
// The voucher lines already matched to staged rows (InitScanMeisai empties it).
class TScanMeisaiState {
 public:
  explicit TScanMeisaiState(TBook& book) : book_(book) {}
  void InitScanMeisai() { matched_.clear(); }
  // summary: when not empty, only a line with a similar summary matches.
  TDenID ScanMeisai(const QString& account, const QString& receipt, const QString& payment, TDateTime date,
                    const QString& summary = QString());

 private:
  TBook& book_;
  QVector<std::array<qint64, 3>> matched_;  // voucher id, line, side
};

struct RWebPasteResult {
  QList<PIDDenpyo> mcMade;
  QString msStatus;
  bool mbBalanceChecked = false;  // the account has a balance row
  Money myDifference = 0;         // current balance − the page's balance
};
// Makes the vouchers of the marked rows with account (empty for a card
// statement). merge: for a card statement, the open one-line voucher whose
// lines are replaced when its total matches (nullptr: none).
RWebPasteResult MakeWebPasteVouchers(TDenpyoOps& ops, const TTmpDenLst& lst, const QString& account,
                                     PIDDenpyo merge = nullptr);
// Whether two summaries tell the same movement: after folding widths and
// dropping spaces, one holds the other or they share most of their pairs
// of characters.
bool SimilarSummary(const QString& a, const QString& b);
// "残高が一致しません。(" + |difference| + " 円)".
QString WebBalanceMismatch(Money difference);
