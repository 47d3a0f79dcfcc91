// The fixed-asset ledger window inside the program: an item typed with the
// keyboard, its depreciation written, entered and shown as its statement
// row; deleting and invalidating with their questions; the book reopened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "assets/ks_list_row.h"
#include "assets/ks_meisai.h"
#include "core/dates.h"
#include "modal_driver.h"
#include "storage/den_file.h"
#include "support/item_model_check.h"
#include "support/main_window_fixture.h"
#include "ui/bllon_msg.h"
#include "ui/fenk_date_edit.h"
#include "ui/ks_amount_dialog.h"
#include "ui/ks_window.h"

namespace {

// Drives the ledger window of a full program window with synthetic key events and checks the
// detail lines, the list, the totals and the stored book. Key, Type, TypeInto, TypeCell and
// CtrlKey send press and release pairs to a widget; Cell, ListCell and TotalCell read back the
// detail model, the list as shown and the totals row. EnterItem puts a finished item into the
// first empty row through the ledger's operations, without the editor. Each test opens its window
// through OpenLedger, which sets the year and checks both grid models, and most tests clear the
// book's modified flag at their end.
constexpr int kYear = 2025;

// A missing child is reported by its name as a test failure; the null is still returned to the
// caller.
template <typename T>
T* Child(QWidget* form, const char* name) {
  T* w = form->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The press and the release are delivered at once by sendEvent, not queued.
void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Printable ASCII keys have the code of their upper-case character.
void Type(QWidget* w, const QString& text) {
  // Characters outside ASCII get key code 0 and arrive only as text: 'a' is sent as the code of
  // 'A' with text "a", while 軽 is sent as code 0 with text 軽.
  for (const QChar c : text) Key(w, c.unicode() < 0x80 ? c.toUpper().unicode() : 0, QString(c));
}

// The field's text is replaced, as after selecting it.
void TypeInto(QWidget* w, const QString& text) {
  w->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  Type(w, text);
  // Return commits the field's text to the window.
  Key(w, Qt::Key_Return);
}

// Types text into a detail cell (its first key opens the editor) and
// presses Enter.
void TypeCell(TfrmSubKoteiShisan* ledger, int row, int col, const QString& text) {
  QTableView* grid = ledger->MeisaiGrid();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, col));
  // For "=250000*4" the "=" goes to the grid, which opens the cell editor, and "250000*4" then
  // goes to that editor.
  Type(grid, text.left(1));
  QWidget* editor = ledger->MeisaiEditor();
  ASSERT_NE(editor, nullptr);
  Type(editor, text.mid(1));
  Key(editor, Qt::Key_Return);
  QApplication::processEvents();  // the view commits the cell queued
}

void CtrlKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
  QApplication::sendEvent(w, &release);
  // CtrlKey sends no modifier key events of its own, so the modifier state is reset on the widget
  // after the pair.
  LetGoOfModifiers(w);
}

QString Cell(TfrmSubKoteiShisan* ledger, int row, int col) {
  // EditRole gives the stored form, e.g. "1000000==250000*4" for an amount typed as =250000*4.
  return ledger->MeisaiModel().data(ledger->MeisaiModel().index(row, col), Qt::EditRole).toString();
}

QString ListCell(TfrmSubKoteiShisan* ledger, int row, int col) {
  // The list grid's display text, formatted as shown, such as "1,000,000" or "24/04/01".
  return ledger->ListGrid()->model()->index(row, col).data().toString();
}

QString TotalCell(TfrmSubKoteiShisan* ledger, int col) {
  // The totals are row 0 of the totals grid.
  return ledger->TotalsGrid()->model()->index(0, col).data().toString();
}

// An item entered straight into the book's list, as a file read would.
PKsis EnterItem(TfrmSubKoteiShisan* ledger, const QString& name) {
  RKoteiShisan k;
  k.msSKamSyurui = QStringLiteral("機械装置");
  k.msShisanMei = name;
  k.mtSyutokuBi = EncodeDate(2024, 1, 10);
  k.miTaiyoNensu = 5;
  k.msSyokayuHouhou = QStringLiteral("定額法");
  k.miDefSenWariai = 100;
  k.miZanzonWariai = 10;
  k.miSKanoGendoWariai = 5;
  RKMeisai m;
  m.mtTsukiHi = k.mtSyutokuBi;
  m.msTekiyo = QStringLiteral("新規購入");
  m.msySytKingaku = m.msyGenKingaku = QStringLiteral("500000");
  k.mrKMsi << m;
  // The row's ID is taken before entering, so the item fills the first empty row.
  const int row = ledger->ListModel().FirstEmptyRow();
  const TDenID id = ledger->ListModel().Entry(row)->miDenID;
  PKsis e = ledger->Ops().EntDaicho(id, true, KoteiShisanToText(k), {}, kYear);
  ledger->SetVwKsisList(false);
  return e;
}

class KsWindowTest : public MainWindowFixture {
 protected:
  // Both grids' models are checked right after opening, before any test has changed them.
  std::unique_ptr<TfrmTallyo> OpenLedger() {
    auto window = Open();
    window->Ledger()->SetYear(kYear);
    // The list as shown (its look over the list) and the detail lines.
    CheckItemModel(window->Ledger()->ListGrid()->model());
    CheckItemModel(window->Ledger()->MeisaiGrid()->model());
    return window;
  }
};

TEST_F(KsWindowTest, AnItemTypedWithTheKeyboardGetsItsDepreciationAndItsStatementRow) {
  auto window = OpenLedger();
  TBalloonAnswers answers;
  TfrmSubKoteiShisan* ledger = window->Ledger();
  // NewDaicho gives a blank item in the editor.
  window->Execute("NewDaicho");
  TypeInto(Child<QComboBox>(ledger, "cmbSKamSyurui")->lineEdit(), QStringLiteral("車両運搬具"));
  TypeInto(Child<QLineEdit>(ledger, "txtShisanMei"), QStringLiteral("軽トラック"));
  TypeInto(Child<QLineEdit>(ledger, "dtpSyutokuBi"), QStringLiteral("2024/4/1"));
  auto* life = Child<QComboBox>(ledger, "cmbTaiyoNensu");
  life->setFocus();
  Key(life, Qt::Key_Home);
  Type(life, "5");
  auto* method = Child<QComboBox>(ledger, "cmbSyokayuHouhou");
  method->setFocus();
  Key(method, Qt::Key_Down);  // 定率法
  EXPECT_EQ(life->currentText(), "5");
  EXPECT_EQ(method->currentText(), QStringLiteral("定率法"));
  // A life of 5 years with the declining method shows the rate 0.400 with the revised rate 0.500
  // in brackets.
  EXPECT_EQ(Child<QLineEdit>(ledger, "txtSyoRitsu")->text(), "0.400(0.500)");

  TypeCell(ledger, 0, kscTsukiHi, QStringLiteral("2024/4/1"));
  TypeCell(ledger, 0, kscTekiyo, QStringLiteral("新規購入"));
  // =250000*4 evaluates to 1000000, kept together with its expression, and the line's value
  // follows it.
  TypeCell(ledger, 0, kscSytKingaku, QStringLiteral("=250000*4"));
  EXPECT_EQ(Cell(ledger, 0, kscTsukiHi), "2024/04/01");
  EXPECT_EQ(Cell(ledger, 0, kscSytKingaku), "1000000==250000*4");
  EXPECT_EQ(Cell(ledger, 0, kscGenKingaku), "1000000");

  // The year 2025 sets how far the depreciation lines are written.
  TypeInto(Child<QLineEdit>(ledger, "txtKSBottomNendo"), QString::number(kYear));
  ASSERT_TRUE(window->Action("SetGenkaSyokyaku")->isEnabled());
  window->Execute("SetGenkaSyokyaku");
  // 9/12 of 40 % in the first year, 40 % of the rest in the second.
  EXPECT_EQ(Cell(ledger, 1, kscTsukiHi), "2024/12/31");
  // 1000000 × 0.4 × 9/12 = 300000, April to December being 9 months.
  EXPECT_EQ(Cell(ledger, 1, kscSyokyakuGaku), "300000");
  EXPECT_EQ(Cell(ledger, 2, kscTsukiHi), "2025/12/31");
  // (1000000 − 300000) × 0.4 = 280000, leaving 420000.
  EXPECT_EQ(Cell(ledger, 2, kscSyokyakuGaku), "280000");
  EXPECT_EQ(Cell(ledger, 2, kscGenKingaku), "420000");

  // Entering the item clears the editor's modified state and reports one item added.
  window->Execute("FlushEditKoteiShisan");
  EXPECT_FALSE(ledger->IsModified());
  EXPECT_EQ(window->StatusText(), QStringLiteral("1件を追加変更"));
  const int row = ledger->ListModel().RowOfID(ledger->CurrDenID());
  ASSERT_GE(row, 0);
  EXPECT_EQ(ListCell(ledger, row, klcName), QStringLiteral("軽トラック"));
  EXPECT_EQ(ListCell(ledger, row, klcAcquired), "24/04/01");
  EXPECT_EQ(ListCell(ledger, row, klcCost), "1,000,000");
  EXPECT_EQ(ListCell(ledger, row, klcMethod), QStringLiteral("定率"));
  // 2025 is a full year of use, so the month column reads 12/12.
  EXPECT_EQ(ListCell(ledger, row, klcMonths), "12/12");
  EXPECT_EQ(ListCell(ledger, row, klcOrdinary), "280,000");
  EXPECT_EQ(ListCell(ledger, row, klcBalance), "420,000");
  EXPECT_EQ(TotalCell(ledger, klcBalance), "420,000");
  EXPECT_EQ(TotalCell(ledger, klcName), QStringLiteral("計"));

  // The year field recomputes every row.
  TypeInto(ledger->YearField(), "2024");
  // For 2024 the ordinary depreciation is the first year's 300,000 and the balance 1,000,000 −
  // 300,000 = 700,000.
  EXPECT_EQ(ListCell(ledger, row, klcOrdinary), "300,000");
  EXPECT_EQ(TotalCell(ledger, klcBalance), "700,000");

  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(" | ").toStdString();
  // Saved, closed and reopened: the same item.
  window->Execute("WriteData");
  // Saving writes exactly one .KS file into the fixture's folder.
  EXPECT_EQ(QDir(den_).entryList({"*.KS"}, QDir::Files).size(), 1);
  // The item's text is kept before closing so the reopened book can be compared with it.
  const QString stored = KoteiShisanToText(ledger->ListModel().Entry(row)->mrKs);
  window->close();
  // The first window is destroyed before a second one is opened with the same fixture.
  window.reset();
  auto again = OpenLedger();
  TfrmSubKoteiShisan* reopened = again->Ledger();
  ASSERT_EQ(reopened->ListModel().ItemCount(), 1);
  EXPECT_EQ(KoteiShisanToText(reopened->ListModel().Entry(0)->mrKs), stored);
  EXPECT_EQ(ListCell(reopened, 0, klcBalance), "420,000");
}

namespace {

// What the balloon of an entering refused by a check showed.
struct ShownCheck {
  QString text;
  bool pointing = false;  // at a control, not centred over the window
  QRect anchor;           // the stand-in over a detail cell, when shown
};

// Enters the editor's item from the list (the focus elsewhere) and answers
// the check's balloon.
ShownCheck EnterRefused(TfrmTallyo& window, TfrmSubKoteiShisan* ledger) {
  // A check that passes shows no balloon; the step then returns early and shown stays empty.
  ShownCheck shown;
  ledger->ListGrid()->setFocus();
  // The zero-delay timer fires inside the balloon's modal loop started by Execute, reads the
  // balloon and clicks its first visible button to close it.
  QTimer::singleShot(0, [&] {
    TfrmBllonMsg* b = ShowingModalBllon();
    if (!b) return;
    shown.text = b->Text();
    shown.pointing = b->HasTail();
    // The anchor is recorded only while it is visible; after the balloon closes it is hidden
    // again, as the third check asserts.
    if (ledger->CheckAnchor()->isVisible()) shown.anchor = ledger->CheckAnchor()->geometry();
    b->VisibleButtons().first()->click();
  });
  window.Execute("FlushEditKoteiShisan");
  return shown;
}

// The field is the one the window gives the focus to.
bool HasFocus(QWidget* field) {
  QWidget* focus = field->window()->focusWidget();
  // The ancestor case covers editable combos, whose inner line edit holds the focus.
  return focus && (focus == field || field->isAncestorOf(focus));
}

}  // namespace

TEST_F(KsWindowTest, AFailedCheckShowsItsMessageAtTheFieldAndPutsTheFocusThere) {
  auto window = OpenLedger();
  TfrmSubKoteiShisan* ledger = window->Ledger();
  window->Execute("NewDaicho");
  TypeInto(Child<QLineEdit>(ledger, "txtShisanMei"), QStringLiteral("旋盤"));

  // The name alone is typed, so the first check fails on the empty account.
  ShownCheck shown = EnterRefused(*window, ledger);
  EXPECT_EQ(shown.text, QStringLiteral("科目が入力されていません。"));
  EXPECT_TRUE(shown.pointing);
  EXPECT_TRUE(HasFocus(Child<QComboBox>(ledger, "cmbSKamSyurui")));

  TypeInto(Child<QComboBox>(ledger, "cmbSKamSyurui")->lineEdit(), QStringLiteral("機械装置"));
  auto* residual = Child<QLineEdit>(ledger, "txtZanzonWariai");
  residual->setFocus();
  // With the account filled in, the cleared residual ratio is the next check to fail.
  residual->clear();
  shown = EnterRefused(*window, ledger);
  EXPECT_EQ(shown.text, QStringLiteral("残存割合が入力されていません。"));
  EXPECT_TRUE(shown.pointing);
  EXPECT_TRUE(HasFocus(residual));

  TypeInto(residual, QStringLiteral("10"));
  QTableView* grid = ledger->MeisaiGrid();
  // The cursor is put on row 2's purchase amount; after the refusal it is expected on row 0's date
  // cell.
  grid->setCurrentIndex(grid->model()->index(2, kscSytKingaku));
  shown = EnterRefused(*window, ledger);
  EXPECT_EQ(shown.text, QStringLiteral("データが1件も入力されていません。"));
  EXPECT_TRUE(shown.pointing);
  EXPECT_TRUE(HasFocus(grid));
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_EQ(grid->currentIndex().column(), static_cast<int>(kscTsukiHi));
  EXPECT_EQ(shown.anchor, grid->visualRect(grid->model()->index(0, kscTsukiHi)));
  EXPECT_FALSE(ledger->CheckAnchor()->isVisible());
  // A refused entering keeps the editor's changes.
  EXPECT_TRUE(ledger->IsModified());
  window->Book().SetModified(false);
}

TEST_F(KsWindowTest, DeletingAndInvalidatingAskFirstAndKeepTheListSize) {
  auto window = OpenLedger();
  TfrmSubKoteiShisan* ledger = window->Ledger();
  EnterItem(ledger, QStringLiteral("旋盤"));
  PKsis second = EnterItem(ledger, QStringLiteral("ボール盤"));
  // Count includes the empty rows, so it is the list's size as shown.
  const int rows = ledger->ListModel().Count();
  TBalloonAnswers answers;

  ledger->ListGrid()->selectRow(0);
  window->Execute("DaichoInv");
  // Invalidating asks one question, answered yes by default.
  ASSERT_EQ(answers.texts.size(), 1);
  EXPECT_TRUE(
      answers.texts[0].startsWith(QStringLiteral("選択した項目(無効に設定可能な項目1件)を無効に設定しますか?")));
  PKsis first = ledger->ListModel().Entry(0);
  EXPECT_TRUE(first->mbInvFlg);
  EXPECT_TRUE(ledger->ListGrid()->model()->index(0, klcName).data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_EQ(window->StatusText(), QStringLiteral("1件を無効に設定"));
  // Only the second item's 500,000 is summed; the invalidated first item is left out.
  EXPECT_EQ(TotalCell(ledger, klcCost), "500,000");  // the invalid item does not count

  const int at = ledger->ListModel().RowOfID(second->miDenID);
  ledger->ListGrid()->clearSelection();
  ledger->ListGrid()->selectRow(at);
  // The next balloon gets いいえ, so the first delete is refused and the second, answered by default,
  // goes through.
  answers.Then(QStringLiteral("いいえ"));
  window->Execute("DaichoDel");
  EXPECT_FALSE(second->mbDelFlg);
  window->Execute("DaichoDel");
  // Three questions in all: the invalidation and the two deletes.
  ASSERT_EQ(answers.texts.size(), 3);
  EXPECT_TRUE(answers.texts[2].startsWith(QStringLiteral("選択した項目(削除可能な項目1件)を削除しますか?")));
  EXPECT_TRUE(second->mbDelFlg);
  EXPECT_EQ(window->StatusText(), QStringLiteral("1件を削除"));
  // An empty row takes the deleted item's place.
  EXPECT_EQ(ledger->ListModel().Count(), rows);
  EXPECT_TRUE(ledger->ListModel().Entry(at)->mbEmptyFlg);
  // The invalidated first item still counts; only the deleted one is gone.
  EXPECT_EQ(ledger->ListModel().ItemCount(), 1);
  window->Book().SetModified(false);
}

TEST_F(KsWindowTest, LeavingAChangedItemAsksAndCancelKeepsTheEditor) {
  auto window = OpenLedger();
  TfrmSubKoteiShisan* ledger = window->Ledger();
  PKsis item = EnterItem(ledger, QStringLiteral("旋盤"));
  ASSERT_TRUE(ledger->OpenRow(ledger->ListModel().RowOfID(item->miDenID)));
  auto* name = Child<QLineEdit>(ledger, "txtShisanMei");
  // TypeInto selects the field first, so the name is replaced by 改.
  TypeInto(name, QStringLiteral("改"));
  ASSERT_TRUE(ledger->IsModified());
  TBalloonAnswers answers;
  // Cancel on the leave question keeps the changed item in the editor.
  answers.Then(QStringLiteral("キャンセル"));
  window->Execute("NewDaicho");
  EXPECT_EQ(ledger->CurrDenID(), item->miDenID);
  EXPECT_TRUE(ledger->IsModified());
  // This time the first question, whether to enter the item, gets いいえ, and the second, whether to
  // discard it, gets はい.
  answers.Then(QStringLiteral("いいえ"));
  answers.Then(QStringLiteral("はい"));
  window->Execute("NewDaicho");
  EXPECT_EQ(answers.texts.value(1), QStringLiteral("入力固定資産を追加変更しますか?"));
  EXPECT_EQ(answers.texts.value(2), QStringLiteral("入力固定資産を破棄しますか?"));
  EXPECT_NE(ledger->CurrDenID(), item->miDenID);
  // The change was discarded, so the stored item keeps its name.
  EXPECT_EQ(item->mrKs.msShisanMei, QStringLiteral("旋盤"));
  window->Book().SetModified(false);
}

TEST_F(KsWindowTest, TheAmountDialogTakesQuantityTimesUnitPrice) {
  auto window = OpenLedger();
  TfrmSubKoteiShisan* ledger = window->Ledger();
  window->Execute("NewDaicho");
  // Only the date and year are set; no purchase line exists when the depreciation action runs, and
  // the test expects it to open the amount dialog.
  TypeInto(Child<QLineEdit>(ledger, "dtpSyutokuBi"), QStringLiteral("2025/1/10"));
  TypeInto(Child<QLineEdit>(ledger, "txtKSBottomNendo"), QString::number(kYear));
  ModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmKSAmount*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("購入金額の入力"));
    // 10×5000 is split into quantity 10 and unit price 5000, giving the amount 50000.
    dialog->Edit()->setText(QStringLiteral("10×5000"));
    dialog->accept();
  });
  window->Execute("SetGenkaSyokyaku");
  // Done shows that the dialog did open and the step ran.
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(Cell(ledger, 0, kscSytSuryo), "10");
  EXPECT_EQ(Cell(ledger, 0, kscSytTanka), "5000");
  EXPECT_EQ(Cell(ledger, 0, kscSytKingaku), "50000");
  EXPECT_TRUE(ledger->IsModified());
  ledger->CancelEditDaicho();
  window->Book().SetModified(false);
}

// The remarks column of the first rows, to follow lines as they move.
QStringList Remarks(TfrmSubKoteiShisan* ledger, int rows) {
  QStringList out;
  for (int r = 0; r < rows; ++r) out << Cell(ledger, r, kscSonota);
  return out;
}

TEST_F(KsWindowTest, TheDetailKeysInsertClearCutAndPasteLines) {
  auto window = OpenLedger();
  TfrmSubKoteiShisan* ledger = window->Ledger();
  window->Execute("NewDaicho");
  TKSMeisaiModel& model = ledger->MeisaiModel();
  const QStringList abc{"a", "b", "c"};
  // Three lines dated 2024/01/01 to 2024/03/01 with the remarks a, b and c.
  for (int r = 0; r < abc.size(); ++r) {
    model.setData(model.index(r, kscTsukiHi), QStringLiteral("2024/0%1/01").arg(r + 1));
    model.setData(model.index(r, kscSonota), abc[r]);
  }
  const int rows = model.rowCount();
  QTableView* grid = ledger->MeisaiGrid();
  // The window is made active so that setFocus takes effect and the keys reach the grid.
  QApplication::setActiveWindow(window.get());
  grid->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), grid);  // the keys reach the window through the focused control
  // Moves the cursor to the remarks cell of a row.
  const auto at = [&](int row) { grid->setCurrentIndex(model.index(row, kscSonota)); };

  at(1);
  CtrlKey(grid, Qt::Key_T);  // clear, keeping the line in the cut buffer
  EXPECT_EQ(Remarks(ledger, 3), (QStringList{"a", "", "c"}));
  EXPECT_EQ(Cell(ledger, 1, kscTsukiHi), "");
  EXPECT_EQ(model.rowCount(), rows);
  // The cleared line b is inserted above row 1, pushing the empty line down.
  CtrlKey(grid, Qt::Key_Y);  // the cut line back above the cursor
  EXPECT_EQ(Remarks(ledger, 4), (QStringList{"a", "b", "", "c"}));
  EXPECT_EQ(Cell(ledger, 1, kscTsukiHi), "2024/02/01");
  at(2);
  // Rows 2 and 3, the empty line and c, are cleared and replace the buffer's content.
  CtrlKey(grid, Qt::Key_K);  // from the cursor to the end
  EXPECT_EQ(Remarks(ledger, 4), (QStringList{"a", "b", "", ""}));
  at(0);
  // Both buffered lines, the empty one and c, are inserted above row 0.
  CtrlKey(grid, Qt::Key_Y);
  EXPECT_EQ(Remarks(ledger, 4), (QStringList{"", "c", "a", "b"}));
  // Row 0, the empty line, is removed and the rest move up.
  CtrlKey(grid, Qt::Key_D);  // one line out
  EXPECT_EQ(Remarks(ledger, 3), (QStringList{"c", "a", "b"}));
  // An empty line is inserted at row 0, above c.
  CtrlKey(grid, Qt::Key_I);  // one empty line in
  EXPECT_EQ(Remarks(ledger, 4), (QStringList{"", "c", "a", "b"}));
  EXPECT_TRUE(ledger->IsModified());
  ledger->CancelEditDaicho();
  window->Book().SetModified(false);
}

TEST_F(KsWindowTest, TheInputAssistantFillsTheCurrentLineAndShowsTheLineUnderTheCursor) {
  auto window = OpenLedger();
  TfrmSubKoteiShisan* ledger = window->Ledger();
  TBalloonAnswers answers;
  window->Execute("NewDaicho");
  auto* toggle = Child<QToolButton>(ledger, "btnAssist");
  EXPECT_EQ(toggle->text(), QStringLiteral("入力補助を開く(&A)"));
  toggle->click();
  // The button toggles the assistant and its own caption.
  ASSERT_TRUE(ledger->IsAssistOpen());
  EXPECT_EQ(toggle->text(), QStringLiteral("入力補助を隠す(&A)"));

  QTableView* grid = ledger->MeisaiGrid();
  grid->setCurrentIndex(ledger->MeisaiModel().index(0, kscTsukiHi));
  auto* kind = Child<QComboBox>(ledger, "cmbAssTekiyo");
  auto* amount = Child<QLineEdit>(ledger, "txtAssKingaku");
  TypeInto(Child<QLineEdit>(ledger, "dtpAssTsukiHi"), QStringLiteral("2024/4/1"));
  kind->setCurrentText(QStringLiteral("新規購入"));
  TypeInto(amount, QStringLiteral("=250000*4"));  // Enter writes the line
  EXPECT_EQ(Cell(ledger, 0, kscTsukiHi), "2024/04/01");
  EXPECT_EQ(Cell(ledger, 0, kscTekiyo), QStringLiteral("新規購入"));
  EXPECT_EQ(Cell(ledger, 0, kscSytKingaku), "1000000==250000*4");
  EXPECT_EQ(Cell(ledger, 0, kscGenKingaku), "1000000");
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_TRUE(amount->text().isEmpty());

  TypeInto(Child<QLineEdit>(ledger, "dtpAssTsukiHi"), QStringLiteral("2024/12/31"));
  kind->setCurrentText(QStringLiteral("本年分減価償却費"));
  amount->setText("150000");
  // The button writes the depreciation line without Enter; 850000 is 1000000 − 150000.
  Child<QPushButton>(ledger, "btnAssWrite")->click();
  EXPECT_EQ(Cell(ledger, 1, kscSyokyakuGaku), "150000");
  EXPECT_EQ(Cell(ledger, 1, kscGenKingaku), "850000");
  EXPECT_EQ(Cell(ledger, 1, kscHitsuyoGaku), "150000");
  EXPECT_TRUE(ledger->IsModified());

  // Back on the purchase line the assistant shows it, expression and all.
  grid->setCurrentIndex(ledger->MeisaiModel().index(0, kscTsukiHi));
  EXPECT_EQ(kind->currentText(), QStringLiteral("新規購入"));
  EXPECT_EQ(amount->text(), "=250000*4");
  EXPECT_EQ(Child<TFenkDateTimeEdit>(ledger, "dtpAssTsukiHi")->Date(), EncodeDate(2024, 4, 1));
  toggle->click();
  EXPECT_FALSE(ledger->IsAssistOpen());
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(" | ").toStdString();
  ledger->CancelEditDaicho();
  window->Book().SetModified(false);
}

TEST_F(KsWindowTest, AReferenceBookShowsTheLedgerReadOnly) {
  QString stored;
  {
    TBalloonAnswers answers;
    auto window = OpenLedger();
    stored = KoteiShisanToText(EnterItem(window->Ledger(), QStringLiteral("旋盤"))->mrKs);
    window->Execute("WriteData");
    window->close();
  }
  RResolvedFolders folders = Folders();
  // The same folders are opened again with mbRefMode set.
  folders.mbRefMode = true;
  auto window = std::make_unique<TfrmTallyo>(folders, *settings_);
  window->show();
  // FirstActivation must succeed before the ledger holds the stored item.
  ASSERT_TRUE(window->FirstActivation());
  TBalloonAnswers answers;
  TfrmSubKoteiShisan* ledger = window->Ledger();
  ASSERT_EQ(ledger->ListModel().ItemCount(), 1);
  ledger->ListGrid()->selectRow(0);
  ASSERT_EQ(ledger->ListModel().Selected().size(), 1u);
  ASSERT_TRUE(ledger->OpenRow(0));
  // Every action that would change the book is disabled.
  for (const char* name :
       {"NewDaicho", "FlushEditKoteiShisan", "CanclDaicho", "DaichoDel", "DaichoInv", "DaichoMeisaiDel",
        "SetGenkaSyokyaku", "CreateKSDen", "CreateKisyuDenFromKL", "KasHikateKeijyo"}) {
    EXPECT_FALSE(window->Action(name)->isEnabled()) << name;
  }
  // Looking changes nothing and stays possible.
  EXPECT_TRUE(window->Action("SelKLAll")->isEnabled());
  EXPECT_TRUE(window->Action("SchKLFirst")->isEnabled());

  // Typing reaches neither the header fields nor the detail lines.
  auto* name = Child<QLineEdit>(ledger, "txtShisanMei");
  TypeInto(name, QStringLiteral("改"));
  EXPECT_EQ(name->text(), QStringLiteral("旋盤"));
  QTableView* grid = ledger->MeisaiGrid();
  QApplication::setActiveWindow(window.get());
  grid->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), grid);
  grid->setCurrentIndex(ledger->MeisaiModel().index(0, kscSonota));
  // Typing in the grid opens no cell editor.
  Type(grid, "x");
  EXPECT_EQ(ledger->MeisaiEditor(), nullptr);
  CtrlKey(grid, Qt::Key_D);
  CtrlKey(grid, Qt::Key_K);
  // Called directly, the editing methods refuse and return false.
  EXPECT_FALSE(ledger->FlushEditDaicho());
  EXPECT_FALSE(ledger->DeleteKSMeisai());
  EXPECT_FALSE(ledger->WriteAssistToLine());
  EXPECT_FALSE(ledger->IsModified());
  EXPECT_EQ(Cell(ledger, 0, kscTekiyo), QStringLiteral("新規購入"));
  // The stored item's text is unchanged after all the attempts.
  EXPECT_EQ(KoteiShisanToText(ledger->ListModel().Entry(0)->mrKs), stored);
  EXPECT_FALSE(window->Book().Modified());
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(" | ").toStdString();
}

}  // namespace
