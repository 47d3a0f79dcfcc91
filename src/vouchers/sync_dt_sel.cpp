/*
 * Turns the held modifier keys into a set-date mode and the selection into a source voucher, then
 * keeps both in TSyncDTSelDen so the command later runs with them.
 */
#include "vouchers/sync_dt_sel.h"

#include "vouchers/denpyo_ops.h"

ESyncDTSelDenMode SyncDTModeOfKeys(bool shift, bool ctrl) {
  if (ctrl) return esddYear;
  return shift ? esddYMonth : esddYMDay;
}

PIDDenpyo SyncDTSource(const QList<PIDDenpyo>& selected, PIDDenpyo lastClicked) {
  PIDDenpyo first = nullptr;
  for (PIDDenpyo e : selected) {
    if (e->msDLStat.has(sds新入力行)) continue;
    if (e == lastClicked) return e;
    if (!first) first = e;
  }
  return first;
}

QString TSyncDTSelDen::Keep(ESyncDTSelDenMode mode, const QList<PIDDenpyo>& selected, PIDDenpyo lastClicked,
                            bool enabled) {
  leSyncDTSelDenMod = mode;
  const PIDDenpyo source = SyncDTSource(selected, lastClicked);
  // With no usable source the kept date is 0 and enabled is passed as false, so the caption is the
  // plain one.
  ltSyncDTSelDenBi = source ? source->mtLI_ToriBi : 0;
  return SyncDTCaption(mode, ltSyncDTSelDenBi, enabled && source);
}
