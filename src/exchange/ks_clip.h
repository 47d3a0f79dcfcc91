// Fixed-asset ledger items on the clipboard: the copy of the selected items
// as text blocks ("&>>" N, the item's file lines, "&<<") and as an HTML
// table keyed by marker columns ("HC"/"H1" for an item's header row,
// "DC"/"D1" for its detail lines), and the paste, which reads the text
// blocks first and otherwise the HTML table, and fills the ledger's empty
// entries with the items found.
//
// Threads: user-interface thread (the paste changes the open book's
// ledger). Nothing here owns the book, the clipboard or the prompt.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/types.h"
#include "core/ui_interfaces.h"
#include "exchange/clip_blocks.h"
#include "exchange/clip_html.h"

class TDaichoOps;
class TKamokuLst;

// The header-row colour of a ledger item (six hex digits).
QString DaichoColour();
// The two heading rows of the ledger item table.
QString DaichoHtmlHeadings();
// The header row and the detail rows of one item.
QString DaichoHtmlRows(const RKoteiShisan& item);

// The items of an HTML table (the rows of ParseHtmlTable) as item texts.
// Without the key columns (HC, DC, 資産名) mcTexts is empty and msProblem
// holds the warning; an integer header cell that is not a plain decimal
// number ends the read there, with the reason in msProblem.
RClipRead DaichoTextsFromHtmlRows(const QStringList& rows, const TKamokuLst& accounts);
// What the clipboard offers as ledger items: the text blocks, or when they
// give nothing, the HTML table.
RClipRead ReadDaichoClip(const TClipHTML& clip, const TKamokuLst& accounts);

// Copies the items of the entries given (in view order) that are selected
// and have detail lines: the text alone, or the text and the HTML document.
// Answers the count copied.
int DaichoTxtClipCopy(const std::vector<PKsis>& view, EDenTxtClipFormat format, TClipHTML& clip);
// The status line after a copy.
QString DaichoClipCopyStatus(int count);

// The empty entries a paste fills, in view order from the entry being
// edited (editing; the first entry when it is not in the view), going on
// from the first entry after the last.
std::vector<PKsis> DaichoPasteTargets(const std::vector<PKsis>& view, TDenID editing);

struct RKsClipPaste {
  std::vector<PKsis> mcEntered;  // the entries filled, in order
  int miFound = 0;               // items the clipboard offered
  int miRoom = 0;                // empty entries there were
  bool mbAsked = false;          // the question was put
  QString msProblem;             // why the read ended early, or the table was refused
};
// The paste: with no empty entry nothing happens (miRoom 0: the caller
// says "固定資産台帳に空きがありません。"); otherwise the clipboard is read, the
// question (the count that fits and "件の固定資産台帳項目をクリップボードから取得
// しますか?") is put, and on Yes every item that fits is entered into the
// next empty entry as a new item waiting for check, with the entry's own
// number and user as entry and update user. Nothing found: the failure
// notice (with the reason when there is one).
RKsClipPaste DaichoTxtClipPaste(TDaichoOps& ops, const std::vector<PKsis>& view, TDenID editing, const TClipHTML& clip,
                                IPrompt& prompt, int year);
// The status line after a paste: the items taken, and what was left.
QString DaichoClipPasteStatus(const RKsClipPaste& paste, int selected);
// The notice when the ledger has no empty entry.
QString DaichoNoRoomNotice();
