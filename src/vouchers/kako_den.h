// The past-voucher input assist without its window: the list of earlier
// vouchers (the open book's saved vouchers and, by KKD_LIMIT, those of the
// books of the reopen list), the scan for the next voucher resembling the
// one being typed (ScanKkdInpInit, ScanKkdInpNext), the update rules of a
// summary and an account (KkdChkTekiyoUpd, KkdChkKamokuUpd) and the
// joining of a receipt and payment split at entry.
//
// Single-threaded (the GUI thread). Owned by the main window beside the
// book; the open book's entries are shared with the voucher list, the
// entries of other books and the joined pairs are owned here. The lists of
// other books are read once and kept while the program runs; a list whose
// work file changed (time stamp or size) is read again.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "core/types.h"

class TBook;
class TKamokuLst;
struct RDenForm;

// Whether the past summary (tgt) replaces the typed one (ptn).
bool KkdChkTekiyoUpd(const QString& psPtn, const QString& psTgt);
// Whether the past account replaces the typed one.
bool KkdChkKamokuUpd(const QString& psPtn, const QString& psTgt, const TKamokuLst& accounts);

// The typed form with a past voucher taken into it: the grid gets at least
// the voucher's lines; summaries and accounts are taken by the update
// rules, amounts only into empty cells; 家計 takes the household account by
// the account rule.
RDenForm KakoDenApplied(const RDenForm& typed, const RDenpyo& past, const TKamokuLst& accounts);

class TKakoDenScan {
 public:
  explicit TKakoDenScan(TBook& book);
  ~TKakoDenScan();

  // The voucher folders of the reopen list, most recent first (positions 1
  // to 5), and KKD_LIMIT: 0 the open book only, 1 also the first folder,
  // 2 every folder of the list. A change builds the list again.
  void SetPastBooks(const QStringList& folders, int limit);
  // The voucher list was cleared (reload, rebuild): the list is built again
  // at the next scan. The other books' lists stay read.
  void Clear();
  // A voucher committed now joins the list.
  void EntKakoDenLst(PIDDenpyo pIDP);

  // Starts a scan for the typed voucher (its text); the scan begins after
  // the newest voucher.
  void ScanKkdInpInit(const QString& psSrcDenpyo);
  // The next matching voucher in the direction, or nullptr when the list
  // is exhausted (the position then stays at its end).
  PIDDenpyo ScanKkdInpNext(bool pbCellMatch, bool backward);

  int Size() const { return static_cast<int>(lcKakIDDenL.size()); }
  bool Built() const { return lbReadKakIDDenL; }

 private:
  struct RPastBook {
    QString msListPath;
    QDateTime mtStamp;
    qint64 miSize = -1;
    std::vector<std::unique_ptr<RIDDenpyo>> mcEntries;
  };
  void Build();
  void ReadPastBook(int position, const QString& folder);
  bool Readable(RIDDenpyo& e);
  QString FolderOf(const RIDDenpyo& e) const;
  bool Ambiguous(const RIDDenpyo& e) const;
  bool LineByLine(const RIDDenpyo& e) const;
  PIDDenpyo JoinPair(int index);

  TBook& lcBook;
  QStringList lsFolders;
  int liLimit = 1;
  std::vector<PIDDenpyo> lcKakIDDenL;
  std::vector<std::unique_ptr<RIDDenpyo>> lcOwned;  // joined pairs
  std::map<int, RPastBook> lcPastBooks;             // by reopen position
  bool lbReadKakIDDenL = false;
  int liKakIDDenL_i = 0;
  RDenpyo lrKakDen;
};
