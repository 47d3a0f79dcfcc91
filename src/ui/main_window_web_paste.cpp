// Webブラウザから伝票テキストを取込: the page on the clipboard is split into
// rows and shown in the staging window with the account remembered for the
// page; the rows kept become vouchers, a card statement whose total matches
// the open one-line voucher replaces that voucher's lines, and the account
// chosen is remembered for the page.
#include <QAction>

#include "core/numbers.h"
#include "exchange/web_paste.h"
#include "ui/bllon_msg.h"
#include "ui/desktop_clip.h"
#include "ui/entry_window.h"
#include "ui/gen_zan_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/tmp_den_lst_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

const QString kRememberedKey = QStringLiteral("WEBPASTE_SKAMOKU_LST");

}  // namespace

TfrmTmpDenLst& TfrmTallyo::TmpDenLstForm() {
  if (!tmpDenLst_) {
    tmpDenLst_ = new TfrmTmpDenLst(*book_, this);
    tmpDenLst_->SetAfterScan([this] { denList_->DenListRepaint(); });
  }
  return *tmpDenLst_;
}

void TfrmTallyo::DenWebPasteExecute(Qt::KeyboardModifiers mods) {
  ShowVoucherList();
  WhileLocked([this, mods] { DenpyoWebPaste(mods.testFlag(Qt::ShiftModifier)); });
}

void TfrmTallyo::DenpyoWebPaste(bool ignoreRemembered) {
  TDesktopClipHTML clip;
  if (!clip.HasHtml()) {
    ShowBllonMsg(denList_, QStringLiteral("Webブラウザからの伝票データ取得に失敗しました"),
                 mb::NonModal | mb::IconWarning);
    return;
  }
  const QByteArray bytes = clip.HtmlBytes();
  if (bytes.isEmpty()) {
    ShowBllonMsg(denList_, QStringLiteral("クリップボードからのWebデータ取得に失敗しました"),
                 mb::NonModal | mb::IconWarning);
    return;
  }
  const RWebPastePage page = ReadWebPastePage(bytes, settings_.Bool(QStringLiteral("WEB_PASTE_KEY_VAL_RMTAG")));
  // Accounts deleted since they were remembered are dropped on reading.
  QVector<RWebPasteSKamokuLst> remembered = ReadWebPasteSKamokuLst(settings_.Str(kRememberedKey), book_->Accounts());

  TfrmTmpDenLst& dialog = TmpDenLstForm();
  TTmpDenLst& lst = dialog.Lst();
  lst.ClearLst();
  for (int i = 0; i < page.mcRows.size(); ++i) {
    if (!page.mcRows[i].isEmpty()) lst.SetLst(i, page.mcRows[i]);
  }
  lst.lsDefYear = denpyo_->Assist().msDefYear;
  lst.lsEntSKamoku.clear();
  lst.lbSetFirstLineMidashi = false;
  if (!ignoreRemembered && !page.msKeyText.isEmpty()) {
    lst.lsEntSKamoku = GetWebPasteSKamoku(remembered, page.msKeyText, book_->Accounts());
    lst.lbSetFirstLineMidashi = !lst.lsEntSKamoku.isEmpty();
  }
  if (dialog.exec() != QDialog::Accepted) return;
  const RWebPasteResult made = MakeStagedVouchers(dialog);
  if (dialog.IsCardStatement()) return;
  if (!page.msKeyText.isEmpty() && !dialog.Account().isEmpty()) {
    SetWebPasteSKamoku(remembered, page.msKeyText, dialog.Account());
    settings_.SetStr(kRememberedKey, WebPasteSKamokuLstText(remembered));
  }
}

RWebPasteResult TfrmTallyo::MakeStagedVouchers(TfrmTmpDenLst& dialog) {
  const TTmpDenLst& lst = dialog.Lst();
  denList_->Grid()->setFocus();
  const bool card = dialog.IsCardStatement();
  // A card statement may replace the lines of the one-line voucher open
  // in the entry window (MakeWebPasteVouchers checks its total).
  PIDDenpyo merge = nullptr;
  if (card && !denpyo_->IsModified()) {
    PIDDenpyo open = ops_->FindDenpyo(denpyo_->Model().CurrDenID());
    if (open && open->msDLStat.has(sds編集中)) merge = open;
  }
  const RWebPasteResult made = MakeWebPasteVouchers(*ops_, lst, dialog.Account(), merge);
  denList_->CancelSortDenList(true);
  denList_->RebuildList(false);
  denList_->SetListCursorLast();
  genZan_->ReCalc();
  if (card && !made.mcMade.isEmpty()) {
    ops_->EditDenpyo(made.mcMade.first()->miDenID, false);
  } else if (denpyo_->ShowsNewInput() && !denpyo_->IsModified()) {
    ops_->NewDenpyoExecute();
  }
  DispStatus(made.msStatus, made.mcMade.isEmpty(), false);
  if (!card && made.mbBalanceChecked && made.myDifference != 0 && !lst.lbFromStatement) {
    ShowBllonMsg(denList_, WebBalanceMismatch(made.myDifference), mb::NonModal | mb::IconWarning);
  }
  return made;
}
