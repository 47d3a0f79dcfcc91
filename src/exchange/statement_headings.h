// The column headings of bank passbook and card statements, recognised by
// their words: one recogniser for the web paste's page tables and for the
// statement files (CSV). Each test is a "contains" test on one heading
// cell (or on a whole row's text, where web paste looks for a heading row).
//
// Threads: any; pure functions.
#pragma once

#include <QString>
#include <QStringList>

// The role a statement column plays.
enum class EStatementRole {
  None,
  Date,     // 取引日, 日付, お取引日, ご利用日, 日時, 年月日 ...
  PayDate,  // a card statement's payment date: お支払日, 支払予定日, 引落日
  Payment,  // お支払金額, 出金, 引出額, お引出し, ご利用金額, 支出 ...
  Receipt,  // お預り金額, 入金, 預入額, お預入れ, 収入 ...
  Signed,   // one signed column: 入出金, 入出金額, 金額, 取引金額
  Balance,  // 差引残高, 残高, 残額 ...
  Summary,  // 摘要, お取引内容, ご利用店名, 内容, 備考, ご利用先 ...
};

bool IsDateHeading(const QString& text);
bool IsPayDateHeading(const QString& text);
bool IsPaymentHeading(const QString& text);
bool IsReceiptHeading(const QString& text);
bool IsSignedHeading(const QString& text);
bool IsBalanceHeading(const QString& text);
bool IsSummaryHeading(const QString& text);

// The one role of a heading cell, tried in the order PayDate, Date, Signed,
// Payment, Receipt, Balance, Summary (so "お支払日" is a payment date and
// "入出金日" a date). Full-width letters and spaces do not matter.
EStatementRole StatementRoleOf(const QString& heading);

// Whether a row's cells read as a statement's heading row: a date heading
// and at least one amount heading (payment, receipt or signed), and no cell
// that is itself a number.
bool IsStatementHeadingRow(const QStringList& cells);

// The key under which a layout is remembered for a heading row's text (a
// web page's first table row, a file's heading row): h := (2h + c) mod
// (2^32 − 1) over the UTF-16 code units, in decimal.
QString HeadingRowKey(const QString& text);
