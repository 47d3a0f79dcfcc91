#include "calc/formula_cell.h"

#include "calc/parser.h"
#include "core/numbers.h"

namespace {
const QString kFormulaMark = QStringLiteral("==");
const QString kMsgAmountTimeout = QStringLiteral("制限時間内に金額を確定できませんでした");
}  // namespace

Money FormulaValue(const QString& text) {
  const qsizetype mark = text.indexOf(kFormulaMark);
  return LenientStrToCurr(mark < 0 ? text : text.left(mark));
}

QString FormulaText(const QString& text) {
  const qsizetype mark = text.indexOf(kFormulaMark);
  if (mark < 0) return text;
  const QString rest = text.mid(mark + 1);
  return rest == u"=" ? QString() : rest;
}

bool MergeFormula(const QString& cellText, const QString& editedText, QString& expression) {
  const qsizetype mark = cellText.indexOf(kFormulaMark);
  const QString cellValue = mark < 0 ? cellText : cellText.left(mark);
  const QString cellFormula = mark < 0 ? QString() : cellText.mid(mark + 2);
  const bool editedIsFormula = editedText.startsWith(u'=');
  const QString editedValue = editedIsFormula ? QString() : editedText;
  const QString editedFormula = editedIsFormula ? editedText.mid(1) : QString();
  expression.clear();
  if (!cellFormula.isEmpty() && cellFormula == editedFormula) {
    if (!cellValue.isEmpty()) return false;
    expression = editedFormula;
    return true;
  }
  if (cellValue != editedValue) {
    expression = editedFormula;
    return true;
  }
  if (!editedFormula.isEmpty()) {
    expression = editedFormula;
    return true;
  }
  return !cellFormula.isEmpty();
}

bool EvalAmountCell(ClsParser& parser, const QString& expression, Money& money, QString& cellText, QString& error) {
  QString result;
  bool updateDen = false;
  int pos = 0, len = 0, subPos = 0, subLen = 0;
  parser.yygo(expression + u'\n', result, updateDen, error, pos, len, QString(), subPos, subLen);
  if (!error.isEmpty()) return false;
  if (!parser.HasLastValue()) {
    error = kMsgUndefinedAmount;
    return false;
  }
  std::atomic<bool> cancel{false};
  try {
    // Rounding a root needs its digits: the same limit applies.
    TCalcBudget budget(parser.Limit(), cancel);
    if (!ClsKalkuleto::f金額変換(parser.LastValue(), money, error)) return false;
  } catch (const TCalcCancel&) {
    error = kMsgAmountTimeout;
    return false;
  }
  cellText = CurrToStr(money) + kFormulaMark + expression;
  return true;
}
