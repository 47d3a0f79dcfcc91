// The value, editor and merge rules of cells that hold a formula.
#include <gtest/gtest.h>

#include "calc/formula_cell.h"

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

}  // namespace
