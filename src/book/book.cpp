/*
 * Sets up the book around its injected prompt, status, progress, account list and counterparty
 * map, and keeps a new-input row at the end of the voucher list. EnsureNewInputRow appends that
 * row with a fresh id, and NewInputRow throws when it is missing. EnsureRead loads a voucher file
 * the first time it is needed. The deletability checks use the cached list kind until the file is
 * read, and the voucher's own kind after that.
 */
#include "book/book.h"

#include "book/recovery_copies.h"
#include "core/file_util.h"
#include "core/tallyo_error.h"
#include "storage/den_file.h"

TBook::TBook(IPrompt& prompt, IStatus& status, IProgress& progress, TKamokuLst& accounts, KamokuAiteMap& aite)
    : prompt_(prompt), status_(status), progress_(progress), accounts_(accounts), aite_(aite), balances_(accounts) {}

TBook::~TBook() = default;

void TBook::SetInputUserName(const QString& name) {
  inputUser_ = name;
  balances_.SetInputUserName(name);
}

QString TBook::WorkPath(const QString& name) const { return JoinPath(folders_.msWorkDir, name); }

RIDDenpyo& TBook::NewInputRow() {
  RequireNewInputRow(QStringLiteral("005"));
  return *vouchers_.back();
}

void TBook::RequireNewInputRow(const QString& code) const {
  if (vouchers_.empty() || !vouchers_.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmMain"), code);
  }
}

void TBook::EnsureNewInputRow(bool keepEditState) {
  // Returning early means repeated calls never add a second new-input row, and observers hear only
  // of an actual append.
  if (!vouchers_.empty() && vouchers_.back()->msDLStat.has(sds新入力行)) return;
  auto row = std::make_unique<RIDDenpyo>();
  row->miDenID = NextDenID();
  row->msDLStat.include(sds新入力行);
  if (keepEditState) row->msDLStat.include(sds編集中);
  vouchers_.push_back(std::move(row));
  observer_->VoucherListChanged();
}

bool TBook::EnsureRead(RIDDenpyo& entry) {
  if (!entry.msDLStat.has(sds未読出)) return true;
  const bool ok = ReadDenpyoFile(entry, folders_.msDenpyoDir, prompt_, folders_.mbRefMode);
  if (ok) names_.Intern(entry.mrDp);
  return ok;
}

bool TBook::IsLI_CanDeleteDenpyo(const RIDDenpyo& entry) const {
  if (folders_.mbRefMode) return false;
  switch (entry.meLI_DenSyu) {
    case eds家計: return true;
    case eds入金:
    case eds出金:
    case eds振替:
    // Cash, transfer and period-end vouchers may change only while invalid, unregistered or
    // unchecked. Household vouchers always may, every other kind never, and nothing may change in
    // reference mode.
    case eds振期末: return entry.mbInvFlg || entry.msDLStat.has(sds未登録) || entry.msDLStat.has(sds未チェック);
    default: return false;
  }
}

bool TBook::IsCanDeleteDenpyo(RIDDenpyo& entry) {
  // A failed read leaves the entry unread, so the probe falls back to the cached list kind.
  EnsureRead(entry);
  if (folders_.mbRefMode) return false;
  RIDDenpyo probe;
  probe.meLI_DenSyu = entry.msDLStat.has(sds未読出) ? entry.meLI_DenSyu : entry.mrDp.meDenSyu;
  probe.mbInvFlg = entry.mbInvFlg;
  probe.msDLStat = entry.msDLStat;
  return IsLI_CanDeleteDenpyo(probe);
}

bool TBook::EscPressed() { return progress_.CancelRequested(); }
