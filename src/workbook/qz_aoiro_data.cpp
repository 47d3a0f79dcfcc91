/*
 * Scans each chosen voucher once, line by line and side by side, and sorts each listed account by
 * its kind. Purchases and sales add their cash and credit shares to the voucher's month. Product
 * and inventory lines update a row keyed by group and item name. Expense and owner's lines become
 * entries passed to a sink, and single-line allowance vouchers are kept. AllocCounter decides how
 * a line's amount is split over the counter side; it draws on the voucher's working copy of
 * amounts, so sides handled earlier leave less for later ones. CollectAoiroData drives the scan
 * over the book, and TKeihiSource replays it later for the entry sheets.
 */
#include "workbook/qz_aoiro_data.h"

#include <algorithm>
#include <cstdlib>

#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "core/text_util.h"
#include "vouchers/kari_jime.h"
#include "vouchers/tekiyo_no.h"

namespace {

const QString kUnit = QStringLiteral("CreateQZAOIRORelFile");
const QString kSonota = QStringLiteral("(その他)");

// Classes of a line side by the account kind (none for the others).
enum ELineClass { elcNone, elcSales, elcPurchase, elcHousehold, elcExpense, elcIncome, elcAllowance };

// The owner's drawing, cash and deposit kinds share the expense class, and the owner's borrowing,
// miscellaneous income and capital share the income class, so Side sends each group through Entry
// alike.
ELineClass ClassOf(EKKind kind) {
  switch (kind) {
    case ekk売上: return elcSales;
    case ekk仕入: return elcPurchase;
    case ekk経費:
    case ekk事業主貸:
    case ekk事業主現金:
    case ekk事業主預金: return elcExpense;
    case ekk事業主借:
    case ekk雑収入:
    case ekk資本金: return elcIncome;
    case ekk家事消費: return elcHousehold;
    case ekk貸倒引当金: return elcAllowance;
    default: return elcNone;
  }
}

// These are the kinds AllocCounter reports as cash; every one but 現金 itself also counts as
// non-cash, and Entry moves that part to the other column.
bool IsCashLike(EKKind k) {
  switch (k) {
    case ekk現金:
    case ekk当座預金:
    case ekk定期預金:
    case ekkその他の預金:
    case ekk普通預金:
    case ekkその他の資産:
    case ekk棚卸資産:
    case ekk有価証券: return true;
    default: return false;
  }
}

// These are the kinds counted as credit in an allocation; a counter line of a kind that is neither
// this nor cash-like gets no share, so its part ends in the credit remainder.
bool IsCreditLike(EKKind k) {
  switch (k) {
    case ekk売掛金:
    case ekk買掛金:
    case ekk未収金:
    case ekk未払金:
    case ekk貸付金:
    case ekk借入金:
    case ekk前払金:
    case ekk前受金:
    case ekk預り金:
    case ekk受取手形:
    case ekk支払手形:
    case ekk貸倒引当金: return true;
    default: return false;
  }
}

// What AllocCounter hands back.
struct RAlloc {
  Money cash = 0;
  Money nonCash = 0;
  Money credit = 0;
  // The counter account's name. On a whole or leading-run match it is the first taking-part line's
  // name; otherwise it is the first cash-like line drawn on, and empty if there is none.
  QString text;
};

// The amounts of a voucher that the allocation consumes, per line and side.
using TWork = QVector<std::array<Money, 2>>;
// A voucher's accounts, per line and side, looked up once per voucher:
// whether the account is in the list, and its kind (EKK_BTM when not).
struct RSideAccount {
  bool listed = false;
  EKKind kind = EKK_BTM;
};
using TKinds = QVector<std::array<RSideAccount, 2>>;

// Holds one voucher's state between steps. Scan must run before AllocCounter, Side or Entry,
// because they read v_, work_, kinds_ and month_. SyuuTanaAdd needs no voucher.
class TVoucherScan {
 public:
  TVoucherScan(const TKamokuLst& accounts, const RDenpyoOpsSettings& settings, const KamokuAiteMap& aite,
               RAoiroData& data)
      : accounts_(accounts), settings_(settings), aite_(aite), data_(data) {}
  // The expense and owner's entries of the accounts named go to sink; the
  // others are only allocated (their counter shares still count).
  // memo: the entries get their summary texts.
  void SetEntrySink(const QStringList* accounts, const TKeihiSink* sink, bool memo = true) {
    // Only the pointers are stored, so the list and the sink must stay alive for every later Scan.
    // entryAccounts_ is dereferenced whenever entrySink_ is set.
    entryAccounts_ = accounts;
    entrySink_ = sink;
    entryMemo_ = memo;
  }

  void Scan(const RDenpyo& v, TDenID id);
  // The product or inventory row update for one line side.
  void SyuuTanaAdd(EKKind k, int side, bool inventory, const QString& account, const QString& summary, Money amount);

 private:
  RAlloc AllocCounter(int counterSide, Money amount);
  void Side(int line, int side);
  void Entry(int line, int side, EKKind kind, bool returning, bool discardCredit);
  // Maps a name as written on a line to its account's current name; a name not in the list is left
  // as it is.
  QString Current(const QString& name) const {
    const int at = accounts_.Find(name);
    return at < 0 ? name : accounts_.CurrentNameAt(at);
  }

  const TKamokuLst& accounts_;
  const RDenpyoOpsSettings& settings_;
  const KamokuAiteMap& aite_;
  RAoiroData& data_;
  const RDenpyo* v_ = nullptr;
  TWork work_;
  TKinds kinds_;
  QDate date_;  // of the voucher being scanned
  // Null when the voucher date does not decode; no monthly figure is then added.
  RTsukiRec* month_ = nullptr;
  // Keeps a one-line voucher from being stored twice when both of its sides are allowance
  // accounts.
  bool kasHikAdded_ = false;
  TDenID id_ = 0;
  const QStringList* entryAccounts_ = nullptr;
  const TKeihiSink* entrySink_ = nullptr;
  bool entryMemo_ = true;
};

RAlloc TVoucherScan::AllocCounter(int cs, Money a) {
  RAlloc r;
  const auto& lines = v_->mrMsi;
  Money cashT = 0, nonCashT = 0, creditT = 0, allT = 0;
  Money running = 0;
  RAlloc prefix;
  int prefixEnd = -1;
  int first = -1;
  int count = 0;
  auto takesPart = [&](int i) { return kinds_[i][cs].listed && work_[i][cs] != 0; };
  for (int i = 0; i < lines.size(); ++i) {
    if (!takesPart(i)) continue;
    ++count;
    if (first < 0) first = i;
    const Money amt = work_[i][cs];
    const EKKind k = kinds_[i][cs].kind;
    if (IsCashLike(k)) {
      cashT += amt;
      if (k != ekk現金) nonCashT += amt;
    } else if (IsCreditLike(k)) {
      creditT += amt;
    }
    allT += amt;
    running += amt;
    if (prefixEnd < 0 && running == a) {
      prefixEnd = i;
      prefix.cash = cashT;
      prefix.nonCash = nonCashT;
      prefix.credit = creditT;
    }
  }
  auto zeroUpTo = [&](int last) {
    for (int i = 0; i <= last; ++i) {
      if (takesPart(i)) work_[i][cs] = 0;
    }
  };
  // A zero amount never takes the whole side, even when the taking-part amounts cancel each other
  // to zero.
  if (a != 0 && a == allT) {
    r.cash = cashT;
    r.nonCash = nonCashT;
    r.credit = creditT;
    r.text = lines[first].mrK[SideAt(cs)].msSKamoku;
    zeroUpTo(lines.size() - 1);
    return r;
  }
  if (prefixEnd >= 0) {
    r = prefix;
    r.text = lines[first].mrK[SideAt(cs)].msSKamoku;
    zeroUpTo(prefixEnd);
    return r;
  }
  Money rest = a;
  // A single line is drawn on for exactly a, even beyond its own amount. If its kind is neither
  // cash- nor credit-like, it gets no share and the whole of a falls to credit below.
  if (count == 1) {
    const QString& account = lines[first].mrK[SideAt(cs)].msSKamoku;
    const EKKind k = kinds_[first][cs].kind;
    if (IsCashLike(k)) {
      r.text = account;
      r.cash = a;
      if (k != ekk現金) r.nonCash = a;
      rest = 0;
    } else if (IsCreditLike(k)) {
      r.credit = a;
      rest = 0;
    }
    work_[first][cs] -= a;
  } else {
    for (int i = 0; i < lines.size() && rest != 0; ++i) {
      if (!takesPart(i)) continue;
      const QString& account = lines[i].mrK[SideAt(cs)].msSKamoku;
      const EKKind k = kinds_[i][cs].kind;
      const bool cashLike = IsCashLike(k);
      if (!cashLike && !IsCreditLike(k)) continue;
      if (cashLike && r.text.isEmpty()) r.text = account;
      Money& amt = work_[i][cs];
      // Takes whichever is smaller in absolute value, the rest or the line's amount. Example: rest
      // 500 against lines of 200 and 400 draws 200 and then 300, leaving 100 on the second line.
      const Money given = std::llabs(rest) <= std::llabs(amt) ? rest : amt;
      if (cashLike) {
        r.cash += given;
        if (k != ekk現金) r.nonCash += given;
      } else {
        r.credit += given;
      }
      amt -= given;
      rest -= given;
    }
  }
  // Whatever no cash- or credit-like line covered is counted as credit.
  r.credit += rest;
  return r;
}

// Builds the voucher's working amounts and account lookups before any side is handled. It then
// handles debit before credit on each line in order, so an earlier side's allocation can use up
// amounts a later side would otherwise see.
void TVoucherScan::Scan(const RDenpyo& v, TDenID id) {
  v_ = &v;
  id_ = id;
  kasHikAdded_ = false;
  date_ = DecodeDate(v.mtToriBi);
  month_ = date_.isValid() ? &data_.rTsukiR[date_.month() - 1] : nullptr;
  work_.resize(v.mrMsi.size());
  kinds_.resize(v.mrMsi.size());
  for (int i = 0; i < v.mrMsi.size(); ++i) {
    work_[i] = {v.mrMsi[i].mrK[ESide::Debit].myKingaku, v.mrMsi[i].mrK[ESide::Credit].myKingaku};
    for (int side : {kDebitSide, kCreditSide}) {
      const int at = accounts_.Find(v.mrMsi[i].mrK[SideAt(side)].msSKamoku);
      kinds_[i][side] = at >= 0 ? RSideAccount{true, accounts_.At(at).mr.meKKind} : RSideAccount{};
    }
  }
  for (int i = 0; i < v.mrMsi.size(); ++i) {
    Side(i, kDebitSide);
    Side(i, kCreditSide);
  }
}

// Dispatches one listed side by its account kind's class. Every class except elcNone ends by
// clearing this side's working amount, so the side is no longer offered to later counter
// allocations.
void TVoucherScan::Side(int line, int side) {
  const RDMeisai& m = v_->mrMsi[line];
  const QString& account = m.mrK[SideAt(side)].msSKamoku;
  if (!kinds_[line][side].listed) return;
  const EKKind kind = kinds_[line][side].kind;
  const bool debit = side == kDebitSide;
  const int cs = debit ? kCreditSide : kDebitSide;
  const Money amount = m.mrK[SideAt(side)].myKingaku;
  // Whether the same line's counter account is inventory. This decides whether a purchase counts
  // as a cash purchase and which product-row column is used.
  const bool inventory = kinds_[line][cs].listed && kinds_[line][cs].kind == ekk棚卸資産;
  // Purchases count on the debit side, sales on the credit side; the other
  // side is a return.
  const bool forward = kind == ekk仕入 ? debit : !debit;
  // Example: 仕入 on the credit side gives forward false and sign -1, so its shares are subtracted
  // from the month as a return.
  const Money sign = forward ? 1 : -1;
  switch (ClassOf(kind)) {
    case elcPurchase: {
      const RAlloc a = AllocCounter(cs, amount);
      if (month_) {
        // A purchase against inventory adds no cash purchase but still adds its credit share.
        if (!inventory) month_->GenSii += sign * a.cash;
        month_->KakeSii += sign * a.credit;
      }
      SyuuTanaAdd(kind, side, inventory, account, m.msTekiyo, amount);
      break;
    }
    case elcSales: {
      const RAlloc a = AllocCounter(cs, amount);
      if (month_) {
        month_->GenUri += sign * a.cash;
        month_->KakeUri += sign * a.credit;
      }
      SyuuTanaAdd(kind, side, inventory, account, m.msTekiyo, amount);
      break;
    }
    case elcHousehold:
      // Household consumption counts a credit as positive and a debit as negative.
      if (month_) month_->KajiSyo += debit ? -amount : amount;
      AllocCounter(cs, amount);
      SyuuTanaAdd(kind, side, inventory, account, m.msTekiyo, amount);
      break;
    case elcExpense:
      // An expense whose counter account is inventory becomes only an inventory row, not an entry.
      if (!(kind == ekk経費 && inventory)) Entry(line, side, kind, !debit, false);
      if (kind == ekk経費) SyuuTanaAdd(kind, side, inventory, account, m.msTekiyo, amount);
      break;
    case elcIncome:
      if (kind == ekk雑収入 && month_) month_->ZatSyu += debit ? -amount : amount;
      Entry(line, side, kind, debit, true);
      break;
    case elcAllowance:
      // Only a single-line voucher is kept as a bad-debt voucher.
      if (v_->mrMsi.size() == 1 && !kasHikAdded_) {
        data_.cKasWrk << *v_;
        kasHikAdded_ = true;
      }
      break;
    case elcNone:
      // No action: the amount stays for the counter allocations.
      return;
  }
  work_[line][side] = 0;
}

// Builds the entry for one expense or owner's side. Apart from year-end transfers (振期末), it
// allocates the counter share whether or not the account is wanted, so the working amounts come
// out the same either way; only wanted accounts reach the sink. A year-end transfer puts the
// amount still left on this side into the other column without any allocation.
void TVoucherScan::Entry(int line, int side, EKKind kind, bool returning, bool discardCredit) {
  const RDMeisai& m = v_->mrMsi[line];
  const int cs = side == kDebitSide ? kCreditSide : kDebitSide;
  const Money sign = returning ? -1 : 1;
  const QString account = Current(m.mrK[SideAt(side)].msSKamoku);
  const bool wanted = entrySink_ && entryAccounts_->contains(account);
  RKeihiRec e;
  e.msDenNo = v_->msDenNo;
  e.miDenID = id_;
  e.Tsuki = date_.isValid() ? date_.month() : 0;
  e.Hi = date_.isValid() ? date_.day() : 0;
  if (v_->meDenSyu == eds振期末) {
    e.TekiKamo = m.mrK[SideAt(cs)].msSKamoku;
    // An empty counter account falls back to the first line's counter account.
    if (e.TekiKamo.isEmpty() && !v_->mrMsi.isEmpty()) e.TekiKamo = v_->mrMsi[0].mrK[SideAt(cs)].msSKamoku;
    e.Sonota = sign * work_[line][side];
  } else if (!wanted) {
    AllocCounter(cs, m.mrK[SideAt(side)].myKingaku);
  } else {
    const RAlloc a = AllocCounter(cs, m.mrK[SideAt(side)].myKingaku);
    e.Genkin = sign * a.cash;
    e.TekiKamo = a.text;
    e.Sonota = sign * a.nonCash;
    // Cash keeps only the 現金 share, and non-cash cash-like accounts move to the other column.
    // Example: cash 1000 of which 400 came from a deposit gives Genkin 600 and Sonota 400.
    e.Genkin -= e.Sonota;
    // For income-class entries the credit share is left out of both columns.
    if (!discardCredit) e.Sonota += sign * a.credit;
  }
  Q_UNUSED(kind);
  if (!wanted) return;
  if (entryMemo_) e.TekiMemo = GetSeiTekiNoStr(settings_, aite_, m.msTekiyo, v_->msDenNo, v_->meDenSyu, e.TekiKamo);
  (*entrySink_)(account, e);
}

// Picks the row column from the kind and side: sales go to 販売 and household consumption to 家事.
// Purchases or expenses against inventory go to opening on a debit and closing on a credit; every
// other case changes nothing. The item name and quantity are the first and second of the summary's
// '{' parameters.
void TVoucherScan::SyuuTanaAdd(EKKind k, int side, bool inventory, const QString& account, const QString& summary,
                               Money amount) {
  const bool debit = side == kDebitSide;
  const bool product = k == ekk売上 || k == ekk仕入 || k == ekk家事消費;
  int col = -1;
  if (product) {
    if (k == ekk売上) col = stcHanbai;
    if (k == ekk家事消費) col = stcKaji;
    if (k == ekk仕入 && inventory) col = debit ? stcKisyu : stcKimatsu;
  } else if (k == ekk経費 && inventory) {
    col = debit ? stcKisyu : stcKimatsu;
  }
  // Only then is the summary read for the item's name and quantity.
  if (col < 0) return;
  QStringList params;
  QString rest;
  GetBracketParams(QLatin1Char('{'), summary, QStringLiteral(":"), 1, params, rest);
  const QString name = params.value(0);
  const double q = LenientStrToFloat(params.value(1));
  QString group;
  int sou1st = kSouNamedProduct;
  int sou2nd = kSou2ndProduct;
  if (product) {
    group = data_.msProdLabel;
    sou1st = name.isEmpty() ? kSouUnnamedProduct : kSouNamedProduct;
  } else {
    group = Current(account);
    sou1st = kSouInventory;
    // Inventory rows sort by account kind, named items before unnamed ones: kind*2 with a name,
    // kind*2+1 without.
    sou2nd = k * 2 + (name.isEmpty() ? 1 : 0);
  }
  // A row is found by group and name; the first call for a pair creates the row, and later calls
  // add to it.
  auto it = std::find_if(data_.cSyuuTana.begin(), data_.cSyuuTana.end(),
                         [&](const RSyuuTanaRec& r) { return r.Kbn == group && r.HinnMei == name; });
  if (it == data_.cSyuuTana.end()) {
    RSyuuTanaRec r;
    r.Kbn = group;
    r.HinnMei = name;
    r.Sou1st = sou1st;
    r.Sou2ndIx = sou2nd;
    data_.cSyuuTana << r;
    it = data_.cSyuuTana.end() - 1;
  }
  RSyuuTanaItm& item = it->Itm[col];
  // Inventory amounts always add. Otherwise a debit adds to the quantity and subtracts the amount,
  // and a credit does the reverse.
  if (inventory) {
    item.quantity += q;
    item.amount += amount;
  } else if (debit) {
    item.quantity += q;
    item.amount -= amount;
  } else {
    item.quantity -= q;
    item.amount += amount;
  }
}

// Resets the per-kind sums, then adds each listed account's opening and current balance to its
// kind, using the provisional-closing balances in that mode. その他の資産 accounts also get one pair
// each under their current name, in the order first seen.
void SumBalances(TBalanceLists& balances, const TKamokuLst& accounts, bool kariJime, RAoiroData& data) {
  data.raShisan = {};
  for (const RZandakaAl& row : balances.List(0)) {
    const int at = accounts.Find(row.mrZ.msSKamoku);
    if (at < 0) continue;
    const EKKind kind = accounts.GetKKind(row.mrZ.msSKamoku);
    if (kind < 0 || kind >= EKK_BTM) continue;
    const RZandaka& z = kariJime ? row.mrKariZ : row.mrZ;
    data.raShisan[kind].myKs += z.myKisyuZan;
    data.raShisan[kind].myKm += z.myGenZan;
    if (kind != ekkその他の資産) continue;
    const QString name = accounts.CurrentNameAt(at);
    qsizetype i = data.csSonotaShisan.indexOf(name);
    if (i < 0) {
      data.csSonotaShisan << name;
      data.raSonotaShisan << RKsKmRec{};
      i = data.csSonotaShisan.size() - 1;
    }
    data.raSonotaShisan[i].myKs += z.myKisyuZan;
    data.raSonotaShisan[i].myKm += z.myGenZan;
  }
}

}  // namespace

TKeihiSource::TKeihiSource(const TKamokuLst& accounts, const KamokuAiteMap& aite, const RDenpyoOpsSettings& settings)
    : accounts_(&accounts), aite_(&aite), settings_(settings) {}

// Replays the scan into a scratch RAoiroData, so only the entries handed to the sink are kept. A
// voucher is scanned only when some line names a wanted account on either side, and the bad-debt
// list is cleared after each voucher so it does not grow.
void TKeihiSource::ForEach(const std::vector<const RIDDenpyo*>& order, const QStringList& accounts,
                           const TKeihiSink& sink) const {
  if (!accounts_ || accounts.isEmpty()) return;
  // Whether a name as written on a line is one of the accounts; the few
  // names a book uses are looked up once.
  QHash<QString, bool> named;
  auto names = [&](const QString& name) {
    auto it = named.constFind(name);
    if (it == named.cend()) {
      const int at = accounts_->Find(name);
      it = named.insert(name, accounts.contains(at < 0 ? name : accounts_->CurrentNameAt(at)));
    }
    return *it;
  };
  RAoiroData scratch;  // the other figures of a scan, not wanted here
  scratch.accounts = accounts_;
  TVoucherScan scan(*accounts_, settings_, *aite_, scratch);
  scan.SetEntrySink(&accounts, &sink);
  for (const RIDDenpyo* e : order) {
    const auto& lines = e->mrDp.mrMsi;
    const bool any = std::any_of(lines.begin(), lines.end(), [&](const RDMeisai& m) {
      return names(m.mrK[ESide::Debit].msSKamoku) || names(m.mrK[ESide::Credit].msSKamoku);
    });
    if (!any) continue;
    scan.Scan(e->mrDp, e->miDenID);
    scratch.cKasWrk.clear();
  }
}

// Each voucher is pushed at most once per account: the lines of one voucher are visited together,
// so comparing with the last voucher pushed is enough. Names not in the list map to -1 and are
// skipped.
std::vector<std::vector<const RIDDenpyo*>> TKeihiSource::VouchersOf(const QStringList& accounts) const {
  std::vector<std::vector<const RIDDenpyo*>> parts(accounts.size());
  if (!accounts_) return parts;
  // Name as written on a line -> the position of its account (-1: none).
  QHash<QString, qsizetype> named;
  auto positionOf = [&](const QString& name) {
    auto it = named.constFind(name);
    if (it == named.cend()) {
      const int at = accounts_->Find(name);
      it = named.insert(name, accounts.indexOf(at < 0 ? name : accounts_->CurrentNameAt(at)));
    }
    return *it;
  };
  for (const RIDDenpyo* e : vouchers_) {
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      for (const int side : {kDebitSide, kCreditSide}) {
        const qsizetype at = positionOf(m.mrK[SideAt(side)].msSKamoku);
        if (at >= 0 && (parts[at].empty() || parts[at].back() != e)) parts[at].push_back(e);
      }
    }
  }
  return parts;
}

// Goes through the replayed scan with summary texts filled, since ForEach leaves the memo setting
// on.
QVector<RKeihiRec> KeihiEntriesOf(const RAoiroData& data, const QString& account) {
  QVector<RKeihiRec> entries;
  data.cKeihiLst.ForEach({account}, [&](const QString&, const RKeihiRec& e) { entries << e; });
  return entries;
}

// business sums both columns of the account's entries. household then nets the transfers between
// the account and 事業主貸 accounts on the vouchers naming it. Example: business 600000 plus a line
// crediting the rent with 200000 to a 事業主貸 account gives paid 800000.
RRentFigures RentFiguresOf(const RAoiroData& data, const QString& account) {
  RRentFigures r;
  for (const RKeihiRec& e : KeihiEntriesOf(data, account)) r.business += e.Genkin + e.Sonota;
  // Without an account list, paid stays 0 and only business is set.
  if (!data.accounts) return r;
  const TKamokuLst& accounts = *data.accounts;
  auto current = [&](const QString& name) {
    const int at = accounts.Find(name);
    return at < 0 ? name : accounts.CurrentNameAt(at);
  };
  Money household = 0;
  const std::vector<std::vector<const RIDDenpyo*>> vouchers = data.cKeihiLst.VouchersOf({account});
  // One account was asked for, so there is exactly one list.
  for (const RIDDenpyo* e : vouchers.front()) {
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      const QString& debit = m.mrK[ESide::Debit].msSKamoku;
      const QString& credit = m.mrK[ESide::Credit].msSKamoku;
      const bool toHousehold = accounts.Find(debit) >= 0 && accounts.GetKKind(debit) == ekk事業主貸;
      const bool fromHousehold = accounts.Find(credit) >= 0 && accounts.GetKKind(credit) == ekk事業主貸;
      if (current(credit) == account && toHousehold) household += m.mrK[ESide::Credit].myKingaku;
      // The transfer turned round (its red voucher, or a share brought back).
      if (current(debit) == account && fromHousehold) household -= m.mrK[ESide::Debit].myKingaku;
    }
  }
  r.paid = r.business + household;
  return r;
}

QString GetProdLabel(EKKType type) { return type == ekk農業所得用 ? QStringLiteral("農産物") : QStringLiteral("製品"); }

QString HinnNameKey(const QString& name) {
  if (name.isEmpty() || name == kSonota) return QStringLiteral("_その他_");
  QString key = name;
  return key.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString HinnShownName(const QString& name) { return name.isEmpty() ? kSonota : name; }

// Records the book's expense accounts and product label and seeds the first rows. It then steps
// through the vouchers in order; a cancel returns false at once. Non-deleted vouchers of a kind
// from 入金 through 振期末 update the balances when they are calculation targets, and are scanned when
// they are creation targets other than household vouchers. At the end the rows are sorted, the
// balances summed and the bad-debt vouchers ordered.
bool CollectAoiroData(TBook& book, const RDenpyoOpsSettings& settings, IProgress& progress, RAoiroData& data,
                      const RAoiroScope& scope) {
  const TKamokuLst& accounts = book.Accounts();
  data.accounts = &accounts;
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    if (accounts.At(i).mr.meKKind == ekk経費 && !accounts.CurrentNameAt(i).isEmpty()) {
      data.msExpenseAccounts << accounts.CurrentNameAt(i);
    }
  }
  data.meType = book.Settings().meKKType;
  data.msProdLabel = GetProdLabel(data.meType);
  TVoucherScan scan(accounts, settings, book.AiteMap(), data);
  data.cKeihiLst = TKeihiSource(accounts, book.AiteMap(), settings);
  // With a sink, entries come out during this one scan without summary texts.
  if (scope.entrySink) scan.SetEntrySink(&scope.entryAccounts, &scope.entrySink, false);
  // The product row and the inventory row stand first, with zero values.
  scan.SyuuTanaAdd(ekk家事消費, kCreditSide, false, QString(), QString(), 0);
  scan.SyuuTanaAdd(ekk経費, kCreditSide, true, QString(), QString(), 0);

  std::vector<RIDDenpyo*> sorted = BookVouchers(book, kUnit, QStringLiteral("008"), scope.takes);
  if (scope.ordered) SortInBookOrder(sorted);

  // The balances are recomputed on a copy: the book's own stay as they are.
  TBalanceLists balances = book.Balances();
  balances.ClearZandakaLstZandaka();
  progress.Start(ersProcessinESC, static_cast<int>(sorted.size()));
  int done = 0;
  for (RIDDenpyo* e : sorted) {
    progress.Step(++done);
    if (progress.CancelRequested()) return false;
    if (e->mbDelFlg) continue;
    // Comes before reading mrDp, so the voucher's lines are in place when it is used below.
    book.EnsureRead(*e);
    const RDenpyo& v = e->mrDp;
    if (v.meDenSyu < eds入金 || v.meDenSyu > eds振期末) continue;
    if (scope.balances && IsCalcTargetDen(*e)) {
      balances.CalcDenZanAdd(v.meDenSyu, v.msUpdUName, v.mrMsi, e->msDLStat, e->msFName, e->mbKariJime, false);
    }
    if (IsCreateTargetDen(book, *e) && v.meDenSyu != eds家計) {
      scan.Scan(v, e->miDenID);
      // Only vouchers that were scanned are kept for TKeihiSource to replay later.
      data.cKeihiLst.Add(*e);
    }
  }
  std::stable_sort(data.cSyuuTana.begin(), data.cSyuuTana.end(), [](const RSyuuTanaRec& a, const RSyuuTanaRec& b) {
    if (a.Sou1st != b.Sou1st) return a.Sou1st < b.Sou1st;
    // Halving keeps an inventory account's two rows together; the next comparison then puts the
    // named (even index) row before the unnamed one.
    if (a.Sou2ndIx / 2 != b.Sou2ndIx / 2) return a.Sou2ndIx / 2 < b.Sou2ndIx / 2;
    if (a.Sou2ndIx != b.Sou2ndIx) return a.Sou2ndIx < b.Sou2ndIx;
    return a.HinnMei < b.HinnMei;
  });
  if (scope.balances) SumBalances(balances, accounts, book.KariJimeMode(), data);
  std::stable_sort(data.cKasWrk.begin(), data.cKasWrk.end(), [](const RDenpyo& a, const RDenpyo& b) {
    if (a.mtToriBi != b.mtToriBi) return a.mtToriBi < b.mtToriBi;
    return a.mtUpdDateTime > b.mtUpdDateTime;
  });
  return true;
}
