// The clipboard as the program sees it (TClipHTML: Unicode text and the HTML
// clipboard document side by side), a clipboard held in memory for the
// command line and the tests, and the clipboard HTML document with its
// description header that every table copy of the program writes.
//
// Threads: user-interface thread only. The clipboard implementation is owned
// by whoever made it; these functions only borrow it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// At most this much of an HTML clipboard entry or a dropped table is read.
constexpr qsizetype kClipHtmlMaxBytes = 1000000;

class TClipHTML {
 public:
  virtual ~TClipHTML() = default;
  virtual bool HasText() const = 0;
  virtual QString Text() const = 0;
  virtual void SetText(const QString& text) = 0;
  // Whether HTML is on the clipboard at all.
  virtual bool HasHtml() const = 0;
  // The HTML as raw UTF-8 bytes, header and all (at most kClipHtmlMaxBytes);
  // empty when there is none.
  virtual QByteArray HtmlBytes() const = 0;
  // The HTML decoded: the document of a described entry, or the whole text
  // (see ClipHtmlText); empty when absent.
  QString GetAsHTMLText() const;
  // Both forms in one go, so that they stand side by side: sTextU16 the
  // Unicode text, sHTMLU8 the clipboard HTML document (header included).
  virtual void SetAsHTMLTextU8(const QString& sTextU16, const QByteArray& sHTMLU8) = 0;
};

// A clipboard that lives in memory.
class TMemoryClipHTML : public TClipHTML {
 public:
  bool HasText() const override { return hasText_; }
  QString Text() const override { return text_; }
  void SetText(const QString& text) override;
  bool HasHtml() const override { return hasHtml_; }
  QByteArray HtmlBytes() const override { return html_.left(kClipHtmlMaxBytes); }
  void SetAsHTMLTextU8(const QString& sTextU16, const QByteArray& sHTMLU8) override;
  // Only HTML, as a browser leaves a copied page.
  void SetHtmlOnly(const QByteArray& html);
  void Clear();

 private:
  bool hasText_ = false;
  bool hasHtml_ = false;
  QString text_;
  QByteArray html_;
};

// The description header: "Version:0.9" and the six offsets as ten-digit
// numbers, each line ending in CR LF.
QByteArray MakeClipHtmlHeader(qint64 startHtml, qint64 endHtml, qint64 startFragment, qint64 endFragment,
                              qint64 startSelection, qint64 endSelection);
// The clipboard data for table rows ("<tr>…</tr>" each): the header, then
// the document with the rows between the fragment markers; every offset of
// the header counts bytes from the header's first byte.
QByteArray MakeClipHtmlDocument(const QString& rows);
// The document part of clipboard data: after a description header whose
// StartHTML and EndHTML make sense, the bytes they enclose; otherwise the
// whole data. A UTF-8 no-break space (C2 A0) becomes two spaces first.
QByteArray ClipHtmlDocumentBytes(const QByteArray& data);
// ClipHtmlDocumentBytes decoded from UTF-8.
QString ClipHtmlText(const QByteArray& data);

// Cells of the copies: a heading cell on colour (six hex digits RRGGBB), a
// data cell with an optional alignment ("center", "right") and colour.
// The text is escaped here.
QString HtmlHeadCell(const QString& text, const QString& colour);
QString HtmlDataCell(const QString& text, const QString& align = QString(), const QString& colour = QString());
// A row of cells.
QString HtmlRow(const QString& cells);
// The colour of heading cells and of the user and date cells (the button
// face of the list grid).
QString HtmlFixedColour();
