// The program's one message box: a balloon that points at a control, or is
// centred over a window, with the button sets and answers of the usual
// message-box flags (see ui_interfaces.h for the flag names).
#pragma once

#include <QDialog>
#include <QList>
#include <QPainterPath>
#include <QPointer>

#include "ui/bllon_rules.h"

class QLabel;
class QPushButton;

class TfrmBllonMsg : public QDialog {
  Q_OBJECT

 public:
  // owningWindow: the window the balloon belongs to; control: the control it
  // points at, or null for a balloon centred over owningWindow.
  TfrmBllonMsg(QWidget* owningWindow, QWidget* control, const QString& text, const RMBOpt& opt);

  const QString& Text() const { return FText; }
  bool IsModalBllon() const { return lbModal; }
  bool HasTail() const { return !lrGeometry.mrTail.isEmpty(); }
  EBllonPlacement Placement() const { return lePlacement; }
  const RMBOpt& Options() const { return lrMBOpt; }
  // The shown buttons, in the fixed order of the five.
  QList<QPushButton*> VisibleButtons() const;
  QLabel* TextLabel() const { return lcLabel; }

  void reject() override;  // closing without a button answers 8

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Enter: the default button of the flags, if any; Y and N: Yes and No.
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateButtons();
  void ShowCtlBllon();
  void LayoutContents(int extraHeight);
  QFont TextFont() const;

  QString FText;
  QPointer<QWidget> FControl;
  QPointer<QWidget> lcOwningWindow;
  EFBallonMsgHoriz FHorizontal = blnMiddle;
  EFBallonMsgVert FVertical = blnCenter;
  RMBOpt lrMBOpt;
  bool lbModal = true;
  EBllonPlacement lePlacement = EBllonPlacement::BelowLeft;
  RBllonGeometry lrGeometry;
  QPainterPath lcShape;
  QLabel* lcLabel = nullptr;
  QList<QPushButton*> lcBtnLst;  // sb3Left, sb3Mid, sb3Right, sb2Left, sb2Right
};

// Shows text with the flags and returns 1 OK, 2 Cancel, 6 Yes, 7 No, or 8
// (closed without a choice; always 8 for a non-modal balloon).
int ShowBllonMsg(QWidget* owner, const QString& text, int flags);

// The main window: a pointing balloon belongs to it while it is visible.
void SetBllonMainWindow(QWidget* mainWindow);

// The non-modal balloon showing now, or null.
TfrmBllonMsg* CurrentBllon();
// The innermost modal balloon waiting for its answer, or null.
TfrmBllonMsg* ShowingModalBllon();
void CloseCurrentBllon();

struct RBllonOwner {
  QWidget* mcOwningWindow = nullptr;
  QWidget* mcControl = nullptr;  // null: centred over mcOwningWindow
};
// Which window a balloon for this owner belongs to and what it points at.
// Throws ETallyoError for a missing owner or a control without a window.
RBllonOwner ResolveBllonOwner(QWidget* owner);
