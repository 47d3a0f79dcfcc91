// Every change to the in-memory voucher list other than loading and saving:
// committing an edited voucher, creating vouchers (from text, as a copy, as
// a red voucher, from pasted statement rows), merging, deleting,
// invalidating, the provisional-closing flag and re-dating; the predicates
// that say which vouchers may still change; and the commands of the main
// window and the voucher list that run them.
//
// Every operation keeps the balances in step: a voucher's lines are
// subtracted before it changes and added after. The voucher list always ends
// in the new-input row; a voucher is created by turning that row into the
// voucher and appending a fresh one.
//
// Nothing changes in reference mode: the changing operations do nothing and
// answer nullptr or false there. Nor does an operation change anything when
// it would take a balance out of the money range (at any step of booking):
// it says which account's balance and answers nullptr or false.
#pragma once

#include <QList>
#include <QString>

#include "book/book.h"
#include "core/types.h"
#include "core/ui_interfaces.h"
#include "storage/den_no.h"
#include "vouchers/denpyo_settings.h"
#include "vouchers/denpyo_view.h"

class TDenpyoOps {
 public:
  TDenpyoOps(TBook& book, IPrompt& prompt, IStatus& status, TIniDenNo& denNo, IDenpyoView* view = nullptr,
             RDenpyoOpsSettings settings = {});
  // The counter learns the highest voucher number of the book from these
  // operations while they live.
  ~TDenpyoOps();
  TDenpyoOps(const TDenpyoOps&) = delete;
  TDenpyoOps& operator=(const TDenpyoOps&) = delete;

  void SetView(IDenpyoView* view) { view_ = view ? view : &nullView_; }
  void SetSettings(const RDenpyoOpsSettings& settings) { settings_ = settings; }
  const RDenpyoOpsSettings& Settings() const { return settings_; }
  TBook& Book() { return book_; }

  // --- operations on one voucher ----------------------------------------------
  // Commits an edited voucher given as voucher text. piID −1 (or an
  // identifier no longer in the list) makes a new voucher of the new-input
  // row and receives its identifier. nullptr when nothing may change: the
  // reference mode, or a voucher that is fixed.
  PIDDenpyo EntDenpyo(TDenID& piID, const QString& psDen, SEntDenpyoOpt psDenOpt);
  PIDDenpyo MakeNewDenpyo(const QString& psRDenpyo, bool pbGetNewDenNo, SDLStat psAddDLStat, bool pbKJMode);
  PIDDenpyo MakeCopyDenpyo(PIDDenpyo pIDSrcDP);
  PIDDenpyo MakeAkaDenpyo(PIDDenpyo pIDDP);
  PIDDenpyo MakeNewDenpy1Mei(const RDenpyNMei& pr1Mei);
  PIDDenpyo MakeNewDenpyNMei(const RDenpyNMei& prNMei, PIDDenpyo pMergeIDP);
  bool Is一行明細貸方金額一致(PIDDenpyo pIDP, Money py金額);
  // Appends the merged voucher's lines to the base; the caller then deletes
  // the merged voucher. False when nothing was merged.
  bool Merge2Denpyo(PIDDenpyo pBaseIDDP, PIDDenpyo pMergeIDDP);
  bool SetDelDenpyo(PIDDenpyo pIDDP);
  bool SetInvDenpyo(PIDDenpyo pIDDP);
  bool SetKariJimeDenpyo(PIDDenpyo pIDDP, bool pbSet);
  PIDDenpyo SyncDateTimeDenpyo(PIDDenpyo pIDDP, TDateTime ptToriBi, bool pbSetYear, bool pbSetMonth, bool pbSetDay);

  // --- questions ---------------------------------------------------------------
  bool IsCanDeleteDenpyo(PIDDenpyo pIDDP) { return book_.IsCanDeleteDenpyo(*pIDDP); }
  bool IsLI_CanDeleteDenpyo(PIDDenpyo pIDDP) const { return book_.IsLI_CanDeleteDenpyo(*pIDDP); }
  bool IsActiveDenpyo(PIDDenpyo pIDDP);
  bool IsReadOnlyDenpyo(TDenID piDenID) const;
  bool IsAkaDen(const QString& psDenNo) const;
  bool IsKisyuDen(TDenID piDenID) const;
  QString GetDenpyoStr(PIDDenpyo pIDDP);
  // The entry with that identifier, the new-input row excluded.
  PIDDenpyo FindDenpyo(TDenID id) const;

  // --- opening a voucher and the entry commands ----------------------------------
  void EditDenpyo(TDenID iID, bool pbNextFlg);
  void NewDenpyoExecute();
  void CanclDenpyoExecute();
  // The five format commands: kind 入金, 出金, 振替 (fmatsu: the period-end
  // variant) or 家計.
  void DenFmtExecute(EDenSyu kind, bool fmatsu = false);

  // --- selection commands of the voucher list (rows in displayed order) ---------
  // Each answers the number of vouchers it changed or added (0 when the user
  // said no or nothing applied). Rows it may not apply to are deselected.
  int DenpyoDelExecute(const QList<PIDDenpyo>& selected);
  int DenpyoInvExecute(const QList<PIDDenpyo>& selected);
  int DenpyoCopyExecute(const QList<PIDDenpyo>& selected);
  int DenpyoAkaCopyExecute(const QList<PIDDenpyo>& selected);
  int DenpyoMergeExecute(const QList<PIDDenpyo>& selected);
  // lastClicked: the row last clicked (its date is kept when it is selected).
  int DenpyoSyncDTExecute(const QList<PIDDenpyo>& selected, PIDDenpyo lastClicked, ESyncDTSelDenMode mode);

 private:
  RIDDenpyo& TakeNewInputRow(const QString& code, SDLStat initial);
  void AppendNewInputRow(bool markEdit);
  PIDDenpyo PutNew(RIDDenpyo& e, const RDenpyo& rec, bool markEdit);
  void ClearEditMarks();
  void Stamp(RDenpyo& v, const QString& user) const;
  void AddLines(const RIDDenpyo& e);
  void SubLines(const RIDDenpyo& e);
  // Whether in's debit and credit totals lie in the money range, and every
  // balance stays in it when out (an entry as booked now; null, deleted or
  // invalid: nothing) is taken out and then in is booked (null: nothing);
  // else the user is told which total or account's balance would leave it,
  // and false.
  bool BalancesStayInRange(const RIDDenpyo* out, const RDenpyo* in, bool inKariJime);
  bool MovesStayInRange(const QVector<RBalanceMove>& moves);
  bool IsNewInputRow(const RIDDenpyo& e) const { return e.msDLStat.has(sds新入力行); }
  bool Changeable(RIDDenpyo& e) { return !book_.RefMode() && book_.IsCanDeleteDenpyo(e); }
  PIDDenpyo EditingEntry() const;
  // Checks that every selected row is in the voucher list.
  void RequireListed(const QList<PIDDenpyo>& rows, const QString& code) const;
  int DelOrInv(const QList<PIDDenpyo>& selected, bool invalidate);
  int CopyOrAka(const QList<PIDDenpyo>& selected, bool aka);
  void AfterDelOrInv(bool openingConcerned);

  TBook& book_;
  IPrompt& prompt_;
  IStatus& status_;
  TIniDenNo& denNo_;
  IDenpyoView nullView_;
  IDenpyoView* view_;
  RDenpyoOpsSettings settings_;
};

// Texts of the date-setting command by mode for the kept date.
QString SyncDTCaption(ESyncDTSelDenMode mode, TDateTime date, bool enabled = true);
QString SyncDTQuestion(ESyncDTSelDenMode mode, TDateTime date);
QString SyncDTStatus(ESyncDTSelDenMode mode, TDateTime date);
// A date built from year, month and day, each from date when its flag is
// set and from current otherwise; 0 for an impossible date and when a part
// would come from an empty current date.
TDateTime SyncedDate(TDateTime current, TDateTime date, bool setYear, bool setMonth, bool setDay);
