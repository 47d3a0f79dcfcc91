// Opening balances: the capital derived from the opening balances of the
// asset and liability accounts, the check that the stored capital agrees
// with it, and the opening vouchers that carry a table of opening balances
// into the book.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "accounts/kamoku_lst.h"
#include "balances/balance_lists.h"
#include "core/types.h"
#include "core/ui_interfaces.h"

using TCalcShihon1Event = std::function<bool(int)>;
using TCalcShihon2Event = std::function<int()>;
using TCalcShihon4Event = std::function<EKKind(int)>;
using TCalcShihon5Event = std::function<Money(int)>;
using TCalcShihon6Event = std::function<void(int, Money)>;

// Works on any indexed table of balance rows through its callbacks: the
// business capital (kind 資本金) is the business assets less the business
// liabilities, the household capital (事業主元入金) the same of the
// household accounts.
class TCalcShihon {
 public:
  TCalcShihon(TCalcShihon2Event pfMin, TCalcShihon2Event pfMax, TCalcShihon1Event pflc, TCalcShihon4Event pfknd,
              TCalcShihon5Event pfval, TCalcShihon6Event pfsShihonkin, TCalcShihon6Event pfsJigyoNMotoire);
  void Exec();

 private:
  TCalcShihon2Event FOnMinIdx;
  TCalcShihon2Event FOnMaxIdx;
  TCalcShihon1Event FOnLoopCond;
  TCalcShihon4Event FOnGetKKind;
  TCalcShihon5Event FOnGetVal;
  TCalcShihon6Event FOnSetShihonkin;
  TCalcShihon6Event FOnSetJigyoNMotoire;
};

// The mismatch message of the whole-book opening balances, business capital
// first; empty when both capital rows agree with the derived values.
QString KisyuZanMismatchText(const TBalanceLists& balances, const TKamokuLst& accounts);

// True when both capitals agree; otherwise shows the message (a waiting
// warning with pbMsgButOK, else a notice that does not wait) and answers
// false.
bool ChkAndDspKisyuZanMsg(const TBalanceLists& balances, const TKamokuLst& accounts, IPrompt& prompt, bool pbMsgButOK);

// What the opening-balance window hands over: per whole-book balance row
// the amount of its grid row, and the header fields.
struct RKisyuZanInput {
  bool mbInit = true;  // first setting; false: carry-forward
  TDateTime mtToriKaishiBi = 0;
  QString msNyuuryokuSya;         // input user
  bool mbZenkiKurikoshi = false;  // "「前期繰越」から開始。"
  QStringList msAccounts;         // grid column 1, one per whole-book balance row
  QVector<Money> myAmounts;       // grid column 2 values
  // Closing inventory vouchers of the year being carried forward; they are
  // carried over reversed.
  QVector<RDenpyo> mrInventory;
};

// The opening vouchers of the table, in the order they are to be entered.
// Raises ETallyoError #037 / #038 when the table does not match the balance
// rows. Warnings of the carry-forward about per-user totals go to prompt.
QVector<RDenpyo> MakeKisyuZanDenpyo(const RKisyuZanInput& input, const TBalanceLists& balances,
                                    const TKamokuLst& accounts, IPrompt& prompt);
