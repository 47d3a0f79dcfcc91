// The current balance list onto the clipboard: the chosen lines (caption,
// balance, input value, difference) as TAB-separated Unicode text and as the
// clipboard HTML document, side by side through TClipHTML as the vouchers
// are copied.
//
// GUI thread (or the command line with a clipboard in memory); the list and
// the clipboard are borrowed.
#pragma once

#include <QList>

class TClipHTML;
class TGenZanList;

// Copies the rows (out-of-range ones are left out) and answers how many
// went; nothing is written when none does.
int GenZandakaTxtClipCopy(const TGenZanList& list, const QList<int>& rows, TClipHTML& clip);
