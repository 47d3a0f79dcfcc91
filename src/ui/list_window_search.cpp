// The voucher list's search: 伝票の検索 (Ctrl+F), 次の伝票を検索 (F3) and the
// search filter, with their stored conditions and options.
#include <QApplication>
#include <QTableView>
#include <QToolButton>

#include "book/book.h"
#include "storage/app_settings.h"
#include "ui/list_window.h"
#include "ui/search_dialog.h"

namespace {
SE全半検 OptionsOf(int value) { return SE全半検::fromMask(std::uint8_t(value & 0xF)); }
}  // namespace

void TfrmSubDenList::LoadSearchSettings() {
  if (!lcSettings) return;
  lrSearchInf = SchInfSetFromText(lcSettings->Str(QStringLiteral("DLSEARCHINF")));
  leSearchDir = lcSettings->Int(QStringLiteral("DLSEARCHDIR")) == 1 ? edrForward : edrBackward;
  lseSearchOpt = OptionsOf(lcSettings->Int(QStringLiteral("DLSEARCHOPT_ZH")));
  lrSFilterInf = SchInfSetFromText(lcSettings->Str(QStringLiteral("DLSFILTERINF")));
  lseSFilterOpt = OptionsOf(lcSettings->Int(QStringLiteral("DLSFILTEROPT_ZH")));
  // A stored expression that no longer compiles never holds; the message
  // is shown when the filter is next set.
  CompileSchInfSet(lrSFilterInf, lseSFilterOpt);
  const TKamokuLst& accounts = lcBook.Accounts();
  model_->Filter().mfSearch = [this, &accounts](const RIDDenpyo& e) { return MatchSchInf(lrSFilterInf, e, accounts); };
}

QVector<RTarget> TfrmSubDenList::SearchTargets() const {
  QVector<int> codes;
  for (int col = 1; col < kDenListCols; ++col) codes.append(model_->CodeAt(col));
  return DenSchTargets(codes);
}

void TfrmSubDenList::SetSearchLight(int row) {
  liSearchLightRow = row;
  lcTable->SetSearchLight(row);
  dgDenList->viewport()->update();
}

void TfrmSubDenList::NoticeFilterLimit() {
  if (model_->Filter().mbSrch && SchInfSetLimitHit(lrSFilterInf)) {
    lcStatus.ShowStatus(LimitHitMessage(), EStatusStyle::Error);
  }
}

// Shows the dialog for the search (filter false) or the search filter;
// stores what changed on OK. False when cancelled.
bool TfrmSubDenList::RunSearchDialog(bool filter) {
  if (!lcSearchDialog) return false;
  TfrmSearch& d = *lcSearchDialog;
  d.SetAccounts(&lcBook.Accounts());
  d.AddTarget(SearchTargets());
  d.SetSchInfSet(filter ? lrSFilterInf : lrSearchInf);
  d.setWindowTitle(filter ? QStringLiteral("検索フィルタ") : QStringLiteral("伝票の検索"));
  d.SetAcceptCaption(filter ? QStringLiteral("設定(&S)") : QStringLiteral("検索(&S)"));
  d.ShowDirection(!filter);
  d.SetDirection(leSearchDir);
  d.SetOptions(filter ? lseSFilterOpt : lseSearchOpt);
  if (d.exec() != QDialog::Accepted) return false;
  const TSchInfSet rows = d.GetSchInfSet();
  const SE全半検 options = d.Options();
  const bool writable = lcSettings && !lcSettings->ReferenceMode();
  if (filter) {
    lrSFilterInf = rows;
    lseSFilterOpt = options;
    if (writable) {
      lcSettings->SetStr(QStringLiteral("DLSFILTERINF"), SchInfSetToText(rows));
      lcSettings->SetInt(QStringLiteral("DLSFILTEROPT_ZH"), options.mask());
    }
    return true;
  }
  const bool changed = SchInfSetToText(rows) != SchInfSetToText(lrSearchInf);
  lrSearchInf = rows;
  if (changed) {
    leDLNextSchStatus = efoFirst;
    if (writable) lcSettings->SetStr(QStringLiteral("DLSEARCHINF"), SchInfSetToText(rows));
  }
  if (d.Direction() != leSearchDir || options != lseSearchOpt) {
    leSearchDir = d.Direction();
    lseSearchOpt = options;
    if (writable) {
      lcSettings->SetInt(QStringLiteral("DLSEARCHDIR"), leSearchDir == edrForward ? 1 : 0);
      lcSettings->SetInt(QStringLiteral("DLSEARCHOPT_ZH"), options.mask());
    }
  }
  return true;
}

bool TfrmSubDenList::SearchDLFirst() {
  const EFindOpt state = leDLNextSchStatus;
  if (!RunSearchDialog(false)) return false;
  // The dialog reset the state when the conditions changed.
  return SearchStep(state == efoNext && leDLNextSchStatus == efoNext);
}

bool TfrmSubDenList::SearchDLNext() { return SearchStep(leDLNextSchStatus == efoNext); }

bool TfrmSubDenList::SearchStep(bool next) {
  SetSearchLight(-1);
  const bool up = leSearchDir == edrBackward;
  const int lastVoucher = model_->RowCount() - 2;  // the new-input row is never a match
  int start = CurrentRow();
  if (start < 0) start = up ? lastVoucher : 0;
  if (next) start += up ? -1 : 1;
  // Searching up from the new-input row starts at the last voucher.
  if (up && start > lastVoucher) start = lastVoucher;
  for (const QString& error : CompileSchInfSet(lrSearchInf, lseSearchOpt)) {
    lcPrompt.ShowMessage(error, mb::IconError);
  }
  const TKamokuLst& accounts = lcBook.Accounts();
  int found = -1;
  RFoundPlace place;
  for (int row = start; row >= 0 && row <= lastVoucher; row += up ? -1 : 1) {
    const PIDDenpyo e = model_->At(row);
    if (e && MatchSchInf(lrSearchInf, *e, accounts, &place)) {
      found = row;
      break;
    }
  }
  if (SchInfSetLimitHit(lrSearchInf)) lcStatus.ShowStatus(LimitHitMessage(), EStatusStyle::Error);
  if (found < 0) {
    leDLNextSchStatus = efoNext;
    DenListRepaint();
    lcPrompt.ShowMessage(QStringLiteral("見つかりませんでした。"), mb::IconInformation);
    return false;
  }
  const QModelIndex at = lcTable->index(found, qMax(dgDenList->currentIndex().column(), 1));
  dgDenList->setCurrentIndex(at);
  dgDenList->scrollTo(at);
  SetSearchLight(found);
  OpenRow(found);
  emit SearchFound(place.miCol, place.miLine);
  leDLNextSchStatus = efoNext;
  if (!SchInfSetLimitHit(lrSearchInf)) lcStatus.ShowStatus(QStringLiteral("見つかりました。"), EStatusStyle::Normal);
  return true;
}

bool TfrmSubDenList::FilterDLSrch(bool on, Qt::KeyboardModifiers modifiers) {
  bool keepOn = false;
  if (!on && modifiers.testFlag(Qt::ShiftModifier)) {
    // Shift edits the conditions of a filter that is on; it stays on.
    on = true;
    keepOn = true;
  }
  // Without a dialog (a list window on its own) the stored conditions hold.
  if (on && !modifiers.testFlag(Qt::ControlModifier) && lcSearchDialog) {
    if (!RunSearchDialog(true) && !keepOn) on = false;
  }
  if (on) {
    for (const QString& error : CompileSchInfSet(lrSFilterInf, lseSFilterOpt)) {
      lcPrompt.ShowMessage(error, mb::IconError);
    }
  }
  model_->Filter().mbSrch = on;
  tbcFilterDLSrch->setChecked(on);
  SetVwDenList(true);
  return on;
}
