/*
 * Switches the book into and out of provisional-closing mode and maintains the per-voucher
 * mbKariJime marks that the mode depends on. ChgModeKariJime sets the marks by year across the
 * whole list. CheckKJDen and UncheckKJDen change only the selected rows of a view, through
 * TDenpyoOps::SetKariJimeDenpyo. All three require the list or view to end in the new-input row,
 * and that row is never marked. IsCreateTargetDen and ShownBalances read the book's mode flag, so
 * they follow whatever the last switch set.
 */
#include "vouchers/kari_jime.h"

#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/tallyo_error.h"
#include "vouchers/denpyo_ops.h"

int ChgModeKariJime(TBook& book, bool pbEnd, int bookYear, IStatus& status, IProgress& progress) {
  auto& list = book.Vouchers();
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("03501"));
  }
  if (book.Balances().UserCount() < 2) throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("03502"));
  status.ShowStatus(QStringLiteral("伝票データ読込中"), EStatusStyle::Normal);
  // count leaves out the trailing new-input row, so every loop below touches only real vouchers.
  const int count = static_cast<int>(list.size()) - 1;
  progress.Start(ersReading, count);
  int found = 0;
  for (int i = 0; i < count; ++i) {
    progress.Step(i + 1);
    RIDDenpyo& e = *list[i];
    if (pbEnd) {
      e.mbKariJime = false;
      continue;
    }
    // A voucher not yet read is loaded and its list columns refreshed before its date is decoded.
    if (e.msDLStat.has(sds未読出)) {
      book.EnsureRead(e);
      book.RefreshListColumns(e);
    }
    const QDate date = DecodeDate(e.mtLI_ToriBi);
    // An undecodable date leaves the voucher unmarked. For example, with bookYear 2023 a voucher
    // dated 2023-12-31 is marked and one dated 2024-01-05 is not.
    e.mbKariJime = date.isValid() && date.year() <= bookYear;
    if (e.mbKariJime) ++found;
  }
  progress.End(ersProcessEnd);
  // If entering the mode finds no voucher of bookYear or earlier, every voucher is marked instead,
  // deleted ones included.
  if (!pbEnd && found == 0) {
    for (int i = 0; i < count; ++i) list[i]->mbKariJime = true;
  }
  // Deleted vouchers carry the mark along but are not counted.
  int marked = 0;
  for (int i = 0; i < count; ++i) {
    if (list[i]->mbKariJime && !list[i]->mbDelFlg) ++marked;
  }
  book.SetKariJimeMode(!pbEnd);
  return marked;
}

bool IsCreateTargetDen(const TBook& book, const RIDDenpyo& entry) {
  if (entry.mbDelFlg || entry.mbInvFlg || entry.msDLStat.has(sds新入力行)) return false;
  // Outside the mode the mark is ignored; inside it, only marked vouchers qualify.
  return !book.KariJimeMode() || entry.mbKariJime;
}

bool IsCalcTargetDen(const RIDDenpyo& entry) { return !entry.mbInvFlg; }

namespace {
void RequireNewInputRow(const QList<PIDDenpyo>& view, const QString& code) {
  if (view.isEmpty() || !view.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmSubDenList"), code);
  }
}
}  // namespace

int CheckKJDen(TDenpyoOps& ops, const QList<PIDDenpyo>& view, bool ctrl) {
  RequireNewInputRow(view, QStringLiteral("010"));
  if (ctrl) {
    for (PIDDenpyo e : view) {
      if (!e->msDLStat.has(sds新入力行)) ops.SetKariJimeDenpyo(e, false);
    }
  }
  int marked = 0;
  for (PIDDenpyo e : view) {
    // The && chain marks only selected rows other than the new-input row. A row is counted only
    // when SetKariJimeDenpyo answers true and the row is not deleted.
    if (e->mbSelItem && !e->msDLStat.has(sds新入力行) && ops.SetKariJimeDenpyo(e, true) && !e->mbDelFlg) ++marked;
  }
  return marked;
}

RUncheckKJResult UncheckKJDen(TDenpyoOps& ops, const QList<PIDDenpyo>& view, bool ctrl) {
  RequireNewInputRow(view, QStringLiteral("011"));
  RUncheckKJResult result;
  for (PIDDenpyo e : view) {
    if (!e->mbSelItem || e->msDLStat.has(sds新入力行)) continue;
    // Without ctrl every selected row is cleared. With ctrl a marked row is cleared and an
    // unmarked one is set, so one marked and one unmarked selected row give miCleared 1 and miSet
    // 1.
    const bool set = ctrl && !e->mbKariJime;
    if (!ops.SetKariJimeDenpyo(e, set) || e->mbDelFlg) continue;
    ++(set ? result.miSet : result.miCleared);
  }
  return result;
}

QString CheckKJDenStatus(int marked) { return FormatCount(marked) + QStringLiteral("件の仮〆伝票を設定"); }

QString UncheckKJDenStatus(const RUncheckKJResult& r) {
  const QString cleared = FormatCount(r.miCleared) + QStringLiteral("件の仮〆伝票を解除");
  // The "set" part appears only when something was set, and it precedes the "cleared" part.
  return r.miSet > 0 ? FormatCount(r.miSet) + QStringLiteral("件の仮〆伝票を設定、") + cleared : cleared;
}

QString ModeKariJimeStatus(bool leaving, int marked, bool filtersWereOn) {
  if (leaving) return QStringLiteral("仮〆モードを解除");
  const QString text = FormatCount(marked) + QStringLiteral("件の仮〆伝票を設定");
  return filtersWereOn ? QStringLiteral("一覧のフィルタを全て解除、") + text : text;
}

QVector<RZandaka> ShownBalances(const TBook& book, int user) {
  QVector<RZandaka> rows;
  const bool provisional = book.KariJimeMode();
  // Each balance row holds both copies; the mode chooses which one is returned, keeping the book's
  // row order.
  for (const RZandakaAl& row : book.Balances().List(user)) rows.push_back(provisional ? row.mrKariZ : row.mrZ);
  return rows;
}

// The true argument requests the provisional save from SaveBook.
bool SaveKariJime(TBook& book) { return book.SaveBook(true); }

bool AskKariJimeMode(IPrompt& prompt) {
  return prompt.ShowMessage(QStringLiteral("仮〆モードに切り替えますか"), mb::YesNo | mb::IconInformation) == idYes;
}
