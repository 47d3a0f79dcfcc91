/*
 * Checks two behaviours of the sub-form base through a small subclass. Inside a QMdiArea, the
 * default placement comes from the GetDefWinPos override, and a placement set with SetWinStat
 * reads back unchanged from WinStat, even after a pass through window state 2. A key pressed in a
 * child edit goes first to the form's SubFormKeyDown. Only when the form returns false does it go
 * on to the frame's FormKeyDown, with the form as sender, and the edit still receives the text of
 * unclaimed keys.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/sub_form.h"
#include "ui_test_app.h"

namespace {

class TTestSubForm : public TTallyoSubForm {
 public:
  using TTallyoSubForm::TTallyoSubForm;
  void GetDefWinPos(int& top, int& left, int& width, int& height) const override {
    top = kDenpyoDefault.mrPlacement.miTop;
    left = kDenpyoDefault.mrPlacement.miLeft;
    width = kDenpyoDefault.mrPlacement.miWidth;
    height = kDenpyoDefault.mrPlacement.miHeight;
  }
  // Logs every key the form is offered. Returning true for F12 claims it, so the frame is never
  // asked about that key.
  bool SubFormKeyDown(QKeyEvent* e) override {
    ownKeys.append(e->key());
    return e->key() == Qt::Key_F12;  // the window keeps F12 for itself
  }
  QList<int> ownKeys;
};

struct RecordingFrame : IFormKeys {
  bool FormKeyDown(QWidget* sender, QKeyEvent* e) override {
    downs.append(e->key());
    lastSender = sender;
    // Claims only F5, but logs every key it is offered, claimed or not, before deciding.
    return e->key() == Qt::Key_F5;
  }
  bool FormKeyUp(QWidget*, QKeyEvent* e) override {
    ups.append(e->key());
    return false;
  }
  QList<int> downs, ups;
  QWidget* lastSender = nullptr;
};

}  // namespace

TEST(SubForm, PlacementInMdiArea) {
  EnsureApp();
  QMdiArea area;
  area.resize(1000, 700);
  auto* form = new TTestSubForm;
  QMdiSubWindow* sub = area.addSubWindow(form);
  area.show();
  sub->show();
  EXPECT_EQ(form->DefWinStat(), kDenpyoDefault.mrPlacement);
  form->SetWinStat(form->DefWinStat());
  const RWinStat& d = kDenpyoDefault.mrPlacement;
  EXPECT_EQ(sub->geometry(), QRect(d.miLeft, d.miTop, d.miWidth, d.miHeight));
  const RWinStat moved{0, 40, 30, 600, 300};
  form->SetWinStat(moved);
  EXPECT_EQ(form->WinStat(), moved);
  // Entering state 2 and then setting moved again must give back exactly the same geometry and
  // state.
  form->SetWinStat({2, 40, 30, 600, 300});
  EXPECT_EQ(form->WinStat().miWindowState, 2);
  form->SetWinStat(moved);
  EXPECT_EQ(form->WinStat(), moved);
}

TEST(SubForm, KeysGoToTheWindowThenTheFrame) {
  EnsureApp();
  TTestSubForm form;
  RecordingFrame frame;
  form.SetFormKeys(&frame);
  auto* edit = new QLineEdit(&form);
  form.show();
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);

  auto press = [edit](int key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &e);
  };
  press(Qt::Key_A, QStringLiteral("a"));
  press(Qt::Key_F5);   // the frame swallows it
  press(Qt::Key_F12);  // the window swallows it: the frame never sees it
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(edit, &up);

  EXPECT_EQ(form.ownKeys, (QList<int>{Qt::Key_A, Qt::Key_F5, Qt::Key_F12}));
  EXPECT_EQ(frame.downs, (QList<int>{Qt::Key_A, Qt::Key_F5}));
  EXPECT_EQ(frame.ups, (QList<int>{Qt::Key_A}));
  // The sender is the form, not the edit that had the focus when the key was pressed.
  EXPECT_EQ(frame.lastSender, &form);
  EXPECT_EQ(edit->text(), QStringLiteral("a"));
}
