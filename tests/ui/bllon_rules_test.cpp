/*
 * Checks the pure rules behind the balloon message window by calling each function directly with
 * fixed inputs, so no window is created. The rules covered are how a flags word becomes a button
 * type, icon, default and colours; which buttons each type shows, with their captions and results;
 * the client size; text trimming; the rounded target point; and how the balloon is placed and
 * shaped around that point.
 */
#include <gtest/gtest.h>

#include "ui/bllon_rules.h"

TEST(BllonRules, OptionsFromFlags) {
  struct Case {
    int flags, type, icon;
    QColor back, shadow;
  };
  // Colours are compared as QColor values, so each case must match the RGB triple exactly, and the
  // edge colour is black in every case.
  const QColor red(0xFF, 0, 0), darkRed(0x80, 0, 0), yellow(0xFF, 0xFF, 0), olive(0xC0, 0xC0, 0);
  const QColor white(0xFF, 0xFF, 0xFF), grey(0x80, 0x80, 0x80);
  // Across the table the type is the flags with the 0x70 and 0x100 bits removed, and the icon is
  // the 0x70 bits: 0x34 gives type 4 and icon 0x30, and 0x90 gives type 128 and icon 0x10. With no
  // icon bits, 0x80 still gets icon 0x30 while 0x03 gets 0, and the back and shadow colours follow
  // the icon.
  const Case cases[] = {
      {0x10, 0, 0x10, red, darkRed},    {0x30, 0, 0x30, yellow, olive},  {0x40, 0, 0x40, white, grey},
      {0x34, 4, 0x30, yellow, olive},   {0x144, 4, 0x40, white, grey},   {0x141, 1, 0x40, white, grey},
      {0x80, 128, 0x30, yellow, olive}, {0x90, 128, 0x10, red, darkRed}, {0xC0, 128, 0x40, white, grey},
      {0x03, 3, 0x00, white, grey},
  };
  for (const Case& c : cases) {
    // Failures are tagged with the flags value of the case being checked.
    SCOPED_TRACE(c.flags);
    const RMBOpt opt = MBOptFromFlags(c.flags);
    EXPECT_EQ(opt.miType, c.type);
    EXPECT_EQ(opt.miIcon, c.icon);
    EXPECT_EQ(opt.miBackColor, c.back);
    EXPECT_EQ(opt.miShadowColor, c.shadow);
    EXPECT_EQ(opt.miEdgeColor, QColor(Qt::black));
  }
  // The 0x100 bit of 0x134 is what ends up in miDef.
  EXPECT_EQ(MBOptFromFlags(0x134).miDef, 0x100);
  // Only the 0x10 icon is checked for bold, white text, while 0x30 with black passed in gives
  // black.
  EXPECT_TRUE(BllonTextIsBold(MBOptFromFlags(0x10)));
  EXPECT_EQ(BllonTextColor(MBOptFromFlags(0x10), Qt::black), QColor(Qt::white));
  EXPECT_EQ(BllonTextColor(MBOptFromFlags(0x30), Qt::black), QColor(Qt::black));
}

TEST(BllonRules, ButtonSets) {
  struct Case {
    int type;
    QList<EBllonButton> buttons;
    QStringList captions;
    QList<int> results;
  };
  // Captions and results are compared by position, so the order of the list BllonButtonsFor
  // returns matters, and type 128 has no buttons at all.
  const Case cases[] = {
      {0, {sb3Mid}, {"OK"}, {1}},
      {1, {sb2Left, sb2Right}, {"OK", "キャンセル"}, {1, 2}},
      {3, {sb3Left, sb3Mid, sb3Right}, {"はい(&Y)", "いいえ(&N)", "キャンセル"}, {6, 7, 2}},
      {4, {sb2Left, sb2Right}, {"はい(&Y)", "いいえ(&N)"}, {6, 7}},
      {128, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const QList<RBllonButton> got = BllonButtonsFor(c.type);
    // Ends the test on a size mismatch, so the index loop never reads past either list.
    ASSERT_EQ(got.size(), c.buttons.size());
    for (int i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].meButton, c.buttons[i]);
      EXPECT_EQ(got[i].msCaption, c.captions[i]);
      EXPECT_EQ(got[i].miResult, c.results[i]);
    }
  }
  // Both rects share y 108 and the size 89 by 33, and only x changes with the slot.
  EXPECT_EQ(BllonButtonDesignRect(sb2Right), QRect(173, 108, 89, 33));
  EXPECT_EQ(BllonButtonDesignRect(sb3Left), QRect(6, 108, 89, 33));
}

TEST(BllonRules, SizeAndTrim) {
  // Without buttons the height drops by 42, and a first argument of 400 gives width 418 where 100
  // stays at 318.
  EXPECT_EQ(BllonClientSize(100, 0, false), QSize(318, 170));
  EXPECT_EQ(BllonClientSize(100, 0, true), QSize(318, 128));
  EXPECT_EQ(BllonClientSize(400, 0, false), QSize(418, 170));
  // A text taller than the label grows the window instead of being cut.
  EXPECT_EQ(BllonClientSize(100, 101, false), QSize(318, 190));
  // Spaces, CR, LF and tabs are stripped only at the ends, and a line break inside the text
  // survives.
  EXPECT_EQ(TrimBllonText(QStringLiteral(" \r\n\t保存しました\r\n ")), QStringLiteral("保存しました"));
  EXPECT_EQ(TrimBllonText(QStringLiteral("a\r\nb")), QStringLiteral("a\r\nb"));
}

TEST(BllonRules, TargetPointRoundsHalfToEven) {
  // The point is the rect's top-left plus half its width and half its height, so 10 + 2 and 20 + 4
  // here.
  EXPECT_EQ(BllonTargetPoint(QRect(10, 20, 5, 7)), QPoint(12, 24));   // 2.5 -> 2, 3.5 -> 4
  EXPECT_EQ(BllonTargetPoint(QRect(0, 0, 100, 21)), QPoint(50, 10));  // 10.5 -> 10
}

TEST(BllonRules, PlacementFollowsRoomInOwner) {
  const QSize balloon(318, 170);
  const QSize owner(800, 600);
  // Below-left puts the top-left at the point minus (25, 4), so at (507, 434) the balloon ends
  // exactly at 800 by 600, which still counts as room. Near the right or bottom edge it flips to
  // the other side.
  EXPECT_EQ(ChooseBllonPlacement({100, 100}, balloon, owner), EBllonPlacement::BelowLeft);
  EXPECT_EQ(ChooseBllonPlacement({600, 100}, balloon, owner), EBllonPlacement::BelowRight);
  EXPECT_EQ(ChooseBllonPlacement({100, 500}, balloon, owner), EBllonPlacement::AboveLeft);
  EXPECT_EQ(ChooseBllonPlacement({600, 500}, balloon, owner), EBllonPlacement::AboveRight);
  // Exactly fitting is still below and left.
  EXPECT_EQ(ChooseBllonPlacement({507, 434}, balloon, owner), EBllonPlacement::BelowLeft);
}

TEST(BllonRules, GeometryOfEachPlacement) {
  const QPoint p(500, 300);
  const QSize s(318, 170);
  struct Case {
    EBllonPlacement placement;
    QPoint topLeft;
    QRect body;
    QPolygon tail;
  };
  // Left placements put the top-left 25 left of the point and right ones 293 left, so the tail tip
  // lands on the point (475 + 25 = 500). Below, the top is 4 above the point and the body starts
  // at y 24 under the tail. Above, the top is the point's y minus the height of 170, the body is
  // 154 tall, and the tail base at 150 lies inside the body.
  const Case cases[] = {
      {EBllonPlacement::BelowLeft, {475, 296}, QRect(0, 24, 318, 146), QPolygon({{25, 4}, {25, 24}, {45, 24}})},
      {EBllonPlacement::BelowRight, {207, 296}, QRect(0, 24, 318, 146), QPolygon({{293, 4}, {293, 24}, {273, 24}})},
      {EBllonPlacement::AboveLeft, {475, 130}, QRect(0, 0, 318, 154), QPolygon({{25, 150}, {25, 170}, {45, 150}})},
      {EBllonPlacement::AboveRight, {207, 130}, QRect(0, 0, 318, 154), QPolygon({{273, 150}, {293, 170}, {293, 150}})},
  };
  for (const Case& c : cases) {
    const RBllonGeometry g = BllonGeometry(c.placement, p, s);
    EXPECT_EQ(g.mrTopLeft, c.topLeft);
    EXPECT_EQ(g.mrBody, c.body);
    EXPECT_EQ(g.mrTail, c.tail);
  }
  // A centred balloon has no tail, and its body is centred on the given rect.
  const RBllonGeometry centred = CentredBllonGeometry(QRect(0, 0, 800, 600), s);
  EXPECT_TRUE(centred.mrTail.isEmpty());
  EXPECT_EQ(centred.mrBody.translated(centred.mrTopLeft).center(), QRect(0, 0, 800, 600).center());
}
