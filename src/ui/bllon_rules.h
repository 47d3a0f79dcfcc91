// The rules of the balloon message box that need no window: what the flags
// ask for, the buttons and colours that follow, the size of the balloon and
// where it stands relative to the control it points at.
#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

enum EFBallonMsgType { blnInfo, blnError, blnWarning };
enum EFBallonMsgHoriz { blnLeft, blnMiddle, blnRight };
enum EFBallonMsgVert { blnTop, blnCenter, blnBottom };

// Options read from the flags. The default-button bits name the button Enter
// answers with (0x100 the second, 0x200 the third); none is drawn as
// preselected. The modality bits are kept only for completeness.
struct RMBOpt {
  int miType = 0;  // button set, or kBllonNonModalType
  int miIcon = 0;  // 0x10, 0x30 or 0x40
  int miDef = 0;
  int miMode = 0;
  QColor miBackColor;
  QColor miShadowColor;
  QColor miEdgeColor;
};

constexpr int kBllonNonModalType = 128;

RMBOpt MBOptFromFlags(int flags);
bool IsNonModalOpt(const RMBOpt& opt);
EFBallonMsgType BllonTypeOfIcon(int icon);
// Error balloons are written white and bold on red.
bool BllonTextIsBold(const RMBOpt& opt);
QColor BllonTextColor(const RMBOpt& opt, const QColor& windowText);

// The five buttons in their fixed order.
enum EBllonButton { sb3Left, sb3Mid, sb3Right, sb2Left, sb2Right };
struct RBllonButton {
  EBllonButton meButton;
  QString msCaption;
  int miResult;
};
// The buttons shown for a button set, each with its caption and answer.
QList<RBllonButton> BllonButtonsFor(int type);
// Designed position of a button inside a 318 pixel wide balloon.
QRect BllonButtonDesignRect(EBllonButton button);

// Designed layout (pixels of the client area).
constexpr int kBllonDesignWidth = 318;
constexpr int kBllonDesignHeight = 150;
constexpr int kBllonButtonTop = 108;
constexpr int kBllonButtonWidth = 89;
constexpr int kBllonButtonHeight = 33;
constexpr int kBllonLabelLeft = 3;
constexpr int kBllonLabelTop = 16;
constexpr int kBllonLabelHeight = 81;
constexpr int kBllonTailHeight = 20;
constexpr int kBllonTipInset = 25;
constexpr int kBllonTipGap = 4;
constexpr int kBllonCorner = 7;
constexpr int kBllonTextPixelSize = 15;
constexpr int kBllonWindowPixelSize = 12;

// The message without leading and trailing blanks and control characters.
QString TrimBllonText(const QString& text);
// Client size for a text whose widest line is textWidth pixels and whose
// wrapped height is textHeight pixels (0 when it fits the designed label).
QSize BllonClientSize(int textWidth, int textHeight, bool nonModal);

// Centre of a control's rectangle, each half-extent rounded half to even.
QPoint BllonTargetPoint(const QRect& controlRect);
int RoundHalfEven(double value);

enum class EBllonPlacement { BelowLeft, BelowRight, AboveLeft, AboveRight };
// target: the point relative to the owning window; ownerSize: its size.
EBllonPlacement ChooseBllonPlacement(QPoint target, QSize balloon, QSize ownerSize);
bool IsBelow(EBllonPlacement placement);

struct RBllonGeometry {
  QPoint mrTopLeft;  // window position, same coordinates as the target
  QRect mrBody;      // rounded body inside the window
  QPolygon mrTail;   // empty for a balloon without a control
};
RBllonGeometry BllonGeometry(EBllonPlacement placement, QPoint target, QSize balloon);
// A balloon without a control: no tail, body as in the default placement.
RBllonGeometry CentredBllonGeometry(const QRect& ownerFrame, QSize balloon);
