// The household book (家計簿) laid out in memory for one output entry: a
// cash book for every household money holder (accounts of kind 事業主現金,
// 事業主預金 and 事業主負債) and a counterpart book for every business
// account that paid or received household items ("諸口等" for all but the
// bank accounts), with the expense category columns the entry's books
// share. Rows, page and month carries are those of the subsidiary books.
// Pure data work on the book's vouchers; the book is not changed. Single
// thread.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "workbook/cre_qz_hojyo_data.h"

// "(総合)": the entry standing for the whole book.
QString KakeiboWholeBookEntry();
// "諸口等": the counterpart book of every business account but the banks.
QString KakeiboSyokutiName();
// "家計その他": the category column that collects the rest.
QString KakeiboSonotaName();
// The note a transfer row's summary ends with: "〔家計口座へ振替〕" on the
// paying holder's row, "〔財布から振替〕" on the receiving one's.
QString TransferNote(const QString& other, bool outgoing);
// The kind value of the "諸口等" record (no account kind).
inline constexpr EKKind kKakeiboSyokutiKind = EKK_BTM;

struct RKakeiboParams {
  int rowsPerPage = 52;        // MAX_KAKEILINPERPAGE
  bool addJizengetsu = false;  // XLLIN_ADD_JIZENGETSU
  bool incUriKaji = true;      // KK_INC_URIKAJI: 家事消費 counts as a household account
  QString msNenDo;             // lsNenDo
  QString msKimatsu;           // lsKimatsu
  QString msKmMatsuBi;         // lsKmMatsuBi
  RDenpyoOpsSettings denSettings;
};

// The voucher lists of the entries, in the order of entries: every active
// voucher of the book's list goes to the "(総合)" entry when it is the
// first, and to the entry named by the voucher's last-change user. Each
// list is sorted by date, voucher-number order and identifier. Throws
// ETallyoError "#028" when the list has no new-input entry at its end.
std::vector<std::vector<RIDDenpyo*>> KakeiboVoucherLists(TBook& book, const QStringList& entries);

class TKakeiboLayout {
 public:
  TKakeiboLayout(const TKamokuLst& accounts, const KamokuAiteMap& aite, const RKakeiboParams& params);

  // Lays out the entry's vouchers (those that go into outputs) and closes
  // the books; false when Esc was pressed. Throws ETallyoError on an
  // internal inconsistency.
  bool Build(TBook& book, const std::vector<RIDDenpyo*>& vouchers, IProgress& progress);
  // The same steps for one voucher given directly, and the closing.
  void AddVoucher(const RDenpyo& v);
  void Finish();

  const RKakeiboParams& Params() const { return params_; }
  const std::vector<std::unique_ptr<RHChoKamokuInfRec>>& Holders() const { return holders_; }
  const std::vector<std::unique_ptr<RHChoKamokuInfRec>>& Counterparts() const { return counterparts_; }
  // After Finish: the household expense accounts (kind 事業主貸) some row
  // spent on, and "家計その他", in account-list order.
  const QStringList& Categories() const { return categories_; }
  // The title of a record's pages, e.g. "現金出納帳[財布]", "諸口等出納帳".
  QString Title(const RHChoKamokuInfRec& a) const;

 private:
  void Household(const RDenpyo& v);
  void Business(const RDenpyo& v);
  int AccountsOnSide(const RDenpyo& v, ESide side) const;
  RHChoKamokuInfRec* Holder(const QString& account) const;
  // The account is a household money holder (listed or not).
  bool IsHolder(const QString& account) const;
  RHChoKamokuInfRec* CounterpartFor(const QString& other);
  RHChoRec& NewHolderRow(RHChoKamokuInfRec& r, const QDate& date);
  // Moves the part of the last row's summary that the summary column cannot
  // hold onto continuation rows below it.
  void WrapSummary(RHChoKamokuInfRec& a, bool noBalance);
  QString Summary(const RDenpyo& v, int line, ESide side) const;
  void Post(RHChoKamokuInfRec& a, RHChoRec& row, const QString& counter, Money amount) const;
  void Close(RHChoKamokuInfRec& a, bool holder);
  bool UsedAsCategory(const QString& name) const;
  std::unique_ptr<RHChoKamokuInfRec> Record(const QString& account) const;

  const TKamokuLst& kamoku_;
  const KamokuAiteMap& aite_;
  RKakeiboParams params_;
  std::vector<std::unique_ptr<RHChoKamokuInfRec>> holders_;
  std::vector<std::unique_ptr<RHChoKamokuInfRec>> counterparts_;
  QStringList categories_;
};

// The category columns of a heading with `places` places: the first ones,
// with "家計その他" taking the last place when it would be cut off.
QStringList KakeiboColumns(const QStringList& categories, int places);
// The column a posting row's expenditure goes to: its category's, else
// that of "家計その他"; -1 for a transfer between money holders and when
// there is no column at all.
int KakeiboColumnOf(const QStringList& columns, const RHChoRec& row);
