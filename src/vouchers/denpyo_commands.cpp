// The voucher list's selection commands: which rows each takes, its
// question, the operation per row and what follows.
#include <QSet>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/tallyo_error.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/sync_dt_sel.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Takes the first seven characters of DateToStrYMD's text; SyncDTCaption replaces its '/' with 年.
QString YearMonth(TDateTime date) { return DateToStrYMD(date).left(7); }
QString Year(TDateTime date) { return DateToStrYMD(date).left(4); }

}  // namespace

QString SyncDTCaption(ESyncDTSelDenMode mode, TDateTime date, bool enabled) {
  // A disabled command shows the generic caption without a date.
  if (!enabled) return QStringLiteral("伝票日付を一括設定する(&Y)");
  switch (mode) {
    case esddYMonth:
      return QStringLiteral("伝票日付を") + YearMonth(date).replace(QLatin1Char('/'), QStringLiteral("年")) +
             QStringLiteral("月に一括設定する(&Y)");
    case esddYear: return QStringLiteral("伝票日付を") + Year(date) + QStringLiteral("年に一括設定する(&Y)");
    default: return QStringLiteral("伝票日付を「") + DateToStrYMD(date) + QStringLiteral("」に一括設定する(&Y)");
  }
}

QString SyncDTQuestion(ESyncDTSelDenMode mode, TDateTime date) {
  switch (mode) {
    case esddYMonth:
      return QStringLiteral("選択した伝票日付の年月を「") + YearMonth(date) + QStringLiteral("」に一括設定しますか?");
    case esddYear:
      return QStringLiteral("選択した伝票日付の年を") + Year(date) + QStringLiteral("年に一括設定しますか?");
    default:
      return QStringLiteral("選択した伝票の日付を「") + DateToStrYMD(date) + QStringLiteral("」に一括設定しますか?");
  }
}

QString SyncDTStatus(ESyncDTSelDenMode mode, TDateTime date) {
  switch (mode) {
    case esddYMonth: return QStringLiteral("伝票日付の年月を「") + YearMonth(date) + QStringLiteral("」に設定");
    case esddYear: return QStringLiteral("伝票日付の年を") + Year(date) + QStringLiteral("年に設定");
    default: return QStringLiteral("伝票日付を「") + DateToStrYMD(date) + QStringLiteral("」に設定");
  }
}

// Each selected row must be an entry still in the book's voucher list, or ETallyoError is thrown
// with the command's code; this runs before the reference-mode check.
void TDenpyoOps::RequireListed(const QList<PIDDenpyo>& rows, const QString& code) const {
  QSet<const RIDDenpyo*> listed;
  for (const auto& e : book_.Vouchers()) listed.insert(e.get());
  for (PIDDenpyo row : rows) {
    if (!listed.contains(row)) throw ETallyoError(QStringLiteral("frmSubDenList"), code);
  }
}

void TDenpyoOps::AfterDelOrInv(bool openingConcerned) {
  auto& list = book_.Vouchers();
  // The list must end with the new-input row; otherwise it throws with code 0052.
  if (list.empty() || !IsNewInputRow(*list.back()))
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("0052"));
  book_.SetModified();
  view_->RecalcBalanceList();
  if (openingConcerned) view_->ShowOpeningBalanceCheck();
  bool anyCounts = false;
  // The last entry, the new-input row, is excluded; when no other voucher still counts, the
  // opening balances are reported as needing initialisation.
  for (size_t i = 0; i + 1 < list.size() && !anyCounts; ++i) anyCounts = !list[i]->mbDelFlg && !list[i]->mbInvFlg;
  if (!anyCounts) view_->OpeningBalancesNeedInit();
}

int TDenpyoOps::DelOrInv(const QList<PIDDenpyo>& selected, bool invalidate) {
  if (view_->TakeOpCancel()) return 0;
  RequireListed(selected, invalidate ? QStringLiteral("0011") : QStringLiteral("001"));
  if (book_.RefMode()) return 0;
  QList<PIDDenpyo> rows;
  for (PIDDenpyo e : selected) {
    // Rows that cannot be taken are deselected so that the list shows what was acted on; mbInvFlg
    // is not tested here.
    const bool takes = !IsNewInputRow(*e) && !e->mbDelFlg && book_.IsCanDeleteDenpyo(*e);
    if (takes)
      rows << e;
    else
      e->mbSelItem = false;
  }
  if (rows.isEmpty()) return 0;
  const QString n = QString::number(rows.size());
  const QString question =
      invalidate
          ? QStringLiteral("選択した伝票(無効に設定可能な伝票") + n + QStringLiteral("件)を無効に設定しますか?") +
                kCrLf + QStringLiteral("(警告! 一旦無効に設定すると、解除が出来ません)")
          : QStringLiteral("選択した伝票(削除可能な伝票") + n + QStringLiteral("件)を削除しますか?") + kCrLf +
                QStringLiteral("(警告! 削除した伝票は、復帰出来ません)");
  if (prompt_.ShowMessage(question, mb::YesNo | mb::IconWarning) != idYes) return 0;

  // Read before the loop so that each row can be compared with the voucher open in the entry
  // window.
  const PIDDenpyo open = EditingEntry();
  bool openConcerned = false;
  bool opening = false;
  for (PIDDenpyo e : rows) {
    opening = opening || e->mbLI_KisyuFlg;
    openConcerned = openConcerned || e == open;
    if (invalidate)
      SetInvDenpyo(e);
    else
      SetDelDenpyo(e);
  }
  view_->RebuildList(true);
  // After invalidation, or when the open voucher was affected, edit marks are cleared, the
  // new-input row is marked as being edited and new input starts.
  if (invalidate || openConcerned) {
    ClearEditMarks();
    book_.Vouchers().back()->msDLStat.include(sds編集中);
    view_->EntryStartNewInput(true);
  }
  status_.ShowStatus(
      FormatCount(rows.size()) + (invalidate ? QStringLiteral("件を無効に設定") : QStringLiteral("件を削除")),
      EStatusStyle::Normal);
  AfterDelOrInv(opening);
  return rows.size();
}

int TDenpyoOps::DenpyoDelExecute(const QList<PIDDenpyo>& selected) { return DelOrInv(selected, false); }
int TDenpyoOps::DenpyoInvExecute(const QList<PIDDenpyo>& selected) { return DelOrInv(selected, true); }

int TDenpyoOps::CopyOrAka(const QList<PIDDenpyo>& selected, bool aka) {
  if (view_->TakeOpCancel()) return 0;
  RequireListed(selected, aka ? QStringLiteral("002") : QStringLiteral("003"));
  // In reference mode no voucher is changeable, which would make every row a
  // fixed one; nothing is added there.
  if (book_.RefMode()) return 0;
  QList<PIDDenpyo> rows;
  for (PIDDenpyo e : selected) {
    bool takes = !IsNewInputRow(*e);
    // A red voucher is made only for a voucher that is neither deleted nor deletable; a copy takes
    // any existing row, deleted ones included, and deselects nothing.
    if (takes && aka) takes = !e->mbDelFlg && !book_.IsCanDeleteDenpyo(*e);
    if (takes)
      rows << e;
    else if (aka)
      e->mbSelItem = false;
  }
  if (rows.isEmpty()) return 0;
  const QString n = QString::number(rows.size());
  const QString question =
      QStringLiteral("選択した伝票(追加可能な伝票") + n +
      (aka ? QStringLiteral("件)の赤伝票を追加しますか?") : QStringLiteral("件)の伝票をコピー追加しますか?"));
  if (prompt_.ShowMessage(question, mb::YesNo | mb::IconInformation) != idYes) return 0;
  bool opening = false;
  for (PIDDenpyo e : rows) {
    opening = opening || e->mbLI_KisyuFlg;
    if (aka)
      MakeAkaDenpyo(e);
    else
      MakeCopyDenpyo(e);
  }
  // Sorting is cancelled and the cursor moved to the end, where the added vouchers appear.
  view_->CancelListSort();
  view_->SetListCursorLast();
  view_->EntryStartNewInput(true);
  status_.ShowStatus(FormatCount(rows.size()) + QStringLiteral("件を追加"), EStatusStyle::Normal);
  book_.SetModified();
  view_->RecalcBalanceList();
  if (opening) view_->ShowOpeningBalanceCheck();
  return rows.size();
}

int TDenpyoOps::DenpyoCopyExecute(const QList<PIDDenpyo>& selected) { return CopyOrAka(selected, false); }
int TDenpyoOps::DenpyoAkaCopyExecute(const QList<PIDDenpyo>& selected) { return CopyOrAka(selected, true); }

int TDenpyoOps::DenpyoMergeExecute(const QList<PIDDenpyo>& selected) {
  if (view_->TakeOpCancel()) return 0;
  RequireListed(selected, QStringLiteral("004"));
  if (book_.RefMode()) return 0;
  QList<PIDDenpyo> rows;
  for (PIDDenpyo e : selected) {
    bool takes = !IsNewInputRow(*e) && !e->mbDelFlg && !e->mbInvFlg;
    if (takes) {
      // The entry is read before its status and format are tested.
      book_.EnsureRead(*e);
      takes = e->msDLStat.has(sds未登録) || e->msDLStat.has(sds未チェック) || e->mrDp.meDenSyu == eds家計;
    }
    if (takes)
      rows << e;
    else
      e->mbSelItem = false;
  }
  // A merge needs at least two vouchers.
  if (rows.size() < 2) return 0;
  const QString question = QStringLiteral("選択した伝票(") + QString::number(rows.size()) +
                           QStringLiteral("件)をマージしますか?") + kCrLf +
                           QStringLiteral("(警告! 一旦マージした伝票は、解除出来ません)");
  if (prompt_.ShowMessage(question, mb::YesNo | mb::IconWarning) != idYes) return 0;
  // The first taken row in selection order receives every other voucher's lines.
  PIDDenpyo base = rows.first();
  bool datesDiffer = false;
  for (PIDDenpyo e : rows) datesDiffer = datesDiffer || e->mrDp.mtToriBi != base->mrDp.mtToriBi;
  if (datesDiffer && prompt_.ShowMessage(QStringLiteral("伝票日付が異なります。マージを続行しますか?"),
                                         mb::YesNo | mb::IconWarning) != idYes) {
    return 0;
  }
  for (int i = 1; i < rows.size(); ++i) {
    // A voucher is deleted only after its merge succeeded; a failed merge leaves it as it was, and
    // the status still counts every taken row.
    if (Merge2Denpyo(base, rows[i])) SetDelDenpyo(rows[i]);
  }
  view_->RebuildList(true);
  EditDenpyo(base->miDenID, false);
  status_.ShowStatus(FormatCount(rows.size()) + QStringLiteral("件をマージ"), EStatusStyle::Normal);
  book_.SetModified();
  view_->RecalcBalanceList();
  return rows.size();
}

int TDenpyoOps::DenpyoSyncDTExecute(const QList<PIDDenpyo>& selected, PIDDenpyo lastClicked, ESyncDTSelDenMode mode) {
  if (view_->TakeOpCancel()) return 0;
  RequireListed(selected, QStringLiteral("005"));
  if (book_.RefMode()) return 0;
  QList<PIDDenpyo> rows;
  for (PIDDenpyo e : selected) {
    if (!IsNewInputRow(*e)) rows << e;
  }
  // SyncDTSource picks the voucher whose list date is applied; without one nothing happens.
  const PIDDenpyo keep = SyncDTSource(rows, lastClicked);
  if (!keep) return 0;
  const TDateTime date = keep->mtLI_ToriBi;
  if (prompt_.ShowMessage(SyncDTQuestion(mode, date), mb::YesNo | mb::IconInformation) != idYes) return 0;
  // The year is always set, the month in every mode but esddYear, and the day only in esddYMDay.
  for (PIDDenpyo e : rows) SyncDateTimeDenpyo(e, date, true, mode != esddYear, mode == esddYMDay);
  view_->RebuildList(true);
  // Opens the first taken row in the entry window after the list is rebuilt.
  EditDenpyo(rows.first()->miDenID, false);
  status_.ShowStatus(FormatCount(rows.size()) + QStringLiteral("件の") + SyncDTStatus(mode, date),
                     EStatusStyle::Normal);
  return rows.size();
}
