/*
 * Tests the custom one-line edit, multi-line memo, button, combo box and clipboard actions by
 * sending made-up key, mouse and drag events straight to each widget. A paste hook may rewrite the
 * clipboard text before it is inserted. File drops are refused unless SetPermitDropFiles(true) is
 * set; once permitted, the edits take the first path and the button reports every path. A query
 * hook can keep the combo list shut, and the actions enable themselves from the selection and the
 * clipboard. A typed suite runs the shared drop and Esc checks on both text edits.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include "ui/fenk_actions.h"
#include "ui/fenk_button.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_edit.h"
#include "ui_test_app.h"

namespace {

// Sends only the press; no release follows.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &press);
}

// The caller owns the returned data. QUrl::fromLocalFile turns each path into a file URL.
QMimeData* FilesData(const QStringList& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
  data->setUrls(urls);
  return data;
}

// Sends a whole drag (enter, then drop) of the files to the widget, as a
// file manager offers them: the addresses, and their text beside them.
// Answers whether the enter was accepted.
bool DropFiles(QWidget* target, const QStringList& paths) {
  // The events only borrow the MIME data, so it has to outlive both sends. The drop is sent even
  // when the enter is refused.
  std::unique_ptr<QMimeData> data(FilesData(paths));
  data->setText(paths.join(u'\n'));
  const QPoint pos(5, 5);
  QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return enter.isAccepted();
}

// The first path has non-ASCII characters, so a taken path must keep them intact.
const QStringList kThreeFiles = {"/tmp/a/領収書1.png", "/tmp/a/b.pdf", "/tmp/c.txt"};

}  // namespace

TEST(FenkEdit, PasteGoesThroughTheHookAndReplacesSelection) {
  EnsureApp();
  TFenkEdit edit;
  edit.setText(QStringLiteral("金額: 100 円"));
  // The selection from 4 over 3 characters covers "100", which the pasted text replaces.
  edit.setSelection(4, 3);
  QApplication::clipboard()->setText(QStringLiteral("１，２００"));
  QString seen;
  // The hook gets the full-width clipboard text and replaces it through the reference.
  edit.OnPasteText = [&seen](QObject*, QString& text) {
    seen = text;
    text = QStringLiteral("1200");
  };
  SendKey(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(seen, QStringLiteral("１，２００"));
  EXPECT_EQ(edit.text(), QStringLiteral("金額: 1200 円"));
}

TEST(FenkEdit, PasteWithoutHookIsThePlainOne) {
  EnsureApp();
  TFenkEdit edit;
  QApplication::clipboard()->setText(QStringLiteral("摘要"));
  edit.Paste();
  EXPECT_EQ(edit.text(), QStringLiteral("摘要"));
}

TEST(FenkEdit, EscUndoesAndSameTextIsNoChange) {
  EnsureApp();
  TFenkEdit edit;
  edit.SetText(QStringLiteral("現金"));
  int changes = 0;
  QObject::connect(&edit, &QLineEdit::textChanged, [&changes] { ++changes; });
  // Setting the same text emits no textChanged, and SetTextQuiet changes the text without emitting
  // it.
  edit.SetText(QStringLiteral("現金"));
  EXPECT_EQ(changes, 0);
  edit.SetTextQuiet(QStringLiteral("普通預金"));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit.text(), QStringLiteral("普通預金"));

  edit.setText(QString());
  SendKey(&edit, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(edit.text(), QStringLiteral("x"));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&edit, &esc);
  // Esc is consumed and undoes the typing, back to the empty text set before it.
  EXPECT_TRUE(esc.isAccepted());
  EXPECT_EQ(edit.text(), QString());
}

TEST(FenkDropFiles, EditTakesTheFirstPathButtonHearsEveryFile) {
  EnsureApp();
  TFenkEdit edit;
  edit.SetPermitDropFiles(true);
  DropFiles(&edit, kThreeFiles);
  EXPECT_EQ(edit.text(), kThreeFiles.first());

  TFenkMemo memo;
  memo.SetPermitDropFiles(true);
  DropFiles(memo.viewport(), kThreeFiles);
  EXPECT_EQ(memo.Text(), kThreeFiles.first());

  TFenkButton button;
  button.SetPermitDropFiles(true);
  QStringList heard;
  // The button reports each dropped path in turn, while the edits keep only the first one.
  button.OnDropFileName = [&heard](QObject*, const QString& name) { heard.append(name); };
  DropFiles(&button, kThreeFiles);
  EXPECT_EQ(heard, kThreeFiles);
}

TEST(FenkDropFiles, ControlsThatDoNotPermitThemRefuseFilesButStillTakeText) {
  EnsureApp();
  TFenkEdit edit;
  edit.setText(QStringLiteral("元"));
  // Without permission the enter is refused and the text stays as it was.
  EXPECT_FALSE(DropFiles(&edit, kThreeFiles));
  EXPECT_EQ(edit.text(), QStringLiteral("元"));

  TFenkMemo memo;
  memo.SetText(QStringLiteral("元"));
  EXPECT_FALSE(DropFiles(memo.viewport(), kThreeFiles));
  EXPECT_EQ(memo.Text(), QStringLiteral("元"));

  TFenkButton button;
  QStringList heard;
  button.OnDropFileName = [&heard](QObject*, const QString& name) { heard.append(name); };
  EXPECT_FALSE(DropFiles(&button, kThreeFiles));
  EXPECT_TRUE(heard.isEmpty());

  // Permitted and then withdrawn: refused again.
  edit.SetPermitDropFiles(true);
  edit.SetPermitDropFiles(false);
  EXPECT_FALSE(DropFiles(&edit, kThreeFiles));
  EXPECT_EQ(edit.text(), QStringLiteral("元"));

  // A text dragged from elsewhere is still an ordinary drop.
  QMimeData text;
  text.setText(QStringLiteral("追記"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &enter);
  // Plain text without URLs is still accepted as an ordinary drop.
  EXPECT_TRUE(enter.isAccepted());
}

TEST(FenkDropFiles, AReadOnlyMemoThatPermitsFilesTakesThem) {
  EnsureApp();
  TFenkMemo memo;
  memo.setReadOnly(true);
  memo.SetPermitDropFiles(true);
  // Being read-only does not stop a memo that permits files from taking drops.
  EXPECT_TRUE(memo.viewport()->acceptDrops());
  EXPECT_TRUE(DropFiles(memo.viewport(), kThreeFiles));
  EXPECT_EQ(memo.Text(), kThreeFiles.first());
}

TEST(FenkComboBox, QueryDropDownCanKeepTheListShut) {
  EnsureApp();
  TFenkComboBox combo;
  combo.addItems({QStringLiteral("現金"), QStringLiteral("普通預金")});
  combo.resize(145, 25);
  combo.show();
  int asked = 0;
  combo.OnQueryDropDown = [&asked](QObject*, bool& cancel) {
    ++asked;
    cancel = true;
  };
  // A press 5 pixels inside the right edge, at mid-height, hits the arrow.
  const QPointF arrow(combo.width() - 5, combo.height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, arrow, combo.mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&combo, &press);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(combo.view()->isVisible());
  // The combo shows at most 8 items when its list opens.
  EXPECT_EQ(combo.maxVisibleItems(), 8);
  combo.hidePopup();
}

TEST(FenkCtlActions, FollowSelectionAndClipboard) {
  EnsureApp();
  TFenkEdit edit;
  edit.setText(QStringLiteral("売上高"));
  TFenkCtlCopy copy;
  TFenkCtlCut cut;
  TFenkCtlDelete del;
  TFenkCtlPaste paste;
  // Each action follows the edit it is given, and its enabled state comes from that edit.
  for (TFenkCtlAction* a : std::initializer_list<TFenkCtlAction*>{&copy, &cut, &del, &paste}) a->SetTarget(&edit);
  EXPECT_FALSE(copy.isEnabled());
  edit.setSelection(0, 2);
  EXPECT_TRUE(copy.isEnabled());
  EXPECT_TRUE(del.isEnabled());
  copy.trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("売上"));
  EXPECT_TRUE(paste.isEnabled());
  del.trigger();
  EXPECT_EQ(edit.text(), QStringLiteral("高"));
  // After the delete no text is selected, so cut is disabled while paste stays enabled.
  EXPECT_FALSE(cut.isEnabled());
  edit.setCursorPosition(0);
  paste.trigger();
  EXPECT_EQ(edit.text(), QStringLiteral("売上高"));
}

// The one-line and the multi-line edit share their handlers: both take
// the first dropped file's path only when permitted, and both undo on Esc.
template <class TEdit>
class FenkTextEdits : public ::testing::Test {};
using FenkTextEditTypes = ::testing::Types<TFenkEdit, TFenkMemo>;
TYPED_TEST_SUITE(FenkTextEdits, FenkTextEditTypes);

// These overloads let one typed test read the text and choose the drop target; the memo takes
// drops on its viewport.
QString TextOf(const TFenkEdit& edit) { return edit.text(); }
QString TextOf(const TFenkMemo& memo) { return memo.Text(); }
QWidget* DropTarget(TFenkEdit& edit) { return &edit; }
QWidget* DropTarget(TFenkMemo& memo) { return memo.viewport(); }

TYPED_TEST(FenkTextEdits, TakeTheFirstDroppedPathOnlyWhenPermitted) {
  EnsureApp();
  TypeParam edit;
  // Not permitted, so Qt's own drop runs; it must not leave just the first path as the text.
  DropFiles(DropTarget(edit), kThreeFiles);  // left to Qt's own drop
  EXPECT_NE(TextOf(edit), kThreeFiles.first());
  edit.SetPermitDropFiles(true);
  DropFiles(DropTarget(edit), kThreeFiles);
  EXPECT_EQ(TextOf(edit), kThreeFiles.first());
}

TYPED_TEST(FenkTextEdits, EscUndoesTheTyping) {
  EnsureApp();
  TypeParam edit;
  SendKey(&edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(TextOf(edit), QStringLiteral("a"));
  SendKey(&edit, Qt::Key_Escape);
  EXPECT_EQ(TextOf(edit), QString());
}
