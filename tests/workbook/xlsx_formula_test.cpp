/*
 * Checks the helpers that turn formulas from R1C1 to A1 form. XlsxColumnName takes a zero-based
 * column index, and R1C1ToA1 takes the formula with the zero-based row and column of the cell
 * holding it.
 */
#include <gtest/gtest.h>

#include "support/text_literal.h"
#include "workbook/xlsx_formula.h"

namespace {

// There is no zero digit, so after Z the count goes on with two letters: 26 gives AA, and 701 (26
// + 26 * 26 - 1) is the last two-letter column, ZZ.
TEST(XlsxColumnName, CountsInLettersWithoutAZero) {
  const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& [col, name] : cases) EXPECT_EQ(XlsxColumnName(col), name) << col;
}

// The row and col fields are the zero-based place of the formula's cell, so relative offsets count
// from them.
struct RFormulaCase {
  const char16_t* r1c1;
  int row;
  int col;
  const char16_t* a1;
};

TEST(R1C1ToA1, TurnsEveryReferenceFormAndLeavesTextsAndNamesAlone) {
  // A worked case: RC[-1] at row 4, column 3 is row 4 + 1 = 5 and column 3 - 1 + 1 = 3, which
  // gives C5. An absolute part gains a $, while a relative part stays bare.
  const RFormulaCase cases[] = {
      // absolute, relative and current row or column
      {u"=R1C1", 0, 0, u"=$A$1"},
      {u"=RC[-1]", 4, 3, u"=C5"},
      {u"=R[-3]C+R[-2]C+R[-1]C", 9, 6, u"=G7+G8+G9"},
      {u"=R30C7*10000", 0, 0, u"=$G$30*10000"},
      // ranges of cells, of whole columns and whole rows
      {u"=SUM(R4C:R[-1]C)", 9, 2, u"=SUM(C$4:C9)"},
      {u"=SUM(RC[-12]:RC[-1])", 3, 12, u"=SUM(A4:L4)"},
      {u"=SUM(R15C3:R31C3)+SUM(R6C7:R12C7)", 0, 0, u"=SUM($C$15:$C$31)+SUM($G$6:$G$12)"},
      {u"=仕訳帳!R3", 0, 0, u"=仕訳帳!$3:$3"},
      {u"=R3:R5", 0, 0, u"=$3:$5"},
      {u"=SUM(C2:C4)", 0, 0, u"=SUM($B:$D)"},
      // sheet names, quoted or not, stay; the references after them turn
      {u"=SUMIF(事業主借!C1,\"事業主借 合計\",事業主借!C5)", 7, 2,
       u"=SUMIF(事業主借!$A:$A,\"事業主借 合計\",事業主借!$E:$E)"},
      {u"=IF(ISNUMBER(固定資産台帳!R[-1]C1),固定資産台帳!R[-1]C,\"\")", 10, 4,
       u"=IF(ISNUMBER(固定資産台帳!$A10),固定資産台帳!E10,\"\")"},
      {u"='A B''s'!R2C3", 0, 0, u"='A B''s'!$C$2"},
      // function names and texts are not references
      {u"=IF(COUNT(固定資産台帳!C1)>12,\"RC R1C1 C5\",\"\")", 0, 0,
       u"=IF(COUNT(固定資産台帳!$A:$A)>12,\"RC R1C1 C5\",\"\")"},
      {u"=ROUNDDOWN(R22C4*R23C4,0)", 0, 0, u"=ROUNDDOWN($D$22*$D$23,0)"},
      {u"=SUM(INDIRECT(\"$'\"&RC[-1]&\"'.A1:A20000\"))", 5, 2, u"=SUM(INDIRECT(\"$'\"&B6&\"'.A1:A20000\"))"},
      {u"=IF(R1C1=\"say \"\"R2C2\"\"\",1,0)", 0, 0, u"=IF($A$1=\"say \"\"R2C2\"\"\",1,0)"},
      {u"=Print_Titles+R1C", 1, 1, u"=Print_Titles+B$1"},
  };
  for (const RFormulaCase& c : cases) {
    EXPECT_EQ(R1C1ToA1(S(c.r1c1), c.row, c.col), S(c.a1)) << QString::fromUtf16(c.r1c1).toStdString();
  }
}

}  // namespace
