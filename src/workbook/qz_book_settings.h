// The settings the statutory books are laid out with, read from the
// program settings file: the ledger form (MOTOCYO_KIND), the rows per page
// of every book and the month carries of the subsidiary books
// (XLLIN_ADD_JIZENGETSU). Pure reading; any thread that owns the settings.
#pragma once

#include "workbook/cre_qz_hojyo.h"
#include "workbook/cre_qz_shiwake.h"

class TAppSettings;

// The journal, ledger and trial balance: the ledger form and the rows per
// page of the journal and of both ledger forms.
RShiwakeParams ReadShiwakeParams(const TAppSettings& settings);

// The subsidiary books: the rows per page of each book and the month
// carries (the period and the account choices are the caller's).
void ReadHojyoSettings(const TAppSettings& settings, RHojyoRun& run);
