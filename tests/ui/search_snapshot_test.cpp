// Draws the search dialog with four conditions and the current balance list
// with its memo panel into PNG files under the temporary folder, for a look
// by eye, and checks what a look would find: captions and choices cut off,
// grid cells too narrow for their numbers.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>

#include "program_fixture.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/test_voucher.h"
#include "ui/gen_zan_window.h"
#include "ui/search_dialog.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/list_columns.h"

namespace {

// The width a drop-down has for its text, inside its frame and beside its
// arrow, less the margin the style draws the text with.
int TextRoom(QComboBox* combo) {
  // Fills the style option as the drop-down would be painted and asks the style for the edit
  // field's rect; 4 pixels are then left off for the text margin. A field 120 pixels wide, for
  // example, leaves room for 116.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.frame = true;
  option.editable = combo->isEditable();
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  return field.width() - 4;
}

void Choose(QComboBox* combo, const QString& text) {
  const int i = combo->findText(text);
  // An ASSERT in a helper returns only from the helper: the test goes on with the selection
  // unchanged.
  ASSERT_GE(i, 0) << text.toStdString();
  combo->setCurrentIndex(i);
}

class SearchSnapshotTest : public ProgramFixture {
 protected:
  void TearDown() override {
    // The book is marked unmodified before the window is destroyed.
    if (window_) window_->Book().SetModified(false);
    window_.reset();
  }
  TBalloonAnswers answers_;
  std::unique_ptr<TfrmTallyo> window_;
};

TEST_F(SearchSnapshotTest, TheSearchDialogShowsEveryCaptionAndChoiceWhole) {
  window_ = OpenProgram();
  TfrmSearch dialog(window_.get());
  dialog.setWindowTitle(QStringLiteral("伝票の検索"));
  dialog.SetAccounts(&window_->Book().Accounts());
  dialog.AddTarget(DenSchTargets({edlcKind, edlcDate, edlcNo, edlcSeiTeki, edlcTotal, edlcUser}));
  const struct {
    const char16_t* target;
    const char16_t* cond;
    const char16_t* pattern;
  } rows[] = {
      {u"(全て)", u"含む", u"電話"},
      {u"伝票イメージファイル名", u"一致(正規文法)", u"^レシート.*\\.jpg$"},
      {u"借方科目種別", u"一致する", u"経費"},
      {u"合計", u"≧", u"1000"},
  };
  for (int i = 0; i < kSchRows; ++i) {
    const RRelCtlInf& r = dialog.Row(i);
    Choose(r.mcmbTarget, S(rows[i].target));
    Choose(r.mcmbCond, S(rows[i].cond));
    // Some conditions use an editable drop-down for the pattern and others a line edit; the
    // pattern goes to whichever is visible in the dialog.
    if (r.mcmbPattern->isVisibleTo(&dialog)) {
      r.mcmbPattern->setEditText(S(rows[i].pattern));
    } else {
      r.mtxtPattern->setText(S(rows[i].pattern));
    }
  }
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QDir::temp().filePath(QStringLiteral("tallyo_ui_search_dialog.png"))));

  // Editable drop-downs are skipped, since only fixed choices have to fit. Each item's text width
  // must fit within TextRoom.
  for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
    if (combo->isEditable()) continue;
    for (int i = 0; i < combo->count(); ++i) {
      EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), TextRoom(combo))
          << combo->objectName().toStdString() << " " << combo->itemText(i).toStdString();
    }
  }
  // Visible labels and buttons must be at least as wide as their size hint.
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
    if (!w->isVisibleTo(&dialog)) continue;
    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
  }
  dialog.reject();
}

TEST_F(SearchSnapshotTest, TheBalanceListShowsItsNumbersWhole) {
  window_ = OpenProgram();
  window_->resize(1366, 740);
  // On a fresh book, cash is 1,234,567 from day 4 less 98,765 from day 5, giving 1,135,802.
  for (const auto& [day, debit, credit, yen] : {std::tuple{3, u"普通預金", u"借入金", 12000000},
                                                {4, u"現金", u"売上", 1234567},
                                                {5, u"事業主貸", u"現金", 98765}}) {
    TDenID id = -1;
    ASSERT_NE(window_->Ops().EntDenpyo(id, DenpyoToText(TestVoucher(eds振替, day, S(debit), S(credit), yen)), {}),
              nullptr);
  }
  window_->BalancesChanged();
  TfrmSubGenZanList* list = window_->GenZanList();
  // A line that combines three balances, stored in its expression form.
  list->Model().SetLine(-1, S(u"手元資金(現金+普通預金-借入金)"),
                        TGenZanList::DisplayToExp(S(u"[現金]+[普通預金]-[借入金]")));
  list->ReCalc();
  QTableWidget* grid = list->Grid();
  // An expression typed into the input cell of the first row.
  grid->item(0, egzInp)->setText(S(u"=[現金]*3+0.25"));
  window_->Execute("OnOffMemoCalc");
  list->findChild<QLineEdit*>("edtMemoCap")->setText(S(u"金庫"));
  auto* memo = list->findChild<QLineEdit*>("edtMemoInp");
  memo->setText(S(u"=[現金]-1000000"));
  // setText does not emit editingFinished, so it is emitted here for the memo to compute:
  // 1,135,802 - 1,000,000 = 135,802.
  emit memo->editingFinished();
  // The balance list's subwindow is restored and sized small, so the column width checks run at a
  // narrow size.
  for (QMdiSubWindow* w : window_->WorkSpace()->subWindowList()) {
    if (w->widget() != list) continue;
    w->showNormal();
    w->resize(420, 320);
    window_->WorkSpace()->setActiveSubWindow(w);
  }
  QApplication::processEvents();
  EXPECT_TRUE(list->grab().save(QDir::temp().filePath(QStringLiteral("tallyo_ui_balance_list.png"))));

  const QFontMetrics fm(grid->font());
  for (int r = 0; r < grid->rowCount(); ++r) {
    // Each cell from the balance column to the difference column must fit its column less a
    // 4-pixel margin.
    for (int c = egzZan; c <= egzDiff; ++c) {
      EXPECT_LE(fm.horizontalAdvance(grid->item(r, c)->text()), grid->columnWidth(c) - 4)
          << "row " << r << " column " << c << " " << grid->item(r, c)->text().toStdString();
    }
  }
  auto* value = list->findChild<QLabel*>("lblMemoVal");
  EXPECT_EQ(value->text(), "135,802");
  EXPECT_GE(value->width(), value->sizeHint().width());
}

}  // namespace
