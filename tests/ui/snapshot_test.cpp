// Draws a form with a balloon pointing at an edit and an open date calendar
// into PNG files under the temporary folder, for a look by eye, and checks
// the drawing for the faults a look would find: text cut off, the balloon's
// tail missing its control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "core/dates.h"
#include "ui/bllon_msg.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui_test_app.h"

namespace {

// The window with the top-level balloon painted over it where it stands.
QImage Composite(QWidget& window, TfrmBllonMsg* bllon) {
  QImage image = window.grab().toImage();
  if (!bllon) return image;
  QPainter painter(&image);
  const QPoint at = bllon->pos() - window.mapToGlobal(QPoint(0, 0));
  painter.setClipRegion(bllon->mask().translated(at));
  painter.drawPixmap(at, bllon->grab());
  return image;
}

QString SnapshotPath(const QString& name) { return QDir::temp().filePath(name); }

}  // namespace

TEST(Snapshot, BalloonAtEditAndDateCalendar) {
  EnsureApp();
  QWidget window;
  window.resize(560, 420);
  window.setWindowTitle(QStringLiteral("伝票入力"));
  auto* label = new QLabel(QStringLiteral("摘要"), &window);
  label->setGeometry(20, 24, 60, 24);
  auto* edit = new TFenkEdit(&window);
  edit->setGeometry(80, 24, 180, 24);
  auto* date = new TFenkDateTimeEdit(&window);
  date->setGeometry(380, 24, 120, 24);
  date->SetDate(EncodeDate(2024, 3, 20));
  window.show();
  QApplication::setActiveWindow(&window);

  const QString text = QStringLiteral("摘要が入力されていません。\n取引の内容を入力してください（例：事務用品 購入）");
  ShowBllonMsg(edit, text, 0x90);
  TfrmBllonMsg* bllon = CurrentBllon();
  ASSERT_NE(bllon, nullptr);
  QLabel* textLabel = bllon->TextLabel();
  EXPECT_GE(textLabel->width(), textLabel->fontMetrics().horizontalAdvance(
                                    QStringLiteral("取引の内容を入力してください（例：事務用品 購入）")));
  EXPECT_GE(textLabel->height(), textLabel->heightForWidth(textLabel->width()));
  // The tail's tip, 25 pixels in and 4 down, is the control's centre.
  const QPoint tip = bllon->pos() + QPoint(25, 4);
  EXPECT_EQ(tip, edit->mapToGlobal(QPoint(90, 12)));
  const QImage withBalloon = Composite(window, bllon);
  EXPECT_TRUE(withBalloon.save(SnapshotPath(QStringLiteral("tallyo_ui_balloon.png"))));
  CloseCurrentBllon();

  // A question at the date field: three buttons, tail pointing up at it.
  bool shotSaved = false;
  QTimer::singleShot(0, [&] {
    TfrmBllonMsg* question = ShowingModalBllon();
    ASSERT_NE(question, nullptr);
    for (QPushButton* b : question->VisibleButtons()) EXPECT_GE(b->width(), b->sizeHint().width());
    shotSaved = Composite(window, question).save(SnapshotPath(QStringLiteral("tallyo_ui_question.png")));
    question->VisibleButtons().at(2)->click();
  });
  EXPECT_EQ(ShowBllonMsg(date, QStringLiteral("日付が期間外です。入力を続けますか？"), 0x33), 2);
  EXPECT_TRUE(shotSaved);

  QApplication::setActiveWindow(&window);
  date->setFocus();
  date->CalendarButton()->click();
  ASSERT_TRUE(date->CalendarVisible());
  EXPECT_TRUE(window.rect().contains(date->Calendar()->geometry()));
  EXPECT_TRUE(window.grab().save(SnapshotPath(QStringLiteral("tallyo_ui_calendar.png"))));
}
