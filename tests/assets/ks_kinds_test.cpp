/*
 * Checks the text conversions of method kinds, line kinds and rounding modes: exact parsing
 * against searching within a text, padded input, and the "-1" text for values outside each table.
 */
#include <gtest/gtest.h>

#include "assets/ks_kinds.h"

TEST(KsKinds, MethodTextsReadBackAndUnknownsReadAsNumbers) {
  struct Case {
    const char* text;
    int exact;
    int found;
  } cases[] = {
      {"定額法", ESHTeigaku, ESHTeigaku},
      {" 定率法 ", ESHTeiritsu, ESHTeiritsu},
      {"一括償却資産", ESHIkkatsu, ESHIkkatsu},
      {"少額減価償却資産", ESHSyogaku, ESHSyogaku},
      {"旧定額", 0, ESHTeigaku},
      {"旧定率", 0, ESHTeiritsu},
      {"1", 1, 1},
      {"x3", 3, 3},
  };
  for (const Case& c : cases) {
    // StrToSHKnd needs a full kind text, spaces around it allowed, and gives 0 for the old-rule
    // short forms that FindSHKndInStr still finds; digit texts read as their number, even after a
    // letter.
    EXPECT_EQ(StrToSHKnd(c.text), c.exact) << c.text;
    EXPECT_EQ(FindSHKndInStr(c.text), c.found) << c.text;
  }
  EXPECT_EQ(SHKndToStr(ESHSyogaku), "少額減価償却資産");
  EXPECT_EQ(SHKndToStr(4), "-1");
}

TEST(KsKinds, LineKindsAreFoundInTheirOrder) {
  struct Case {
    const char* text;
    EKTKnd kind;
  } cases[] = {
      {"新規購入", EKTKounyuu},     {" 本年分減価償却費", EKTSyokyaku},
      {"割増償却費", EKTWarimashi}, {"売却、損失", EKTBaikyaku},
      {"損失", EKTBaikyaku},        {"異動", EKTIdo},
      {"異動(割増償却費)", EKTIdo}, {"メモ", EKT_OTHER},
  };
  // 異動(割増償却費) finds 異動, not 割増償却費, and a bare 損失 finds the sale kind.
  for (const Case& c : cases) EXPECT_EQ(FindKTKndInStr(c.text), c.kind) << c.text;
  EXPECT_EQ(KTKndToStr(EKT_OTHER), "-1");
  EXPECT_EQ(KTKndChoices(), QStringList({"新規購入", "本年分減価償却費", "売却、損失", "異動", "割増償却費"}));
  EXPECT_EQ(DecFractToStr(edfHalfUp), "四捨五入");
  EXPECT_EQ(DecFractToStr(7), "-1");
}
