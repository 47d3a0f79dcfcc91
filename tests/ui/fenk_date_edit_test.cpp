/*
 * Tests the date edit, which drops disallowed characters as they are typed and reads the date when
 * focus leaves. It then shows a padded form, which becomes an unpadded, fully selected form when
 * focus returns. Impossible dates fall back to the application's current time, which the fixture
 * pins to 2024-03-20 so that results are fixed. The calendar pops up under its button, and only a
 * clicked day counts as a pick. The fixture puts the date edit and a second edit in one shown
 * window so that focus can really move between them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QToolButton>

#include "core/dates.h"
#include "ui/fenk_date_edit.h"
#include "ui_test_app.h"

namespace {

struct DateEditTest : ::testing::Test {
  void SetUp() override {
    EnsureApp();
    // The clock is pinned so that fallback dates are fixed; TearDown restores it for other tests.
    SetAppNowForTest(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    window.resize(400, 300);
    date = new TFenkDateTimeEdit(&window);
    date->setGeometry(200, 10, 120, 24);
    other = new TFenkEdit(&window);
    other->setGeometry(10, 10, 100, 24);
    window.show();
    QApplication::setActiveWindow(&window);
  }
  void TearDown() override { ResetAppNow(); }
  void Type(const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(date, &press);
    }
  }
  // Members are built in declaration order, so the application exists before the window member is
  // constructed.
  QApplication* app = EnsureApp();  // before any widget member
  QWidget window;
  TFenkDateTimeEdit* date = nullptr;
  TFenkEdit* other = nullptr;
};

}  // namespace

TEST_F(DateEditTest, TypedDateIsReadOnLeaving) {
  date->setFocus();
  EXPECT_TRUE(date->CalendarButton()->isVisible());
  // "h31" is read as 2019, as the assertion shows; the date is read only when focus leaves.
  Type(QStringLiteral("h31x04-30"));  // x and - are dropped
  EXPECT_EQ(date->text(), QStringLiteral("h310430"));
  other->setFocus();
  EXPECT_EQ(DecodeDate(date->Date()), QDate(2019, 4, 30));
  EXPECT_EQ(date->text(), QStringLiteral("2019/04/30"));
  EXPECT_FALSE(date->CalendarButton()->isVisible());
  date->setFocus();
  // On re-entry the date is shown unpadded and fully selected, so typing replaces it.
  EXPECT_EQ(date->text(), QStringLiteral("2019/4/30"));
  EXPECT_EQ(date->selectedText(), date->text());
}

TEST_F(DateEditTest, InputMethodTextObeysTheCharacterRule) {
  date->setFocus();
  date->clear();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("３/15日x"));
  QApplication::sendEvent(date, &commit);
  // The full-width ３, 日 and x are dropped from the committed text, leaving "/15".
  EXPECT_EQ(date->text(), QStringLiteral("/15"));
}

TEST_F(DateEditTest, ImpossibleDateGivesTodayAndFailure) {
  date->setText(QStringLiteral("2024/2/30"));
  // 2024/2/30 is impossible, so the read fails and the pinned today is used.
  EXPECT_FALSE(date->DateEval());
  EXPECT_EQ(DecodeDate(date->Date()), QDate(2024, 3, 20));
}

TEST_F(DateEditTest, DefaultYearAndMonthAreKeptReadable) {
  date->SetDefYear(QStringLiteral("2023年"));
  date->SetDefMon(QStringLiteral("15"));
  // "2023年" keeps only its digits, and month 15 is clamped to 12; a lone day "1" then gives
  // 2023-12-01.
  EXPECT_EQ(date->DefYear(), QStringLiteral("2023"));
  EXPECT_EQ(date->DefMon(), QStringLiteral("12"));
  date->setText(QStringLiteral("1"));
  EXPECT_TRUE(date->DateEval());
  EXPECT_EQ(DecodeDate(date->Date()), QDate(2023, 12, 1));
}

TEST_F(DateEditTest, CalendarPickSetsDateAndTellsOwner) {
  date->SetDate(EncodeDate(2024, 5, 10));
  date->setFocus();
  date->CalendarButton()->click();
  ASSERT_NE(date->Calendar(), nullptr);
  EXPECT_TRUE(date->CalendarVisible());
  EXPECT_EQ(date->Calendar()->selectedDate(), QDate(2024, 5, 10));
  // Below the button, right edges aligned.
  const QRect button(date->CalendarButton()->mapTo(&window, QPoint(0, 0)), date->CalendarButton()->size());
  EXPECT_EQ(date->Calendar()->geometry().top(), button.bottom() + 1);
  EXPECT_EQ(date->Calendar()->geometry().right(), button.right());

  int changes = 0;
  date->OnCalChange = [&changes](QObject*) { ++changes; };
  // Changing the page is not a pick; only the clicked signal calls OnCalChange, closes the
  // calendar and gives focus back.
  date->Calendar()->setCurrentPage(2024, 6);  // paging is not a pick
  EXPECT_EQ(changes, 0);
  emit date->Calendar()->clicked(QDate(2024, 6, 3));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(DecodeDate(date->Date()), QDate(2024, 6, 3));
  EXPECT_FALSE(date->CalendarVisible());
  EXPECT_TRUE(date->hasFocus());
}

TEST_F(DateEditTest, LeavingOrDisablingHidesCalendar) {
  date->setFocus();
  date->CalendarButton()->click();
  ASSERT_TRUE(date->CalendarVisible());
  other->setFocus();
  EXPECT_FALSE(date->CalendarVisible());
  date->setFocus();
  date->CalendarButton()->click();
  // Disabling the edit also hides the calendar and its button.
  date->setEnabled(false);
  EXPECT_FALSE(date->CalendarVisible());
  EXPECT_FALSE(date->CalendarButton()->isVisible());
}
