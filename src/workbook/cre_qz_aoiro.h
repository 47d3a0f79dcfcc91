// CreQZAOIRO: the blue-return linkage workbook of the open book, after the
// period dialog: gathers the figures, writes the seven sheets in order
// (stopping at the first failure or at Esc), copies the statement forms of
// the template folder, and reports through the output's prompt and status.
// The book is not changed: the balances are recomputed on a copy and the
// ledger rows are filled on copies of the entries. Single thread.
#pragma once

#include <QString>

#include "vouchers/denpyo_settings.h"
#include "workbook/qz_aoiro_writers.h"

class TBook;

struct RAoiroRun {
  RQZPeriod period;
  int miYear = 0;       // the book year of the fixed-asset ledger
  int miDecFract = 0;   // ASS_DEC_FRACT
  QString msUserName;   // lsUserName, for "[user]" statement forms
  QString msKLSortSeq;  // KLSORT_SEQ: 固定資産台帳 follows the ledger list's order
  RDenpyoOpsSettings denSettings;
};

EQZRunResult CreQZAOIRO(TBook& book, TQZOutput& output, const RAoiroRun& run);

// Step 9: the further files "QZ*.xml" (workbook mode) or "QZ*.XLS" of the
// template folder into folder; "(農業所得用)" forms only for a farm book and
// "(一般用)" forms only for a general one, with that part removed from the
// name; a "[user]" copy of a form is preferred.
void CopyQZExtraFiles(TQZOutput& output, const QString& folder, EKKType type, const QString& userName);
