// The copy of voucher image file names to the clipboard: a text table of
// name and file time, and in the HTML form also the clipboard HTML document.
// Threads: user-interface thread only; the clipboard is borrowed.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include "core/types.h"
#include "exchange/clip_html.h"

struct RDenImgClipRow {
  QString msName;
  QDateTime mtTime;
};

// The widths in pixels of the image list's two columns, for the HTML form.
struct RDenImgClipWidths {
  int miName = 0;
  int miTime = 0;
};

// The text form: the heading line, then one line per row (TAB-separated,
// lines ending in CR LF).
QString DenImgFlClipText(const QVector<RDenImgClipRow>& rows);
// The table rows of the HTML form.
QString DenImgFlClipHtmlRows(const QVector<RDenImgClipRow>& rows, const RDenImgClipWidths& widths);
// Puts rows on the clipboard in the format chosen; returns the status text
// (the count + "件のファイル名をクリップボードへコピー").
QString DenImgFlTxtClipCopy(TClipHTML& clip, const QVector<RDenImgClipRow>& rows, EDenTxtClipFormat format,
                            const RDenImgClipWidths& widths);
// The file time as the image list shows it, "yyyy/MM/dd hh:mm".
QString DenImgTimeText(const QDateTime& time);
