// Provisional closing: marking the vouchers that belong to a closing of the
// book year, the commands that mark and unmark the selected ones, the output
// and calculation targets, the provisional balances and the provisional save.
#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include "core/types.h"
#include "core/ui_interfaces.h"

class TBook;
class TDenpyoOps;

// Marks the vouchers of bookYear or earlier (pbEnd false: entering the mode;
// every voucher when none is that old) or clears every mark (pbEnd true:
// leaving it). Switches the book's mode and answers the number marked,
// deleted vouchers not counted (they carry the mark all the same).
// Throws "[frmMain]なんかすっげーえらー#03501" when the list does not end in
// the new-input row and "#03502" when there is no balance user.
int ChgModeKariJime(TBook& book, bool pbEnd, int bookYear, IStatus& status, IProgress& progress);

// The voucher goes into outputs: not deleted, not invalid, and marked while
// the mode is on.
bool IsCreateTargetDen(const TBook& book, const RIDDenpyo& entry);
// The voucher counts for the balances: not invalid.
bool IsCalcTargetDen(const RIDDenpyo& entry);

// "仮〆伝票に設定": with ctrl every row of view is unmarked first; then the
// selected rows are marked. Answers the number marked (deleted vouchers
// not counted, as in the counts of UncheckKJDen).
int CheckKJDen(TDenpyoOps& ops, const QList<PIDDenpyo>& view, bool ctrl);
// "仮〆伝票を解除": the selected rows are unmarked, or toggled with ctrl.
struct RUncheckKJResult {
  int miSet = 0;
  int miCleared = 0;
};
RUncheckKJResult UncheckKJDen(TDenpyoOps& ops, const QList<PIDDenpyo>& view, bool ctrl);

// The status texts of the commands.
QString CheckKJDenStatus(int marked);
QString UncheckKJDenStatus(const RUncheckKJResult& result);
// The status after switching; filtersWereOn: the switch reset some filter.
QString ModeKariJimeStatus(bool leaving, int marked, bool filtersWereOn);

// The balances a window shows for a user: the provisional ones while the
// mode is on, the ordinary ones otherwise.
QVector<RZandaka> ShownBalances(const TBook& book, int user);
// The light green of provisional balances and rows.
constexpr quint32 kKariJimeRgb = 0xC4FFE0;

// The provisional snapshot: the ".KAR" work files, with the provisional
// balances and only the marked vouchers in the list file.
bool SaveKariJime(TBook& book);

// The question before the mode is switched on; true when the user said yes.
bool AskKariJimeMode(IPrompt& prompt);
