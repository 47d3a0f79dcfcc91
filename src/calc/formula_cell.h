// Cells that hold a calculator result: the value text, "==" and the
// expression as typed. The lenient readers see only the value part.
#pragma once

#include <QString>

#include "core/types.h"

class ClsParser;

// LenientStrToCurr of the part before "==" (or of the whole text).
Money FormulaValue(const QString& text);
// The text for the cell editor: from the second "=" of "==" on, so the
// expression with one leading "="; other texts whole; a lone "=" is empty.
QString FormulaText(const QString& text);
// Whether a calculator cell must be set again when its editor is left,
// and from which expression (empty: the edited text as typed).
bool MergeFormula(const QString& cellText, const QString& editedText, QString& expression);

// Evaluates an amount cell's expression with the parser's own limits. The
// money is the exact value rounded half away from zero to four decimals,
// and the cell text is that money's canonical text, "==" and the
// expression, so that FormulaValue reads back exactly the stored money. A
// result with a unit, shown in another radix, undefined or infinite is
// refused with a message.
bool EvalAmountCell(ClsParser& parser, const QString& expression, Money& money, QString& cellText, QString& error);

// What an amount cell becomes when its editor is left with a typed text:
// the one reading of amount cells (voucher entry, opening balances, fixed
// asset ledger). The typed text is read by ReadAmountText: a number sets
// the cell to its canonical money text, an expression (with or without the
// leading "=") is evaluated by EvalAmountCell unless MergeFormula finds the
// cell's formula unchanged, an empty text empties the cell, and any other
// text is refused: msError names the problem and the cell keeps its text.
struct RAmountCellEdit {
  bool mbSet = false;  // the cell is set to msCell
  QString msCell;
  QString msError;  // not empty: refused
  bool Refused() const { return !msError.isEmpty(); }
};
RAmountCellEdit EditAmountCell(ClsParser& parser, const QString& cellText, const QString& editedText);

// A typed amount as money, as an amount cell would read it (a tallyo-cli
// argument): the number, or the expression's value; false with the problem
// named in error.
bool ReadTypedAmount(ClsParser& parser, const QString& typed, Money& money, QString& error);
