// The value, editor and merge rules of cells that hold a formula.
#include <gtest/gtest.h>

#include "calc/formula_cell.h"
#include "calc/parser.h"

namespace {

TEST(FormulaCellTest, ValueReadsOnlyThePartBeforeTheMark) {
  EXPECT_EQ(FormulaValue(QStringLiteral("1500==1000+500")), 15000000);
  EXPECT_EQ(FormulaValue(QStringLiteral("12.5")), 125000);
  EXPECT_EQ(FormulaValue(QStringLiteral("==1+1")), 0);
  EXPECT_EQ(FormulaValue(QStringLiteral("-0.3333==-1/3")), -3333);
}

TEST(FormulaCellTest, EditorTextKeepsOneEqualsSign) {
  const struct {
    const char* cell;
    const char* editor;
  } cases[] = {{"1500==1000+500", "=1000+500"}, {"1500", "1500"}, {"7==", ""}, {"", ""}, {"a==b==c", "=b==c"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormulaText(QString::fromUtf8(c.cell)), QString::fromUtf8(c.editor)) << c.cell;
  }
}

TEST(FormulaCellTest, MergeDecidesWhetherAndFromWhat) {
  const struct {
    const char* cell;
    const char* edited;
    bool set;
    const char* expression;
  } cases[] = {
      {"1500==1000+500", "=1000+500", false, ""},     // formula unchanged
      {"==1000+500", "=1000+500", true, "1000+500"},  // no value yet: evaluate
      {"1500==1000+500", "=1000+600", true, "1000+600"},
      {"1500==1000+500", "2000", true, ""},  // a plain value replaces it
      {"1500==1000+500", "1500", true, ""},  // the formula is dropped
      {"1500", "1500", false, ""},
      {"1500", "1600", true, ""},
      {"1500", "=1+1", true, "1+1"},
      {"", "=2*3", true, "2*3"},
      {"", "", false, ""},
  };
  for (const auto& c : cases) {
    QString expression = QStringLiteral("junk");
    EXPECT_EQ(MergeFormula(QString::fromUtf8(c.cell), QString::fromUtf8(c.edited), expression), c.set)
        << c.cell << " / " << c.edited;
    EXPECT_EQ(expression, QString::fromUtf8(c.expression)) << c.cell << " / " << c.edited;
  }
}

// Every amount cell reads its typed text through EditAmountCell: a number
// becomes its canonical text, an expression is evaluated with or without
// "=", anything else is refused and the cell keeps its text.
TEST(FormulaCellTest, AnEditedAmountCellTakesNumbersAndExpressionsAndRefusesTheRest) {
  const struct {
    const char16_t* cell;
    const char16_t* typed;
    bool set;
    const char16_t* result;  // the new cell text, or a part of the refusal
  } cases[] = {
      {u"", u"1980", true, u"1980"},
      {u"", u"1,980", true, u"1980"},
      {u"", u"¥1,980", true, u"1980"},
      {u"", u"１９８０", true, u"1980"},
      {u"", u"=1980*3", true, u"5940==1980*3"},
      {u"", u"1980*3", true, u"5940==1980*3"},
      {u"", u"2+3", true, u"5==2+3"},
      {u"", u"10000/1.1", true, u"9090.9091==10000/1.1"},
      {u"", u"１９８０＊３", true, u"5940==1980*3"},
      {u"1980", u"1,980", false, u""},            // the same number: the cell stays
      {u"5940==1980*3", u"=1980*3", false, u""},  // the formula unchanged
      {u"5940==1980*3", u"1980*3", false, u""},   // also without its "="
      {u"5940==1980*3", u"5940", true, u"5940"},  // a plain value drops the formula
      {u"1980", u"", true, u""},                  // emptied
      {u"1980", u"1e3", false, u"「1e3」は金額として読めません"},
      {u"1980", u"12a", false, u"金額として読めません"},
      {u"1980", u"99999999999999999999", false, u"金額の範囲"},
      {u"1980", u"1980*", false, u"計算式「1980*」: 構文不正"},
      {u"1980", u"2km*1", false, u"単位付きの値は金額として入力できません"},
  };
  ClsParser parser;
  TCalcLimit limit;
  limit.timeoutMs = 1000;
  parser.SetLimit(limit);
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    const RAmountCellEdit edit = EditAmountCell(parser, QString::fromUtf16(c.cell), typed);
    EXPECT_EQ(edit.mbSet, c.set) << typed.toStdString();
    if (c.set || QString::fromUtf16(c.result).isEmpty()) {
      EXPECT_FALSE(edit.Refused()) << typed.toStdString() << " " << edit.msError.toStdString();
      if (c.set) {
        EXPECT_EQ(edit.msCell, QString::fromUtf16(c.result)) << typed.toStdString();
      }
    } else {
      EXPECT_TRUE(edit.msError.contains(QString::fromUtf16(c.result)))
          << typed.toStdString() << " " << edit.msError.toStdString();
    }
  }
}

TEST(FormulaCellTest, ATypedAmountArgumentIsReadAsACellReadsIt) {
  ClsParser parser;
  const struct {
    const char* typed;
    bool ok;
    Money money;
  } cases[] = {{"1,980", true, 19800000}, {"1980*3", true, 59400000}, {"1/3", true, 3333},
               {"=1/3", true, 3333},      {"1e3", false, 0},          {"99999999999999999999", false, 0}};
  for (const auto& c : cases) {
    Money money = 0;
    QString error;
    EXPECT_EQ(ReadTypedAmount(parser, QString::fromUtf8(c.typed), money, error), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(money, c.money) << c.typed;
    }
    EXPECT_EQ(error.isEmpty(), c.ok) << c.typed;
  }
}

}  // namespace
