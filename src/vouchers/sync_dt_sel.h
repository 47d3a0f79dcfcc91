// The voucher list's set-date command (伝票日付を一括設定): its mode and
// date are kept when a menu that holds the command opens — the keys then
// held choose the mode, the selection gives the date — and the command
// later runs with what was kept, whatever keys are held when it is chosen.
// GUI-free; the list window owns one. UI thread only.
#pragma once

#include <QList>
#include <QString>

#include "core/types.h"

// Ctrl: the year only; else Shift: year and month; neither: the whole date.
ESyncDTSelDenMode SyncDTModeOfKeys(bool shift, bool ctrl);

// The voucher whose date is kept: the row last clicked when it is among the
// selected rows, else the first selected row; never the new-input row.
// Null when no voucher is selected.
PIDDenpyo SyncDTSource(const QList<PIDDenpyo>& selected, PIDDenpyo lastClicked);

class TSyncDTSelDen {
 public:
  // Keeps the mode and the date of the selection and answers the command's
  // caption: the plain caption when the command is disabled or no voucher
  // is selected.
  QString Keep(ESyncDTSelDenMode mode, const QList<PIDDenpyo>& selected, PIDDenpyo lastClicked, bool enabled);
  ESyncDTSelDenMode Mode() const { return leSyncDTSelDenMod; }
  TDateTime Date() const { return ltSyncDTSelDenBi; }

 private:
  ESyncDTSelDenMode leSyncDTSelDenMod = esddYMDay;
  TDateTime ltSyncDTSelDenBi = 0;
};
