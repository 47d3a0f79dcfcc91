// 固定資産台帳の検索 (Ctrl+F) and 次の固定資産台帳を検索 (F3) in the program:
// the keys' menu items with the ledger window active, the search dialog
// filled as a user fills it, the items found opened in the editor.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "assets/ks_kinds.h"
#include "assets/ks_list_row.h"
#include "core/dates.h"
#include "modal_driver.h"
#include "program_fixture.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/text_literal.h"
#include "ui/ks_window.h"
#include "ui/search_dialog.h"

namespace {

// Builds a ledger of three items for the year, then drives the search dialog through a ModalDriver
// step that fills the dialog's first condition row and presses OK when a find action opens it.
// OpenWithThree must run first: it enters the items, leaves the cursor on the empty row after them
// and makes the ledger's subwindow the active one, so the menu actions act on the ledger. Trigger
// fires a named action and pumps events until the queued dialog step has run; CursorRow and
// CurrentName then read where the search landed.
constexpr int kYear = 2025;

class KsSearchTest : public ProgramFixture {
 protected:
  void OpenWithThree() {
    window_ = OpenProgram();
    ledger_ = window_->Ledger();
    ledger_->SetYear(kYear);
    // Each name comes with its account, and all three share the acquisition date, life, method and
    // one purchase line of 500000.
    for (const auto& [name, account] :
         {std::pair{u"トラクター", u"機械装置"}, {u"軽トラック", u"車両運搬具"}, {u"パソコン", u"工具器具備品"}}) {
      RKoteiShisan k;
      k.msSKamSyurui = S(account);
      k.msShisanMei = S(name);
      k.mtSyutokuBi = EncodeDate(2024, 1, 10);
      k.miTaiyoNensu = 5;
      k.msSyokayuHouhou = SHKndToStr(ESHTeigaku);
      RKMeisai m;
      m.mtTsukiHi = k.mtSyutokuBi;
      m.msTekiyo = KTKndToStr(EKTKounyuu);
      m.msySytKingaku = m.msyGenKingaku = QStringLiteral("500000");
      k.mrKMsi << m;
      // Each pass takes the ID of the first empty row, so the items land on rows 0, 1 and 2 in the
      // loop's order; the tests' row numbers rely on this.
      const TDenID id = ledger_->ListModel().Entry(ledger_->ListModel().FirstEmptyRow())->miDenID;
      ledger_->Ops().EntDaicho(id, true, KoteiShisanToText(k), {}, kYear);
    }
    ledger_->SetVwKsisList(false);
    window_->Execute("NewDaicho");  // the cursor on the first empty row
    // The ledger's subwindow is found by the widget it holds and activated, so the find actions
    // are routed to it.
    for (QMdiSubWindow* w : window_->WorkSpace()->subWindowList()) {
      if (w->widget() == ledger_) window_->WorkSpace()->setActiveSubWindow(w);
    }
    // The keys are pressed in the ledger: the focus comes back there after the dialog.
    ledger_->ListGrid()->setFocus();
  }
  // The next search dialog gets one condition row and is closed with OK.
  void FillNextDialog(const QString& target, const QString& cond, const QString& pattern, bool down = false) {
    // The step is queued now and runs only when the next modal widget opens, inside the action
    // that Trigger fires.
    driver_.Then([=](QWidget* modal) {
      auto* d = qobject_cast<TfrmSearch*>(modal);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle(), S(u"固定資産台帳の検索"));
      const RRelCtlInf& r = d->Row(0);
      // findText gives -1 for a text not in the list, and setCurrentIndex(-1) leaves the combo
      // with nothing chosen.
      r.mcmbTarget->setCurrentIndex(r.mcmbTarget->findText(target));
      r.mcmbCond->setCurrentIndex(r.mcmbCond->findText(cond));
      // Depending on the target, the pattern is typed into either an editable combo or a plain
      // line edit, whichever the dialog shows.
      if (r.mcmbPattern->isVisibleTo(d))
        r.mcmbPattern->setEditText(pattern);
      else
        r.mtxtPattern->setText(pattern);
      // Without down the direction is left as the dialog has it, which the first test shows
      // searching upward from the cursor.
      if (down) d->SetDirection(edrForward);
      d->findChild<QPushButton*>("btnOK")->click();
    });
  }
  void Trigger(const char* proxy) {
    window_->findChild<QAction*>(proxy)->trigger();
    while (!driver_.Done()) QApplication::processEvents();
  }
  QString CurrentName() const { return ledger_->ListModel().Entry(CursorRow())->mrKs.msShisanMei; }
  int CursorRow() const { return ledger_->ListGrid()->currentIndex().row(); }
  // The book's modified flag is cleared before the window is freed.
  void TearDown() override {
    if (window_) window_->Book().SetModified(false);
    window_.reset();
  }
  TBalloonAnswers answers_;
  ModalDriver driver_;
  std::unique_ptr<TfrmTallyo> window_;
  TfrmSubKoteiShisan* ledger_ = nullptr;
};

TEST_F(KsSearchTest, CtrlFFindsUpwardFromTheNewItemAndF3GoesOnUntilNothingIsLeft) {
  OpenWithThree();
  // Row 3 is the empty row below the three items.
  ASSERT_EQ(CursorRow(), 3);
  // Searching upward from row 3 for names containing トラ passes パソコン on row 2 and stops at 軽トラック on
  // row 1.
  FillNextDialog(S(u"減価償却資産の名称等(繰延資産を含む)"), S(u"含む"), S(u"トラ"));
  Trigger("proxyFindFirst");
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CurrentName(), S(u"軽トラック"));
  EXPECT_EQ(ledger_->ListGrid()->currentIndex().column(), int(klcName));
  EXPECT_EQ(window_->StatusText(), S(u"見つかりました。"));
  // The item found is open in the editor.
  EXPECT_EQ(ledger_->CurrDenID(), ledger_->ListModel().Entry(1)->miDenID);

  // F3 goes on upward from row 1 and finds トラクター on row 0.
  Trigger("proxyFindNext");
  EXPECT_EQ(CursorRow(), 0);
  EXPECT_EQ(CurrentName(), S(u"トラクター"));
  // Nothing lies above row 0, so the cursor stays there and the balloon's text is recorded in
  // answers_.
  Trigger("proxyFindNext");
  EXPECT_EQ(CursorRow(), 0);
  EXPECT_EQ(answers_.texts.value(0), S(u"見つかりませんでした。"));
  // The conditions are stored for the next start.
  EXPECT_TRUE(Reloaded().Str("KLSEARCHINF").startsWith(S(u"3,0,トラ,2")))
      << Reloaded().Str("KLSEARCHINF").toStdString();
}

TEST_F(KsSearchTest, TheAccountTargetSearchesDownwardAndTheDirectionIsStored) {
  OpenWithThree();
  // The cursor on row 0 opens that item in the editor, which the ASSERT confirms before searching.
  ledger_->ListGrid()->setCurrentIndex(ledger_->ListGrid()->model()->index(0, klcName));
  ASSERT_EQ(ledger_->CurrDenID(), ledger_->ListModel().Entry(0)->miDenID);
  // Searching downward from row 0 for the account equal to 工具器具備品 skips rows 0 and 1 and lands on
  // row 2.
  FillNextDialog(S(u"科目"), S(u"一致する"), S(u"工具器具備品"), true);
  Trigger("proxyFindFirst");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CurrentName(), S(u"パソコン"));
  EXPECT_EQ(Reloaded().Int("KLSEARCHDIR"), 1);
  // No row below 2 matches, so F3 leaves the cursor on row 2 and shows the not-found balloon.
  Trigger("proxyFindNext");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(answers_.texts.value(0), S(u"見つかりませんでした。"));
}

}  // namespace
