// CreQZSHIWAKE: the journal, the general ledger (in the form the settings
// choose) and the trial balance of the open book, after the period dialog.
// The books are laid out in memory first; then the sheets are written in
// order, stopping at the first failure or at Esc, and the outcome is
// reported through the output's prompt and status. The book is not
// changed. Single thread.
#pragma once

#include "workbook/cre_qz_aoiro.h"
#include "workbook/cre_qz_shiwake_data.h"

struct RShiwakeRun {
  RQZPeriod period;
  RShiwakeParams params;  // its closing month and day are taken from period
};

EQZRunResult CreQZSHIWAKE(TBook& book, TQZOutput& output, const RShiwakeRun& run);
