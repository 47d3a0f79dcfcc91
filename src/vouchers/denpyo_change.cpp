// Changes to existing vouchers: merging, deleting, invalidating, the
// provisional-closing flag and re-dating.
#include "core/dates.h"
#include "vouchers/denpyo_ops.h"

bool TDenpyoOps::Merge2Denpyo(PIDDenpyo base, PIDDenpyo merged) {
  if (book_.RefMode() || !base || !merged || base == merged) return false;
  if (IsNewInputRow(*base) || IsNewInputRow(*merged) || base->mbDelFlg || merged->mbDelFlg) return false;
  book_.EnsureRead(*base);
  book_.EnsureRead(*merged);
  RDenpyo joined = base->mrDp;
  if (joined.meDenSyu != merged->mrDp.meDenSyu) joined.meDenSyu = eds振替;
  joined.mrMsi += merged->mrDp.mrMsi;
  if (!BalancesStayInRange(base, base->mbInvFlg ? nullptr : &joined, base->mbKariJime)) return false;
  SubLines(*base);
  base->mrDp = joined;
  AddLines(*base);
  base->msDLStat.include(sds未チェック);
  book_.RefreshListColumns(*base);
  book_.SetModified();
  return true;
}

bool TDenpyoOps::SetDelDenpyo(PIDDenpyo e) {
  // Deleting twice would take the voucher's lines out of the balances twice.
  if (book_.RefMode() || !e || IsNewInputRow(*e) || e->mbDelFlg) return false;
  book_.EnsureRead(*e);
  if (!BalancesStayInRange(e, nullptr, false)) return false;
  e->mbDelFlg = true;
  e->msDLStat.include(sds未登録);
  SubLines(*e);
  book_.RefreshListColumns(*e);
  book_.SetModified();
  return true;
}

bool TDenpyoOps::SetInvDenpyo(PIDDenpyo e) {
  if (book_.RefMode() || !e || IsNewInputRow(*e)) return false;
  book_.EnsureRead(*e);
  if (!BalancesStayInRange(e, nullptr, false)) return false;
  e->msDLStat.exclude(sds未チェック);
  e->msDLStat.include(sds未登録);
  // A deleted voucher no longer counts: its lines are out already.
  if (!e->mbDelFlg) SubLines(*e);
  e->mbInvFlg = true;
  book_.RefreshListColumns(*e);
  book_.SetModified();
  return true;
}

bool TDenpyoOps::SetKariJimeDenpyo(PIDDenpyo e, bool pbSet) {
  if (book_.RefMode() || !e || IsNewInputRow(*e)) return false;
  if (!e->mbDelFlg && !e->mbInvFlg && e->mbKariJime != pbSet) {
    book_.EnsureRead(*e);
    const RDenpyo& v = e->mrDp;
    TBalanceLists& b = book_.Balances();
    if (!MovesStayInRange({{&v, true, true, pbSet ? +1 : -1}})) return false;
    if (pbSet) {
      b.CalcDenZanAdd(v.meDenSyu, v.msUpdUName, v.mrMsi, e->msDLStat, e->msFName, true, true);
    } else {
      b.CalcDenZanSub(v.meDenSyu, v.msUpdUName, v.mrMsi, e->msDLStat, e->msFName, true, true);
    }
  }
  e->mbKariJime = pbSet;
  return true;
}

TDateTime SyncedDate(TDateTime current, TDateTime date, bool setYear, bool setMonth, bool setDay) {
  const QDate cur = DecodeDate(current);
  const QDate given = DecodeDate(date);
  // A part taken from an empty date would be made up: the result is empty.
  if ((!setYear || !setMonth || !setDay) && !cur.isValid()) return 0;
  if ((setYear || setMonth || setDay) && !given.isValid()) return 0;
  const int y = setYear ? given.year() : cur.year();
  const int m = setMonth ? given.month() : cur.month();
  const int d = setDay ? given.day() : cur.day();
  return EncodeDate(y, m, d);
}

PIDDenpyo TDenpyoOps::SyncDateTimeDenpyo(PIDDenpyo e, TDateTime ptToriBi, bool pbSetYear, bool pbSetMonth,
                                         bool pbSetDay) {
  if (book_.RefMode() || !e || IsNewInputRow(*e)) return e;
  book_.EnsureRead(*e);
  if (!e->mbLI_CanDeleteFlg) return e;
  const TDateTime date = SyncedDate(e->mrDp.mtToriBi, ptToriBi, pbSetYear, pbSetMonth, pbSetDay);
  e->mrDp.mtToriBi = date;
  e->mtLI_ToriBi = date;
  if (!e->msDLStat.has(sds未チェック)) e->msDLStat.include(sds未登録);
  // The new date is only in memory until the next save: closing must ask.
  book_.SetModified();
  return e;
}
