/*
 * Tests the balloon message: the answer each visible button or key gives, that modal calls wait
 * for an answer while non-modal ones return at once and close at the next key or click, that a
 * second balloon closes the first, where it and its tail sit, that long text is not cut, and which
 * owners it refuses. Each modal case schedules its action on a zero-delay timer before calling
 * ShowBllonMsg, so the action runs inside the balloon's loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/tallyo_error.h"
#include "core/ui_interfaces.h"
#include "ui/bllon_msg.h"
#include "ui_test_app.h"

namespace {

// An 800x600 window at the origin holding a line edit that most balloons point at; clearing the
// main window keeps ownership resting on the control alone.
class BllonMsgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    form.resize(800, 600);
    form.move(0, 0);
    edit = new QLineEdit(&form);
    edit->setGeometry(100, 100, 120, 24);
    form.show();
    SetBllonMainWindow(nullptr);
  }
  // Closes any non-modal balloon a test left open and lets its deletion run, so the next test
  // starts without one.
  void TearDown() override {
    CloseCurrentBllon();
    QApplication::processEvents();
  }
  // Runs action on the modal balloon once it waits for its answer.
  static void WhenShown(std::function<void(TfrmBllonMsg*)> action) {
    // The timer cannot fire before the nested loop of ShowBllonMsg runs, so the balloon is already
    // shown when the lambda looks for it.
    QTimer::singleShot(0, [action] {
      TfrmBllonMsg* bllon = ShowingModalBllon();
      ASSERT_NE(bllon, nullptr);
      action(bllon);
    });
  }
  QApplication* app = EnsureApp();  // before any widget member
  QWidget form;
  QLineEdit* edit = nullptr;
};

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(to, &press);
}

}  // namespace

TEST_F(BllonMsgTest, EachButtonGivesItsAnswer) {
  struct Case {
    int flags;
    QList<int> answers;  // by visible button, in order
  };
  // Each case pairs flags with the answer of each visible button, left to right; for example 0x33
  // shows three buttons answering 6, 7 and 2.
  const Case cases[] = {{0x40, {1}}, {0x141, {1, 2}}, {0x33, {6, 7, 2}}, {0x34, {6, 7}}, {0x144, {6, 7}}};
  for (const Case& c : cases) {
    for (int i = 0; i < c.answers.size(); ++i) {
      SCOPED_TRACE(QStringLiteral("flags %1 button %2").arg(c.flags).arg(i).toStdString());
      // A new timer is scheduled for every call, since each balloon exists only while its
      // ShowBllonMsg runs.
      WhenShown([i](TfrmBllonMsg* b) { b->VisibleButtons().at(i)->click(); });
      EXPECT_EQ(ShowBllonMsg(edit, QStringLiteral("よろしいですか？"), c.flags), c.answers[i]);
    }
  }
}

// Without a default button in the flags no button is preselected.
TEST_F(BllonMsgTest, NoButtonIsPreselected) {
  int defaults = -1;
  WhenShown([&defaults](TfrmBllonMsg* b) {
    defaults = 0;
    for (QPushButton* button : b->VisibleButtons()) {
      if (button->isDefault() || button->autoDefault() || button->hasFocus()) ++defaults;
    }
    // Enter and Space on the balloon choose nothing.
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : b;
    SendKey(focused, Qt::Key_Return);
    SendKey(focused, Qt::Key_Space);
    b->VisibleButtons().at(1)->click();
  });
  EXPECT_EQ(ShowBllonMsg(edit, QStringLiteral("削除しますか？"), 0x34), 7);
  EXPECT_EQ(defaults, 0);
}

// Enter answers with the default button the flags give; Y and N answer
// Yes and No without Alt.
TEST_F(BllonMsgTest, KeysAnswerWithTheDefaultButtonAndYesNoLetters) {
  struct Case {
    int flags;
    int key;
    int answer;
  };
  // Y and N are tried with flags both with and without the 0x100 bit, while Return and Enter are
  // tried only with flags that carry it.
  const Case cases[] = {{0x134, Qt::Key_Return, 7}, {0x134, Qt::Key_Enter, 7}, {0x34, Qt::Key_Y, 6},
                        {0x34, Qt::Key_N, 7},       {0x33, Qt::Key_N, 7},      {0x133, Qt::Key_Y, 6},
                        {0x141, Qt::Key_Return, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("flags %1 key %2").arg(c.flags, 0, 16).arg(c.key).toStdString());
    WhenShown([&c](TfrmBllonMsg* b) {
      SendKey(b, c.key);
      // Rejecting ends the loop if the key did not, so a case whose key chose nothing returns the
      // reject's answer instead of hanging.
      if (b->isVisible()) b->reject();  // the key chose nothing
    });
    EXPECT_EQ(ShowBllonMsg(edit, QStringLiteral("よろしいですか？"), c.flags), c.answer);
  }
}

TEST_F(BllonMsgTest, EscClosesModalWithoutChoice) {
  WhenShown([](TfrmBllonMsg* b) { SendKey(b, Qt::Key_Escape); });
  EXPECT_EQ(ShowBllonMsg(edit, QStringLiteral("確認"), 0x34), 8);
}

TEST_F(BllonMsgTest, NonModalReturnsAtOnceAsYellowWarning) {
  // No answer is scheduled and the call still returns 8, so it does not wait; the balloon stays as
  // CurrentBllon, without buttons.
  EXPECT_EQ(ShowBllonMsg(edit, QStringLiteral("入力できません"), 0x80), 8);
  TfrmBllonMsg* bllon = CurrentBllon();
  ASSERT_NE(bllon, nullptr);
  EXPECT_TRUE(bllon->VisibleButtons().isEmpty());
  EXPECT_EQ(bllon->Options().miBackColor, QColor(0xFF, 0xFF, 0x00));
  EXPECT_EQ(bllon->height(), 128);
  EXPECT_TRUE(bllon->HasTail());
}

TEST_F(BllonMsgTest, NonModalClosesAtKeyButNotAtModifier) {
  ShowBllonMsg(edit, QStringLiteral("お知らせ"), 0xC0);
  QApplication::processEvents();
  // A modifier alone leaves it open; the letter A closes it even though it goes to the line edit
  // and not to the balloon.
  SendKey(edit, Qt::Key_Shift);
  EXPECT_NE(CurrentBllon(), nullptr);
  SendKey(edit, Qt::Key_A);
  EXPECT_EQ(CurrentBllon(), nullptr);
}

TEST_F(BllonMsgTest, NonModalClosesAtClickAndClickGoesOn) {
  QPushButton* button = new QPushButton(QStringLiteral("押す"), &form);
  button->setGeometry(400, 400, 80, 30);
  button->show();
  ShowBllonMsg(edit, QStringLiteral("お知らせ"), 0x90);
  QApplication::processEvents();
  ASSERT_NE(CurrentBllon(), nullptr);
  bool pressed = false;
  QObject::connect(button, &QPushButton::pressed, [&pressed] { pressed = true; });
  // The press goes to the button outside the balloon: it closes the balloon and still reaches the
  // button, whose pressed signal fires.
  const QPointF pos(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, pos, button->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  EXPECT_EQ(CurrentBllon(), nullptr);
  EXPECT_TRUE(pressed);
}

TEST_F(BllonMsgTest, KeyThatCausedTheBalloonDoesNotCloseIt) {
  // Enter in a line edit is handled and then passed up to the parents.
  QObject::connect(edit, &QLineEdit::returnPressed,
                   [this] { ShowBllonMsg(edit, QStringLiteral("金額を入力してください"), 0x80); });
  // The first Return shows the balloon from within its own handling; the balloon must not close on
  // that same key.
  edit->setFocus();
  SendKey(edit, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_NE(CurrentBllon(), nullptr);
  SendKey(edit, Qt::Key_Return);  // the next key closes it (and shows a new one)
  QApplication::processEvents();
  SendKey(edit, Qt::Key_Escape);
  EXPECT_EQ(CurrentBllon(), nullptr);
}

TEST_F(BllonMsgTest, SecondBalloonClosesTheFirst) {
  ShowBllonMsg(edit, QStringLiteral("一つ目"), 0x80);
  QPointer<TfrmBllonMsg> first = CurrentBllon();
  ShowBllonMsg(edit, QStringLiteral("二つ目"), 0x80);
  QApplication::processEvents();
  EXPECT_TRUE(first.isNull() || !first->isVisible());
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), QStringLiteral("二つ目"));
}

TEST_F(BllonMsgTest, CentredOverWindowHasNoTail) {
  bool tail = true;
  QPoint centre;
  WhenShown([&](TfrmBllonMsg* b) {
    tail = b->HasTail();
    // The centre is taken with the top 24 pixels of the balloon left out, and must lie within 2
    // Manhattan pixels of the window frame's centre.
    centre = b->geometry().topLeft() + QPoint(b->width() / 2, 24 + (b->height() - 24) / 2);
    b->VisibleButtons().at(0)->click();
  });
  // Passing the window itself rather than a control centres the balloon over it, without a tail.
  EXPECT_EQ(ShowBllonMsg(&form, QStringLiteral("保存しました"), 0x40), 1);
  EXPECT_FALSE(tail);
  EXPECT_LE((centre - form.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(BllonMsgTest, ControlNearRightEdgePutsTailRight) {
  edit->setGeometry(700, 100, 90, 24);
  ShowBllonMsg(edit, QStringLiteral("右端"), 0x80);
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Placement(), EBllonPlacement::BelowRight);
  // The tail's tip is 4 pixels above the control's centre and 25 in from the right.
  const QPoint target = edit->mapToGlobal(QPoint(45, 12));
  // For example, a balloon 200 pixels wide puts its left edge at target.x - 175.
  EXPECT_EQ(CurrentBllon()->pos(), QPoint(target.x() - (CurrentBllon()->width() - 25), target.y() - 4));
}

TEST_F(BllonMsgTest, LongTextIsNotCut) {
  const QString text = QStringLiteral("一行目\n二行目\n三行目\n四行目\n五行目\n六行目\n七行目");
  ShowBllonMsg(edit, text, 0x80);
  ASSERT_NE(CurrentBllon(), nullptr);
  QLabel* label = CurrentBllon()->TextLabel();
  // The label is at least as tall as its text needs at its width, and its bottom lies inside the
  // balloon.
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  EXPECT_LE(label->geometry().bottom(), CurrentBllon()->height());
}

TEST_F(BllonMsgTest, OwnerErrors) {
  try {
    ShowBllonMsg(nullptr, QStringLiteral("x"), 0x40);
    FAIL();
  } catch (const ETallyoError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("[frmBllonMsg]なんかすっげーえらー#001"));
  }
  // A control more than five levels below its window, with no main window.
  QWidget* deep = &form;
  for (int i = 0; i < 6; ++i) deep = new QWidget(deep);
  try {
    ShowBllonMsg(deep, QStringLiteral("x"), 0x40);
    FAIL();
  } catch (const ETallyoError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("[frmBllonMsg]なんかすっげーえらー#002"));
  }
  // The visible main window owns it instead.
  SetBllonMainWindow(&form);
  // With a main window set, the owning window is that window while the control stays the deep
  // widget.
  EXPECT_EQ(ResolveBllonOwner(deep).mcOwningWindow, &form);
  EXPECT_EQ(ResolveBllonOwner(deep).mcControl, deep);
}
