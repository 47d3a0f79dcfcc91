// The fixed-asset ledger at its normal size shows its captions whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "support/main_window_fixture.h"
#include "support/text_literal.h"
#include "ui/ks_window.h"

namespace {

// Shows the ledger's subwindow at its normal size and checks that each of the ten editor captions
// is visible and at least as wide as its text needs; seen counts the visible labels carrying a
// listed caption, so a caption that is missing or hidden makes the final count fail.
class KsWindowLayoutTest : public MainWindowFixture {};

TEST_F(KsWindowLayoutTest, EveryCaptionOfTheItemEditorShowsItsWholeTextAtTheNormalSize) {
  TBalloonAnswers answers;
  auto window = Open();
  // The subwindow is picked by its index eswKoteiShisan in the area's list.
  QMdiSubWindow* frame = window->WorkSpace()->subWindowList()[eswKoteiShisan];
  frame->showNormal();
  QApplication::processEvents();
  const QStringList captions = {S(u"番号"),
                                S(u"資産名"),
                                S(u"取得(使用開始)年月日"),
                                S(u"耐用年数"),
                                S(u"償却方法"),
                                S(u"償却率(改定償却率)"),
                                S(u"事業専用割合の既定値"),
                                S(u"残存割合"),
                                S(u"償却可能限度額割合"),
                                S(u"端数処理")};
  int seen = 0;
  for (QLabel* label : window->Ledger()->findChildren<QLabel*>()) {
    // Labels with other texts, and hidden ones, are not counted.
    if (!captions.contains(label->text()) || !label->isVisible()) continue;
    ++seen;
    EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
  }
  EXPECT_EQ(seen, captions.size());
  window->Book().SetModified(false);
}

}  // namespace
