/*
 * Checks that the prompt shows its message as a modal balloon of its owner and returns the clicked
 * button's answer, and that a non-modal message returns idClosed at once.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "ui/balloon_prompt.h"
#include "ui/bllon_msg.h"
#include "ui_test_app.h"

TEST(BalloonPrompt, ShowsTheCoreMessageAsBalloonOfItsOwner) {
  EnsureApp();
  QWidget owner;
  owner.resize(400, 300);
  owner.show();
  TBalloonPrompt prompt(&owner);
  QString shown;
  // The zero-delay timer fires inside the balloon's own loop, while ShowMessage still waits.
  QTimer::singleShot(0, [&shown] {
    TfrmBllonMsg* b = ShowingModalBllon();
    ASSERT_NE(b, nullptr);
    shown = b->Text();
    b->VisibleButtons().at(1)->click();
  });
  EXPECT_EQ(prompt.ShowMessage(QStringLiteral("上書きしますか？"), mb::YesNo | mb::IconWarning), idNo);
  EXPECT_EQ(shown, QStringLiteral("上書きしますか？"));
  EXPECT_EQ(prompt.ShowMessage(QStringLiteral("通知"), mb::NonModal), idClosed);
  CloseCurrentBllon();
}
