// Amount texts typed by a person: numbers, expressions (with or without
// "="), and refusals; never the lenient reading of the files.
#include <gtest/gtest.h>

#include "core/amount_text.h"
#include "core/money_range.h"
#include "core/numbers.h"

namespace {

// Each case is checked only on the field that matches its expected kind.
struct Case {
  const char16_t* typed;
  EAmountText kind;
  Money value;              // Number
  const char16_t* reading;  // Expression: the expression; Refused: a part of the message
};

TEST(AmountText, ATypedAmountIsANumberAnExpressionOrRefused) {
  // Money counts in steps of 1/10000 of a yen, so 12.5 is 125000. 1.23456 rounds to 12346, and the
  // largest accepted text equals kMoneyMax.
  constexpr Money Y = kMoneyScale;
  const Case cases[] = {
      {u"", EAmountText::Empty, 0, u""},
      {u"   ", EAmountText::Empty, 0, u""},
      {u"=", EAmountText::Empty, 0, u""},
      {u"1980", EAmountText::Number, 1980 * Y, u""},
      {u" 1980 ", EAmountText::Number, 1980 * Y, u""},
      {u"1,980", EAmountText::Number, 1980 * Y, u""},
      {u"1,234,567.5", EAmountText::Number, 12345675000, u""},
      {u"-500", EAmountText::Number, -500 * Y, u""},
      {u"+500", EAmountText::Number, 500 * Y, u""},
      {u"¥1,980", EAmountText::Number, 1980 * Y, u""},
      {u"-¥1,980", EAmountText::Number, -1980 * Y, u""},
      {u"￥-1980", EAmountText::Number, -1980 * Y, u""},
      {u"1,000円", EAmountText::Number, 1000 * Y, u""},
      {u"１９８０", EAmountText::Number, 1980 * Y, u""},
      {u"１，９８０．５", EAmountText::Number, 19805000, u""},
      {u"−３００", EAmountText::Number, -300 * Y, u""},
      {u"12.5", EAmountText::Number, 125000, u""},
      {u".5", EAmountText::Number, 5000, u""},
      {u"1.23456", EAmountText::Number, 12346, u""},  // four decimals, half away from zero
      {u"922,337,203,685,477.5807", EAmountText::Number, kMoneyMax, u""},
      {u"=1980*3", EAmountText::Expression, 0, u"1980*3"},
      {u"1980*3", EAmountText::Expression, 0, u"1980*3"},
      {u"2+3", EAmountText::Expression, 0, u"2+3"},
      {u"10000/1.1", EAmountText::Expression, 0, u"10000/1.1"},
      {u"1/3", EAmountText::Expression, 0, u"1/3"},
      {u"(100+200)", EAmountText::Expression, 0, u"(100+200)"},
      {u"2^10", EAmountText::Expression, 0, u"2^10"},
      {u"5-3", EAmountText::Expression, 0, u"5-3"},
      {u"１９８０×３", EAmountText::Expression, 0, u"1980*3"},
      {u"（１００＋２００）÷３", EAmountText::Expression, 0, u"(100+200)/3"},
      {u"［Ａ銀行２］＊２", EAmountText::Expression, 0, u"[Ａ銀行２]*2"},  // a caption is kept as written
      {u"＝ｘ*2", EAmountText::Expression, 0, u"ｘ*2"},
      {u"1e3", EAmountText::Refused, 0, u"「1e3」は金額として読めません"},
      {u"12a", EAmountText::Refused, 0, u"金額として読めません"},
      {u"abc", EAmountText::Refused, 0, u"金額として読めません"},
      {u"1,98,0", EAmountText::Refused, 0, u"金額として読めません"},
      {u"1 980", EAmountText::Refused, 0, u"金額として読めません"},
      {u"△500", EAmountText::Refused, 0, u"金額として読めません"},
      {u".", EAmountText::Refused, 0, u"金額として読めません"},
      {u"99999999999999999999", EAmountText::Refused, 0, u"「99999999999999999999」は金額の範囲"},
      {u"-922,337,203,685,477.5808", EAmountText::Refused, 0, u"922,337,203,685,477.5807)を超えています"},
  };
  // A refusal is matched by a part of its message, so one case can check the quoted input and
  // another the stated limit.
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    const RAmountText a = ReadAmountText(typed);
    EXPECT_EQ(a.meKind, c.kind) << typed.toStdString();
    switch (c.kind) {
      // A Number case checks only the value read.
      case EAmountText::Number: EXPECT_EQ(a.myValue, c.value) << typed.toStdString(); break;
      case EAmountText::Expression:
        // The expression is compared after normalisation: full-width digits and ×, ÷, （）, ＋ and ＊
        // become ASCII, while bracketed captions keep their full-width text.
        EXPECT_EQ(a.msExpression, QString::fromUtf16(c.reading)) << typed.toStdString();
        break;
      case EAmountText::Refused:
        EXPECT_TRUE(a.msError.contains(QString::fromUtf16(c.reading))) << a.msError.toStdString();
        break;
      case EAmountText::Empty: break;
    }
  }
}

// On overflow AddMoney returns false and leaves the sum untouched.
TEST(AmountText, SumsOfMoneyStayInTheMoneyRange) {
  Money sum = kMoneyMax;
  EXPECT_FALSE(AddMoney(sum, 1));
  EXPECT_EQ(sum, kMoneyMax);  // unchanged
  EXPECT_TRUE(AddMoney(sum, -kMoneyMax));
  EXPECT_EQ(sum, 0);
  sum = kMoneyMin;
  EXPECT_FALSE(AddMoney(sum, -1));  // the one value below: its sign could not change
  sum = 5;
  // The addend is below kMoneyMin, so it is refused even though 5 plus it would land inside the
  // range.
  EXPECT_FALSE(AddMoney(sum, std::numeric_limits<Money>::min()));
  EXPECT_EQ(sum, 5);
}

// A running balance of many vouchers stops at the end of the range instead
// of wrapping round to the other sign.
TEST(AmountText, RunningBalancesStopAtTheEndOfTheMoneyRange) {
  // -300 plus -kMoneyMax would pass kMoneyMin, so it stops there. Adding more stays at kMoneyMin.
  // kMoneyMax - 1 + 5 stops at kMoneyMax, and adding -kMoneyMax then gives exactly 0.
  Money balance = -300;
  AddMoneyClamped(balance, -kMoneyMax);
  EXPECT_EQ(balance, kMoneyMin);
  AddMoneyClamped(balance, -kMoneyMax);
  EXPECT_EQ(balance, kMoneyMin);
  balance = kMoneyMax - 1;
  AddMoneyClamped(balance, 5);
  EXPECT_EQ(balance, kMoneyMax);
  AddMoneyClamped(balance, -kMoneyMax);
  EXPECT_EQ(balance, 0);
}

}  // namespace
