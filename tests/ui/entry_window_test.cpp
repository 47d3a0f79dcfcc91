// The voucher entry window typed from the keyboard, its checks at the
// offending cell, and its drawing in every format.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "accounts/kamoku_load.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "ui/bllon_msg.h"
#include "ui/entry_window.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui/kamoku_picker.h"
#include "ui_test_app.h"
#include "vouchers/ops_fixture.h"

namespace {

// The main window's part: the voucher operations reach the entry window.
class EntryView : public RecordingView {
 public:
  // Each override goes through window, so the operations must not call back before SetUp assigns
  // it, which it does right after creating the window.
  void EntryStartNewInput(bool editable) override { window->DenpyoNewInp(editable); }
  void EntryShowVoucher(TDenID id, const QString& text, bool editable, bool invalid) override {
    window->DenpyoEdit(id, text, editable, invalid);
  }
  // The operations ask the view for the format, so they get whichever format the entry window
  // shows at that moment.
  EDenSyu EntryFormat() const override { return window->GetDenFmtDenSyu(); }
  TfrmSubDenpyo* window = nullptr;
};

// Builds one entry window over the fixture's book, operations and number source, sends the
// operations' view callbacks to it, and turns on two assist options before showing it.
class EntryWindowTest : public OpsFixture {
 protected:
  void SetUp() override {
    EnsureApp();
    OpsFixture::SetUp();
    Open();
    // The window dereferences book_, ops_ and denNo_, so it has to be built after the base SetUp
    // and Open have created them.
    window_ = std::make_unique<TfrmSubDenpyo>(*book_, *ops_, *denNo_, status_, &view_);
    entryView_.window = window_.get();
    // With this view set, operations that start new input, show a voucher or ask the format are
    // answered by this window.
    ops_->SetView(&entryView_);
    RDenAssist assist;
    assist.mbToriBiRtMeisai = true;
    assist.mbKinRtBtnAddUpd = true;
    window_->SetAssist(assist);
    window_->resize(538, 272);
    window_->show();
    window_->activateWindow();
    // Activation may arrive late, so events are pumped up to 20 times; if the window never becomes
    // active the loop just ends, and the keyboard tests depend on it having focus.
    for (int i = 0; i < 20 && !window_->isActiveWindow(); ++i) QApplication::processEvents();
  }
  void TearDown() override {
    // Any balloon still open is closed first. The window is then destroyed before the base fixture
    // tears down the book it refers to.
    CloseCurrentBllon();
    window_.reset();
    OpsFixture::TearDown();
  }

  // A key pressed and released on whatever has the focus.
  static void Key(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    // A fatal assertion in a helper only returns from Key; the calling test goes on running.
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    // A press such as Enter can move the focus, so the release goes to the new focus widget, or
    // back to the first one if nothing has focus.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
    // Only key chords, such as Ctrl+R, call LetGoOfModifiers, and only when some widget has focus.
    if (mods != Qt::NoModifier && QApplication::focusWidget()) LetGoOfModifiers(QApplication::focusWidget());
  }
  // Types text one key at a time.
  static void Type(const QString& text) {
    for (QChar c : text) {
      // ASCII letters and digits go with their upper-case key code: '3' becomes Key_3 with text
      // "3". Anything else, such as '/', '=' or '通', goes as key 0 and carries only its text.
      const bool latin = c.unicode() < 128 && c.isLetterOrNumber();
      Key(latin ? c.toUpper().unicode() : 0, QString(c));
    }
  }
  static void PressEnter() { Key(Qt::Key_Return); }

  // Declared before window_, so entryView_ is destroyed after the window that it points to.
  EntryView entryView_;
  std::unique_ptr<TfrmSubDenpyo> window_;
};

}  // namespace

TEST_F(EntryWindowTest, PaymentTypedWithTheKeyboardAlone) {
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(true);
  // The first new voucher is given number "1"; the test after the commit sees "2".
  EXPECT_EQ(window_->NoEdit()->text(), "1");
  ASSERT_EQ(QApplication::focusWidget(), window_->DateEdit());
  Type("2025/3/19");
  PressEnter();  // the date moves to the first cell
  Type(S(u"通信費"));
  PressEnter();
  Type(S(u"切手"));
  PressEnter();
  // The amount cell takes an expression: "=1980*2" is entered as 3960, as the stored amounts show.
  Type("=1980*2");
  PressEnter();  // the last amount moves to the commit button
  ASSERT_EQ(QApplication::focusWidget(), window_->CommitButton());
  PressEnter();

  // The fixture already holds one entry, as the failed-voucher tests show with Count 1, so the
  // commit makes it 2.
  ASSERT_EQ(Count(), 2);
  const RDenpyo& v = At(0)->mrDp;
  EXPECT_EQ(v.meDenSyu, eds出金);
  EXPECT_EQ(v.mtToriBi, EncodeDate(2025, 3, 19));
  EXPECT_EQ(v.msDenNo, "1");
  ASSERT_EQ(v.mrMsi.size(), 1);
  EXPECT_EQ(v.mrMsi[0].msTekiyo, S(u"切手"));
  // Stored amounts are scaled by kMoneyScale, while Current reports plain units. The credit of
  // cash is supplied by the payment format, not typed.
  EXPECT_EQ(v.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"通信費"), 3960 * kMoneyScale}));
  EXPECT_EQ(v.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"現金"), 3960 * kMoneyScale}));
  EXPECT_EQ(Current(u"現金"), -3960);
  EXPECT_EQ(Current(u"現金", 1), -3960);
  EXPECT_EQ(status_.texts.last(), S(u"1件を追加変更"));
  // The window went on to new input with the next number.
  EXPECT_TRUE(window_->ShowsNewInput());
  EXPECT_EQ(window_->NoEdit()->text(), "2");
  EXPECT_FALSE(window_->IsModified());
  ExpectInStep();
}

TEST_F(EntryWindowTest, AlternativeInputValueSelectsItsAccount) {
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(true);
  // After the new account is added, the list is sorted again so that the value "51" typed below
  // finds it.
  book_->Accounts().AddLstRcStr(S(u"消耗品費\t51\t経費\t1\t0\t\t1"));
  book_->Accounts().SortKamokuLst(QString());
  window_->Grid()->setFocus();
  window_->Grid()->setCurrentCell(0, 0);
  Type("51");
  PressEnter();
  EXPECT_EQ(window_->Grid()->item(0, 0)->text(), S(u"消耗品費"));
  window_->Grid()->setCurrentCell(1, 0);
  Type("77");
  PressEnter();
  // An unknown value is kept in the cell as typed, and the status line names it.
  EXPECT_EQ(window_->Grid()->item(1, 0)->text(), "77");
  EXPECT_EQ(status_.texts.last(), S(u"指定科目名または代替入力値が候補に存在しません。「77」"));
}

TEST_F(EntryWindowTest, InvalidVoucherShowsItsMessageAtTheCellAndEntersNothing) {
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(true);
  window_->Grid()->setFocus();
  // Row 2, column 2 is an amount cell, so Enter after it goes to the commit button with the
  // account cell left empty.
  window_->Grid()->setCurrentCell(2, 2);
  Type("500");
  PressEnter();
  ASSERT_EQ(QApplication::focusWidget(), window_->CommitButton());
  QString shown;
  bool pointing = false;
  QRect anchor;
  // The balloon is modal and blocks inside PressEnter, so the check is queued to run inside its
  // event loop. It reads the balloon, then clicks the first button to close it. If no balloon
  // appears, shown stays empty and the checks below fail.
  QTimer::singleShot(0, [&] {
    TfrmBllonMsg* b = ShowingModalBllon();
    if (!b) return;
    shown = b->Text();
    pointing = b->HasTail();
    anchor = window_->BllonAnchor()->geometry();
    b->VisibleButtons().first()->click();
  });
  PressEnter();
  EXPECT_EQ(shown, S(u"科目欄が入力されていません。"));
  EXPECT_TRUE(pointing);
  const QModelIndex cell = window_->Grid()->model()->index(2, 0);  // the 科目 cell of that row
  // The balloon's tail points at the account cell of the failing row, and the current cell moves
  // to that same cell.
  EXPECT_EQ(anchor, window_->Grid()->visualRect(cell));
  EXPECT_EQ(window_->Grid()->currentRow(), 2);
  EXPECT_EQ(window_->Grid()->currentColumn(), 0);
  // Nothing was entered and the edits were kept, so the user can correct the cell.
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(window_->IsModified());
}

TEST_F(EntryWindowTest, StoredVoucherInEveryFormatIsDrawnWithoutClipping) {
  RDenpyo household = Voucher(eds家計, 5, "3", S(u"家計現金"), S(u"食費"), -800, S(u"夕食の買い物"));
  const struct {
    EDenSyu kind;
    RDenpyo voucher;
    const char* file;
  } cases[] = {
      {eds入金, Voucher(eds入金, 3, "1", S(u"現金"), S(u"売上"), 125000, S(u"商品売上 3月分")), "nyukin"},
      {eds出金, Voucher(eds出金, 3, "2", S(u"通信費"), S(u"現金"), 3960, S(u"切手 84円×47枚")), "syukkin"},
      {eds振替, Voucher(eds振替, 4, "4", S(u"普通預金"), S(u"売掛金"), 88000, S(u"振込入金")), "furikae"},
      {eds振期末, Voucher(eds振期末, 31, "5", S(u"棚卸資産"), S(u"仕入"), 40000, S(u"期末棚卸")), "kimatsu"},
      {eds家計, household, "kakei"},
  };
  for (const auto& c : cases) {
    // Id -1 loads the voucher as new, unstored input; the format must follow the voucher's kind.
    window_->DenpyoEdit(-1, DenpyoToText(c.voucher), true, false);
    EXPECT_EQ(window_->GetDenFmtDenSyu(), c.kind);
    QApplication::processEvents();
    const QImage image = window_->grab().toImage();
    // Screenshots are saved to the temp directory for inspection; only the label widths below are
    // asserted.
    image.save(QDir::temp().filePath(QStringLiteral("tallyo-entry-%1.png").arg(c.file)));
    for (QLabel* label : window_->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty()) continue;
      // Each visible label with text must be at least as wide as its size hint, in every format.
      EXPECT_GE(label->width(), label->sizeHint().width()) << c.file << " " << label->text().toStdString();
    }
  }
  // The household voucher is the last case, so its title is the one still shown.
  EXPECT_EQ(window_->TitleLabel()->text(), S(u"家計簿"));
}

TEST_F(EntryWindowTest, LineShortcutsFromTheKeyboard) {
  // In this format typing runs across columns 0 to 4: debit amount, debit account, summary, credit
  // account, credit amount.
  window_->ChangeDenFmtFuri(false);
  window_->DenpyoNewInp(true);
  window_->Grid()->setFocus();
  window_->Grid()->setCurrentCell(0, 0);
  Type("300");
  PressEnter();
  Type(S(u"通信費"));
  PressEnter();
  Type(S(u"電話"));
  PressEnter();
  Type(S(u"現金"));
  PressEnter();
  Key(Qt::Key_R, {}, Qt::ControlModifier);  // the debit amount goes to the credit side
  EXPECT_EQ(window_->Grid()->item(0, 4)->text(), "300");
  // The cut empties row 0 and keeps its contents for the paste below.
  Key(Qt::Key_D, {}, Qt::ControlModifier);  // cut the row
  EXPECT_EQ(window_->Grid()->item(0, 1)->text(), "");
  window_->Grid()->setCurrentCell(2, 0);
  Key(Qt::Key_Y, {}, Qt::ControlModifier);  // paste it two rows down
  EXPECT_EQ(window_->Grid()->item(2, 1)->text(), S(u"通信費"));
  EXPECT_EQ(window_->Grid()->item(2, 3)->text(), S(u"現金"));
  // The reversal swaps the sides, so the debit account of row 2 becomes 現金.
  Key(Qt::Key_U, {}, Qt::ControlModifier | Qt::ShiftModifier);  // reverse the voucher
  EXPECT_EQ(window_->Grid()->item(2, 1)->text(), S(u"現金"));
  EXPECT_TRUE(window_->IsModified());
  // Shown in the receipt format, the row keeps its credit account and amount.
  window_->ChangeDenFmtNyu();
  EXPECT_EQ(window_->Grid()->item(0, 0)->text(), S(u"通信費"));
  EXPECT_EQ(window_->Grid()->item(0, 2)->text(), "300");
}

TEST_F(EntryWindowTest, FixedVoucherOffersOnlyItsJournalView) {
  PIDDenpyo e = Enter(Voucher(eds入金, 3, "1", S(u"現金"), S(u"売上"), 1000));
  // Shown with editable false, the stored receipt allows the receipt and transfer formats but not
  // the payment one, and it cannot be committed.
  window_->DenpyoEdit(e->miDenID, DenpyoToText(e->mrDp), false, false);
  EXPECT_TRUE(window_->FormatEnabled(eds入金));
  EXPECT_TRUE(window_->FormatEnabled(eds振替));
  EXPECT_FALSE(window_->FormatEnabled(eds出金));
  EXPECT_FALSE(window_->CommitButton()->isEnabled());
  PIDDenpyo period = Enter(Voucher(eds振期末, 31, "2", S(u"棚卸資産"), S(u"仕入"), 10));
  window_->DenpyoEdit(period->miDenID, DenpyoToText(period->mrDp), false, false);
  // A period-end voucher enables its own format and not the ordinary transfer format.
  EXPECT_TRUE(window_->FormatEnabled(eds振期末));
  EXPECT_FALSE(window_->FormatEnabled(eds振替));
}

TEST_F(EntryWindowTest, AssistPanelOpensAndChangesTheOptions) {
  RDenAssist seen;
  // Checking a box emits AssistChanged, and seen records the last options sent.
  QObject::connect(window_.get(), &TfrmSubDenpyo::AssistChanged, [&](const RDenAssist& a) { seen = a; });
  window_->AssistButton()->click();
  EXPECT_TRUE(window_->AssistPanel()->isVisible());
  EXPECT_EQ(window_->AssistButton()->text(), S(u"入力補助を隠す(&A)"));
  for (QCheckBox* box : window_->AssistPanel()->findChildren<QCheckBox*>()) {
    if (box->text() == S(u"・No.へ自動採番しない")) box->click();
  }
  EXPECT_TRUE(seen.mbDisableDenNoInc);
  window_->DenpyoNewInp(true);
  // With automatic numbering off, new input starts with an empty number.
  EXPECT_EQ(window_->NoEdit()->text(), "");
  window_->resize(538, 520);
  QApplication::processEvents();
  window_->grab().save(QDir::temp().filePath(QStringLiteral("tallyo-entry-assist.png")));
  for (QCheckBox* box : window_->AssistPanel()->findChildren<QCheckBox*>()) {
    // At the taller size every check box in the panel must be as wide as its size hint.
    EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
  }
  window_->AssistButton()->click();
  EXPECT_FALSE(window_->AssistPanel()->isVisible());
}

TEST_F(EntryWindowTest, NumberFieldRefusesFileNameCharacters) {
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(true);
  window_->NoEdit()->setFocus();
  // The selection makes the first typed character replace the "1" already given.
  window_->NoEdit()->selectAll();
  Type("1/2 3*4|5");
  // '/', ' ', '*' and '|' are dropped, so "1/2 3*4|5" becomes "12345".
  EXPECT_EQ(window_->NoEdit()->text(), "12345");
}

TEST_F(EntryWindowTest, LeavingAnEditedVoucherAsksFirst) {
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(true);
  EXPECT_EQ(window_->SaveCurDenpyoRec(false), idOK);  // nothing changed
  window_->Grid()->setFocus();
  window_->Grid()->setCurrentCell(0, 2);
  Type("10");
  PressEnter();
  ASSERT_TRUE(window_->IsModified());
  // No to committing, then yes to discarding.
  QStringList asked;
  const QStringList answers{S(u"いいえ(&N)"), S(u"はい(&Y)")};
  // Each queued call answers one balloon. It queues the next call before clicking, because the
  // click opens the next modal balloon at once and would block before the next answer was queued.
  // The check on asked.size() stops the chain after the two answers.
  std::function<void()> answerNext = [&] {
    QTimer::singleShot(0, [&] {
      TfrmBllonMsg* b = ShowingModalBllon();
      if (!b || asked.size() >= answers.size()) return;
      const QString choice = answers[asked.size()];
      asked << b->Text();
      if (asked.size() < answers.size()) answerNext();
      for (QPushButton* button : b->VisibleButtons()) {
        if (button->text() == choice) {
          button->click();
          break;
        }
      }
    });
  };
  answerNext();
  // No to committing and yes to discarding gives idNo, clears the edits and enters nothing.
  EXPECT_EQ(window_->SaveCurDenpyoRec(false), idNo);
  EXPECT_EQ(asked, (QStringList{S(u"入力伝票を追加変更しますか?"), S(u"入力伝票を破棄しますか?")}));
  EXPECT_FALSE(window_->IsModified());
  EXPECT_EQ(Count(), 1);
}

TEST_F(EntryWindowTest, AccountPickerOffersTheDropDownsAccounts) {
  RDenAssist assist = window_->Assist();
  assist.mbDefKamokuDlg = true;
  window_->SetAssist(assist);
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(true);
  TfrmMCKamoku* picker = window_->Picker(false);
  const QList<QToolButton*>& buttons = picker->Buttons();
  ASSERT_GT(buttons.size(), 10);
  auto* grid = static_cast<QGridLayout*>(picker->layout());
  int row = -1, col = -1, span1 = 0, span2 = 0;
  // The thirteenth picker button sits at row 2, column 1 of the grid layout.
  grid->getItemPosition(grid->indexOf(buttons[12]), &row, &col, &span1, &span2);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);

  window_->Grid()->setFocus();
  window_->Grid()->setCurrentCell(0, 0);
  window_->Grid()->edit(window_->Grid()->model()->index(0, 0));
  auto* combo = window_->Grid()->viewport()->findChild<TFenkComboBox*>();
  ASSERT_NE(combo, nullptr);
  bool salesEnabled = true;
  // PickAccountInstead blocks while the picker is open, so this queued call reads the button
  // states and clicks 通信費 from inside it.
  QTimer::singleShot(0, [&] {
    picker->grab().save(QDir::temp().filePath(QStringLiteral("tallyo-entry-picker.png")));
    for (QToolButton* b : picker->Buttons()) {
      if (b->text() == S(u"売上")) salesEnabled = b->isEnabled();
    }
    for (QToolButton* b : picker->Buttons()) {
      if (b->text() == S(u"通信費")) b->click();
    }
  });
  EXPECT_TRUE(window_->PickAccountInstead(combo, edf借方科目));
  // As a payment debit, 売上 is shown in the picker but disabled.
  EXPECT_FALSE(salesEnabled);
  EXPECT_EQ(window_->Grid()->item(0, 0)->text(), S(u"通信費"));
  // After the pick, the account is placed in the cell and the cursor moves on to the next column.
  EXPECT_EQ(window_->Grid()->currentColumn(), 1);
}

TEST_F(EntryWindowTest, CheckOnlyShowsTheVoucherAndItsFirstFailure) {
  RDenpyo v = Voucher(eds振替, 3, "8", S(u"通信費"), S(u"売上"), 500);
  PIDDenpyo e = Enter(v);
  QString shown;
  QTimer::singleShot(0, [&] {
    if (TfrmBllonMsg* b = ShowingModalBllon()) {
      shown = b->Text();
      b->VisibleButtons().first()->click();
    }
  });
  // The check fails on a voucher with cost and revenue accounts on both sides. It shows the first
  // failure in a balloon and leaves the voucher on screen in the transfer format.
  EXPECT_FALSE(window_->DenpyoCheck(e->miDenID, DenpyoToText(e->mrDp), true, false));
  EXPECT_EQ(shown, S(u"借方、貸方の両方に費用、収益科目が設定されています。\r\n一旦、現金等に割り振って、伝票を分割する"
                     u"必要があります。"));
  EXPECT_EQ(window_->GetDenFmtDenSyu(), eds振替);
  // The check enters nothing: the count is the fixture's one entry plus the Enter call above.
  EXPECT_EQ(Count(), 2);
  PIDDenpyo good = Enter(Voucher(eds振替, 3, "9", S(u"通信費"), S(u"現金"), 500));
  // A valid voucher passes without a balloon; the queued answer has already been used.
  EXPECT_TRUE(window_->DenpyoCheck(good->miDenID, DenpyoToText(good->mrDp), true, false));
}

TEST_F(EntryWindowTest, NewInputInReferenceFormIsEmptyAndDisabled) {
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(false);
  EXPECT_FALSE(window_->Grid()->isVisible());
  EXPECT_FALSE(window_->DateEdit()->isEnabled());
  EXPECT_EQ(window_->NoEdit()->text(), "");
  // Reference input holds no voucher number in the number source.
  EXPECT_EQ(denNo_->HeldNo(), "");  // no number is reserved for it
  window_->DenpyoNewInp(true);
  EXPECT_TRUE(window_->Grid()->isVisible());
  EXPECT_TRUE(window_->DateEdit()->isEnabled());
}

TEST_F(EntryWindowTest, EachFormatGroupKeepsItsWidth) {
  window_->ChangeDenFmtSyu();
  window_->resize(500, 272);
  window_->ChangeDenFmtFuri(false);
  window_->resize(700, 272);
  window_->ChangeDenFmtNyu();
  // The receipt and payment formats share one remembered width, and the transfer and period-end
  // formats share another. The household width stays 0 because that format was never shown.
  EXPECT_EQ(window_->width(), 500);
  window_->ChangeDenFmtFuri(true);
  EXPECT_EQ(window_->width(), 700);
  const RDenFormatWidths w = window_->FormatWidths();
  EXPECT_EQ(w.miNyuDen, 500);
  EXPECT_EQ(w.miFuriDen, 700);
  EXPECT_EQ(w.miKakeiDen, 0);
}

TEST_F(EntryWindowTest, LongVoucherEnlargesTheGridUntilNewInput) {
  RDenpyo v = Voucher(eds振替, 3, "6", S(u"通信費"), S(u"現金"), 10);
  while (v.mrMsi.size() < MAX_DENLIN + 2) v.mrMsi << v.mrMsi[0];
  window_->DenpyoEdit(-1, DenpyoToText(v), true, false);
  // A voucher with more lines than MAX_DENLIN makes the grid grow to fit; new input shrinks it
  // back.
  EXPECT_EQ(window_->Grid()->rowCount(), MAX_DENLIN + 2);
  window_->DenpyoNewInp(true);
  EXPECT_EQ(window_->Grid()->rowCount(), MAX_DENLIN);
  window_->ChangeDenFmtKakei();
  // The household format uses its own line count, MAX_KAKEILIN.
  EXPECT_EQ(window_->Grid()->rowCount(), MAX_KAKEILIN);
}

TEST_F(EntryWindowTest, TransferAccountFillsAnEmptySummaryWithTheCounterparty) {
  const QHash<QString, QString> aite{{KamokuAiteKey(eds入金, S(u"普通預金")), S(u"山本銀行")}};
  // The old window is destroyed first, and the new one is given the counterparty map. The
  // activation wait from SetUp is repeated because a new window needs focus again.
  window_.reset();
  window_ = std::make_unique<TfrmSubDenpyo>(*book_, *ops_, *denNo_, status_, &view_, &aite);
  entryView_.window = window_.get();
  window_->show();
  window_->activateWindow();
  for (int i = 0; i < 20 && !window_->isActiveWindow(); ++i) QApplication::processEvents();
  window_->ChangeDenFmtFuri(false);
  window_->DenpyoNewInp(true);
  window_->Grid()->setFocus();
  window_->Grid()->setCurrentCell(0, 1);
  Type(S(u"普通預金"));
  PressEnter();
  EXPECT_EQ(window_->Grid()->item(0, 1)->text(), S(u"普通預金"));
  // Entering the account fills the empty summary cell beside it with the counterparty name from
  // the map.
  EXPECT_EQ(window_->Grid()->item(0, 2)->text(), S(u"山本銀行"));
  window_->Grid()->setCurrentCell(1, 2);
  Type(S(u"手書き"));
  PressEnter();
  window_->Grid()->setCurrentCell(1, 1);
  Type(S(u"普通預金"));
  PressEnter();
  EXPECT_EQ(window_->Grid()->item(1, 2)->text(), S(u"手書き"));  // a summary is never overwritten
}

TEST_F(EntryWindowTest, CtrlLeftAndRightMoveByColumnAcrossRows) {
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(true);
  const int last = window_->Grid()->columnCount() - 1;
  window_->Grid()->setFocus();
  const struct {
    int key, fromRow, fromCol, toRow, toCol;
  } moves[] = {{Qt::Key_Right, 0, last, 1, 0},  // wraps to the next row
               {Qt::Key_Left, 1, 0, 0, last},   // and back
               {Qt::Key_Right, 0, 0, 0, 1},
               {Qt::Key_Left, 0, 0, 0, 0}};  // the first cell stays
  for (const auto& m : moves) {
    SCOPED_TRACE(m.key == Qt::Key_Right ? "Ctrl+Right" : "Ctrl+Left");
    window_->Grid()->setCurrentCell(m.fromRow, m.fromCol);
    Key(m.key, {}, Qt::ControlModifier);
    EXPECT_EQ(window_->Grid()->currentRow(), m.toRow);
    EXPECT_EQ(window_->Grid()->currentColumn(), m.toCol);
  }
}

TEST_F(EntryWindowTest, ThePeriodEndFormatIsDatedTheLastDayOfTheBooksYear) {
  window_->SetBookYear(2024);
  window_->ChangeDenFmtSyu();
  window_->DenpyoNewInp(true);
  // ChangeDenFmtFuri(true) is the period-end format. It dates the voucher 12/31 of the book's
  // year, and new input in it keeps that date.
  window_->ChangeDenFmtFuri(true);
  EXPECT_EQ(window_->DateEdit()->Date(), EncodeDate(2024, 12, 31));
  window_->DenpyoNewInp(true);
  EXPECT_EQ(window_->DateEdit()->Date(), EncodeDate(2024, 12, 31));
}
