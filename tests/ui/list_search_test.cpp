// 伝票の検索 (Ctrl+F), 次の伝票を検索 (F3) and the search filter in the
// program: the keys' menu items with the voucher list active, the search
// dialog filled as a user fills it.
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <tuple>

#include "modal_driver.h"
#include "program_fixture.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/test_voucher.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/entry_window.h"
#include "ui/list_window.h"
#include "ui/search_dialog.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/list_columns.h"

namespace {

class ListSearchTest : public ProgramFixture {
 protected:
  void OpenWithThree() {
    window_ = OpenProgram();
    for (const auto& [day, summary] : {std::pair{5, u"文具"}, {2, u"電池"}, {9, u"電話"}}) {
      TDenID id = -1;
      const RDenpyo v = TestVoucher(eds出金, day, S(u"消耗品費"), S(u"現金"), 100, S(summary));
      ASSERT_NE(window_->Ops().EntDenpyo(id, DenpyoToText(v), {}), nullptr);
    }
    window_->DenList()->RebuildList(false);
    QMdiArea* area = window_->WorkSpace();
    area->setActiveSubWindow(area->subWindowList()[0]);
  }
  // The next search dialog gets one condition row and is closed with OK.
  void FillNextDialog(const QString& target, const QString& cond, const QString& pattern) {
    driver_.Then([=](QWidget* modal) {
      auto* d = qobject_cast<TfrmSearch*>(modal);
      ASSERT_NE(d, nullptr);
      const RRelCtlInf& r = d->Row(0);
      r.mcmbTarget->setCurrentIndex(r.mcmbTarget->findText(target));
      r.mcmbCond->setCurrentIndex(r.mcmbCond->findText(cond));
      r.mtxtPattern->setText(pattern);
      d->findChild<QPushButton*>("btnOK")->click();
    });
  }
  struct RRowInput {
    QString target, cond, pattern;
  };
  // The next search dialog gets these condition rows, the others blank,
  // and is closed with OK; a row it could not take would leave it open and
  // its balloon is recorded instead.
  void FillNextDialogRows(const QVector<RRowInput>& rows) {
    driver_.Then([=](QWidget* modal) {
      auto* d = qobject_cast<TfrmSearch*>(modal);
      ASSERT_NE(d, nullptr);
      d->ClearRows();
      for (int i = 0; i < rows.size(); ++i) {
        const RRelCtlInf& r = d->Row(i);
        r.mcmbTarget->setCurrentIndex(r.mcmbTarget->findText(rows[i].target));
        ASSERT_GE(r.mcmbTarget->currentIndex(), 0) << rows[i].target.toStdString();
        r.mcmbCond->setCurrentIndex(r.mcmbCond->findText(rows[i].cond));
        ASSERT_GE(r.mcmbCond->currentIndex(), 0) << rows[i].cond.toStdString();
        r.mtxtPattern->setText(rows[i].pattern);
      }
      d->findChild<QPushButton*>("btnOK")->click();
      if (d->isVisible()) d->reject();
    });
  }
  // The menu item of the key, as the key reaches it.
  void Trigger(const char* proxy) {
    QAction* item = window_->findChild<QAction*>(proxy);
    ASSERT_NE(item, nullptr);
    const QKeySequence key =
        QString::fromLatin1(proxy) == QLatin1String("proxyFindFirst") ? QKeySequence("Ctrl+F") : QKeySequence("F3");
    EXPECT_TRUE(item->shortcuts().contains(key)) << proxy;
    ASSERT_TRUE(item->isEnabled()) << proxy;
    item->trigger();
    while (!driver_.Done()) QApplication::processEvents();
  }
  int CursorRow() const { return window_->DenList()->Grid()->currentIndex().row(); }
  QString Summary(int row) const { return window_->DenList()->Model().At(row)->msLI_SeiTeki.trimmed(); }
  void TearDown() override {
    if (window_) window_->Book().SetModified(false);
    window_.reset();
  }
  TBalloonAnswers answers_;
  ModalDriver driver_;
  std::unique_ptr<TfrmTallyo> window_;
};

TEST_F(ListSearchTest, CtrlFFindsUpwardFromTheNewInputRowAndF3GoesOn) {
  OpenWithThree();
  TfrmSubDenList* list = window_->DenList();
  ASSERT_EQ(CursorRow(), 3);  // the new-input row
  FillNextDialog(S(u"姓名、摘要"), S(u"含む"), S(u"電"));
  Trigger("proxyFindFirst");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(Summary(2), S(u"電話"));
  EXPECT_EQ(list->SearchLightRow(), 2);
  EXPECT_EQ(window_->StatusText(), S(u"見つかりました。"));
  // The entry window points at the field of the match.
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), S(u"見つかりました。(支払先、摘要欄)"));
  // The voucher found is open in the entry window.
  EXPECT_EQ(window_->Denpyo()->Model().CurrDenID(), list->Model().At(2)->miDenID);

  Trigger("proxyFindNext");
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(Summary(1), S(u"電池"));
  Trigger("proxyFindNext");
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(answers_.texts.value(0), S(u"見つかりませんでした。"));
  EXPECT_EQ(list->SearchLightRow(), -1);
  // The conditions are stored for the next start.
  EXPECT_TRUE(Reloaded().Str("DLSEARCHINF").startsWith(S(u"6,0,電,2")));
}

TEST_F(ListSearchTest, SearchFilterSwitchesOnWithItsConditionsAndOff) {
  OpenWithThree();
  TfrmSubDenList* list = window_->DenList();
  FillNextDialog(S(u"姓名、摘要"), S(u"含む"), S(u"電"));
  window_->Execute("FilterDLSrch");
  EXPECT_TRUE(driver_.Done());
  EXPECT_EQ(list->Model().RowCount(), 3);  // two vouchers and the new-input row
  EXPECT_TRUE(window_->Action("FilterDLSrch")->isChecked());
  EXPECT_TRUE(Reloaded().Str("DLSFILTERINF").startsWith(S(u"6,0,電,2")));
  window_->Execute("FilterDLSrch");
  EXPECT_EQ(list->Model().RowCount(), 4);
  EXPECT_FALSE(window_->Action("FilterDLSrch")->isChecked());
}

TEST_F(ListSearchTest, AFreshSetShowsItsAllFieldsRowWithItsPreselectedComparison) {
  TfrmSearch d;
  d.AddTarget(DenSchTargets({edlcKind, edlcDate, edlcNo, edlcSeiTeki, edlcTotal, edlcUser}));
  d.SetSchInfSet(DefaultSchInfSet());
  const RRelCtlInf& r = d.Row(0);
  EXPECT_EQ(r.mcmbTarget->currentText(), S(u"(全て)"));
  EXPECT_EQ(r.mcmbCond->currentText(), S(u"含む"));
  EXPECT_EQ(d.GetSchInf(0).meCond, ecdMatch);
  EXPECT_EQ(d.GetSchInf(1).meCond, ecdNone);
}

TEST_F(ListSearchTest, TheDialogKeepsARowItCannotTake) {
  const struct {
    const char16_t* target;
    const char16_t* cond;
    const char16_t* pattern;
    const char16_t* balloon;
  } cases[] = {
      {u"姓名、摘要", u"一致(正規文法)", u"(電", u"「(電」正規文が正しくありません。\r\n"},
      {u"合計", u"＝", u"", u"「合計」と比べる数値を入力してください。"},
  };
  for (const auto& c : cases) {
    TfrmSearch d;
    d.AddTarget(DenSchTargets({edlcKind, edlcDate, edlcNo, edlcSeiTeki, edlcTotal, edlcUser}));
    const RRelCtlInf& r = d.Row(0);
    r.mcmbTarget->setCurrentIndex(r.mcmbTarget->findText(S(c.target)));
    r.mcmbCond->setCurrentIndex(r.mcmbCond->findText(S(c.cond)));
    r.mtxtPattern->setText(S(c.pattern));
    d.show();
    answers_.texts.clear();
    d.accept();
    EXPECT_EQ(d.result(), 0);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(answers_.texts.value(0).startsWith(S(c.balloon))) << answers_.texts.value(0).toStdString();
  }
}

// The searches a tax office may ask for: a range of dates, a range of
// amounts, and any two conditions together (the counterparty is in the
// summary's name part).
TEST_F(ListSearchTest, TheFilterTakesDateAndAmountRangesAndAnyTwoConditionsTogether) {
  window_ = OpenProgram();
  for (const auto& [day, yen, summary] :
       {std::tuple{2, 100, u"電池"}, {5, 300, u"文具"}, {9, 500, u"電話"}, {20, 900, u"電気"}}) {
    TDenID id = -1;
    const RDenpyo v = TestVoucher(eds出金, day, S(u"消耗品費"), S(u"現金"), yen, S(summary));
    ASSERT_NE(window_->Ops().EntDenpyo(id, DenpyoToText(v), {}), nullptr);
  }
  window_->DenList()->RebuildList(false);
  QMdiArea* area = window_->WorkSpace();
  area->setActiveSubWindow(area->subWindowList()[0]);
  const QString date = DenListCaption(edlcDate), total = DenListCaption(edlcTotal), text = S(u"姓名、摘要");
  const struct {
    QVector<RRowInput> rows;
    QStringList found;
  } cases[] = {
      {{{date, S(u"≧"), S(u"2025/3/5")}, {date, S(u"≦"), S(u"2025/3/9")}}, {S(u"文具"), S(u"電話")}},
      {{{total, S(u"≧"), S(u"300")}, {total, S(u"＜"), S(u"900")}}, {S(u"文具"), S(u"電話")}},
      {{{text, S(u"含む"), S(u"電")}, {total, S(u"≧"), S(u"500")}}, {S(u"電話"), S(u"電気")}},
      {{{date, S(u"＞"), S(u"2025/3/5")}, {text, S(u"含む"), S(u"電")}}, {S(u"電話"), S(u"電気")}},
  };
  TfrmSubDenList* list = window_->DenList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found.join(',').toStdString());
    FillNextDialogRows(c.rows);
    window_->Execute("FilterDLSrch");
    ASSERT_TRUE(driver_.Done());
    EXPECT_TRUE(answers_.texts.isEmpty()) << answers_.texts.value(0).toStdString();
    QStringList found;
    for (int row = 0; row < list->Model().RowCount(); ++row) {
      if (!Summary(row).isEmpty()) found << Summary(row);
    }
    QStringList want = c.found;
    found.sort();
    want.sort();
    EXPECT_EQ(found, want);
    window_->Execute("FilterDLSrch");  // off again
    ASSERT_FALSE(window_->Action("FilterDLSrch")->isChecked());
    // The driver looks every few milliseconds; it must see the dialog closed
    // before the same dialog shows again.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 50) QApplication::processEvents();
  }
}

}  // namespace
