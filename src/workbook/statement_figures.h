// The figures of the blue-return statement (青色申告決算書, 一般用 and
// 農業所得用) computed from the linkage workbook's data: the numbered lines
// of page 1, the captions of its blank expense lines, and the tables of
// pages 2 and 3 (employees, family employees, interest, rent, fees, crops).
//
// The statement sheets compute page 1 by formulas over the linkage sheets;
// StatementLines follows the same rules from the same data (RAoiroData,
// which also fills those sheets), so `tallyo-cli statement` prints what the
// sheets show. The tables are filled into the sheets from here as figures.
// Pure functions of their arguments; single thread (they read the book's
// vouchers through the data's source).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "accounts/kamoku_load.h"
#include "core/types.h"
#include "workbook/qz_aoiro_data.h"
#include "workbook/statement_info.h"

// One numbered line of page 1.
struct RStatementLine {
  QString no;    // the form's number, "①" …
  QString name;  // its caption (an account's name for an expense line)
  Money amount = 0;
};

// The blank expense lines of a form (6 on the general form, 5 on the farm
// form): the book's expense accounts that no printed line names (nor
// 専従者給与, which has its own line), those with entries first, each group
// in account-list order.
QStringList BlankLineAccounts(const RAoiroData& data, bool farm);

// Page 1 of the form, line by line in number order. The inputs the book
// does not hold (㉟, ㊱, ㊵, ㊶ of the general form and their farm
// counterparts) count as 0.
QVector<RStatementLine> StatementLines(const RAoiroData& data, const TStatementInfo& info, bool farm);

// A person of the wage tables.
struct RPersonRow {
  QString name;
  QString relation;  // 続柄 (family employees; from the information)
  QString age;       // from the information
  int months = 0;    // months with a payment other than a bonus, or 従事月数 when given
  Money pay = 0;     // 給料賃金
  Money bonus = 0;   // 賞与: lines whose summary holds "賞与"
  Money tax = 0;     // 源泉徴収税額: 預り金 credited in the same vouchers
};

// A payee of the interest, rent and fee tables.
struct RPayeeRow {
  QString name;  // "address　name" when the address is known
  QString property;
  Money loan = 0;     // 期末現在の借入金等 (from the information)
  Money amount = 0;   // the year's total
  Money expense = 0;  // its business part (the expense book's)
  Money tax = 0;      // 源泉徴収税額
};

// A crop of the harvest table (farm form), from the product rows.
struct RCropRow {
  QString name;
  QString area;  // 作付面積 (from the information)
  double opening = 0;
  double sold = 0;
  double consumed = 0;
  double closing = 0;
  double harvest = 0;  // sold + consumed + closing − opening
  Money amount = 0;    // sales
};

// Who a line of an expense account paid: the first parameter of the
// summary's first "{…}" group, else the account's payee (the first field
// of its caption, unless a placeholder in brackets), else "".
QString PayeeOf(const QString& summary, const QString& account, const TKamokuLst& accounts);

// The people paid from account (current name), in order of first payment.
QVector<RPersonRow> PersonRows(const RAoiroData& data, const QString& account, const TStatementInfo& info);
// The payees of the accounts (current names), in order of first payment.
QVector<RPayeeRow> PayeeRows(const RAoiroData& data, const QStringList& accounts, const TStatementInfo& info);
QVector<RCropRow> CropRows(const RAoiroData& data, const TStatementInfo& info);

// The year's total of an expense account (current name) in the expense book.
Money ExpenseTotal(const RAoiroData& data, const QString& account);
