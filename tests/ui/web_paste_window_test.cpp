// Webブラウザから伝票テキストを取込 through the main window's command and the
// staging window: a passbook page on the clipboard, a column dragged into
// its role, a row ticked off, "取込(&S)" making the vouchers; the account is
// remembered for the page.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include "core/dates.h"
#include "modal_driver.h"
#include "storage/den_file.h"
#include "support/item_model_check.h"
#include "support/main_window_fixture.h"
#include "support/text_literal.h"
#include "ui/tmp_den_lst_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

// A passbook page whose receipt column is headed お受取金額, a heading the
// layout does not know: it lands beyond the role columns.
const char kPassbook[] =
    "<html><body><!--StartFragment--><table><tbody>"
    "<tr><th>日付</th><th>お支払金額</th><th>お受取金額</th><th>差引残高</th><th>摘要</th></tr>"
    "<tr><td>令和7年3月1日</td><td></td><td>１２，０００円</td><td>112,000円</td><td>振込　ヤマダ</td></tr>"
    "<tr><td>2025/03/05</td><td>3,300円</td><td></td><td>108,700円</td><td>カード</td></tr>"
    "<tr><td>R7.3.10</td><td>1,200</td><td>0</td><td>107,500</td><td>手数料</td></tr>"
    "<tr><td colspan=\"5\">通帳未記入 合計</td></tr>"
    "</tbody></table><!--EndFragment--></body></html>";
constexpr int kAfterRoles = 8;  // the first column after the three summary parts

class WebPasteWindow : public MainWindowFixture {
 protected:
  // The account 貸付金 (an asset account of the default list, standing for
  // the bank account) holds 100,000 before the page.
  void WriteOpeningDeposit() {
    RDenpyo v;
    v.meDenSyu = eds振替;
    v.mtToriBi = v.mtEntDate = v.mtUpdDateTime = EncodeDate(2025, 2, 28);
    v.msEntUName = v.msUpdUName = S(u"山田");
    RDMeisai m;
    m.msTekiyo = S(u"元入");
    m.mrK.Debit() = {S(u"貸付金"), Money(100000) * kMoneyScale};
    m.mrK.Credit() = {S(u"元入金"), Money(100000) * kMoneyScale};
    v.mrMsi = {m};
    QFile f(den_ + MakeDenFileName(den_, m.msTekiyo, false));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" + DenpyoToText(v).toUtf8());
  }
  static void CopyPage() {
    auto* data = new QMimeData;
    data->setHtml(QString::fromUtf8(kPassbook));
    QGuiApplication::clipboard()->setMimeData(data);
  }
  static void Click(QTableView* grid, int row, int col) {
    const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(grid->viewport(), &event);
    }
  }
  static QString Shown(TfrmTmpDenLst* d, int row, int col) {
    return d->Grid()->model()->index(row, col).data().toString();
  }
  static QString Heading(TfrmTmpDenLst* d, int col) {
    return d->Grid()->model()->headerData(col, Qt::Horizontal).toString();
  }
  QList<PIDDenpyo> Made(TfrmTallyo& w) const {
    QList<PIDDenpyo> made;
    for (const auto& e : w.Book().Vouchers()) {
      if (!e->msDLStat.has(sds新入力行) && e->mrDp.mtToriBi >= EncodeDate(2025, 3, 1)) made << e.get();
    }
    return made;
  }
};

}  // namespace

TEST_F(WebPasteWindow, APassbookPageWithADraggedColumnAndATickedOffRowMakesTheVouchers) {
  WriteOpeningDeposit();
  auto w = Open();
  ASSERT_TRUE(w->Action("DenWebPaste")->isEnabled());
  CopyPage();
  ModalDriver modal;
  bool checked = false;
  modal.Then([&](QWidget* shown) {
    auto* d = qobject_cast<TfrmTmpDenLst*>(shown);
    ASSERT_NE(d, nullptr);
    CheckItemModel(d->Grid()->model());  // the staging rows as the grid shows them
    EXPECT_EQ(d->windowTitle(), S(u"Webブラウザから伝票データを貼付"));
    // The first row became the heading; the unknown receipt heading was
    // left beyond the roles.
    EXPECT_TRUE(d->FirstLineBox()->isChecked());
    EXPECT_EQ(Heading(d, ewcDate), S(u"日付"));
    EXPECT_EQ(Heading(d, ewcPayment), S(u"お支払金額"));
    EXPECT_EQ(Heading(d, ewcReceipt), QString());
    EXPECT_EQ(Heading(d, kAfterRoles), S(u"お受取金額"));
    EXPECT_EQ(Shown(d, 0, ewcDate), S(u"2025/03/01"));
    EXPECT_EQ(Shown(d, 1, ewcPayment), S(u"3,300"));
    EXPECT_EQ(d->BalanceBox()->text(), S(u"107,500"));
    EXPECT_EQ(d->Grid()->model()->index(3, ewcMark).data(Qt::CheckStateRole).toInt(),
              int(Qt::Unchecked));  // 通帳未記入

    // Without the receipts the balance cannot agree.
    d->AccountBox()->setCurrentIndex(d->AccountBox()->findText(S(u"貸付金")));
    ASSERT_EQ(d->Account(), S(u"貸付金"));
    EXPECT_FALSE(d->ChooseAccount());
    EXPECT_EQ(d->StatusMemo()->text(), S(u"残高が一致しません。(12,000 円)"));

    // The receipt column dragged into its role, and the empty column it
    // pushed on dragged out of the balance role.
    QHeaderView* head = d->Grid()->horizontalHeader();
    head->moveSection(kAfterRoles, ewcReceipt);
    head->moveSection(ewcBalance, kAfterRoles);
    EXPECT_EQ(Heading(d, ewcReceipt), S(u"お受取金額"));
    EXPECT_EQ(Heading(d, ewcBalance), S(u"差引残高"));
    EXPECT_EQ(Shown(d, 0, ewcReceipt), S(u"12,000"));
    head->moveSection(ewcDate, ewcMark);  // nothing goes before the marks
    EXPECT_EQ(Heading(d, ewcDate), S(u"日付"));
    EXPECT_TRUE(d->ChooseAccount());
    EXPECT_EQ(d->StatusMemo()->text(), S(u"残高が一致しました。"));

    // The fee row ticked off by a click on its mark.
    Click(d->Grid(), 2, ewcMark);
    EXPECT_FALSE(d->Lst().GetValid(2));
    EXPECT_TRUE(d->Lst().GetValid(0));
    checked = true;
    d->TakeOverButton()->click();
  });
  w->Execute("DenWebPaste");
  ASSERT_TRUE(checked);
  const QList<PIDDenpyo> made = Made(*w);
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(made[0]->mrDp.mtToriBi, EncodeDate(2025, 3, 1));
  EXPECT_EQ(made[0]->mrDp.mrMsi.value(0).mrK.Debit().msSKamoku, S(u"貸付金"));
  EXPECT_EQ(made[0]->mrDp.mrMsi.value(0).mrK.Debit().myKingaku, Money(12000) * kMoneyScale);
  EXPECT_EQ(made[1]->mrDp.mrMsi.value(0).mrK.Credit().msSKamoku, S(u"貸付金"));
  EXPECT_EQ(made[1]->mrDp.mrMsi.value(0).mrK.Credit().myKingaku, Money(3300) * kMoneyScale);
  for (PIDDenpyo e : made) EXPECT_TRUE(e->msDLStat.has(sds未チェック));
  EXPECT_EQ(w->StatusText(), S(u"2件を追加"));
  // The row left out keeps the book 1,200 above the page.
  TfrmBllonMsg* notice = CurrentBllon();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->Text(), S(u"残高が一致しません。(1,200 円)"));
  CloseCurrentBllon();
  EXPECT_FALSE(settings_->Str("WEBPASTE_SKAMOKU_LST").isEmpty());

  // The same page again (the window is reused): the account is proposed,
  // and the payment row a new voucher covers is unmarked, leaving the fee
  // row alone.
  ModalDriver again;
  again.Then([&](QWidget* shown) {
    auto* d = qobject_cast<TfrmTmpDenLst*>(shown);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Account(), S(u"貸付金"));
    EXPECT_FALSE(d->Lst().GetValid(1));
    EXPECT_TRUE(d->Lst().GetValid(2));
    const QImage image = d->grab().toImage();
    EXPECT_TRUE(image.save(QDir::temp().filePath("web_paste_staging.png")));
    d->reject();
  });
  w->Execute("DenWebPaste");
  EXPECT_TRUE(again.Done());
  EXPECT_EQ(Made(*w).size(), 2);  // cancelled: nothing made
}

TEST_F(WebPasteWindow, ABankPageNeedsAnAccountBeforeItIsTakenOver) {
  auto w = Open();
  CopyPage();
  ModalDriver modal;
  modal.Then([&](QWidget* shown) {
    auto* d = qobject_cast<TfrmTmpDenLst*>(shown);
    ASSERT_NE(d, nullptr);
    d->TakeOverButton()->click();
    EXPECT_TRUE(d->isVisible());
    TfrmBllonMsg* notice = CurrentBllon();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text(), S(u"科目を指定して下さい。"));
    CloseCurrentBllon();
    d->reject();
  });
  w->Execute("DenWebPaste");
  EXPECT_TRUE(modal.Done());
  EXPECT_TRUE(Made(*w).isEmpty());

  // Without HTML on the clipboard the command says so.
  QGuiApplication::clipboard()->setText(S(u"日付\t金額"));
  w->Execute("DenWebPaste");
  TfrmBllonMsg* notice = CurrentBllon();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->Text(), S(u"Webブラウザからの伝票データ取得に失敗しました"));
  CloseCurrentBllon();
}

TEST_F(WebPasteWindow, ACardStatementReplacesTheLinesOfTheOpenVoucherWhoseTotalMatches) {
  auto w = Open();
  RDenpyo v;
  v.meDenSyu = eds振替;
  v.mtToriBi = EncodeDate(2025, 3, 10);
  RDMeisai m;
  m.msTekiyo = S(u"カード");
  m.mrK.Debit() = {S(u"消耗品費"), Money(9700) * kMoneyScale};
  m.mrK.Credit() = {S(u"現金"), Money(9700) * kMoneyScale};
  v.mrMsi = {m};
  TDenID id = -1;
  const PIDDenpyo open = w->Ops().EntDenpyo(id, DenpyoToText(v), SEntDenpyoOpt{eedGetDenNo, eedUnChk});
  ASSERT_NE(open, nullptr);
  w->Ops().EditDenpyo(open->miDenID, false);
  const qsizetype before = w->Book().Vouchers().size();

  QFile page(QStringLiteral(TALLYO_SOURCE_DIR "/tests/exchange/web_pages/orico.html"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  auto* data = new QMimeData;
  data->setHtml(QString::fromUtf8(page.readAll()));
  QGuiApplication::clipboard()->setMimeData(data);
  ModalDriver modal;
  modal.Then([&](QWidget* shown) {
    auto* d = qobject_cast<TfrmTmpDenLst*>(shown);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsCardStatement());
    EXPECT_EQ(d->StatusMemo()->text(), S(u"オリコ伝票データ(科目は空欄のまま「取込(S)」)"));
    d->TakeOverButton()->click();  // no account needed
  });
  w->Execute("DenWebPaste");
  EXPECT_TRUE(modal.Done());
  EXPECT_EQ(w->Book().Vouchers().size(), before);
  ASSERT_EQ(open->mrDp.mrMsi.size(), 2);
  EXPECT_TRUE(open->mrDp.mrMsi[0].msTekiyo.contains(S(u"ABCマート")));
  EXPECT_EQ(w->StatusText(), S(u"オリコ伝票データ1件を追加"));
}
