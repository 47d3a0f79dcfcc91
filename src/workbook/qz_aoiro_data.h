// The figures of the blue-return linkage workbook, gathered from the open
// book in one pass over its vouchers: monthly sales and purchases, the
// product and inventory rows, the bad-debt vouchers and the opening and
// closing sums per account kind. The expense and owner's entries are not
// held: TKeihiSource produces them again, voucher by voucher, for the sheet
// that writes them, so memory does not grow with the number of entries.
//
// The balances are recomputed on a copy of the book's balance lists, so
// the live balances are never touched, whether the run ends, is stopped
// with Esc or fails. Single thread; reads (and may read in) the book's
// vouchers.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <vector>

#include "accounts/kamoku_load.h"
#include "core/types.h"
#include "core/ui_interfaces.h"
#include "vouchers/denpyo_settings.h"
#include "workbook/voucher_order.h"

class TBook;
class TKamokuLst;

constexpr int kMonths = 12;

// One calendar month of the voucher date (index 0 = January).
struct RTsukiRec {
  Money GenUri = 0;   // 現金売上
  Money KakeUri = 0;  // 掛売上
  Money KajiSyo = 0;  // 家事消費
  Money ZatSyu = 0;   // 雑収入
  Money GenSii = 0;   // 現金仕入
  Money KakeSii = 0;  // 掛仕入
};

// The columns of a product or inventory row.
enum ESyuuTanaCol : int { stcKisyu = 0, stcHanbai = 1, stcKaji = 2, stcKimatsu = 3, STC_COUNT = 4 };

struct RSyuuTanaItm {
  double quantity = 0;
  Money amount = 0;
};

// Sort groups of the product and inventory rows.
constexpr int kSouNamedProduct = 1;
constexpr int kSouUnnamedProduct = 2;
constexpr int kSouInventory = 3;
constexpr int kSou2ndProduct = 70;

struct RSyuuTanaRec {
  QString Kbn;      // the product label or an expense account's name
  QString HinnMei;  // product name (may be empty)
  std::array<RSyuuTanaItm, STC_COUNT> Itm;
  int Sou1st = kSouNamedProduct;
  int Sou2ndIx = kSou2ndProduct;
};

// An expense or owner's book entry.
struct RKeihiRec {
  QString msDenNo;
  TDenID miDenID = 0;
  int Tsuki = 0;
  int Hi = 0;
  QString TekiKamo;  // counter-account
  QString TekiMemo;  // decorated summary
  Money Genkin = 0;  // cash column
  Money Sonota = 0;  // other column
};

struct RKsKmRec {
  Money myKs = 0;  // opening balance
  Money myKm = 0;  // closing balance
};

// Receives an entry with the current name of its account.
using TKeihiSink = std::function<void(const QString& account, const RKeihiRec& entry)>;

// The vouchers the expense and owner's entries come from, in voucher order
// (date, voucher number, id). Holds pointers into the open book's voucher
// list, which must neither change nor end while the source is used. Single
// thread.
class TKeihiSource {
 public:
  TKeihiSource() = default;
  TKeihiSource(const TKamokuLst& accounts, const KamokuAiteMap& aite, const RDenpyoOpsSettings& settings);
  void Add(const RIDDenpyo& voucher) { vouchers_.push_back(&voucher); }
  const std::vector<const RIDDenpyo*>& Vouchers() const { return vouchers_; }
  // The entries of the accounts named (current names) in the given voucher
  // order, within a voucher in line order; a voucher naming none of them is
  // passed over without being scanned.
  void ForEach(const std::vector<const RIDDenpyo*>& order, const QStringList& accounts, const TKeihiSink& sink) const;
  void ForEach(const QStringList& accounts, const TKeihiSink& sink) const { ForEach(vouchers_, accounts, sink); }
  // For each account named (current names), the vouchers naming it, in
  // voucher order: one look at every voucher for many accounts.
  std::vector<std::vector<const RIDDenpyo*>> VouchersOf(const QStringList& accounts) const;

 private:
  const TKamokuLst* accounts_ = nullptr;
  const KamokuAiteMap* aite_ = nullptr;
  RDenpyoOpsSettings settings_;
  std::vector<const RIDDenpyo*> vouchers_;
};

struct RAoiroData {
  const TKamokuLst* accounts = nullptr;  // the book's account list
  QStringList msExpenseAccounts;         // accounts of kind 経費, in list order
  EKKType meType = ekk一般用;
  QString msProdLabel;  // "製品" or "農産物"
  std::array<RTsukiRec, kMonths> rTsukiR;
  QVector<RSyuuTanaRec> cSyuuTana;
  TKeihiSource cKeihiLst;    // the expense and owner's entries, on demand
  QVector<RDenpyo> cKasWrk;  // the bad-debt vouchers, newest first within a date
  std::array<RKsKmRec, EKK_BTM> raShisan{};
  QStringList csSonotaShisan;        // その他の資産 accounts, current names
  QVector<RKsKmRec> raSonotaShisan;  // their pairs
};

// The entries of one account (current name), in voucher order.
QVector<RKeihiRec> KeihiEntriesOf(const RAoiroData& data, const QString& account);

// The rent table of the statement: the rent of the year and the part of it
// that is a business expense.
struct RRentFigures {
  Money paid = 0;      // the business share plus the household share
  Money business = 0;  // the account's total in the expense book
};
// For the rent account (current name): the household share is what lines
// crediting the account move to an account of kind 事業主貸 (the household
// expense accounts are of that kind too), the usual year-end transfer of
// the private part, less what lines debiting it take back from such an
// account (a red voucher of that transfer).
RRentFigures RentFiguresOf(const RAoiroData& data, const QString& account);

// "製品" for a general book, "農産物" for a farm book.
QString GetProdLabel(EKKType type);

// How much a gathering does: the workbook takes everything; a caller that
// wants only the monthly figures and the entries' amounts (the charts)
// leaves out the balances and has the entries handed over during the one
// scan, without their summary texts (TekiMemo empty), and, as it only sums
// them, in the order of the voucher list.
struct RAoiroScope {
  TVoucherFilter takes;       // every voucher when empty
  bool balances = true;       // raShisan and the その他の資産 pairs
  bool ordered = true;        // the vouchers in voucher order (date, number, id), else in list order
  QStringList entryAccounts;  // current names; their entries go to entrySink
  TKeihiSink entrySink;
};

// Gathers the figures. False when Esc was pressed (data then incomplete).
// Raises ETallyoError "#008" when the voucher list does not end in its
// new-input row.
bool CollectAoiroData(TBook& book, const RDenpyoOpsSettings& settings, IProgress& progress, RAoiroData& data,
                      const RAoiroScope& scope = {});

// The name key of a product row: spaces as "_", "_その他_" for an empty name
// and for "(その他)".
QString HinnNameKey(const QString& name);
// The shown name: "(その他)" for an empty name.
QString HinnShownName(const QString& name);
