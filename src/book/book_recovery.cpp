// The open book's recovery copies: keeping them in step with the lists and
// putting back those of a run that died.
#include <QCryptographicHash>
#include <algorithm>

#include "book/book.h"
#include "book/recovery_copies.h"
#include "storage/den_file.h"
#include "storage/den_no.h"

namespace {

// An entry is pending when its state holds sds未登録 or sds未チェック. Only pending entries get a recovery
// copy.
bool Pending(const SDLStat& state) { return state.has(sds未登録) || state.has(sds未チェック); }

// The state of an entry committed as the copy says.
void MarkCommitted(SDLStat& state, const RRecoveryCopy& copy) {
  // All three flags are cleared first, so only the one chosen below is left set.
  state.exclude(sds未読出);
  state.exclude(sds未登録);
  state.exclude(sds未チェック);
  // An entry made invalid is written at the next save whatever its check.
  state.include(copy.mbUnchecked && !copy.mbInvFlg ? sds未チェック : sds未登録);
}

// Vouchers and ledger items use different prefixes, so a shared ID still gives two files: ID 7
// gives D7.txt and K7.txt.
QString VoucherCopyName(TDenID id) { return QStringLiteral("D%1.txt").arg(id); }
QString LedgerCopyName(TDenID id) { return QStringLiteral("K%1.txt").arg(id); }

}  // namespace

QString RecoveryQuestion(int count) {
  return QStringLiteral("前回保存されなかった伝票が%1件あります。復元しますか?").arg(count);
}

void TBook::SetFolders(const RBookFolders& folders) {
  folders_ = folders;
  // Copies belong to the work folder of the book they were made for.
  if (recovery_ && recovery_->WorkDir() != folders_.msWorkDir) {
    // Dropping the store and the hashes makes the next Recovery() call open a store for the new
    // folder, and every pending entry is written again.
    recovery_.reset();
    keptCopies_.clear();
  }
}

void TBook::SetModified(bool on) {
  // Every change to the modified flag also brings the copies on disk in step with the lists.
  modified_ = on;
  KeepRecoveryCopies();
}

TRecoveryCopies& TBook::Recovery() {
  // The store is created lazily for the current work folder, and SetFolders drops it when that
  // folder changes.
  if (!recovery_) recovery_ = std::make_unique<TRecoveryCopies>(folders_.msWorkDir);
  return *recovery_;
}

// Writes a copy only when its SHA-256 differs from the hash kept under that name. It records in
// seen the hash of whatever file stays on disk, and returns false only when a needed write fails.
bool TBook::KeepCopy(const QString& name, const RRecoveryCopy& copy, std::map<QString, QByteArray>& seen) {
  const QByteArray hash = QCryptographicHash::hash(RecoveryCopyToBytes(copy), QCryptographicHash::Sha256);
  const auto kept = keptCopies_.find(name);
  // The content is unchanged since the last write, so nothing is written.
  if (kept != keptCopies_.end() && kept->second == hash) {
    seen[name] = hash;
    return true;
  }
  QString error;
  if (Recovery().Write(name, copy, error)) {
    seen[name] = hash;
    return true;
  }
  // An older copy is better than none.
  if (kept != keptCopies_.end()) seen[name] = kept->second;
  // Only the first failure shows a status message, because the flag is never cleared here.
  if (!recoveryFailShown_) {
    recoveryFailShown_ = true;
    status_.ShowStatus(QStringLiteral("復元用のコピーを書き込めません: ") + error, EStatusStyle::Highlighted);
  }
  return false;
}

bool TBook::KeepRecoveryCopies() {
  // Copying counts as done when it is off, in ref mode, or when there is no work folder.
  if (!keepRecovery_ || folders_.mbRefMode || folders_.msWorkDir.isEmpty()) return true;
  bool ok = true;
  std::map<QString, QByteArray> seen;
  for (const auto& e : vouchers_) {
    // Deleted entries, the new input row and entries with neither pending flag are skipped.
    if (e->mbDelFlg || e->msDLStat.has(sds新入力行) || !Pending(e->msDLStat)) continue;
    const RRecoveryCopy copy{false,         e->msFName, e->mbInvFlg,          e->msDLStat.has(sds未チェック),
                             e->mbKariJime, 0,          DenpyoToText(e->mrDp)};
    // KeepCopy is called before the && so that one failure does not stop later entries from being
    // written.
    ok = KeepCopy(VoucherCopyName(e->miDenID), copy, seen) && ok;
  }
  for (const auto& k : ledger_) {
    if (k->mbDelFlg || k->mbEmptyFlg || !Pending(k->msKLStat)) continue;
    const RRecoveryCopy copy{
        true, k->msFName, k->mbInvFlg, k->msKLStat.has(sds未チェック), false, 0, KoteiShisanToText(k->mrKs)};
    ok = KeepCopy(LedgerCopyName(k->miDenID), copy, seen) && ok;
  }
  for (const auto& [name, hash] : keptCopies_) {
    // A name kept last time but not seen now belongs to an entry that is no longer pending, so its
    // file is removed.
    if (!seen.count(name)) Recovery().Remove(name);
  }
  keptCopies_ = std::move(seen);
  // Everything is saved: the run leaves nothing behind until the next commit.
  if (keptCopies_.empty() && recovery_) recovery_->EndRun();
  return ok;
}

int TBook::StartRecoveryCopies(TIniDenNo& denNo) {
  if (folders_.mbRefMode || folders_.msWorkDir.isEmpty()) return 0;
  // Set before the prompt, so later changes are copied even when nothing is restored.
  keepRecovery_ = true;
  const std::vector<RRecoveryCopy> copies = Recovery().TakeDeadRuns();
  if (copies.empty()) {
    Recovery().DiscardDeadRuns();  // runs that kept nothing
    return 0;
  }
  const int answer =
      prompt_.ShowMessage(RecoveryQuestion(static_cast<int>(copies.size())), mb::YesNo | mb::IconInformation);
  if (answer == idNo) {
    Recovery().DiscardDeadRuns();
    return 0;
  }
  // Any answer other than yes or no releases the old runs' copies instead of discarding them.
  if (answer != idYes) {
    Recovery().ReleaseDeadRuns();
    return 0;
  }
  int restored = 0;
  for (const RRecoveryCopy& copy : copies) {
    // A copy counts only when its restore returns true.
    if (copy.mbLedger ? RestoreLedgerItem(copy) : RestoreVoucher(copy, denNo)) ++restored;
  }
  if (restored > 0) {
    modified_ = true;
    observer_->VoucherListChanged();
    observer_->BalancesChanged();
  }
  // The old copies go only once this run keeps its own.
  if (KeepRecoveryCopies()) {
    Recovery().DiscardDeadRuns();
  } else {
    Recovery().ReleaseDeadRuns();
  }
  return restored;
}

bool TBook::RestoreVoucher(const RRecoveryCopy& copy, TIniDenNo& denNo) {
  // A copy whose text reports a problem is skipped and not counted.
  if (!DenpyoTextProblem(copy.msText).isEmpty()) return false;
  RDenpyo rec;
  TextToDenpyo(copy.msText, rec);
  const auto listed = [this](const std::unique_ptr<RIDDenpyo>& e) { return !e->msDLStat.has(sds新入力行); };

  RIDDenpyo* target = nullptr;
  if (!copy.msFName.isEmpty()) {
    for (const auto& e : vouchers_) {
      // When several entries match, the last listed, undeleted one wins.
      if (listed(e) && !e->mbDelFlg && SameDenName(e->msFName, copy.msFName)) target = e.get();
    }
  }
  if (target) {
    EnsureRead(*target);
    // balances_ is given the entry's current record before AddToBalances below adds the restored
    // one. This is skipped for invalid or unread entries.
    if (!target->mbInvFlg && !target->msDLStat.has(sds未読出)) {
      balances_.CalcDenZanSub(target->mrDp.meDenSyu, target->mrDp.msUpdUName, target->mrDp.mrMsi, target->msDLStat,
                              target->msFName, target->mbKariJime, false);
    }
  } else {
    // A new voucher, or one whose file is gone meanwhile: added anew.
    const QString number = rec.msDenNo.trimmed();
    for (const auto& e : vouchers_) {
      // Only a listed entry with the same trimmed number is compared. With an empty number nothing
      // matches.
      if (number.isEmpty() || !listed(e) || e->mbDelFlg || e->msLI_DenNo.trimmed() != number) continue;
      // Saved before the run died: nothing to put back.
      if (EnsureRead(*e) && DenpyoToText(e->mrDp) == DenpyoToText(rec)) return false;
      // The number is the same but the content differs, so the restored voucher takes a fresh
      // number from denNo.
      rec.msDenNo = denNo.GetNo();
      break;
    }
    // The new input row at the back of the list is reset and filled as the restored voucher under
    // a fresh ID. EnsureNewInputRow is called once it is filled.
    RequireNewInputRow(QStringLiteral("0011"));
    target = vouchers_.back().get();
    *target = RIDDenpyo{};
    target->miDenID = NextDenID();
  }
  RIDDenpyo& e = *target;
  MarkCommitted(e.msDLStat, copy);
  e.mbInvFlg = copy.mbInvFlg;
  e.mbKariJime = copy.mbKariJime;
  e.mrDp = rec;
  names_.Intern(e.mrDp);
  AddToBalances(e);
  RefreshListColumns(e);
  EnsureNewInputRow(true);
  return true;
}

bool TBook::RestoreLedgerItem(const RRecoveryCopy& copy) {
  RKoteiShisan rec;
  TextToKoteiShisan(copy.msText, rec);
  RKsis* target = nullptr;
  for (const auto& k : ledger_) {
    if (k->mbEmptyFlg || k->mbDelFlg) continue;
    // Items are matched by file name only. With an empty name nothing matches and the copy is
    // added as a new item.
    if (!copy.msFName.isEmpty() && SameDenName(k->msFName, copy.msFName)) target = k.get();
  }
  if (!target) {
    // Saved before the run died: nothing to put back.
    for (const auto& k : ledger_) {
      // The copy is compared with every read, live item, so an identical item already in the
      // ledger is not added twice.
      if (!k->mbEmptyFlg && !k->mbDelFlg && !k->msKLStat.has(sds未読出) &&
          KoteiShisanToText(k->mrKs) == KoteiShisanToText(rec)) {
        return false;
      }
    }
    auto item = std::make_unique<RKsis>();
    item->miDenID = NextDenID();
    // The sort position goes at the end: with 5 items, the new one gets 5.
    item->miSortSeq = item->miIniSortSeq = static_cast<int>(ledger_.size());
    item->mbModAdd = true;
    target = item.get();
    ledger_.push_back(std::move(item));
  } else {
    // An existing item is flagged mbModUpd, and a new one gets mbModAdd above.
    target->mbModUpd = true;
  }
  MarkCommitted(target->msKLStat, copy);
  target->mbInvFlg = copy.mbInvFlg;
  target->mrKs = rec;
  return true;
}
