// Vouchers on the clipboard: the copy of the selected vouchers as text
// blocks and as an HTML table keyed by marker columns ("HC"/"H1" for a
// voucher's header row, "DC"/"D1" for its lines), and the paste, which
// reads the text blocks first and otherwise the HTML table, and enters
// every voucher found as a new one waiting for check.
//
// Threads: user-interface thread (the operations change the open book).
// Nothing here owns the book, the clipboard or the prompt.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/types.h"
#include "core/ui_interfaces.h"
#include "exchange/clip_blocks.h"
#include "exchange/clip_html.h"

class TDenpyoOps;
class TKamokuLst;

// The header-row colour of a voucher kind (six hex digits).
QString DenKindColour(EDenSyu kind);
// The two heading rows of the voucher table.
QString DenpyoHtmlHeadings();
// The header row and the line rows of one voucher.
QString DenpyoHtmlRows(const RDenpyo& voucher);

// The vouchers of an HTML table (the rows of ParseHtmlTable) as voucher
// texts. Without the key columns mcTexts is empty and msProblem holds the
// warning to show.
RClipRead DenpyoTextsFromHtmlRows(const QStringList& rows, const TKamokuLst& accounts);

// What the clipboard offers as vouchers: the text blocks, or when they give
// nothing, the HTML table. msProblem tells why a read ended early or why the
// table was refused.
RClipRead ReadDenpyoClip(const TClipHTML& clip, const TKamokuLst& accounts);

// A pasted voucher text made ready to enter: the entry and update user are
// user, the date is today (with replaceYear: this year with the pasted
// month and day).
QString PreparePastedDenpyo(const QString& text, const QString& user, bool replaceYear);

struct RDenClipCopy {
  int miCount = 0;
  bool mbImages = false;  // some copied voucher has image files (not copied)
};
// Copies the vouchers of rows that are selected, active and have lines, in
// the order given: the text alone, or the text and the HTML document.
RDenClipCopy DenpyoTxtClipCopy(const QList<PIDDenpyo>& rows, TDenpyoOps& ops, EDenTxtClipFormat format,
                               TClipHTML& clip);
// The status line after a copy.
QString DenClipCopyStatus(int count);
// The notice after a copy of vouchers with image files.
QString DenClipImageNotice();

struct RDenClipPaste {
  QList<PIDDenpyo> mcEntered;  // the new vouchers, in order
  int miFound = 0;             // vouchers the clipboard offered
  bool mbAsked = false;        // the question was put
  QString msProblem;           // why the read ended early, or the table was refused
};
// The paste: reads the clipboard, puts the question (the count and
// "件の伝票をクリップボードから取得しますか?") and on Yes enters every voucher as
// a new one with a new number, waiting for check. Nothing found: the
// failure notice (with the reason when there is one). An early end of the
// read is told after the question, and the vouchers before it are offered.
RDenClipPaste DenpyoTxtClipPaste(TDenpyoOps& ops, const TClipHTML& clip, IPrompt& prompt, bool replaceYear);
// The status line after a paste: the vouchers taken, and what was left.
QString DenClipPasteStatus(const RDenClipPaste& paste, int selected);
