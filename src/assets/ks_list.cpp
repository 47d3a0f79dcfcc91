/*
 * Maintains the book's ledger list: entries are found by identifier, made empty, filled from item
 * text by EntDaicho, or marked deleted or invalid. Entering, deleting and invalidating mark the
 * book modified. Whether an item counts is held in its msKLStat flags and its delete, empty and
 * invalid flags, which IsLiveDaicho and GetKSNendoMatsuGenKin read.
 */
#include "assets/ks_list.h"

#include <algorithm>

#include "assets/ks_list_row.h"
#include "assets/ks_meisai.h"
#include "core/dates.h"
#include "core/tallyo_error.h"
#include "storage/den_file.h"

PKsis TDaichoOps::FindDaicho(TDenID id) {
  for (auto& k : book_.LedgerItems()) {
    if (k->miDenID == id) return k.get();
  }
  return nullptr;
}

PKsis TDaichoOps::NewEmptyDaicho() {
  auto& list = book_.LedgerItems();
  auto k = std::make_unique<RKsis>();
  k->miDenID = book_.NextDenID();
  k->mbEmptyFlg = true;
  k->msKLStat = SDLStat{sds未登録};
  // Both sort keys start as the list position, so a new entry sorts after every entry loaded or
  // made before it.
  k->miSortSeq = k->miIniSortSeq = static_cast<int>(list.size());
  list.push_back(std::move(k));
  return list.back().get();
}

bool TDaichoOps::EnsureRead(RKsis& entry) {
  // An entry that was never saved, or was already read, has nothing to read and counts as success.
  if (entry.msKLStat.has(sds未登録) || !entry.msKLStat.has(sds未読出)) return true;
  return ReadKsisFile(entry, book_.Folders().msDenpyoDir, prompt_);
}

PKsis TDaichoOps::EntDaicho(TDenID piID, bool newFlg, const QString& koteis, SEntDenpyoOpt opt, int year) {
  const PKsis e = FindDaicho(piID);
  if (!e) throw ETallyoError(QStringLiteral("[frmMain]なんかすっげーえらー#042"));
  RKoteiShisan rec;
  TextToKoteiShisan(koteis, rec);
  e->msKLStat.exclude(sds未登録);
  e->msKLStat.exclude(sds未チェック);
  // With eedUnChk the entry is left marked 未チェック, otherwise 未登録; eedInvFlg below overrides this
  // with 未登録.
  e->msKLStat.include(opt.has(eedUnChk) ? sds未チェック : sds未登録);
  e->mbDelFlg = false;
  e->mbEmptyFlg = false;
  e->mbInvFlg = false;
  if (opt.has(eedInvFlg)) {
    e->mbInvFlg = true;
    e->msKLStat.exclude(sds未チェック);
    e->msKLStat.include(sds未登録);
  }
  const TDateTime now = AppNow();
  rec.mtUpdDate = now;
  // A new item takes its entry user and date from this update. An existing one keeps those already
  // held by the entry, since rec was built from the text.
  if (newFlg) {
    rec.msEntUName = rec.msUpdUName;
    rec.mtEntDate = now;
  } else {
    rec.msEntUName = e->mrKs.msEntUName;
    rec.mtEntDate = e->mrKs.mtEntDate;
  }
  e->mrKs = rec;
  if (e->msFName.isEmpty()) {
    e->mbModAdd = true;
  } else {
    e->mbModUpd = true;
  }
  SetKsisListRow(*e, year, decFract_);
  book_.SetModified();
  return e;
}

bool TDaichoOps::KsisListDupChkShisanMei(const QString& name, TDenID& piDenID) const {
  for (const auto& k : book_.LedgerItems()) {
    if (k->miDenID == piDenID || k->mbDelFlg || k->mbInvFlg || k->mbEmptyFlg) continue;
    if (k->mrKs.msShisanMei == name) {
      piDenID = k->miDenID;
      return true;
    }
  }
  return false;
}

void TDaichoOps::SetDelDaicho(RKsis& entry) {
  EnsureRead(entry);
  entry.mbDelFlg = true;
  entry.msKLStat.include(sds未登録);
  book_.SetModified();
}

PKsis TDaichoOps::SetDelAndNewDaicho(RKsis& entry) {
  auto& list = book_.LedgerItems();
  const auto at = std::find_if(list.begin(), list.end(), [&entry](const auto& k) { return k.get() == &entry; });
  if (at == list.end()) return nullptr;
  auto fresh = std::make_unique<RKsis>();
  fresh->miDenID = book_.NextDenID();
  fresh->msFName = entry.msFName;
  fresh->miSortSeq = entry.miSortSeq;
  fresh->miIniSortSeq = entry.miIniSortSeq;
  ClearDaicho(*fresh);
  SetDelDaicho(entry);
  // The fresh entry takes the old one's slot, file name and sort keys, while the deleted object
  // moves to the end of the list. SetDelDaicho runs before the move, so the old entry is read
  // first.
  std::unique_ptr<RKsis> deleted = std::move(*at);
  *at = std::move(fresh);
  const PKsis result = at->get();
  list.push_back(std::move(deleted));
  return result;
}

void TDaichoOps::ClearDaicho(RKsis& entry) {
  entry.msKLStat = SDLStat{sds未登録};
  entry.mbDelFlg = entry.mbInvFlg = entry.mbSelItem = false;
  entry.mbModAdd = entry.mbModUpd = false;
  entry.mbBaiFlg = entry.mbKanFlg = false;
  entry.mbEmptyFlg = true;
  entry.mrKs = RKoteiShisan{};
  entry.maTmpKL = EmptyKsisListRow();
}

void TDaichoOps::SetInvDaicho(RKsis& entry) {
  EnsureRead(entry);
  entry.msKLStat.exclude(sds未チェック);
  entry.msKLStat.include(sds未登録);
  entry.mbInvFlg = true;
  book_.SetModified();
}

bool TDaichoOps::IsCanDeleteDaicho(const RKsis& entry) const { return !book_.RefMode() && !entry.mbEmptyFlg; }

bool IsLiveDaicho(const RKsis& entry) {
  return !entry.mbDelFlg && !entry.mbEmptyFlg && !entry.mbInvFlg && !entry.mrKs.mrKMsi.isEmpty();
}

Money GetKSNendoMatsuGenKin(const RKsis& entry, int year, bool before) {
  if (!IsLiveDaicho(entry)) return 0;
  Money value = 0;
  for (const RKMeisai& m : entry.mrKs.mrKMsi) {
    const int y = KSLineYear(m);
    // Lines of year 0 are skipped, and the last qualifying line in stored order wins, not the
    // latest date. For example, lines of 2019, 2021 and 2020 with year 2022 answer the amount of
    // the 2020 line.
    if (y == 0 || (before ? y >= year : y > year)) continue;
    value = KSMoney(m.msyGenKingaku);
  }
  return value;
}
