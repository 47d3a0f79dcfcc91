// The journal (仕訳帳), the general ledger (総勘定元帳) in one of its two forms
// and the trial balance (合計残高試算表) of the open book, laid out in memory
// before anything is written: every row has its page, and the journal's
// ledger pages (元丁) and the ledger's journal pages (仕丁) are settled.
//
// The layout owns every row; rows refer to each other by pointers into
// deques, which never move an element on push_back. The rows are small
// records of numbers (texts by their number in the layout's list), so that
// a year of a hundred thousand vouchers is laid out in little more memory
// than its postings take; the writers format each row as they write it.
// Single thread.
#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/sides.h"
#include "core/types.h"
#include "vouchers/denpyo_settings.h"

class TBook;
class TKamokuLst;
class IProgress;

// The two forms of the general ledger (MOTOCYO_KIND).
enum class ELedgerForm { Standard = 0, Balance = 1 };

enum EShiwakeRecLineStat {
  ewlNormal = 0,    // a posting row after the first
  ewlDenTop = 1,    // the first row of a voucher
  ewlTekiyo = 2,    // the voucher's summary row
  ewlSlashLin = 3,  // diagonal line over rows left empty at the foot of a page
  ewlBlaLin = 4,    // an empty row under the diagonal
  ewlGuiNext = 5,   // "次ページへ"
  ewlGuiPrev = 6,   // "前ページから"
  ewlLastLin = 7,   // the journal's total row
};

enum ESoukanjyoRecLineStat {
  eslNormal = 0,
  eslGuiNext = 1,
  eslGuiPrev = 2,
  eslSlashLin = 3,
  eslBlaLin = 4,
  eslJikiKuri = 5,  // the "次期繰越" closing row
  eslLastLin = 6,
};

struct RShiwakeRec;

// The rows are small records: the texts of the rows are numbers into the
// layout's list of texts (TShiwakeLayout::Text; 0 is the empty text), the
// amounts and page references are numbers formatted as they are written.
using TTextId = qint32;
// An amount cell left empty.
constexpr Money kNoAmount = std::numeric_limits<Money>::min();
// A page reference cell (元丁, 仕丁): a page, kDittoPage for "ゝ", or
// kNoPage for an empty cell.
constexpr int kDittoPage = -1;
constexpr int kNoPage = 0;
// The balance side mark of a balance-form row.
enum ESyakuTai : qint8 { estNone = 0, estDebit = 1, estCredit = 2 };

// A standard-form ledger row (one side of a T-account).
struct RSoukanjyoRec {
  Money amount = 0;  // the amount cell, empty on blank and diagonal rows
  RShiwakeRec* RelPSw = nullptr;
  TTextId Teki = 0;
  int ShiCyo = kNoPage;  // journal page, kDittoPage on closing rows
  int Page = 0;          // ledger page within the account until numbered; -1 on "次ページへ"
  int RowCnt = 0;
  ESoukanjyoRecLineStat LineStat = eslNormal;
  qint8 month = 0;  // the posting month; Tsuki shows it where a month starts
  qint8 Tsuki = 0;  // 0: empty
  qint8 Hi = 0;
  bool HasKin() const { return LineStat != eslBlaLin && LineStat != eslSlashLin; }
};

// A balance-form ledger row.
struct RSoukanZanRec {
  std::array<Money, 2> amount{0, 0};
  RShiwakeRec* RelPSw = nullptr;
  Money ZanKin = kNoAmount;
  TTextId Teki = 0;
  int ShiCyo = kNoPage;
  int Page = 0;
  ESoukanjyoRecLineStat LineStat = eslNormal;
  qint8 month = 0;
  qint8 Tsuki = 0;
  qint8 Hi = 0;
  ESyakuTai SyakuTai = estNone;
  quint8 kinShown = 0;  // bit 1 << SideOrder(side): the side's amount cell is filled
  bool HasKin(ESide side) const { return kinShown & (1 << SideOrder(side)); }
  void SetKin(ESide side, Money value) {
    amount[SideOrder(side)] = value;
    kinShown |= 1 << SideOrder(side);
  }
};

struct RShiwakeRec {
  std::array<Money, 2> Kin{kNoAmount, kNoAmount};
  RSoukanjyoRec* RelPSkj = nullptr;
  RSoukanZanRec* RelPSkz = nullptr;
  std::array<TTextId, 2> Teki{0, 0};
  int MotoCyo = kNoPage;  // ledger page, kDittoPage without a ledger row
  int Page = -1;
  int RowCnt = 0;
  EShiwakeRecLineStat LineStat = ewlNormal;
  qint8 Tsuki = 0;  // 0: empty
  qint8 Hi = 0;
  bool posting = false;  // the row awaits its ledger page
};

struct RSoukanKamokuInfRec {
  QString msCvKamoku;
  EKKind meKKind = EKK_BTM;
  int miListOrder = 0;  // position in the account list; unlisted names last
  std::array<std::deque<RSoukanjyoRec>, 2> mcSkjLst;
  TwoSides<Money> Gokei;  // the totals of the posting rows
  std::deque<RSoukanZanRec> mcSkzLst;
  int miFirstPage = 1;  // the ledger page of the account's first row
};

// One row of the trial balance.
struct RTrialRow {
  QString account;
  EKKind kind = EKK_BTM;
  Money debit = 0;
  Money credit = 0;
  int page = 0;  // 元丁
};

struct RShiwakeParams {
  ELedgerForm form = ELedgerForm::Standard;
  int journalRows = 51;   // MAX_SHIWAKELINPERPAGE
  int standardRows = 51;  // MAX_SOUKANJYOULINPERPAGE
  int balanceRows = 51;   // MAX_SOUKANJZANLINPERPAGE
  QString msKimatsu;      // closing month
  QString msKmMatsuBi;    // last day of the closing month
  RDenpyoOpsSettings denSettings;
};

// The kind order the ledger accounts are sorted by.
int LedgerKindOrder(EKKind kind);

class TShiwakeLayout {
 public:
  TShiwakeLayout(const TKamokuLst& accounts, const RShiwakeParams& params);
  ~TShiwakeLayout();
  TShiwakeLayout(const TShiwakeLayout&) = delete;
  TShiwakeLayout& operator=(const TShiwakeLayout&) = delete;

  // Takes the vouchers of the book's list (all but the new-input entry) in
  // date, number and identifier order, as the books print them. Answers
  // false when Esc was pressed. Throws ETallyoError on an inconsistency.
  bool Build(TBook& book, IProgress& progress);
  // The same steps for vouchers given directly (summary = the summary row).
  void AddVoucher(const RDenpyo& v, const QString& summary);
  void Finish();

  const std::deque<RShiwakeRec>& Journal() const { return cSwLst; }
  const std::vector<std::unique_ptr<RSoukanKamokuInfRec>>& Ledger() const { return cSkiLst; }
  const std::vector<RTrialRow>& Trial() const { return trial_; }
  ELedgerForm Form() const { return params_.form; }
  const RShiwakeParams& Params() const { return params_; }
  Money JournalTotal() const { return total_; }
  // The 損益 account (the last of the ledger), which the balance form leaves out.
  const RSoukanKamokuInfRec* Profit() const { return profit_; }
  // The ledger text of an account on a side (前期繰越 and other unlisted
  // names as they are).
  QString LedgerKamoku(const QString& account, ESide side, EKKind* kind = nullptr) const;
  // The text of a row's text number.
  const QString& Text(TTextId id) const { return texts_[static_cast<size_t>(id)]; }

 private:
  struct RPosting;
  void PlaceRows(std::vector<RShiwakeRec>& rows);
  void FillPageFoot();
  void AppendJournal(RShiwakeRec row);
  RSoukanKamokuInfRec& FindOrAdd(const QString& text, EKKind kind, const QString& name);
  RSoukanjyoRec& AppendSkj(RSoukanKamokuInfRec& a, ESide side, RSoukanjyoRec row);
  // Closes the page of a standard-form list with "次ページへ", carrying its
  // total, and opens the next with "前ページから".
  void AppendSkjCarryRows(std::deque<RSoukanjyoRec>& list);
  RSoukanZanRec& AppendSkz(RSoukanKamokuInfRec& a, RSoukanZanRec row);
  void Recompute(RSoukanKamokuInfRec& a);
  void Close();
  void CloseRows(RSoukanKamokuInfRec& a, bool toProfit);
  void NumberPages();
  void MakeTrial();
  bool IsClosedIntoProfit(EKKind kind) const;
  // The number of a text, the same for equal texts.
  TTextId TextId(const QString& text);
  // A number of its own for a text.
  TTextId NewTextId(const QString& text);

  const TKamokuLst& accounts_;
  RShiwakeParams params_;
  std::deque<RShiwakeRec> cSwLst;
  std::vector<std::unique_ptr<RSoukanKamokuInfRec>> cSkiLst;
  std::vector<RTrialRow> trial_;
  std::vector<QString> texts_{QString()};
  QHash<QString, TTextId> textIds_;
  QHash<QString, RSoukanKamokuInfRec*> ledgerIndex_;  // the accounts of cSkiLst by text
  int closingMonth_ = 0;
  int closingDay_ = 0;
  Money total_ = 0;
  int page_ = 1;
  int lastMonth_ = 0;
  RSoukanKamokuInfRec* capital_ = nullptr;
  RSoukanKamokuInfRec* profit_ = nullptr;
  // The profit transfer to capital_: its side and amount (none when 0).
  std::optional<ESide> capitalSide_;
  Money capitalTransfer_ = 0;
};
