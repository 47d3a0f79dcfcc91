// The common steps of the voucher operations, committing an edited voucher,
// the questions about a voucher and opening one in the entry window.
#include "vouchers/denpyo_ops.h"

#include <array>

#include "core/dates.h"
#include "core/money_range.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "storage/den_file.h"

// A null view is replaced by nullView_, whose methods do nothing. The counter's callback compares
// each entry's trimmed list number that PlainDenNo accepts and answers the largest, or nothing
// when none is accepted.
TDenpyoOps::TDenpyoOps(TBook& book, IPrompt& prompt, IStatus& status, TIniDenNo& denNo, IDenpyoView* view,
                       RDenpyoOpsSettings settings)
    : book_(book),
      prompt_(prompt),
      status_(status),
      denNo_(denNo),
      view_(view ? view : &nullView_),
      settings_(std::move(settings)) {
  denNo_.SetHighestNoSource([this]() {
    std::optional<qint64> highest;
    for (const auto& e : book_.Vouchers()) {
      const std::optional<qint64> no = PlainDenNo(e->msLI_DenNo.trimmed());
      if (no && (!highest || *no > *highest)) highest = no;
    }
    return highest;
  });
}

// The callback captures this, so it is cleared before the operations are destroyed.
TDenpyoOps::~TDenpyoOps() { denNo_.SetHighestNoSource({}); }

// The list must end in the new-input row, or ETallyoError is thrown with the caller's code. That
// row is reused in place: its status becomes initial, it gets a fresh identifier and loses any
// delete or invalid flag. Callers then fill mrDp and append a new new-input row.
RIDDenpyo& TDenpyoOps::TakeNewInputRow(const QString& code, SDLStat initial) {
  auto& list = book_.Vouchers();
  if (list.empty() || !IsNewInputRow(*list.back())) throw ETallyoError(QStringLiteral("frmMain"), code);
  RIDDenpyo& e = *list.back();
  e.msDLStat = initial;
  e.miDenID = book_.NextDenID();
  e.mbDelFlg = false;
  e.mbInvFlg = false;
  return e;
}

void TDenpyoOps::ClearEditMarks() {
  for (auto& e : book_.Vouchers()) e->msDLStat.exclude(sds編集中);
}

void TDenpyoOps::AppendNewInputRow(bool markEdit) {
  if (markEdit) ClearEditMarks();
  book_.EnsureNewInputRow(markEdit);
}

// Entry and update fields get the same user and moment. Only brand-new records are stamped this
// way; EntDenpyo keeps the entry fields of an edited voucher.
void TDenpyoOps::Stamp(RDenpyo& v, const QString& user) const {
  const TDateTime now = AppNow();
  v.msUpdUName = user;
  v.mtUpdDateTime = now;
  v.msEntUName = user;
  v.mtEntDate = now;
}

// Invalid entries never enter the balances. AddLines and SubLines read the same fields, so a
// change must subtract before it alters the record or flags, and add after.
void TDenpyoOps::AddLines(const RIDDenpyo& e) {
  if (e.mbInvFlg) return;
  const RDenpyo& v = e.mrDp;
  book_.Balances().CalcDenZanAdd(v.meDenSyu, v.msUpdUName, v.mrMsi, e.msDLStat, e.msFName, e.mbKariJime, false);
}

void TDenpyoOps::SubLines(const RIDDenpyo& e) {
  if (e.mbInvFlg) return;
  const RDenpyo& v = e.mrDp;
  book_.Balances().CalcDenZanSub(v.meDenSyu, v.msUpdUName, v.mrMsi, e.msDLStat, e.msFName, e.mbKariJime, false);
}

bool TDenpyoOps::BalancesStayInRange(const RIDDenpyo* out, const RDenpyo* in, bool inKariJime) {
  // The voucher's own totals first: they name the fault better.
  if (in) {
    // Each side is summed separately, and the first sum AddMoney refuses ends the check. For a 家計
    // voucher the message names the amount total instead of a side.
    TwoSides<Money> sums{0, 0};
    for (const RDMeisai& m : in->mrMsi) {
      for (ESide side : kBothSides) {
        if (AddMoney(sums[side], m.mrK[side].myKingaku)) continue;
        const QString what = in->meDenSyu == eds家計 ? QStringLiteral("金額の合計")
                             : side == ESide::Debit  ? QStringLiteral("借方の合計")
                                                     : QStringLiteral("貸方の合計");
        prompt_.ShowMessage(
            what + QStringLiteral("が金額の範囲(±") + FormatMoneyGrid(kMoneyMax) + QStringLiteral(")を超えています。"),
            mb::OK | mb::IconWarning);
        return false;
      }
    }
  }
  // The removal of out and the booking of in are checked together, so an edit is judged on its net
  // change: replacing a 900 line with a 1000 line moves the account by 100.
  QVector<RBalanceMove> moves;
  if (out && !out->mbDelFlg && !out->mbInvFlg) moves.push_back({&out->mrDp, out->mbKariJime, false, -1});
  if (in) moves.push_back({in, inKariJime, false, +1});
  return MovesStayInRange(moves);
}

bool TDenpyoOps::MovesStayInRange(const QVector<RBalanceMove>& moves) {
  const QString account = book_.Balances().AccountLeavingRange(moves);
  // Only a null QString means no account leaves the range.
  if (account.isNull()) return true;
  prompt_.ShowMessage(QStringLiteral("「") + account + QStringLiteral("」の残高が金額の範囲(±") +
                          FormatMoneyGrid(kMoneyMax) + QStringLiteral(")を超えるため、この操作は出来ません。"),
                      mb::OK | mb::IconWarning);
  return false;
}

// The first match in list order; the new-input row is skipped even when its identifier matches.
PIDDenpyo TDenpyoOps::FindDenpyo(TDenID id) const {
  for (const auto& e : book_.Vouchers()) {
    if (e->miDenID == id && !IsNewInputRow(*e)) return e.get();
  }
  return nullptr;
}

// Unlike FindDenpyo, this can answer the new-input row.
PIDDenpyo TDenpyoOps::EditingEntry() const {
  for (const auto& e : book_.Vouchers()) {
    if (e->msDLStat.has(sds編集中)) return e.get();
  }
  return nullptr;
}

PIDDenpyo TDenpyoOps::EntDenpyo(TDenID& piID, const QString& psDen, SEntDenpyoOpt opt) {
  if (book_.RefMode()) return nullptr;
  RDenpyo rec;
  TextToDenpyo(psDen, rec);

  // An identifier of −1 or one not found both lead to a new voucher made from the new-input row.
  PIDDenpyo target = piID == -1 ? nullptr : FindDenpyo(piID);
  const bool isNew = target == nullptr;
  // A fixed voucher is corrected with a red voucher, never edited.
  if (target && !book_.IsCanDeleteDenpyo(*target)) return nullptr;
  if (rec.msUpdUName.isEmpty()) rec.msUpdUName = book_.InputUserName();
  // A new voucher is provisional-closing only in the book's provisional-closing mode and only for
  // eds振期末. An edit keeps the target's flag.
  const bool kariJime = isNew ? book_.KariJimeMode() && rec.meDenSyu == eds振期末 : target->mbKariJime;
  // With eedInvFlg the voucher will book nothing, so only the target's removal is checked.
  if (!BalancesStayInRange(target, opt.has(eedInvFlg) ? nullptr : &rec, kariJime && !opt.has(eedInvFlg)))
    return nullptr;
  RDenpyo old;
  if (target) {
    old = target->mrDp;
    // A deleted voucher's lines were taken out when it was deleted.
    if (!target->mbDelFlg) SubLines(*target);
  } else {
    // The row starts with an empty status, which the lines below set. Its new identifier reaches
    // the caller through piID.
    RIDDenpyo& row = TakeNewInputRow(QStringLiteral("0011"), {});
    piID = row.miDenID;
    target = &row;
  }

  RIDDenpyo& e = *target;
  e.msDLStat.exclude(sds未登録);
  e.msDLStat.exclude(sds未チェック);
  // A normal commit leaves 未登録 and an unchecked one 未チェック. An invalid commit below always ends
  // with 未登録.
  e.msDLStat.include(opt.has(eedUnChk) ? sds未チェック : sds未登録);
  e.miDenID = piID;
  // Committing a deleted voucher revives it, and its lines are added again below.
  e.mbDelFlg = false;
  e.mbInvFlg = false;
  if (opt.has(eedInvFlg)) {
    e.mbInvFlg = true;
    e.msDLStat.exclude(sds未チェック);
    e.msDLStat.include(sds未登録);
  } else if (isNew && book_.KariJimeMode() && rec.meDenSyu == eds振期末) {
    e.mbKariJime = true;
  }

  // The update time is always now, and the update user is the one from the text or the input user.
  // An edit keeps the old entry user and date.
  const TDateTime now = AppNow();
  rec.mtUpdDateTime = now;
  if (isNew) {
    rec.msEntUName = rec.msUpdUName;
    rec.mtEntDate = now;
  } else {
    rec.msEntUName = old.msEntUName;
    rec.mtEntDate = old.mtEntDate;
  }
  // Only eedGetDenNo draws a new number; otherwise the text's number stands.
  if (opt.has(eedGetDenNo)) rec.msDenNo = denNo_.GetNo();

  e.mrDp = rec;
  AddLines(e);
  book_.RefreshListColumns(e);
  if (isNew) {
    view_->RecordPastVoucher(e);
    AppendNewInputRow(true);
    view_->CancelListSort();
    view_->SetListCursorLast();
  }
  book_.SetModified();
  return &e;
}

// True only for a voucher of exactly one line whose credit amount equals py金額; false for null.
bool TDenpyoOps::Is一行明細貸方金額一致(PIDDenpyo pIDP, Money py金額) {
  if (!pIDP) return false;
  book_.EnsureRead(*pIDP);
  const auto& lines = pIDP->mrDp.mrMsi;
  return lines.size() == 1 && lines[0].mrK.Credit().myKingaku == py金額;
}

bool TDenpyoOps::IsActiveDenpyo(PIDDenpyo e) {
  book_.EnsureRead(*e);
  // While 未読出 is set, the kind comes from the list-index copy. Active means not deleted and a kind
  // from eds入金 to eds振期末 in enumeration order; the invalid flag plays no part.
  const EDenSyu kind = e->msDLStat.has(sds未読出) ? e->meLI_DenSyu : e->mrDp.meDenSyu;
  return !e->mbDelFlg && kind >= eds入金 && kind <= eds振期末;
}

// An unknown identifier is not read-only. A known one is read-only when its list-index delete flag
// is off.
bool TDenpyoOps::IsReadOnlyDenpyo(TDenID id) const {
  const PIDDenpyo e = FindDenpyo(id);
  return e && !e->mbLI_CanDeleteFlg;
}

bool TDenpyoOps::IsAkaDen(const QString& psDenNo) const { return psDenNo.startsWith(book_.Settings().msAkaDenPrefix); }

bool TDenpyoOps::IsKisyuDen(TDenID id) const {
  const PIDDenpyo e = FindDenpyo(id);
  return e && e->mbLI_KisyuFlg;
}

// A deleted voucher gives a null string without being read.
QString TDenpyoOps::GetDenpyoStr(PIDDenpyo e) {
  if (e->mbDelFlg) return QString();
  book_.EnsureRead(*e);
  return DenpyoToText(e->mrDp);
}

void TDenpyoOps::EditDenpyo(TDenID iID, bool pbNextFlg) {
  auto& list = book_.Vouchers();
  if (list.empty() || !IsNewInputRow(*list.back()))
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("003"));
  ClearEditMarks();
  PIDDenpyo e = FindDenpyo(iID);
  // With pbNextFlg the voucher after it in the list's order is opened. When the view names none,
  // as the default view does, the new-input row is opened instead.
  if (e && !e->mbDelFlg && pbNextFlg) e = view_->NextInListOrder(*e);
  const bool ref = book_.RefMode();
  if (e && !e->mbDelFlg) {
    book_.EnsureRead(*e);
    e->msDLStat.include(sds編集中);
    view_->SetListCursor(*e);
    book_.RefreshListColumns(*e);
    // Images may not be added to an invalid voucher or in reference mode. Whether the voucher is
    // editable follows its list-index delete flag.
    view_->EnableImageAdd(!e->mbInvFlg && !ref);
    view_->EntryShowVoucher(e->miDenID, DenpyoToText(e->mrDp), e->mbLI_CanDeleteFlg, e->mbInvFlg);
    return;
  }
  list.back()->msDLStat.include(sds編集中);
  view_->EntryStartNewInput(!ref);
}

void TDenpyoOps::NewDenpyoExecute() {
  if (view_->TakeOpCancel()) return;
  auto& list = book_.Vouchers();
  if (list.empty() || !IsNewInputRow(*list.back()))
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("002"));
  ClearEditMarks();
  list.back()->msDLStat.include(sds編集中);
  view_->SetListCursorLast();
  view_->ShowEntryWindow();
  const bool ref = book_.RefMode();
  // The default format is applied only while the entry window has none, so a chosen format
  // survives.
  if (!ref && view_->EntryFormat() == EDS_BTM) {
    // A setting of 5 defers to miEscLodDenSyu. Then 0 gives 入金, 2 and 4 give 振替, 3 gives 家計, and
    // anything else gives 出金; e.g. 5 with an escape value of 5 ends in 出金.
    const int format = settings_.miLodDenSyu == 5 ? settings_.miEscLodDenSyu : settings_.miLodDenSyu;
    switch (format) {
      case 0: view_->SetEntryFormat(eds入金, false); break;
      case 2:
      case 4: view_->SetEntryFormat(eds振替, false); break;
      case 3: view_->SetEntryFormat(eds家計, false); break;
      default: view_->SetEntryFormat(eds出金, false); break;
    }
  }
  view_->EnableImageAdd(!ref);
  view_->EntryStartNewInput(!ref);
}

void TDenpyoOps::CanclDenpyoExecute() {
  if (view_->TakeOpCancel()) return;
  if (prompt_.ShowMessage(QStringLiteral("入力伝票を破棄しますか?"), mb::YesNo | mb::IconInformation) == idNo) return;
  // Answering No keeps the input; otherwise the new-voucher command runs.
  NewDenpyoExecute();
}

void TDenpyoOps::DenFmtExecute(EDenSyu kind, bool fmatsu) {
  if (view_->TakeOpCancel()) return;
  view_->SetEntryFormat(kind, fmatsu);
  // A shown voucher keeps its content under the new format; only new input restarts.
  if (view_->EntryShowsNewInput()) view_->EntryStartNewInput(!book_.RefMode());
}
