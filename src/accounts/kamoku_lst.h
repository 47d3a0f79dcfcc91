// The book's chart of accounts. Vouchers store account names as plain text;
// every part of the program resolves such a text here to learn which account
// it is, its kind and how to show it. A text may be an account's current
// name, one of its former names or its whole history text.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <unordered_map>

#include "accounts/kamoku_records.h"
#include "core/text_hash.h"

class TKamokuLst;

// Walks the current names in list order: MoveNext, then GetCurrent.
class TKamokuLstEnumerator {
 public:
  explicit TKamokuLstEnumerator(const TKamokuLst* list) : lcSel(list) {}
  bool MoveNext();
  QString GetCurrent() const;
  int Index = -1;

 private:
  const TKamokuLst* lcSel;
};

class TKamokuLst {
 public:
  // Iterates the current names, for range-for.
  class NameIterator {
   public:
    NameIterator(const TKamokuLst* list, int index) : list_(list), index_(index) {}
    QString operator*() const;
    NameIterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const NameIterator&) const = default;

   private:
    const TKamokuLst* list_;
    int index_;
  };

  // The built-in rows for the account type, in table order.
  void InitLst(EKKType peKKType);
  void ClearLst();
  // Appends the account of one account-file line. False (and nothing
  // appended) when its attribute field is not a decimal integer; error then
  // says why.
  bool AddLstRcStr(const QString& psRecStr, QString* error = nullptr);
  void SetLstNFUse(const QString& psLstNFUse);
  void SetLstKUse(const QString& psLstKUse);
  // Every built-in system account of the type exists with its fixed kind.
  void MatchSetDEF(EKKType peKKType);
  void SortKamokuLst(const QString& psOrdLst);
  // The edited accounts of the account settings window replace the list.
  void SetLst(const QVector<RAKamoku>& accounts);

  TKamokuLstEnumerator GetEnumerator() const { return TKamokuLstEnumerator(this); }
  NameIterator begin() const { return NameIterator(this, 0); }
  NameIterator end() const { return NameIterator(this, CountKamokuLst()); }
  QStringList CurrentNames() const;

  int CountKamokuLst() const { return static_cast<int>(lrKamokuLst.size()); }
  const RAKamoku& At(int index) const { return lrKamokuLst.at(index); }
  const QVector<RAKamoku>& Accounts() const { return lrKamokuLst; }
  // History text of the account at a position.
  QString SAKamokuAt(int index) const;
  // Current name of the account at a position; empty for an empty history.
  QString CurrentNameAt(int index) const;

  bool IsVldKamoku(const QString& psKamoku) const { return Find(psKamoku) >= 0; }
  QString SLS(const QString& psKamoku) const;
  int OrdrKamokuLst(const QString& psKamoku) const { return Find(psKamoku) + 1; }
  int CmpOrdKamokuLst(const QString& psKam1, const QString& psKam2) const;
  EKKind GetKKind(const QString& psKamoku) const;
  QString GetDaiInp(const QString& psKamoku) const;
  QString GetCap(const QString& psKamoku) const;
  bool IsNFUse(const QString& psKamoku) const;
  bool IsKUse(const QString& psKamoku) const;
  bool IsZandaka(const QString& psKamoku) const;
  static bool IsZandaka(EKKind peTyp);
  bool IsKakeiKamoku(const QString& psKamoku) const;
  static bool IsKakeiKamoku(EKKind peKnd);
  QString GetRAKamokuStr(const QString& psKamoku) const;
  // The title string with one level of "$(name)" reference resolved.
  QString GetKamokuLstCap(const QString& psKam) const;
  // Index of the first entry of pcLst (history texts or single names) that
  // shares a name with the history text psSAKam; -1 when none.
  static int IndexOf(const QStringList& pcLst, const QString& psSAKam);

  // The per-user strings "NFUSE", "KUSE" and "ORD_KAMOKULST": a comma and
  // the quoted current name of every qualifying account, in list order.
  QString GetLstNFUseStr() const;
  QString GetLstKUseStr() const;
  QString GetOrdKamokuLstStr() const;

  // Position of the account the text names; -1 when unlisted.
  int Find(const QString& psKamoku) const;

 private:
  void RebuildIndex();
  int ScanFor(const QString& name, int from = 0) const;
  const RMKamoku* AttrOf(const QString& psKamoku) const;
  template <typename Pred>
  QString BuildNameList(Pred qualifies) const;

  QVector<RAKamoku> lrKamokuLst;
  // Name or history text -> position + 1. Every voucher line looks up its
  // two accounts here, so the table uses the cheap hash.
  std::unordered_map<QString, int, TCheapTextHash> lhcKamokuLst;
  bool lbSetHcKamokuLst = false;
};

// The program's one account list.
TKamokuLst& KamokuLst();
