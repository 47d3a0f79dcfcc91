/*
 * Handles cell texts of the form value "==" expression. It splits them for the lenient reader and
 * the editor, and decides with MergeFormula whether an edited cell must be evaluated again.
 * EditAmountCell and ReadTypedAmount both read the typed text with ReadAmountText and evaluate
 * expressions with EvalAmountCell. EvalAmountCell runs the parser and then rounds the last value
 * to money under a fresh budget built from the parser's limit.
 */
#include "calc/formula_cell.h"

#include "calc/parser.h"
#include "core/amount_text.h"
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
  // mid(mark + 1) keeps the second "=", so "3==1+2" gives "=1+2", while a text ending in "=="
  // leaves "=", which becomes empty.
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
  // When the formula is unchanged, the cell is evaluated again only if it has lost its value part.
  if (!cellFormula.isEmpty() && cellFormula == editedFormula) {
    if (!cellValue.isEmpty()) return false;
    expression = editedFormula;
    return true;
  }
  // A changed value, including a typed formula against a cell value, sets the cell; with no typed
  // formula the expression stays empty, meaning the text as typed.
  if (cellValue != editedValue) {
    expression = editedFormula;
    return true;
  }
  if (!editedFormula.isEmpty()) {
    expression = editedFormula;
    return true;
  }
  // With the same value and no typed formula, the cell is set again only to drop a formula it
  // still holds.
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
  // The flag is local, so nothing outside can set it: only the timeout ends the conversion. The
  // budget lives inside the try, so its destructor restores the previous budget before the catch
  // runs.
  std::atomic<bool> cancel{false};
  try {
    // Rounding a root needs its digits: the same limit applies.
    TCalcBudget budget(parser.Limit(), cancel);
    if (!ClsKalkuleto::f金額変換(parser.LastValue(), money, error)) return false;
  } catch (const TCalcCancel&) {
    error = kMsgAmountTimeout;
    return false;
  }
  // The stored value is the rounded money's canonical text, so FormulaValue reads back the same
  // amount.
  cellText = CurrToStr(money) + kFormulaMark + expression;
  return true;
}

namespace {
// The typed text in the form MergeFormula compares: a number as its
// canonical text, an expression with one leading "=".
QString MergeForm(const RAmountText& typed) {
  switch (typed.meKind) {
    case EAmountText::Number: return CurrToStr(typed.myValue);
    case EAmountText::Expression: return QLatin1Char('=') + typed.msExpression;
    default: return QString();
  }
}
// A failed evaluation names the expression it failed on.
QString ExpressionRefusal(const QString& expression, const QString& error) {
  return QStringLiteral("計算式「") + expression + QStringLiteral("」: ") +
         (error.isEmpty() ? kMsgUndefinedAmount : error);
}
}  // namespace

RAmountCellEdit EditAmountCell(ClsParser& parser, const QString& cellText, const QString& editedText) {
  RAmountCellEdit edit;
  const RAmountText typed = ReadAmountText(editedText);
  if (typed.meKind == EAmountText::Refused) {
    edit.msError = typed.msError;
    return edit;
  }
  const QString form = MergeForm(typed);
  QString expression;
  // A false result from MergeFormula leaves the edit unset and without error: the cell stays as it
  // is.
  if (!MergeFormula(cellText, form, expression)) return edit;
  edit.mbSet = true;
  // With no expression, the typed form itself becomes the cell text: a canonical number, or empty.
  if (expression.isEmpty()) {
    edit.msCell = form;
    return edit;
  }
  Money money = 0;
  if (!EvalAmountCell(parser, expression, money, edit.msCell, edit.msError)) {
    // On failure, mbSet is cleared, so the cell keeps its old text.
    edit.mbSet = false;
    edit.msCell.clear();
    edit.msError = ExpressionRefusal(expression, edit.msError);
  }
  return edit;
}

bool ReadTypedAmount(ClsParser& parser, const QString& typed, Money& money, QString& error) {
  const RAmountText a = ReadAmountText(typed);
  switch (a.meKind) {
    case EAmountText::Number: money = a.myValue; return true;
    case EAmountText::Expression: {
      QString cell;
      if (EvalAmountCell(parser, a.msExpression, money, cell, error)) return true;
      error = ExpressionRefusal(a.msExpression, error);
      return false;
    }
    case EAmountText::Empty: money = 0; return true;
    default: error = a.msError; return false;
  }
}
