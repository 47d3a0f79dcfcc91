/*
 * Holds the pure rules of the balloons: decoding message-box flags into options and colours, the
 * button sets and their designed positions, text trimming, and a balloon's size, placement and
 * outline. Nothing here keeps state; bllon_msg.cpp calls these functions while building each
 * balloon.
 */
#include "ui/bllon_rules.h"

#include <algorithm>
#include <cmath>

RMBOpt MBOptFromFlags(int flags) {
  RMBOpt opt;
  // Flags split into fields: the low four bits give the button type, 0x70 the icon, 0x0F00 the
  // default button and 0x3000 the mode.
  opt.miType = flags & 0x0F;
  opt.miIcon = flags & 0x70;
  opt.miDef = flags & 0x0F00;
  opt.miMode = flags & 0x3000;
  // 0x80 turns any type into the non-modal one and gives a message without an icon icon 0x30, so
  // 0x80 alone yields a yellow non-modal balloon.
  if (flags & 0x80) {
    opt.miType = kBllonNonModalType;
    if (opt.miIcon == 0) opt.miIcon = 0x30;
  }
  switch (opt.miIcon) {
    case 0x10:
      opt.miBackColor = QColor(0xFF, 0x00, 0x00);
      opt.miShadowColor = QColor(0x80, 0x00, 0x00);
      break;
    case 0x30:
      opt.miBackColor = QColor(0xFF, 0xFF, 0x00);
      opt.miShadowColor = QColor(0xC0, 0xC0, 0x00);
      break;
    default:
      opt.miBackColor = QColor(0xFF, 0xFF, 0xFF);
      opt.miShadowColor = QColor(0x80, 0x80, 0x80);
      break;
  }
  opt.miEdgeColor = QColor(0, 0, 0);
  return opt;
}

bool IsNonModalOpt(const RMBOpt& opt) { return opt.miType == kBllonNonModalType; }

EFBallonMsgType BllonTypeOfIcon(int icon) {
  switch (icon) {
    case 0x10: return blnError;
    case 0x30: return blnWarning;
    default: return blnInfo;
  }
}

bool BllonTextIsBold(const RMBOpt& opt) { return opt.miIcon == 0x10; }

QColor BllonTextColor(const RMBOpt& opt, const QColor& windowText) {
  return BllonTextIsBold(opt) ? QColor(Qt::white) : windowText;
}

QList<RBllonButton> BllonButtonsFor(int type) {
  const QString ok = QStringLiteral("OK");
  const QString cancel = QStringLiteral("キャンセル");
  const QString yes = QStringLiteral("はい(&Y)");
  const QString no = QStringLiteral("いいえ(&N)");
  switch (type) {
    case 0: return {{sb3Mid, ok, 1}};
    case 1: return {{sb2Left, ok, 1}, {sb2Right, cancel, 2}};
    case 3: return {{sb3Left, yes, 6}, {sb3Mid, no, 7}, {sb3Right, cancel, 2}};
    case 4: return {{sb2Left, yes, 6}, {sb2Right, no, 7}};
    // Type 2, and any type not listed, gets no buttons.
    default: return {};
  }
}

QRect BllonButtonDesignRect(EBllonButton button) {
  // Left edges in EBllonButton order: the three-button row at 6, 110 and 214, and the two-button
  // row at 46 and 173.
  static const int kLeft[] = {6, 110, 214, 46, 173};
  return QRect(kLeft[button], kBllonButtonTop, kBllonButtonWidth, kBllonButtonHeight);
}

QString TrimBllonText(const QString& text) {
  // Blanks and control characters are those at or below the space.
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= 0x20) ++first;
  while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
  return text.mid(first, last - first);
}

QSize BllonClientSize(int textWidth, int textHeight, bool nonModal) {
  const int width = std::max(textWidth + 18, kBllonDesignWidth);
  int height = kBllonDesignHeight + kBllonTailHeight;
  if (nonModal) height -= kBllonDesignHeight - kBllonButtonTop;
  // A text taller than the designed label pushes the window down instead of
  // being cut off.
  height += std::max(0, textHeight - kBllonLabelHeight);
  return QSize(width, height);
}

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

QPoint BllonTargetPoint(const QRect& r) {
  // Example: a control 75 wide at left 100 gives x 100 + 38, because 37.5 rounds to the even 38.
  return QPoint(r.left() + RoundHalfEven(r.width() / 2.0), r.top() + RoundHalfEven(r.height() / 2.0));
}

EBllonPlacement ChooseBllonPlacement(QPoint target, QSize balloon, QSize ownerSize) {
  // The balloon flips to the left of the tip when, with the tip kBllonTipInset in from its left
  // edge, it would pass the owner's right edge. It goes above when hanging below would pass the
  // bottom edge.
  const bool right = target.x() - kBllonTipInset + balloon.width() > ownerSize.width();
  const bool above = target.y() - kBllonTipGap + balloon.height() > ownerSize.height();
  if (above) return right ? EBllonPlacement::AboveRight : EBllonPlacement::AboveLeft;
  return right ? EBllonPlacement::BelowRight : EBllonPlacement::BelowLeft;
}

bool IsBelow(EBllonPlacement p) { return p == EBllonPlacement::BelowLeft || p == EBllonPlacement::BelowRight; }

RBllonGeometry BllonGeometry(EBllonPlacement placement, QPoint p, QSize size) {
  const int w = size.width();
  const int h = size.height();
  const int tip = kBllonTipInset;
  const int tail = kBllonTailHeight;
  RBllonGeometry g;
  switch (placement) {
    // Below: the window top sits kBllonTipGap above the target, the body starts at y 24, and the
    // tail rises from the body to its apex at (tip, 4).
    case EBllonPlacement::BelowLeft:
      g.mrTopLeft = QPoint(p.x() - tip, p.y() - kBllonTipGap);
      g.mrBody = QRect(0, 24, w, h - 24);
      g.mrTail = QPolygon({QPoint(tip, 4), QPoint(tip, 24), QPoint(tip + tail, 24)});
      break;
    case EBllonPlacement::BelowRight:
      g.mrTopLeft = QPoint(p.x() - (w - tip), p.y() - kBllonTipGap);
      g.mrBody = QRect(0, 24, w, h - 24);
      g.mrTail = QPolygon({QPoint(w - tip, 4), QPoint(w - tip, 24), QPoint(w - tip - tail, 24)});
      break;
    // Above: the window bottom sits on the target, the body ends 16 pixels above it, and the
    // tail's apex lies on the bottom edge. The right variants mirror the apex to kBllonTipInset
    // from the right edge.
    case EBllonPlacement::AboveLeft:
      g.mrTopLeft = QPoint(p.x() - tip, p.y() - h);
      g.mrBody = QRect(0, 0, w, h - 16);
      g.mrTail = QPolygon({QPoint(tip, h - tail), QPoint(tip, h), QPoint(tip + tail, h - tail)});
      break;
    case EBllonPlacement::AboveRight:
      g.mrTopLeft = QPoint(p.x() - (w - tip), p.y() - h);
      g.mrBody = QRect(0, 0, w, h - 16);
      g.mrTail = QPolygon({QPoint(w - tip - tail, h - tail), QPoint(w - tip, h), QPoint(w - tip, h - tail)});
      break;
  }
  return g;
}

RBllonGeometry CentredBllonGeometry(const QRect& owner, QSize size) {
  RBllonGeometry g;
  g.mrBody = QRect(0, 24, size.width(), size.height() - 24);
  // The visible body, not the empty strip above it, is centred.
  const QPoint bodyCentre = g.mrBody.center();
  g.mrTopLeft = owner.center() - bodyCentre;
  return g;
}
