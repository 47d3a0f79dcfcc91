// The subsidiary books (補助帳簿) laid out in memory: the cash book, the
// deposit book, the receivables and payables books with their page and
// month carries and closing rows, and the two bill registers. Pure data
// work on the book's vouchers; the book is not changed. Single thread.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "accounts/kamoku_load.h"
#include "core/types.h"
#include "vouchers/denpyo_settings.h"

class TBook;
class TKamokuLst;
class IProgress;

// The six books, in the order the all-books command writes them.
enum class EHojyoBook { Cash, Deposit, Receivable, Payable, BillsReceivable, BillsPayable };

enum EHChoRecLineStat {
  gslNormal,
  gslGuiNext,
  gslGuiPrev,
  gslJikiKuri,
  gslZengetsuKuri,
  gslJigetsuKuri,
  gslBlaLin,
  gslKugiriKei,
  gslLastLin,
  gslPageTop,
  gslTekiyoCont,  // the rest of the summary above, on a row of its own
};

// The two amount columns of a subsidiary or household book row, as Kin and
// amount are indexed: what comes in (the account's increase, the
// household's income) and what goes out (its decrease, its spending).
// Not the sides of the vouchers: a payable increases on the credit side.
enum EHChoColumn { hccIn = 0, hccOut = 1 };

struct RHChoRec {
  QString Tsuki;
  QString Hi;
  QString Tekiyo;
  QString TeSyu;
  QString TeBan;
  QString Nin;
  QString Basyo;
  QString FUNin;
  QString MKTsuki;
  QString MKHi;
  QString TMTsuki;
  QString TMHi;
  QString TMTeki;
  std::array<QString, 2> Kin;         // by EHChoColumn
  std::array<Money, 2> amount{0, 0};  // by EHChoColumn
  QString SyakuTai;
  QString ZanKin;
  int Page = -1;
  EHChoRecLineStat LineStat = gslNormal;
  QString msSKamoku;
  // A move between two household money holders: neither income nor
  // spending, so in no expense category column.
  bool transfer = false;
};

struct RHChoKamokuInfRec {
  QString msSKamoku;
  EKKind meKKind = EKK_BTM;
  std::deque<RHChoRec> mcHCho;
  QString msTenmei;
  QString msAddress;
  QString msTel;
  // The household book's totals (income, expenditure), balance and the
  // month of the last posting (0 before the first).
  Money myKrKei = 0;
  Money myKsKei = 0;
  Money myZandaka = 0;
  int mwBrkTsuki = 0;
};

// The row steps the subsidiary books and the household book share. Page
// numbers count rows from 1 per rowsPerPage; carry-out and blank rows
// belong to no page (-1).
//
// Appends row with its page.
RHChoRec& AppendHChoRow(RHChoKamokuInfRec& a, int rowsPerPage, RHChoRec row);
// When the next row would be the last of its page: "次ページへ" and
// "前ページから" with the totals of the current page (noBalance: without a
// balance).
void AddPageCarryRows(RHChoKamokuInfRec& a, int rowsPerPage, bool noBalance = false);
// "次月繰越" of month previous (dated its last day in year nendo), the
// separator total, blank rows to the end of the page and "前月繰越" of
// month next.
void AddMonthCarryRows(RHChoKamokuInfRec& a, int rowsPerPage, const QString& nendo, int previous, int next);
// Blanks the month of a row that repeats the month last shown (posting
// rows, and with normalOnly false also "次月繰越" rows).
void ThinMonths(RHChoKamokuInfRec& a, bool normalOnly);

struct RHojyoParams {
  int rowsPerPage = 51;        // the MAX_*LINPERPAGE of the book
  bool addJizengetsu = false;  // XLLIN_ADD_JIZENGETSU
  QString msNenDo;             // lsNenDo
  QString msKimatsu;           // lsKimatsu
  QString msKmMatsuBi;         // lsKmMatsuBi
  RDenpyoOpsSettings denSettings;
};

// The accounts a book may be built for (cash: every account of kind 現金),
// in account-list order; the per-account books offer only accounts shown
// in the voucher list.
QStringList HojyoAccountsOffered(const TKamokuLst& accounts, EHojyoBook which);
// "現金出納帳", "預金出納帳", "売掛帳", "買掛帳", "受取手形記入帳", "支払手形記入帳".
QString HojyoBookTitle(EHojyoBook which);

class THojyoLayout {
 public:
  // chosen: the accounts of a per-account book (ignored for the cash book,
  // which takes every account of kind 現金 into one list).
  THojyoLayout(const TKamokuLst& accounts, const KamokuAiteMap& aite, EHojyoBook which, const QStringList& chosen,
               const RHojyoParams& params);

  // Reads the book's vouchers; false when Esc was pressed. Throws
  // ETallyoError when the voucher list has no new-input entry at its end.
  bool Build(TBook& book, IProgress& progress);

  EHojyoBook Which() const { return which_; }
  // A bill register (受取手形記入帳, 支払手形記入帳).
  bool IsBills() const { return which_ == EHojyoBook::BillsReceivable || which_ == EHojyoBook::BillsPayable; }
  const RHojyoParams& Params() const { return params_; }
  // One entry for the cash book, one per chosen account otherwise.
  const std::vector<std::unique_ptr<RHChoKamokuInfRec>>& Accounts() const { return accounts_; }
  // Whether any account received a posting row.
  bool HasPostings() const { return postings_ > 0; }

 private:
  void Voucher(const RDenpyo& v);
  void Post(RHChoKamokuInfRec& a, const RDenpyo& v, int line, int side);
  void Bill(RHChoKamokuInfRec& a, const RDenpyo& v, int line, int side);
  bool Belongs(const RHChoKamokuInfRec& a, const QString& account) const;
  void Close(RHChoKamokuInfRec& a);
  RHChoRec& Append(RHChoKamokuInfRec& a, RHChoRec row);
  int IncreaseSide() const;
  size_t IndexOf(const RHChoKamokuInfRec& a) const;

  const TKamokuLst& kamoku_;
  const KamokuAiteMap& aite_;
  EHojyoBook which_;
  RHojyoParams params_;
  std::vector<std::unique_ptr<RHChoKamokuInfRec>> accounts_;
  std::vector<int> lastMonth_;                // per account, 0 before the first posting
  std::vector<std::array<Money, 2>> totals_;  // per account, by EHChoColumn
  int postings_ = 0;
};
