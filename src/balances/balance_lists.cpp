/*
 * Keeps balance lists per user. Index 0 of users_ and lists_ is the whole book, with an empty
 * name; later indices are named users, and every list holds the same accounts at the same row
 * index. SyncBalanceLists aligns the rows with the account list and rebuilds rowIndex_ and
 * rowOfAccount_, which Walk relies on, so it has to run before vouchers are booked. CalcDenZanAdd,
 * CalcDenZanSub and CalcDenZanCountOnly pass a voucher's lines through Walk, which books each
 * balance account side to the whole book and to one user and counts pending vouchers.
 * AccountLeavingRange runs the same walk on running sums to find a total that would leave the
 * money range.
 */
#include "balances/balance_lists.h"

#include <limits>
#include <map>
#include <tuple>

#include "core/money_range.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "core/text_util.h"
#include "storage/den_file.h"

namespace {
// Marks, as the opening balance, an account that has no row yet. The mark travels through the
// balance text so that SyncBalanceLists can tell new rows from existing ones.
constexpr Money kNewRowMark = std::numeric_limits<Money>::max();
}

// Walk skips accounts of class None. It books assets with the debit sign and liabilities and
// capital with the credit sign.
EBalanceClass BalanceClassOf(EKKind kind) {
  switch (kind) {
    case ekk現金:
    case ekk当座預金:
    case ekk定期預金:
    case ekkその他の預金:
    case ekk売掛金:
    case ekk事業主現金:
    case ekk事業主預金:
    case ekk普通預金:
    case ekkその他の資産:
    case ekk棚卸資産:
    case ekk未収金:
    case ekk貸付金:
    case ekk前払金:
    case ekk受取手形:
    case ekk有価証券: return EBalanceClass::Asset;
    case ekk資本金:
    case ekk事業主元入金: return EBalanceClass::Capital;
    case ekk買掛金:
    case ekk未払金:
    case ekk借入金:
    case ekk前受金:
    case ekk預り金:
    case ekk支払手形:
    case ekk事業主負債:
    case ekk貸倒引当金: return EBalanceClass::Liability;
    default: return EBalanceClass::None;
  }
}

// Compared after trimming. When a voucher's first line has one of these names on one side, Walk
// treats every entry on the other side as opening.
bool IsCapitalLikeName(const QString& name) {
  const QString n = name.trimmed();
  return n == QStringLiteral("前期繰越") || n == QStringLiteral("事業主元入金") || n == QStringLiteral("元入金");
}

// Takes the text between a leading '[' and the first ']', so "[A]rent" gives "A". Text without a
// leading bracket, text without a closing bracket, and "[]" all give an empty name.
QString SummaryUserName(const QString& summary) {
  if (!summary.startsWith(u'[')) return {};
  const int close = summary.indexOf(u']');
  return close < 0 ? QString() : summary.mid(1, close - 1);
}

// Writes the name, a fixed 0 for the kind field, the opening and the current balance, tab
// separated, in the form ParseBalanceLine reads back; the row's own kind is not written.
QString BalanceLineOf(const RZandaka& row) {
  return FlattenField(row.msSKamoku) + QStringLiteral("\t0\t") + CurrToStr(row.myKisyuZan) + QLatin1Char('\t') +
         CurrToStr(row.myGenZan);
}

// Needs at least four tab fields: an integer second field and two money fields. On any failure the
// row is left as it was. "X\t0\t1000\t2500" gives opening 1000 and current 2500.
bool ParseBalanceLine(const QString& line, RZandaka& row) {
  const QStringList f = line.split(u'\t');
  if (f.size() < 4) return false;
  bool ok = false;
  const int dummy = f[1].toInt(&ok);
  if (!ok) return false;
  Money opening = 0, current = 0;
  if (!TryStrToCurr(f[2], opening) || !TryStrToCurr(f[3], current)) return false;
  row.msSKamoku = f[0];
  row.meDummy = KKindFromOrdinal(dummy);
  row.myKisyuZan = opening;
  row.myGenZan = current;
  return true;
}

// With kjOnly the voucher books only the provisional copy and its counters, leaving the regular
// balance and counters alone. With kariJime the voucher reaches the provisional side, but only
// while kariJimeMode_ is on.
struct TBalanceLists::Voucher {
  EDenSyu kind;
  int user;
  SDLStat state;
  QString fileName;
  bool kariJime;
  bool kjOnly;
  int sign;        // +1 add, -1 subtract
  bool countOnly;  // amounts count as 0
};

TBalanceLists::TBalanceLists(const TKamokuLst& accounts) : accounts_(accounts) { Reset(); }

// Leaves only the whole-book entry, with an empty row list. rowOfAccount_ keeps its old contents
// until the next ReindexRows.
void TBalanceLists::Reset() {
  users_ = QStringList{QString()};
  lists_ = {QVector<RZandakaAl>()};
  rowIndex_.clear();
}

void TBalanceLists::AppendUser(const QString& name) {
  users_ << name;
  lists_.push_back({});
}

// Walks the whole-book rows backwards, so where two rows carry the same name, insert leaves the
// first row's index in rowIndex_. rowOfAccount_ then maps each account position to its row, or to
// -1.
void TBalanceLists::ReindexRows() {
  rowIndex_.clear();
  const auto& rows = lists_[0];
  for (int i = rows.size() - 1; i >= 0; --i) rowIndex_.insert(accounts_.SLS(rows[i].mrZ.msSKamoku), i);
  rowOfAccount_.fill(-1, accounts_.CountKamokuLst());
  for (int pos = 0; pos < accounts_.CountKamokuLst(); ++pos) {
    rowOfAccount_[pos] = rowIndex_.value(accounts_.CurrentNameAt(pos), -1);
  }
}

// Looks the row up by the name accounts_.SLS gives; answers -1 when that name is empty or not in
// the whole-book list.
int TBalanceLists::ScanZandakaLst(const QString& psKamoku) const {
  const QString name = accounts_.SLS(psKamoku);
  if (name.isEmpty()) return -1;
  return rowIndex_.value(name, -1);
}

// Splits "account:user" at the first colon. Without a colon the user index is 0, the whole book; a
// user not in users_ gives -1.
int TBalanceLists::GetSKamokuUN(const QString& psSUKamoku, QString& rsSKamoku, QString& rsUN) const {
  const int colon = psSUKamoku.indexOf(u':');
  if (colon < 0) {
    rsSKamoku = psSUKamoku;
    rsUN.clear();
    return 0;
  }
  rsSKamoku = psSUKamoku.left(colon);
  rsUN = psSUKamoku.mid(colon + 1);
  return users_.indexOf(rsUN);
}

// Answers -1 both for an unknown user and for an account without a row; pi tells the two cases
// apart.
int TBalanceLists::ScanZandakaUsrLst(const QString& psSUKamoku, int& pi) const {
  QString account, user;
  pi = GetSKamokuUN(psSUKamoku, account, user);
  if (pi < 0) return -1;
  return ScanZandakaLst(account);
}

// A new user's list copies the whole-book rows with balances and counters zeroed, so its rows line
// up with list 0 index by index.
int TBalanceLists::FindOrAddBalanceUser(const QString& name) {
  const int found = users_.indexOf(name);
  if (found >= 0) return found;
  QVector<RZandakaAl> rows = lists_[0];
  for (RZandakaAl& r : rows) {
    r.mrZ.myKisyuZan = r.mrZ.myGenZan = 0;
    r.miNewUpdDen = r.miExtUpdDen = r.miKariNewUpdDen = r.miKariExtUpdDen = 0;
    r.mrKariZ = r.mrZ;
  }
  users_ << name;
  lists_.push_back(rows);
  return users_.size() - 1;
}

// Zeros the balances and counters in every list, the provisional copy included, but keeps the rows
// and their names.
void TBalanceLists::ClearZandakaLstZandaka() {
  for (auto& rows : lists_) {
    for (RZandakaAl& r : rows) {
      r.mrZ.myKisyuZan = r.mrZ.myGenZan = 0;
      r.miNewUpdDen = r.miExtUpdDen = r.miKariNewUpdDen = r.miKariExtUpdDen = 0;
      r.mrKariZ = r.mrZ;
    }
  }
}

// Clears only the provisional counter pair, or only the regular pair.
void TBalanceLists::ClearPendingCounters(bool provisional) {
  for (auto& rows : lists_) {
    for (RZandakaAl& r : rows) {
      if (provisional)
        r.miKariNewUpdDen = r.miKariExtUpdDen = 0;
      else
        r.miNewUpdDen = r.miExtUpdDen = 0;
    }
  }
}

// Counts only vouchers whose state has sds未登録 or whose kind is 家計. A voucher with a file name
// counts as an existing one, but only if the name passes IsValidDenName; a voucher without a file
// name counts as new.
void TBalanceLists::Count(RZandakaAl& row, const Voucher& v) {
  if (!v.state.has(sds未登録) && v.kind != eds家計) return;
  const bool provisional = kariJimeMode_ && v.kariJime;
  if (!v.fileName.isEmpty()) {
    if (!IsValidDenName(v.fileName)) return;
    if (!v.kjOnly) ++row.miExtUpdDen;
    if (provisional) ++row.miKariExtUpdDen;
  } else {
    if (!v.kjOnly) ++row.miNewUpdDen;
    if (provisional) ++row.miKariNewUpdDen;
  }
}

// Amounts go through AddMoneyClamped into the regular balance unless kjOnly is set, and into the
// provisional copy when provisional closing applies. The counters are updated in either case.
void TBalanceLists::Book(int user, int row, Money opening, Money current, const Voucher& v) {
  RZandakaAl& r = lists_[user][row];
  if (!v.kjOnly) {
    AddMoneyClamped(r.mrZ.myKisyuZan, opening);
    AddMoneyClamped(r.mrZ.myGenZan, current);
  }
  if (kariJimeMode_ && v.kariJime) {
    AddMoneyClamped(r.mrKariZ.myKisyuZan, opening);
    AddMoneyClamped(r.mrKariZ.myGenZan, current);
  }
  Count(r, v);
}

// The user an opening line books to: the one its summary names, else user 1.
// An empty name would be the whole book itself, which is booked separately.
int TBalanceLists::OpeningUser(const QString& summary) {
  const QString name = SummaryUserName(summary);
  return name.isEmpty() ? 1 : FindOrAddBalanceUser(name);
}

template <class FUser, class FBook>
void TBalanceLists::Walk(const Voucher& v, const QVector<RDMeisai>& lines, FUser&& openingUser, FBook&& book) const {
  if (lines.isEmpty()) return;
  // A voucher is an opening entry when its first line has a capital-like name on the other side.
  // Crediting 元入金 makes every debit side opening, and debiting it makes every credit side opening.
  const bool openingDebit = IsCapitalLikeName(lines[0].mrK.Credit().msSKamoku);
  const bool openingCredit = IsCapitalLikeName(lines[0].mrK.Debit().msSKamoku);
  for (const RDMeisai& line : lines) {
    for (ESide side : kBothSides) {
      const RKariKashi& k = line.mrK[side];
      // One look-up of the account per side: every voucher of a book passes here.
      const int pos = k.msSKamoku.isEmpty() ? -1 : accounts_.Find(k.msSKamoku);
      if (pos < 0 || pos >= rowOfAccount_.size()) continue;
      const int row = rowOfAccount_[pos];
      if (row < 0) continue;
      // A debit raises assets; a credit raises capital and liabilities.
      const Money amount = v.countOnly ? 0 : v.sign * (side == ESide::Debit ? k.myKingaku : -k.myKingaku);
      const bool opening = side == ESide::Debit ? openingDebit : openingCredit;
      const EBalanceClass cls = BalanceClassOf(accounts_.At(pos).mr.meKKind);
      switch (cls) {
        case EBalanceClass::Asset:
        case EBalanceClass::Liability: {
          // Liabilities flip the sign so that credits raise them: a credit of 100 gives amount
          // -100 and signedAmount 100. An opening side books opening and current to list 0 and to
          // the summary's user. Any other side books only current, to the voucher's user.
          const Money signedAmount = cls == EBalanceClass::Asset ? amount : -amount;
          book(0, row, opening ? signedAmount : 0, signedAmount);
          if (opening)
            book(openingUser(line.msTekiyo), row, signedAmount, signedAmount);
          else
            book(v.user, row, 0, signedAmount);
          break;
        }
        case EBalanceClass::Capital:
          // Capital moves only together with its opening balance.
          book(0, row, -amount, -amount);
          book(openingUser(line.msTekiyo), row, -amount, -amount);
          break;
        case EBalanceClass::None: break;
      }
    }
  }
}

// Binds the walk to the real lists: OpeningUser may create users, and every booking goes through
// Book.
void TBalanceLists::Accumulate(const Voucher& v, const QVector<RDMeisai>& lines) {
  Walk(
      v, lines, [this](const QString& summary) { return OpeningUser(summary); },
      [this, &v](int user, int row, Money opening, Money current) { Book(user, row, opening, current, v); });
}

QString TBalanceLists::AccountLeavingRange(const QVector<RBalanceMove>& moves) const {
  // The balances the moves touch, as they would stand after each step:
  // (user, row, provisional) -> opening and current. A user not in the
  // lists yet gets a number below 0 and starts at 0.
  struct RSum {
    Money opening = 0;
    Money current = 0;
  };
  // The sums carry over from one move to the next, so each move is checked against the result of
  // the moves before it.
  std::map<std::tuple<int, int, bool>, RSum> sums;
  QStringList newUsers;
  const auto userOf = [&](const QString& name) {
    if (const int u = int(users_.indexOf(name)); u >= 0) return u;
    qsizetype n = newUsers.indexOf(name);
    if (n < 0) {
      newUsers << name;
      n = newUsers.size() - 1;
    }
    // The first new name gives -1, the second -2 and so on, so new users never collide with
    // existing indices.
    return -1 - int(n);
  };
  const auto start = [&](int user, int row, bool provisional) {
    // A negative user, or a row the user's list does not have, starts from zero.
    if (user < 0 || user >= lists_.size() || row >= lists_[user].size()) return RSum{};
    const RZandaka& z = provisional ? lists_[user][row].mrKariZ : lists_[user][row].mrZ;
    return RSum{z.myKisyuZan, z.myGenZan};
  };
  for (const RBalanceMove& m : moves) {
    const RDenpyo& d = *m.mpVoucher;
    for (const RDMeisai& line : d.mrMsi) {
      for (const RKariKashi& k : line.mrK) {
        // An amount outside the money range returns its own account at once, before any summing.
        if (!IsMoneyInRange(k.myKingaku)) return k.msSKamoku;
      }
    }
    const int user = d.msUpdUName.isEmpty() ? 1 : userOf(d.msUpdUName);
    const Voucher v{d.meDenSyu, user, {}, {}, m.mbKariJime, m.mbKJOnly, m.miSign, false};
    bool left = false;
    int leftRow = -1;
    Walk(
        v, d.mrMsi,
        [&](const QString& summary) {
          const QString name = SummaryUserName(summary);
          return name.isEmpty() ? 1 : userOf(name);
        },
        [&](int u, int row, Money opening, Money current) {
          const auto step = [&](bool provisional) {
            auto [it, fresh] = sums.try_emplace({u, row, provisional});
            if (fresh) it->second = start(u, row, provisional);
            // A failed AddMoney marks the move as leaving the range; the row reported is the first
            // one that failed.
            if (!AddMoney(it->second.opening, opening) || !AddMoney(it->second.current, current)) {
              if (!left) leftRow = row;
              left = true;
            }
          };
          if (!v.kjOnly) step(false);
          if (kariJimeMode_ && v.kariJime) step(true);
        });
    // QVector::value returns a default row for an index outside the list, which gives an empty
    // name.
    if (left) return lists_[0].value(leftRow).mrZ.msSKamoku;
  }
  return QString();
}

namespace {
// Throws unless at least one user besides the whole book exists; SyncBalanceLists with
// addFirstUser adds one.
void RequireUsers(const QStringList& users) {
  if (users.size() <= 1) throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("006"));
}
}  // namespace

// An empty updating-user name books to user 1, and an unknown name is added as a user before
// booking.
void TBalanceLists::CalcDenZanAdd(EDenSyu peDenSyu, const QString& psUpdUName, const QVector<RDMeisai>& prMsi,
                                  SDLStat psDLStat, const QString& psFName, bool pbKariJime, bool pbKJOnly) {
  RequireUsers(users_);
  const int user = psUpdUName.isEmpty() ? 1 : FindOrAddBalanceUser(psUpdUName);
  Accumulate({peDenSyu, user, psDLStat, psFName, pbKariJime, pbKJOnly, +1, false}, prMsi);
}

void TBalanceLists::CalcDenZanSub(EDenSyu peDenSyu, const QString& psUpdUName, const QVector<RDMeisai>& prMsi,
                                  SDLStat psDLStat, const QString& psFName, bool pbKariJime, bool pbKJOnly) {
  RequireUsers(users_);
  const int user = psUpdUName.isEmpty() ? 1 : FindOrAddBalanceUser(psUpdUName);
  Accumulate({peDenSyu, user, psDLStat, psFName, pbKariJime, pbKJOnly, -1, false}, prMsi);
}

// Updates the pending-voucher counters without moving any amount. countOnly makes every amount 0,
// and kjOnly is false, so the regular counters count.
void TBalanceLists::CalcDenZanCountOnly(EDenSyu peDenSyu, const QString& psUpdUName, const QVector<RDMeisai>& prMsi,
                                        SDLStat psDLStat, const QString& psFName, bool pbKariJime) {
  RequireUsers(users_);
  const int user = psUpdUName.isEmpty() ? 1 : FindOrAddBalanceUser(psUpdUName);
  Accumulate({peDenSyu, user, psDLStat, psFName, pbKariJime, false, +1, true}, prMsi);
}

// Gives one line per account that has a name and a balance kind, in account-list order. An account
// without a row in this user's list gets kNewRowMark as opening and 0 as current.
QStringList TBalanceLists::BalanceTextList(int user) const {
  QStringList lines;
  for (int i = 0; i < accounts_.CountKamokuLst(); ++i) {
    const QString name = accounts_.CurrentNameAt(i);
    if (name.isEmpty() || !TKamokuLst::IsZandaka(accounts_.At(i).mr.meKKind)) continue;
    RZandaka z{name, ekk現金, kNewRowMark, 0};
    const int row = ScanZandakaLst(name);
    if (row >= 0 && row < lists_[user].size()) {
      z.myKisyuZan = lists_[user][row].mrZ.myKisyuZan;
      z.myGenZan = lists_[user][row].mrZ.myGenZan;
    }
    lines << BalanceLineOf(z);
  }
  return lines;
}

// Brings every list in line with the account list and returns whether any list changed. All texts
// are read first, because named users' rows are found through the rowIndex_ of list 0, which holds
// only while every list shares its row order.
bool TBalanceLists::SyncBalanceLists(bool addFirstUser) {
  ReindexRows();
  QVector<QStringList> texts;
  for (int u = 0; u < users_.size(); ++u) texts << BalanceTextList(u);

  bool dropped = false;
  for (const RZandakaAl& r : lists_[0]) {
    const QString name = accounts_.SLS(r.mrZ.msSKamoku);
    // A row whose account is gone, or whose account is no longer a balance kind, forces the full
    // rebuild below.
    if (name.isEmpty() || !accounts_.IsZandaka(name)) dropped = true;
  }
  bool changed = false;
  auto rowOf = [](const QString& line) {
    RZandakaAl r;
    ParseBalanceLine(line, r.mrZ);
    // New rows start with opening 0, and the provisional copy starts equal to the regular balance.
    if (r.mrZ.myKisyuZan == kNewRowMark) r.mrZ.myKisyuZan = 0;
    r.mrKariZ = r.mrZ;
    return r;
  };
  // Rebuilding from the texts keeps existing balances by name and drops vanished accounts. It also
  // resets the counters and the provisional copy, since the texts carry only the name and the
  // balances.
  if (dropped) {
    for (int u = 0; u < users_.size(); ++u) {
      QVector<RZandakaAl> rows;
      for (const QString& line : texts[u]) rows << rowOf(line);
      lists_[u] = rows;
    }
    changed = true;
  } else {
    for (const QString& line : texts[0]) {
      RZandaka z;
      ParseBalanceLine(line, z);
      // Only the accounts marked as new in the whole-book text are appended, and they go to every
      // list alike.
      if (z.myKisyuZan != kNewRowMark) continue;
      for (auto& rows : lists_) rows << rowOf(line);
      changed = true;
    }
    if (changed) {
      // New rows were appended at the end: put every list back in account
      // order so that all lists keep the same account at the same index.
      for (int u = 0; u < users_.size(); ++u) {
        QHash<QString, RZandakaAl> byName;
        for (const RZandakaAl& r : lists_[u]) byName.insert(accounts_.SLS(r.mrZ.msSKamoku), r);
        QVector<RZandakaAl> ordered;
        for (const QString& line : texts[0]) {
          RZandaka z;
          ParseBalanceLine(line, z);
          // Rows are matched by name, and the name is written back from the text so that each row
          // carries the account list's current name.
          RZandakaAl r = byName.value(z.msSKamoku);
          r.mrZ.msSKamoku = z.msSKamoku;
          ordered << r;
        }
        lists_[u] = ordered;
      }
    }
  }
  // Rows moved or were replaced, so both indexes are rebuilt.
  ReindexRows();
  // The first named user starts with the whole book's balances, read back through its text.
  if (addFirstUser && users_.size() == 1) {
    users_ << inputUser_;
    QVector<RZandakaAl> rows;
    for (const QString& line : BalanceTextList(0)) rows << rowOf(line);
    lists_.push_back(rows);
    changed = true;
  }
  return changed;
}
