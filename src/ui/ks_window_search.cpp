// The ledger window's search: 固定資産台帳の検索 (Ctrl+F) and
// 次の固定資産台帳を検索 (F3) over the list rows of the year shown, with the
// stored conditions, direction and options (KLSEARCHINF, KLSEARCHDIR,
// KLSEARCHOPT_ZH).
#include <QTableView>

#include "assets/ks_list_row.h"
#include "book/book.h"
#include "storage/app_settings.h"
#include "ui/ks_window.h"
#include "ui/search_dialog.h"
#include "vouchers/ks_search_match.h"

namespace {

// Only the low four bits of the stored option value become option flags. Any higher bits read from
// the settings are dropped before the mask is turned into options.
constexpr int kOptionBits = 0xF;

// Resolves the target id of a stored condition against the ledger list's column headers, so that
// conditions name the same columns the list shows.
RTarget TargetOf(int id) { return KLSchTarget(id, KsisListHeaders()); }

}  // namespace

// A stored direction of exactly 1 means forward; any other stored value means backward.
void TfrmSubKoteiShisan::LoadSearchSettings() {
  lrSearchInf = SchInfSetFromText(lcSettings->Str(QStringLiteral("KLSEARCHINF")), TargetOf);
  leSearchDir = lcSettings->Int(QStringLiteral("KLSEARCHDIR")) == 1 ? edrForward : edrBackward;
  lseSearchOpt = SE全半検::fromMask(std::uint8_t(lcSettings->Int(QStringLiteral("KLSEARCHOPT_ZH")) & kOptionBits));
}

// Shows the dialog; stores what changed on OK. False when cancelled.
bool TfrmSubKoteiShisan::RunSearchDialog() {
  // Without a dialog the search counts as cancelled.
  if (!lcSearchDialog) return false;
  TfrmSearch& d = *lcSearchDialog;
  d.SetAccounts(&lcBook.Accounts());
  d.AddTarget(KLSchTargets(KsisListHeaders()));
  d.SetSchInfSet(lrSearchInf);
  d.setWindowTitle(QStringLiteral("固定資産台帳の検索"));
  d.SetAcceptCaption(QStringLiteral("検索(&S)"));
  d.ShowDirection(true);
  d.SetDirection(leSearchDir);
  d.SetOptions(lseSearchOpt);
  if (d.exec() != QDialog::Accepted) return false;
  const TSchInfSet rows = d.GetSchInfSet();
  // In reference mode, or without settings, the new choices still apply for this session but are
  // not stored.
  const bool writable = lcSettings && !lcSettings->ReferenceMode();
  // Conditions are compared through their text form. Only when that text differs does the state go
  // back to first, so the next step starts on the current row instead of moving past it.
  if (SchInfSetToText(rows) != SchInfSetToText(lrSearchInf)) {
    leKLNextSchStatus = efoFirst;
    if (writable) lcSettings->SetStr(QStringLiteral("KLSEARCHINF"), SchInfSetToText(rows));
  }
  lrSearchInf = rows;
  if (d.Direction() != leSearchDir || d.Options() != lseSearchOpt) {
    leSearchDir = d.Direction();
    lseSearchOpt = d.Options();
    if (writable) {
      lcSettings->SetInt(QStringLiteral("KLSEARCHDIR"), leSearchDir == edrForward ? 1 : 0);
      lcSettings->SetInt(QStringLiteral("KLSEARCHOPT_ZH"), lseSearchOpt.mask());
    }
  }
  return true;
}

bool TfrmSubKoteiShisan::SearchKLFirst() {
  // The state is read before the dialog because the dialog may set it back to first. The search
  // steps past the current row only when the state was next both before and after.
  const EFindOpt state = leKLNextSchStatus;
  if (!RunSearchDialog()) return false;
  // The dialog reset the state when the conditions changed.
  return SearchStep(state == efoNext && leKLNextSchStatus == efoNext);
}

bool TfrmSubKoteiShisan::SearchKLNext() { return SearchStep(leKLNextSchStatus == efoNext); }

// Walks the list rows in the stored direction from the grid's current row, or from liCurrentRow
// when the grid has no current index. With next it begins one row beyond. Example: forward from
// row 4 with next checks rows 5 to last.
bool TfrmSubKoteiShisan::SearchStep(bool next) {
  const bool up = leSearchDir == edrBackward;
  const int last = lcList->Count() - 1;
  int start = dgKsisList->currentIndex().isValid() ? dgKsisList->currentIndex().row() : liCurrentRow;
  // A negative start means no row is current: backward begins at the last row, forward at row 0.
  if (start < 0) start = up ? last : 0;
  // Stepping past the last or first row leaves nothing for the loop below to check, so the search
  // never wraps.
  if (next) start += up ? -1 : 1;
  // Each error from compiling the conditions is shown, and the search still runs.
  for (const QString& error : CompileSchInfSet(lrSearchInf, lseSearchOpt)) lcPrompt.ShowMessage(error, mb::IconError);
  int found = -1;
  RFoundPlace place;
  for (int row = start; row >= 0 && row <= last; row += up ? -1 : 1) {
    const PKsis e = lcList->Entry(row);
    // Empty entries are skipped. On a match, place receives the column where it was found.
    if (!e->mbEmptyFlg && MatchKLSchInf(lrSearchInf, *e, &place)) {
      found = row;
      break;
    }
  }
  if (SchInfSetLimitHit(lrSearchInf)) lcStatus.ShowStatus(LimitHitMessage(), EStatusStyle::Error);
  leKLNextSchStatus = efoNext;
  if (found < 0) {
    lcPrompt.ShowMessage(QStringLiteral("見つかりませんでした。"), mb::IconInformation);
    return false;
  }
  // The item found is opened in the editor (an unfinished edit is settled
  // first; cancelling it ends the search where it was).
  if (found != liCurrentRow && !OpenRow(found)) return false;
  // The cell made current is the matched column, or the name column when the match reports column
  // 0 or less.
  const QModelIndex at = dgKsisList->model()->index(found, place.miCol > 0 ? place.miCol : klcName);
  lbSyncingSelection = true;
  // NoUpdate moves only the current index and leaves the selection as it is.
  dgKsisList->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
  lbSyncingSelection = false;
  dgKsisList->scrollTo(at);
  leKLNextSchStatus = efoNext;
  // When the hit limit was reached, its error already fills the status line and is not
  // overwritten.
  if (!SchInfSetLimitHit(lrSearchInf)) lcStatus.ShowStatus(QStringLiteral("見つかりました。"), EStatusStyle::Normal);
  return true;
}
