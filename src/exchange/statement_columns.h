// The column roles a user names for a statement file whose heading row
// does not tell them: one word per file column, left to right, separated
// by commas, as tallyo-cli's --columns takes them:
//   date (日付)      the day of the movement
//   paydate (支払日) a card statement's payment day
//   out (出金)       paid out          in (入金)   received
//   amount (金額)    one signed column (negative: paid out)
//   balance (残高)   the running balance
//   summary (摘要)   up to three, joined in order
//   "" or "-"        a column that plays no role
// A file with a payment day and no balance is a card statement.
//
// Threads: any; pure functions.
#pragma once

#include <QString>

#include "exchange/statement_csv.h"

// False, with a message naming the word at fault, for a word that is no
// role, a role given twice (summary: more than three times), no date or no
// amount, or a signed column beside a payment or receipt column.
bool ParseStatementColumns(const QString& text, RStatementLayout& out, QString& error);
