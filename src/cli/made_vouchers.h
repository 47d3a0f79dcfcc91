// The vouchers a command made from rows (a statement file), printed and
// saved the way tallyo-cli shows and keeps them.
#pragma once

#include <QList>
#include <QString>

#include "core/types.h"

struct CliBook;
class TDenpyoOps;

// The account of the side each line leaves empty (the statement's rows
// name only the bank's side), entered again as the entry window enters a
// changed voucher. Nothing when other is empty.
void FillOtherSide(TDenpyoOps& ops, const QList<PIDDenpyo>& made, const QString& other);
// Each voucher as list prints it, then each of its lines after a TAB:
// summary, debit account and amount, credit account and amount.
void PrintMadeVouchers(const QList<PIDDenpyo>& made);
// Checks the vouchers (they wait for check, as the program makes them),
// saves their files and, with a work folder, the work files. Throws
// CliUserError when a voucher fails its check or a file cannot be saved.
void SaveMadeVouchers(CliBook& cli, TDenpyoOps& ops, const QList<PIDDenpyo>& made, const QString& work);
