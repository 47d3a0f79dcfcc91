// The past-voucher assist in the program: Ctrl+Space previews the newest
// saved voucher resembling the typed one in grey, with its date, number,
// user and counterparty in read-only boxes in place of the form's own; the
// direction command turns the scan; Esc drops the preview and any other key
// takes it into the empty cells.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "program_fixture.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/test_voucher.h"
#include "ui/direction_icon.h"
#include "ui/entry_cell_delegate.h"
#include "ui/entry_window.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "vouchers/denpyo_ops.h"

namespace {

// Exercises the past-voucher assist of the voucher entry form in a running program. Each test
// enters and saves a few vouchers, opens a new form, puts part of an account name into a cell's
// raw data, and sends key events to the grid or the date box; KkdMode, the raw cell values, the
// status line and the candidate boxes show what the assist did. TearDown clears the modified flags
// of the book and the entry form before destroying the window, so nothing is left marked unsaved
// when it goes.
class KkdAssistTest : public ProgramFixture {
 protected:
  void TearDown() override {
    if (window_) {
      window_->Book().SetModified(false);
      window_->Denpyo()->Model().SetModified(false);
    }
    window_.reset();
  }
  // Press and release go straight to the widget through sendEvent; text carries the character a
  // real key would type, " " for Ctrl+Space.
  static void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
  }
  // Finds the grid column showing a field by scanning; -1 if the current format has no such
  // column.
  int Column(EDenField field) const {
    for (int c = 0; c < window_->Denpyo()->Grid()->columnCount(); ++c) {
      if (window_->Denpyo()->ColumnField(c) == field) return c;
    }
    return -1;
  }
  QString Raw(int row, EDenField field) const {
    // Reads the raw role, the cell's stored value, not the displayed text.
    return window_->Denpyo()->Grid()->item(row, Column(field))->data(kDenRawRole).toString();
  }
  TBalloonAnswers answers_;
  std::unique_ptr<TfrmTallyo> window_;
};

TEST_F(KkdAssistTest, CtrlSpacePreviewsAndAnyOtherKeyTakesThePreview) {
  window_ = OpenProgram();
  for (const auto& [day, debit, summary] :
       {std::tuple{2, u"通信費", u"電話代"}, {5, u"消耗品費", u"文具"}, {8, u"通信費", u"切手"}}) {
    TDenID id = -1;
    ASSERT_NE(window_->Ops().EntDenpyo(
                  id, DenpyoToText(TestVoucher(eds振替, day, S(debit), S(u"現金"), 100 * day, S(summary))), {}),
              nullptr);
  }
  // The vouchers are written before the search.
  ASSERT_TRUE(window_->Book().WriteDataExecute());
  window_->Execute("NewDenpyo");
  window_->Execute("ChgDenFmtFuri");
  TfrmSubDenpyo* entry = window_->Denpyo();
  QTableWidget* grid = entry->Grid();
  grid->item(0, Column(edf借方科目))->setData(kDenRawRole, S(u"通信"));
  // CellEdited tells the form about the value put straight into the raw role, as typing would.
  entry->CellEdited();
  grid->setCurrentCell(0, Column(edf摘要));
  // Activation and focus are set so keys land as if typed; the assert stops early if focus ended
  // elsewhere.
  QApplication::setActiveWindow(window_.get());
  grid->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), grid);

  Key(grid, Qt::Key_Space, Qt::ControlModifier, " ");
  ASSERT_TRUE(entry->KkdMode()) << window_->StatusText().toStdString();
  EXPECT_EQ(window_->StatusText(), S(u"1件の過去伝票が、あいまいにマッチ"));
  EXPECT_EQ(Raw(0, edf借方科目), S(u"通信費"));
  EXPECT_EQ(Raw(0, edf摘要), S(u"切手"));  // the newest 通信費 voucher
  // The preview marks filled cells with the grey D0D0D0.
  EXPECT_EQ(grid->item(0, Column(edf借方科目))->background().color(), QColor(0xD0, 0xD0, 0xD0));
  // A second Ctrl+Space steps to the next older match, 電話代 on day 2.
  Key(grid, Qt::Key_Space, Qt::ControlModifier, " ");
  EXPECT_EQ(Raw(0, edf摘要), S(u"電話代"));  // the next older one

  Key(grid, Qt::Key_Escape);
  EXPECT_FALSE(entry->KkdMode());
  // Esc restores the typed "通信" and clears the summary the preview had filled.
  EXPECT_EQ(Raw(0, edf借方科目), S(u"通信"));
  EXPECT_EQ(Raw(0, edf摘要), QString());

  Key(grid, Qt::Key_Space, Qt::ControlModifier, " ");
  ASSERT_TRUE(entry->KkdMode());
  // Any other key, here Right, takes the preview: the values stay and the grey background is
  // cleared.
  Key(grid, Qt::Key_Right);
  EXPECT_FALSE(entry->KkdMode());
  EXPECT_EQ(Raw(0, edf借方科目), S(u"通信費"));
  EXPECT_EQ(Raw(0, edf摘要), S(u"切手"));
  EXPECT_EQ(grid->item(0, Column(edf借方科目))->background().style(), Qt::NoBrush);
  EXPECT_EQ(window_->StatusText(), S(u"1件の過去伝票データを設定"));
  // Taking the preview counts as an edit of the form.
  EXPECT_TRUE(entry->IsModified());
}

TEST_F(KkdAssistTest, CandidateBoxesStandInForTheFormsOwnAndTheDirectionTurns) {
  window_ = OpenProgram();
  // The map is const, so it is cast to add a counterparty for 出金 with 通信費 that the candidate's box
  // can show; the entry is removed again at the end.
  KamokuAiteMap& aite = const_cast<KamokuAiteMap&>(window_->Book().AiteMap());
  const QString key = KamokuAiteKey(eds出金, S(u"通信費"));
  aite.insert(key, S(u"電話会社"));
  for (int day : {4, 9}) {
    TDenID id = -1;
    ASSERT_NE(window_->Ops().EntDenpyo(
                  id, DenpyoToText(TestVoucher(eds出金, day, S(u"通信費"), S(u"現金"), 100 * day, S(u"電話代"))), {}),
              nullptr);
  }
  ASSERT_TRUE(window_->Book().WriteDataExecute());
  window_->Execute("NewDenpyo");
  window_->Execute("ChgDenFmtSyu");
  TfrmSubDenpyo* entry = window_->Denpyo();
  QTableWidget* grid = entry->Grid();
  grid->item(0, Column(edf借方科目))->setData(kDenRawRole, S(u"通信"));
  entry->CellEdited();
  QApplication::setActiveWindow(window_.get());
  entry->DateEdit()->setFocus();  // the assist moves to the grid's summary
  QApplication::processEvents();
  QAction* direction = window_->Action("KkdInpDct");
  // The direction command is disabled outside the preview.
  EXPECT_FALSE(direction->isEnabled());

  Key(entry->DateEdit(), Qt::Key_Space, Qt::ControlModifier, " ");
  ASSERT_TRUE(entry->KkdMode()) << window_->StatusText().toStdString();
  // Starting from the date box, the assist moves focus to the grid's summary column.
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_EQ(entry->ColumnField(grid->currentColumn()), edf摘要);
  const struct {
    QWidget* box;
    QWidget* own;
    QString text;
  } boxes[] = {
      {entry->KkdDateBox(), entry->DateEdit(), S(u"2025/03/09")},
      {entry->KkdNoBox(), entry->NoEdit(), S(u"9")},
      {entry->KkdUserBox(), entry->UserEdit(), S(u"山田")},
      {entry->KkdAiteBox(), entry->AiteLabel(), S(u"電話会社")},
  };
  for (const auto& b : boxes) {
    EXPECT_TRUE(b.box->isVisibleTo(entry)) << b.box->objectName().toStdString();
    EXPECT_FALSE(b.own->isVisibleTo(entry)) << b.own->objectName().toStdString();
    const auto* edit = qobject_cast<QLineEdit*>(b.box);
    // The counterparty box is a QLabel and the others are line edits, so the text comes from
    // whichever cast succeeds.
    EXPECT_EQ(edit ? edit->text() : qobject_cast<QLabel*>(b.box)->text(), b.text);
    if (edit) {
      EXPECT_TRUE(edit->isReadOnly());
    }
  }
  // Not a household voucher: its last-change date has no box here.
  EXPECT_FALSE(entry->KkdEntDateBox()->isVisibleTo(entry));

  // Forward from the newest: nothing newer; backward again: the older one.
  ASSERT_TRUE(direction->isEnabled());
  const QImage backward = KkdDirectionIcon(true).pixmap(16).toImage();
  // The scan starts backward, from newest to older, and the icon matches that.
  EXPECT_EQ(direction->icon().pixmap(16).toImage(), backward);
  direction->trigger();
  // Triggering turns the scan forward and changes the icon.
  EXPECT_FALSE(entry->KkdInp方向遡());
  EXPECT_NE(direction->icon().pixmap(16).toImage(), backward);
  Key(grid, Qt::Key_Space, Qt::ControlModifier, " ");
  EXPECT_EQ(window_->StatusText(), S(u"これ以上、マッチする過去伝票が有りません。"));
  EXPECT_EQ(entry->KkdNoBox()->text(), S(u"9"));  // the candidate shown stays
  // Turned back, the next Ctrl+Space moves to the older voucher, number 4.
  direction->trigger();
  Key(grid, Qt::Key_Space, Qt::ControlModifier, " ");
  EXPECT_EQ(entry->KkdNoBox()->text(), S(u"4"));
  EXPECT_EQ(entry->KkdDateBox()->text(), S(u"2025/03/04"));

  Key(grid, Qt::Key_Escape);
  EXPECT_FALSE(entry->KkdMode());
  for (const auto& b : boxes) {
    EXPECT_FALSE(b.box->isVisibleTo(entry)) << b.box->objectName().toStdString();
    EXPECT_TRUE(b.own->isVisibleTo(entry)) << b.own->objectName().toStdString();
  }
  // Leaving the preview disables the command and resets the direction to backward, shown by its
  // icon.
  EXPECT_FALSE(direction->isEnabled());
  EXPECT_TRUE(entry->KkdInp方向遡());
  EXPECT_EQ(direction->icon().pixmap(16).toImage(), backward);
  aite.remove(key);
}

}  // namespace
