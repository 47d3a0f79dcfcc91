// What the voucher entry window checks before a voucher is committed, and
// how its grid rows become a voucher record, without the window: the window
// fills an RDenForm from its cells, and tallyo-cli from its arguments.
#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <functional>

#include "accounts/kamoku_lst.h"
#include "core/types.h"
#include "core/ui_interfaces.h"

// One grid row as typed. Journal form: side 0 debit, 1 credit. The 入金
// format uses the credit side (its 科目 and 金額), the 出金 format the
// debit side. The 家計 format uses msKamoku[1] for 科目, msKingaku[0] for
// 収入 and msKingaku[1] for 支出. Amount texts are calculator cells: empty
// means no amount.
// The amount of an amount cell: a calculator cell holds its value, "==" and
// the expression, and only the value counts.
Money DenCellAmount(const QString& text);

struct RDenFormRow {
  QString msTekiyo;
  std::array<QString, 2> msKamoku;
  std::array<QString, 2> msKingaku;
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

// The field a check points at: a header field, or a column of a row.
enum EDenField : int {
  edf日付,
  edfNo,
  edf収支対象,
  edf摘要,
  edf借方科目,
  edf貸方科目,
  edf借方金額,
  edf貸方金額,
  edfなし,
};
// The journal side of an account or amount field (0 debit, 1 credit).
inline EDenField KamokuField(int side) { return side == 0 ? edf借方科目 : edf貸方科目; }
inline EDenField KingakuField(int side) { return side == 0 ? edf借方金額 : edf貸方金額; }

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
  EDenField miField = edfなし;  // the field of the failing check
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
