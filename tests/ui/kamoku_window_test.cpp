// The account settings window: its layout in both modes, the edits through
// its toolbar and cells, the checks of "設定(&S)" with their balloon, and a
// new book set up in first-run mode for household accounts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "accounts/kamoku_file.h"
#include "accounts/kamoku_kinds.h"
#include "core/dates.h"
#include "modal_driver.h"
#include "program_fixture.h"
#include "storage/den_file.h"
#include "ui/bllon_msg.h"
#include "ui/fenk_grid.h"
#include "ui/kamoku_window.h"
#include "vouchers/den_check.h"
#include "vouchers/denpyo_ops.h"

namespace {

// Tests the account settings window TfrmKamoku alone and inside the running program. The
// KamokuWindowTest fixture fills a general-use account list, gives it to a new window and answers
// the window's "is this name in use" question from a string list; tests then edit through AddLin,
// CommitCell and the Set button while a ModalDriver answers the balloons those steps open.
// KamokuFirstRunTest starts the program without an account file, so the first-run window appears;
// household accounts are added there and vouchers using them are checked, saved and totalled.
QString S(const char16_t* s) { return QString::fromUtf16(s); }

class KamokuWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.InitLst(ekk一般用);
    // The callback tells the window whether an account name is in use; with used_ empty every name
    // counts as unused.
    form_ = std::make_unique<TfrmKamoku>([this](const QString& name) { return used_.contains(name); });
    // The window is loaded from list_, which is why the row count is later compared with list_'s
    // count.
    form_->AssingLst(list_);
    form_->SetKKType(ekk一般用);
  }
  // FindRow gives -1 for a name without a row, which the type switch test uses to show an account
  // is gone.
  int Row(const char16_t* name) const { return form_->Edit().FindRow(S(name)); }
  // The grid's Cell takes the column first; this helper takes the row first.
  QString Cell(int row, int col) const { return form_->Grid()->Cell(col, row); }
  // Saves the window as drawn, for a look by eye.
  void Shot(const char* name) {
    form_->show();
    QApplication::processEvents();
    // The picture goes to the temporary folder and is never compared; it is only there to be
    // looked at.
    form_->grab().save(QDir::temp().filePath(QString::fromLatin1(name)));
  }

  // Initialised at its declaration, so the QApplication exists before SetUp builds the window.
  QApplication* app_ = EnsureApp();
  TKamokuLst list_;
  QStringList used_;
  std::unique_ptr<TfrmKamoku> form_;
};

TEST_F(KamokuWindowTest, ShowsEveryAccountWithItsColumnsAndTheModesButtons) {
  EXPECT_EQ(form_->windowTitle(), S(u"科目設定"));
  EXPECT_EQ(form_->size(), QSize(752, 453));
  ASSERT_EQ(form_->Grid()->rowCount(), list_.CountKamokuLst());
  const int sales = Row(u"売上");
  EXPECT_EQ(Cell(sales, TfrmKamoku::colKKind), S(u"売上"));
  EXPECT_EQ(Cell(sales, TfrmKamoku::colCap), S(u"(店名):(住所):(電話番号)"));
  EXPECT_EQ(form_->Grid()->item(sales, TfrmKamoku::colNFUse)->checkState(), Qt::Checked);
  EXPECT_TRUE(form_->Grid()->item(sales, TfrmKamoku::colSKamoku)->flags() & Qt::ItemIsEditable);
  // The name cell of 雑費 is locked while that of 売上 stays editable.
  EXPECT_FALSE(form_->Grid()->item(Row(u"雑費"), TfrmKamoku::colSKamoku)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(form_->ChgKKTypeButton()->text(), S(u"経費等科目を農業所得用に切替(&Y)"));

  form_->SetInitMode(false);
  Shot("tallyo_kamoku_normal.png");
  EXPECT_TRUE(form_->CancelButton()->isVisible());
  // geometry().right() + 1 is the first x past Set, so Set must end 6 pixels before Cancel starts.
  EXPECT_EQ(form_->SetButton()->geometry().right() + 1, form_->CancelButton()->x() - 6);
  const int cancelRight = form_->CancelButton()->geometry().right();
  // In first-run mode Cancel is hidden and Set must take its place, ending where Cancel ended.
  form_->SetInitMode(true);
  Shot("tallyo_kamoku_first_run.png");
  // Every line of every column caption fits its column.
  const QHeaderView* header = form_->Grid()->horizontalHeader();
  for (int c = 0; c < TfrmKamoku::colCount; ++c) {
    for (const QString& line : form_->Grid()->horizontalHeaderItem(c)->text().split(QLatin1Char('\n'))) {
      // Each line of a caption plus 8 pixels of margin must fit the section width.
      EXPECT_LE(header->fontMetrics().horizontalAdvance(line) + 8, header->sectionSize(c)) << line.toStdString();
    }
  }
  EXPECT_FALSE(form_->CancelButton()->isVisible());
  EXPECT_EQ(form_->SetButton()->geometry().right(), cancelRight);
  // Every caption fits its button.
  for (QPushButton* b : form_->findChildren<QPushButton*>()) {
    // Only visible buttons placed directly on the window are measured; buttons inside child
    // widgets are skipped.
    if (!b->isVisible() || b->parent() != form_.get()) continue;
    // The & is removed because the marker is not drawn, so "設定(&S)" is measured as "設定(S)".
    EXPECT_LE(b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 8, b->width())
        << b->text().toStdString();
  }
  form_->hide();
}

TEST_F(KamokuWindowTest, ShiftAddCopiesTheRowAndAProductNameIsNotAccepted) {
  form_->Grid()->setCurrentCell(Row(u"通信費"), TfrmKamoku::colSKamoku);
  // With true, AddLin copies the current row: the copy's name gets "-コピ-" appended and it keeps
  // the kind.
  form_->AddLin(true);
  const int copy = form_->Grid()->currentRow();
  EXPECT_EQ(Cell(copy, TfrmKamoku::colSKamoku), S(u"通信費-コピ-"));
  EXPECT_EQ(Cell(copy, TfrmKamoku::colKKind), S(u"経費"));
  // 製品 is a name the Set check refuses, which leads to the balloon below.
  form_->CommitCell(copy, TfrmKamoku::colSKamoku, S(u"製品"));
  ModalDriver driver;
  QString balloon;
  driver.Then([&](QWidget* modal) {
    auto* b = qobject_cast<TfrmBllonMsg*>(modal);
    if (b) balloon = b->Text();
    // The balloon is closed with its first visible button so btnSetClick can return.
    if (b) b->VisibleButtons().first()->click();
  });
  form_->show();
  form_->btnSetClick();
  while (!driver.Done()) QApplication::processEvents();
  EXPECT_EQ(balloon, S(u"「製品」は科目名に使用できません。"));
  // A result of 0 means the window was not accepted; the current row stays on the offending copy.
  EXPECT_EQ(form_->result(), 0);
  EXPECT_EQ(form_->Grid()->currentRow(), copy);
  form_->hide();
}

TEST_F(KamokuWindowTest, DroppingFormerNamesReportsOnTheStatusLine) {
  form_->Grid()->setCurrentCell(0, TfrmKamoku::colSKamoku);
  form_->AddLin(false);
  const int row = form_->Grid()->currentRow();
  // A name typed as 旧>>新 keeps only 新 once UpdSLS drops the former name, and the status line
  // counts the rows changed, here one.
  form_->CommitCell(row, TfrmKamoku::colSKamoku, S(u"旧>>新"));
  ModalDriver driver;  // the confirmation is answered Yes
  form_->show();
  form_->UpdSLS();
  EXPECT_EQ(Cell(row, TfrmKamoku::colSKamoku), S(u"新"));
  EXPECT_EQ(form_->StatusText(), S(u"1行の旧科目名を削除しました。"));
  form_->hide();
}

// Presses the balloon's button whose caption holds the access key.
void Press(QWidget* modal, const char* key) {
  // The cast gives null when the modal is not a balloon; the ASSERT then ends this void helper.
  auto* b = qobject_cast<TfrmBllonMsg*>(modal);
  ASSERT_NE(b, nullptr);
  for (QPushButton* button : b->VisibleButtons()) {
    // Matching a fragment such as "(&N)" finds the button by its access key whatever the rest of
    // its caption says.
    if (button->text().contains(QLatin1String(key))) {
      button->click();
      return;
    }
  }
  // Reached only when no visible button holds the key.
  ADD_FAILURE() << "no button " << key;
}

TEST_F(KamokuWindowTest, EnterInTheFirstRunGridPressesNoButton) {
  form_->SetInitMode(true);
  form_->Grid()->setCurrentCell(0, TfrmKamoku::colSKamoku);
  form_->AddLin(false);
  const int added = form_->Grid()->currentRow();
  form_->CommitCell(added, TfrmKamoku::colSKamoku, S(u"財布"));
  const int rows = form_->Grid()->rowCount();
  ModalDriver driver;  // a question would be answered Yes
  form_->show();
  QApplication::processEvents();
  // No button may be the default, otherwise Enter in the grid would click it.
  for (QPushButton* b : form_->findChildren<QPushButton*>()) EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
  form_->Grid()->setFocus();
  form_->Grid()->setCurrentCell(added, TfrmKamoku::colKKind);
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
    // Key_Enter is the keypad key, so it is sent with KeypadModifier as a real keypad press
    // carries.
    QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QApplication::sendEvent(form_->Grid(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QApplication::sendEvent(form_->Grid(), &release);
    // Several passes let events queued by the key run before the checks.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  }
  // No balloon was shown, and the type, row count, typed name and open window all show that
  // neither key acted as a button.
  EXPECT_TRUE(driver.balloonTexts.isEmpty());
  EXPECT_EQ(form_->KKType(), ekk一般用);
  EXPECT_EQ(form_->Grid()->rowCount(), rows);
  EXPECT_EQ(Cell(added, TfrmKamoku::colSKamoku), S(u"財布"));
  EXPECT_TRUE(form_->isVisible());
  form_->hide();
}

TEST_F(KamokuWindowTest, TheFirstRunTypeSwitchAsksAndKeepsTheAddedRows) {
  form_->SetInitMode(true);
  form_->Grid()->setCurrentCell(0, TfrmKamoku::colSKamoku);
  form_->AddLin(false);
  form_->CommitCell(form_->Grid()->currentRow(), TfrmKamoku::colSKamoku, S(u"財布"));
  const int rows = form_->Grid()->rowCount();
  ModalDriver driver;
  // Two answers are queued in order: the first click's question gets No, the second's Yes.
  driver.Then([](QWidget* modal) { Press(modal, "(&N)"); });
  driver.Then([](QWidget* modal) { Press(modal, "(&Y)"); });
  form_->show();
  form_->ChgKKTypeButton()->click();
  // After No the type and the rows are unchanged.
  EXPECT_EQ(form_->KKType(), ekk一般用);
  EXPECT_EQ(form_->Grid()->rowCount(), rows);
  form_->ChgKKTypeButton()->click();
  EXPECT_TRUE(driver.Done());
  ASSERT_EQ(driver.balloonTexts.size(), 2);
  // The question's two lines are joined by CR LF.
  EXPECT_EQ(driver.balloonTexts[0], S(u"経費等科目を農業所得用に切替えます。\r\n宜しいですか?"));
  EXPECT_EQ(form_->KKType(), ekk農業所得用);
  EXPECT_EQ(form_->ChgKKTypeButton()->text(), S(u"経費等科目を一般用に切替(&Y)"));
  // The row added by hand is found in the last row after the switch.
  const int last = form_->Grid()->rowCount() - 1;
  EXPECT_EQ(Cell(last, TfrmKamoku::colSKamoku), S(u"財布"));
  // The agricultural list brings in 種苗費 and no longer has 通信費.
  EXPECT_GE(Row(u"種苗費"), 0);
  EXPECT_EQ(Row(u"通信費"), -1);
  form_->hide();
}

class KamokuFirstRunTest : public ProgramFixture {};

// Builds a one-line voucher form. For a household voucher the debit account is left empty and
// holder names the holder account; for other kinds holder becomes the debit account and account
// the credit.
RDenForm Form(EDenSyu kind, const QString& holder, const QString& account, const QString& debit,
              const QString& credit) {
  RDenForm form;
  form.meDenSyu = kind;
  form.mtToriBi = EncodeDate(2025, 3, 1);
  form.msUpdUName = QString::fromUtf16(u"山田");
  form.msKakeiSsiKam = holder;
  RDenFormRow row;
  row.msTekiyo = QStringLiteral("x");
  row.msKamoku = {kind == eds家計 ? QString() : holder, account};
  row.msKingaku = {debit, credit};
  form.rows << row;
  return form;
}

TEST_F(KamokuFirstRunTest, ANewBookIsSetUpForHouseholdAccountsInTheFirstRunWindow) {
  // Without the account file the program shows the note and then the first-run window, which the
  // two queued steps expect in that order.
  QFile::remove(den_ + "$KAMOKU.DAT");
  ModalDriver driver;
  bool sawWindow = false;
  bool initMode = false;
  driver.Then([](QWidget* modal) {  // the note that the standard accounts are used
    auto* note = qobject_cast<TfrmBllonMsg*>(modal);
    ASSERT_NE(note, nullptr);
    note->VisibleButtons().first()->click();
  });
  driver.Then([&](QWidget* modal) {
    auto* form = qobject_cast<TfrmKamoku*>(modal);
    ASSERT_NE(form, nullptr);
    sawWindow = true;
    // The hidden Cancel button is what marks first-run mode.
    initMode = !form->CancelButton()->isVisible();
    // The current cell goes to the last row so AddLin adds after it.
    form->Grid()->setCurrentCell(form->Grid()->rowCount() - 1, TfrmKamoku::colSKamoku);
    form->AddLin(false);
    int row = form->Grid()->currentRow();
    form->CommitCell(row, TfrmKamoku::colSKamoku, S(u"財布"));
    // The kind column takes the enum value as an int.
    form->CommitCell(row, TfrmKamoku::colKKind, static_cast<int>(ekk事業主現金));
    form->AddLin(false);
    row = form->Grid()->currentRow();
    form->CommitCell(row, TfrmKamoku::colSKamoku, S(u"普通預金"));
    form->CommitCell(row, TfrmKamoku::colKKind, static_cast<int>(ekk普通預金));
    // Set closes the first-run window and returns control to FirstActivation.
    form->btnSetClick();
  });
  auto window = std::make_unique<TfrmTallyo>(Folders(), settings_);
  window->show();
  // FirstActivation shows the note and the window modally, so the queued steps run inside this
  // call.
  ASSERT_TRUE(window->FirstActivation());
  EXPECT_TRUE(sawWindow);
  EXPECT_TRUE(initMode);
  TBook& book = window->Book();
  ASSERT_TRUE(book.Accounts().IsVldKamoku(S(u"財布")));
  EXPECT_EQ(book.Accounts().GetKKind(S(u"財布")), ekk事業主現金);
  EXPECT_TRUE(book.Accounts().IsKUse(S(u"財布")));

  TKamokuLst read;
  bool found = false;
  // Reading the file back shows the new accounts were written to disk, not only held in memory.
  ASSERT_TRUE(ReadKamokuFile(den_, read, found).mbOk);
  EXPECT_TRUE(found);
  EXPECT_TRUE(read.IsVldKamoku(S(u"普通預金")));

  for (RDenForm form :
       {Form(eds家計, S(u"財布"), S(u"食費"), "", "800"), Form(eds振替, S(u"普通預金"), S(u"財布"), "1000", "1000")}) {
    // Each form must pass the same check an entered voucher gets, against the book's accounts and
    // type.
    const RDenCheck check = CheckDenForm(form, book.Accounts(), book.Settings().meKKType, window->Prompt());
    ASSERT_TRUE(check.mbOk);
    TDenID id = -1;
    ASSERT_NE(window->Ops().EntDenpyo(id, DenpyoToText(DenFormToDenpyo(form)), SEntDenpyoOpt{eedGetDenNo}), nullptr);
  }
  window->Action("WriteData")->trigger();
  QStringList seen = driver.balloonTexts;
  // A balloon still on screen is not yet in balloonTexts, so its text is added here.
  if (TfrmBllonMsg* shown = CurrentBllon()) seen << shown->Text();
  for (const QString& text : seen) EXPECT_FALSE(text.contains(S(u"一致していません"))) << text.toStdString();
  auto current = [&](const char16_t* name) -> Money {
    for (const RZandakaAl& r : book.Balances().List(0)) {
      if (r.mrZ.msSKamoku == S(name)) return r.mrZ.myGenZan;
    }
    ADD_FAILURE() << "no balance row";
    return 0;
  };
  // 財布 pays 800 in the household voucher and 1,000 in the transfer, giving -1,800; 普通預金 receives
  // 1,000.
  EXPECT_EQ(current(u"財布"), -1800 * kMoneyScale);
  EXPECT_EQ(current(u"普通預金"), 1000 * kMoneyScale);
  window->close();
}

}  // namespace
