// What the voucher entry window checks before a voucher is committed, and
// how its grid rows become a voucher record, without the window: the window
// fills an RDenForm from its cells, and tallyo-cli from its arguments.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "accounts/kamoku_lst.h"
#include "core/den_kind.h"
#include "core/sides.h"
#include "core/types.h"
#include "core/ui_interfaces.h"

// The amount of an amount cell: a calculator cell holds its value, "==" and
// the expression, and only the value counts.
Money DenCellAmount(const QString& text);

// One grid row as typed, in journal form. The 入金 and 出金 formats use
// their kind's entry side (RDenKind::EntrySide, core/den_kind.h). The 家計
// format uses the credit 科目 (kHouseholdAccountSide) and the debit amount
// for 収入, the credit amount for 支出 (kHouseholdIncomeSide). Amount texts
// are calculator cells: empty means no amount.
struct RDenFormRow {
  QString msTekiyo;
  TwoSides<QString> msKamoku;
  TwoSides<QString> msKingaku;
  bool HasContent() const;
};

struct RDenForm {
  EDenSyu meDenSyu = eds振替;  // the format; 振期末 is the period-end 振替 format
  TDateTime mtToriBi = 0;
  QString msDenNo;
  QString msUpdUName;     // 係印 / 入力者
  QString msKakeiSsiKam;  // 家計: 収支対象
  QVector<RDenFormRow> rows;
};

// Told before a message or question is shown, so that the window can select
// the offending cell for the balloon to point at. row −1: a header field,
// or the whole grid when field is a column.
using TDenCheckLocate = std::function<void(int row, EDenField field)>;

// What the user was shown: a message that stops the commit, a question
// (answered no), or a tip while the commit goes on.
enum EDenMsgKind : int { edmNone, edmStop, edmQuestion, edmTip };

struct RDenCheck {
  bool mbOk = false;
  EDenMsgKind meKind = edmNone;
  int miRow = -1;               // the row of the failing check, −1 for the header
  EDenField miField = edfなし;  // the field of the failing check (core/den_kind.h)
  QString msMessage;            // the message of the failing check
  QString msTip;                // a tip for the status line when the commit goes on
  bool mbCashSplit = false;     // the user asked for the cash split
};

// Runs the checks of the form's format. Messages and questions go to
// prompt; checkOnly: the check command of the voucher list (no questions).
// The household checks may move amounts between 収入 and 支出 (and then
// stop, asking the user to commit again).
RDenCheck CheckDenForm(RDenForm& form, const TKamokuLst& accounts, EKKType kkType, IPrompt& prompt,
                       bool checkOnly = false, const TDenCheckLocate& locate = {});

// Only the first of those checks, for a voucher entered without them
// (waiting for check, invalid): every amount and every total (debit,
// credit, household income and expenditure) lies in the money range.
RDenCheck CheckDenTotals(RDenForm& form, const TKamokuLst& accounts, IPrompt& prompt,
                         const TDenCheckLocate& locate = {});

// The voucher record of the form. keepAllRows: a commit as waiting for
// check keeps every row up to the last row with content.
RDenpyo DenFormToDenpyo(const RDenForm& form, bool keepAllRows = false);

// The cash split: voucher keeps its credit lines with 現金 as the only
// debit; the answer keeps the debit lines with 現金 as the only credit.
// parRen ("GEN_BUN_PAR_REN"): numbers "(1)" and "(2)"; else "a" appended
// to the extra voucher's number.
RDenpyo SplitByCash(RDenpyo& voucher, bool parRen = true);

inline const QString kCashAccount = QStringLiteral("現金");
