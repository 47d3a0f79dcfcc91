// The depreciation-voucher run (CreateKSDenExecute): the vouchers that make
// the books agree with the ledger lines of one year — purchases,
// depreciation, sales and losses, transfers.
//
// The run is split so that the ledger layer needs no voucher operations:
// PlanKSDen reads the book and answers what the run would do (the opening
// mismatches per asset account, the ledger lines without a voucher as
// ready-made voucher records, the vouchers that disagree with the ledger);
// CreateKSDen enters the planned vouchers through the maker the caller
// passes (normally TDenpyoOps::MakeNewDenpyo with a new number, unchecked).
//
// Matching: every line made from the ledger carries the remark tag
// "《" + kind text + "::" + asset name + "》". A voucher side counts for a
// ledger line when its account is the item's asset account and its tag
// names the same kind and asset (a purchase within 31 days of the ledger
// date; untagged, a purchase side of exactly the planned amount). The side
// the ledger line writes the asset on (debit for purchases and transfers
// in, credit otherwise) is its natural side. A reversal — the other side
// when red vouchers swap sides, a negative amount when they negate — cancels
// one earlier voucher, so a red voucher alone leaves the line without a
// voucher and a red voucher followed by a new one leaves it matched.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "book/book.h"
#include "core/types.h"

// One planned voucher line taken from a ledger line.
struct RKSCreDenS {
  QString msSKamSyurui;  // asset account of the item
  QString msShisanMei;   // asset name
  int miShisanMeiI = 0;  // position of the item in the ledger list
  TDateTime mtTsukiHi = 0;
  int meKTKnd = 0;                 // EKTKnd, never EKT_OTHER
  QString msTekiyo;                // the line kind's text
  Money myGoKin = 0;               // the amount the ledger line writes (see KSDenAmount)
  Money myHitsuGaku = 0;           // necessary expense of a depreciation line
  Money myWarnKin = -kMoneyScale;  // amount found in existing vouchers; −1 yen while none
  QString msLI_DenNo;              // the disagreeing voucher's number
  int meSHKnd = 0;                 // depreciation method of the item
};

// An asset account whose opening balance differs from its items' book
// values at the end of the previous year.
struct RKSOpeningMismatch {
  QString msSKamSyurui;
  Money myKisyuZan = 0;  // the account's opening balance
  Money myItemSum = 0;   // sum of the items' book values
};

struct RKSDenPlan {
  int miYear = 0;
  QVector<RKSOpeningMismatch> opening;
  QVector<RKSCreDenS> lines;          // every planned line in plan order
  QVector<RKSCreDenS> unmatched;      // the lines without a voucher
  QVector<RKSCreDenS> disagreeing;    // matched lines whose vouchers disagree
  QVector<PIDDenpyo> disagreeingDen;  // the reported voucher of each
  QVector<RDenpyo> toCreate;          // the vouchers for the unmatched lines
};

// The remark tag of a ledger line: "《" + kind text + "::" + asset name + "》".
QString KSDenTag(int kind, const QString& name);

// The debit account of a depreciation line's private share (the part beyond
// the business-use share): with the book setting KS_KAJI_JIGYONUSHIKASHI on,
// the household account the business-share table names for 減価償却費 (by
// default 家計その他); off, empty, and the line is left for the user.
QString KSPrivateShareAccount(TBook& book);

// Plans the run for year. Marks (mbSelItem) the items of every account
// whose opening check fails. The items must have been read.
RKSDenPlan PlanKSDen(TBook& book, int year);

// The opening question for one mismatching account.
QString KSOpeningMismatchQuestion(const RKSOpeningMismatch& m);
// The report of disagreeing vouchers; empty when none disagree.
QString KSDisagreementReport(const RKSDenPlan& plan);
// "固定資産台帳 Y年度分内容を元に伝票を作成しますか?"
QString KSCreateQuestion(int year);
// The pre-check questions before an output: depreciation missing, or lines
// without their vouchers.
QString KSMissingDepreciationQuestion(int year);
QString KSMissingVoucherQuestion(int year);

// Makes one voucher from its record; nullptr when it could not.
using KSDenMaker = std::function<PIDDenpyo(const RDenpyo&)>;

// Enters plan.toCreate through maker. The voucher list must end in the
// new-input row, else ETallyoError #043 is raised before anything changes;
// a maker that fails raises #044 after the vouchers made so far were
// removed again through undo (which must delete an entry it is given).
QVector<PIDDenpyo> CreateKSDen(TBook& book, const RKSDenPlan& plan, const KSDenMaker& maker,
                               const std::function<void(PIDDenpyo)>& undo);

struct RKSDenRunResult {
  bool mbOk = false;  // check-only: every line has its voucher; else: the run completed
  RKSDenPlan plan;
  QVector<PIDDenpyo> created;
};

// The check before an output or the carry-forward: items missing their
// depreciation of year (ChkKLGenkaSyokyaku, which selects them), else
// ledger lines without their vouchers, ask whether to go on; No shows
// "処理中断" and answers false (the caller stops). Fills the list rows for
// year.
bool KSDenPreCheck(TBook& book, int year, int decFract, IPrompt& prompt, IStatus& status);

// The whole run. Check-only: no question, nothing changes, the result says
// whether every line of year has its voucher. Otherwise: the create
// question, the opening question per mismatching account (No selects the
// account's latest opening voucher and ends the run with the status
// "処理中断!"), creation, then the disagreement report with
// the disagreeing vouchers selected, or the new vouchers selected, and the
// status "N件の伝票を追加".
RKSDenRunResult CreateKSDenExecute(TBook& book, int year, bool checkOnly, IPrompt& prompt, IStatus& status,
                                   const KSDenMaker& maker, const std::function<void(PIDDenpyo)>& undo);
