// Reading an HTML table into TAB-separated rows, and decoding the entities
// of a cell. Used by every paste and drop of a table.
//
// Pure functions of their arguments; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/types.h"

// A column or row span above this counts as this: a page cannot make the
// reader allocate without limit.
constexpr int kHtmlMaxSpan = 1000;
// Cells past this column of a row are left out.
constexpr int kHtmlMaxColumns = 4096;

using THtmlProgress = std::function<void(EProgresEvt event, int value)>;

// Appends one TAB-separated text per table row of html to rows. The table
// is looked for between "<!--StartFragment-->" and "<!--EndFragment-->";
// a text without the start marker (or whose end marker does not follow it)
// is read as a whole. Cell texts have their spaces normalised but their
// entities kept (decode each with UnescapeHtmlText). With trim, leading
// rows without text and leading columns without text in any row are left
// out. progress, when set, hears epeStart with the length read, epeRunning
// with the characters consumed after each tag, and always epeEnd with 0.
void ParseHtmlTable(const QString& html, QStringList& rows, bool trim, const THtmlProgress& progress = {});

// Decodes the entities of text in one pass: the named ones quot, amp, lt,
// gt, apos and nbsp; "&#N;" (decimal) and "&#xN;" (hexadecimal) as the
// character of that code, except a code beyond U+10FFFF, a surrogate or
// NUL, which stay as written, and with asciiOnly a code of 128 or more,
// which stays as written. Another well-formed name ("&foo;") is dropped; an
// "&" that begins no entity (no ";" after a name) stays as it is.
QString UnescapeHtmlText(const QString& text, bool asciiOnly);
