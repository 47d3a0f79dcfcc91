/*
 * Backs TClipHTML with the desktop clipboard. A copy puts plain text, the full described document
 * under kClipHtmlMime, and the part from "<!DOCTYPE" on under text/html. Reads prefer the private
 * type and fall back to text/html, converted to UTF-8 when it starts with a UTF-16 byte-order
 * mark.
 */
#include "ui/desktop_clip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

const char* const kClipHtmlMime = "application/x-tallyo-clip-html";

namespace {

// Fetched again on every call, since another program may change the clipboard between calls.
const QMimeData* Current() { return QGuiApplication::clipboard()->mimeData(); }

}  // namespace

QByteArray MimeHtmlBytes(const QMimeData& data) {
  // The private type is already UTF-8, so it is only cut to the limit.
  if (data.hasFormat(QString::fromLatin1(kClipHtmlMime))) {
    return data.data(QString::fromLatin1(kClipHtmlMime)).left(kClipHtmlMaxBytes);
  }
  QByteArray bytes = data.data(QStringLiteral("text/html"));
  // A byte-order mark in either byte order is decoded. Twice the limit in bytes is read, since
  // UTF-16 takes two bytes per unit. The text is then re-encoded as UTF-8 and cut to the limit.
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
    bytes = QString(utf16(bytes.left(2 * kClipHtmlMaxBytes))).toUtf8();
  }
  return bytes.left(kClipHtmlMaxBytes);
}

QMimeData* MakeClipMimeData(const QString& text, const QByteArray& clipHtml) {
  auto* data = new QMimeData;
  data->setText(text);
  data->setData(QString::fromLatin1(kClipHtmlMime), clipHtml);
  // Other programs get the document without its description header.
  const qsizetype doc = clipHtml.indexOf("<!DOCTYPE");
  data->setData(QStringLiteral("text/html"), doc < 0 ? clipHtml : clipHtml.mid(doc));
  return data;
}

bool TDesktopClipHTML::HasText() const {
  const QMimeData* d = Current();
  return d && d->hasText();
}

QString TDesktopClipHTML::Text() const {
  const QMimeData* d = Current();
  return d ? d->text() : QString();
}

void TDesktopClipHTML::SetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

bool TDesktopClipHTML::HasHtml() const {
  const QMimeData* d = Current();
  return d && (d->hasFormat(QString::fromLatin1(kClipHtmlMime)) || d->hasHtml());
}

QByteArray TDesktopClipHTML::HtmlBytes() const {
  const QMimeData* d = Current();
  return d ? MimeHtmlBytes(*d) : QByteArray();
}

void TDesktopClipHTML::SetAsHTMLTextU8(const QString& sTextU16, const QByteArray& sHTMLU8) {
  QGuiApplication::clipboard()->setMimeData(MakeClipMimeData(sTextU16, sHTMLU8));
}
