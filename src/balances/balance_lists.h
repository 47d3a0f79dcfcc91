// Opening and current balances of every balance-carrying account, for the
// whole book (user 0) and per input user (1 and up). Every voucher's effect
// is added or subtracted as it changes; nothing is computed from scratch
// except by a full recalculation.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "accounts/kamoku_lst.h"
#include "core/types.h"

enum class EBalanceClass { None, Asset, Capital, Liability };
EBalanceClass BalanceClassOf(EKKind kind);

// "前期繰越", "事業主元入金" and "元入金": the counter-accounts of opening
// vouchers.
bool IsCapitalLikeName(const QString& name);
// The balance user named in an opening line's summary ("[name]..."); empty
// when the summary names none.
QString SummaryUserName(const QString& summary);

// The balance line of the work files: name TAB "0" TAB opening TAB current.
QString BalanceLineOf(const RZandaka& row);
// Strict reading of a balance line; false on a malformed line.
bool ParseBalanceLine(const QString& line, RZandaka& row);

// One voucher's effect on the balances, for AccountLeavingRange: its
// lines booked (sign +1) or taken out (−1), as CalcDenZanAdd and
// CalcDenZanSub would.
struct RBalanceMove {
  const RDenpyo* mpVoucher = nullptr;  // kind, input user and lines
  bool mbKariJime = false;             // moves the provisional balances too (in provisional-closing mode)
  bool mbKJOnly = false;               // moves only the provisional balances
  int miSign = +1;
};

class TBalanceLists {
 public:
  explicit TBalanceLists(const TKamokuLst& accounts = KamokuLst());

  // Index 0 is the empty name (the whole book).
  const QStringList& Users() const { return users_; }
  int UserCount() const { return users_.size(); }
  QVector<RZandakaAl>& List(int user) { return lists_[user]; }
  const QVector<RZandakaAl>& List(int user) const { return lists_[user]; }
  // Drops every user but the whole book and every row.
  void Reset();
  // Appends a user with an empty list (used when reading the work files).
  void AppendUser(const QString& name);

  // The current input-user name: user 1 when a book has no users yet.
  void SetInputUserName(const QString& name) { inputUser_ = name; }
  const QString& InputUserName() const { return inputUser_; }
  // Provisional-closing mode: provisional balances move with the voucher.
  void SetKariJimeMode(bool on) { kariJimeMode_ = on; }
  bool KariJimeMode() const { return kariJimeMode_; }

  void CalcDenZanAdd(EDenSyu peDenSyu, const QString& psUpdUName, const QVector<RDMeisai>& prMsi, SDLStat psDLStat,
                     const QString& psFName, bool pbKariJime, bool pbKJOnly);
  void CalcDenZanSub(EDenSyu peDenSyu, const QString& psUpdUName, const QVector<RDMeisai>& prMsi, SDLStat psDLStat,
                     const QString& psFName, bool pbKariJime, bool pbKJOnly);
  // Counters move, amounts do not: a deleted voucher during recalculation.
  void CalcDenZanCountOnly(EDenSyu peDenSyu, const QString& psUpdUName, const QVector<RDMeisai>& prMsi,
                           SDLStat psDLStat, const QString& psFName, bool pbKariJime);

  // The first account whose balance (of the whole book or of a user,
  // opening or current, provisional ones too) would leave the money range
  // at some step when the moves are made in order, line by line, as the
  // calls above make them; empty when every step stays inside. A line's
  // amount outside the range names its account too. Changes nothing.
  QString AccountLeavingRange(const QVector<RBalanceMove>& moves) const;

  void ClearZandakaLstZandaka();
  // Clears the pending counters after a save (provisional ones when asked).
  void ClearPendingCounters(bool provisional);
  int ScanZandakaLst(const QString& psKamoku) const;
  int GetSKamokuUN(const QString& psSUKamoku, QString& rsSKamoku, QString& rsUN) const;
  int ScanZandakaUsrLst(const QString& psSUKamoku, int& pi) const;
  bool SyncBalanceLists(bool addFirstUser);
  int FindOrAddBalanceUser(const QString& name);
  // Rebuilds the name look-up after rows were changed from outside.
  void ReindexRows();

 private:
  struct Voucher;
  void Accumulate(const Voucher& v, const QVector<RDMeisai>& lines);
  // Every balance the lines move, in order: book(user, row, opening,
  // current); openingUser(summary) is the user an opening line books to.
  template <class FUser, class FBook>
  void Walk(const Voucher& v, const QVector<RDMeisai>& lines, FUser&& openingUser, FBook&& book) const;
  void Book(int user, int row, Money opening, Money current, const Voucher& v);
  void Count(RZandakaAl& row, const Voucher& v);
  QStringList BalanceTextList(int user) const;
  int OpeningUser(const QString& summary);

  const TKamokuLst& accounts_;
  QStringList users_;
  QVector<QVector<RZandakaAl>> lists_;
  QHash<QString, int> rowIndex_;  // current account name -> row
  QVector<int> rowOfAccount_;     // account list position -> row, or -1
  QString inputUser_;
  bool kariJimeMode_ = false;
};
