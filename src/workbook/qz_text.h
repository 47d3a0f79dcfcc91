// The value functions every workbook writer shares: escaping free text for
// a template, the cell type of a value, placeholder replacement, amount
// texts and the row numbers a template writes on a section's tag line.
// Pure functions; any thread.
#pragma once

#include <QString>
#include <QStringList>

#include "core/types.h"

// Which of the two output formats a run writes.
enum class EQZMode { Workbook, File };

// Replaces space, double quote, ampersand, apostrophe, less-than and
// greater-than by entities and leaves every other character. A space is
// "&#160;" in a workbook (XML knows no "&nbsp;") and "&nbsp;" in the
// HTML-table files.
QString EscHtmlText(const QString& text, EQZMode mode = EQZMode::File);

// "Number" when the whole text is an optional sign, digits and at most one
// point with digits after it ("1200", "-5", "3."), otherwise "String".
QString CellTypeOf(const QString& text);

// "${" + name + "}".
QString Placeholder(const QString& name);

// Replaces the first occurrence of ${name} by value; ${name_Typ} (at its
// first occurrence too) receives CellTypeOf(value). Answers whether the
// placeholder was there.
bool ReplaceFirst(QString& section, const QString& name, const QString& value);
// The same at every occurrence.
void ReplaceEvery(QString& section, const QString& name, const QString& value);

// An amount as a workbook cell holds it: optional "-", digits without
// grouping, a point and the significant fraction digits only when there
// is a fraction; "0" for zero.
QString AmountText(Money value);

// A grouped number as the lists show it ("1,234,567", "-12.5") without its
// grouping, so that a cell reads it as a number; any other text as it is.
QString UngroupedNumber(const QString& text);

// The one or two row numbers a template puts after a section's start tag
// on the same line, each in a further tag as "(" + number, for example
// "<!--${StartTag}--><!--(12)--><!--(3)-->". Missing numbers read as 0.
struct RTagRowNos {
  int first = 0;
  int second = 0;
};
RTagRowNos ParseTagRowNos(const QString& line);

// Printed width in half-width units: 2 for a full-width character, 1 for
// ASCII and half-width katakana.
int PrintWidth(QStringView text);
// Cuts text into pieces of at most width units, at a space where one falls
// in the second half of a piece; closing brackets and punctuation stay on
// the line they close (beyond the width); never splits a surrogate pair.
QStringList SplitToWidth(const QString& text, int width);
