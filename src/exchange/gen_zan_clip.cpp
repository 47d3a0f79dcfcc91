/*
 * Copies only the in-range rows of the current balance list to the clipboard, as text and HTML
 * together, and answers how many went.
 */
#include "exchange/gen_zan_clip.h"

#include "balances/gen_zan_list.h"
#include "exchange/clip_html.h"

int GenZandakaTxtClipCopy(const TGenZanList& list, const QList<int>& rows, TClipHTML& clip) {
  QList<int> copied;
  for (int r : rows) {
    if (r >= 0 && r < list.Count()) copied << r;
  }
  if (copied.isEmpty()) return 0;
  clip.SetAsHTMLTextU8(list.ClipText(copied), MakeClipHtmlDocument(list.ClipHtml(copied)));
  return static_cast<int>(copied.size());
}
