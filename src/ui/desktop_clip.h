// The desktop's clipboard as TClipHTML: the Unicode text, the HTML as
// "text/html" (the document alone, which spreadsheets, browsers and word
// processors read) and, beside it, the described document the program
// reads back between its own copies.
//
// User-interface thread only; the object holds nothing of its own.
#pragma once

#include <QString>

#include "exchange/clip_html.h"

class QMimeData;

class TDesktopClipHTML : public TClipHTML {
 public:
  bool HasText() const override;
  QString Text() const override;
  void SetText(const QString& text) override;
  bool HasHtml() const override;
  QByteArray HtmlBytes() const override;
  void SetAsHTMLTextU8(const QString& sTextU16, const QByteArray& sHTMLU8) override;
};

// The mime type of the described document.
extern const char* const kClipHtmlMime;
// The HTML of dragged or copied data as UTF-8 bytes (at most
// kClipHtmlMaxBytes): the described document when present, else
// "text/html" (which some programs write in UTF-16 with a byte-order mark).
QByteArray MimeHtmlBytes(const QMimeData& data);
// Mime data holding text and the described document.
QMimeData* MakeClipMimeData(const QString& text, const QByteArray& clipHtml);
