// Character encodings of the book's files. The encoding always follows from
// the file name; readers never guess it from the content.
#pragma once

#include <QByteArray>
#include <QString>

enum class ETextEncoding {
  Utf8,   // "$" and "J" data files, written with a byte-order mark
  Ansi,   // the older files: Japanese code page 932, no mark
  Utf16,  // "%" settings files: UTF-16LE with a byte-order mark
};

// Bytes of text in the encoding; the byte-order mark is added for UTF-8 and
// UTF-16 when withBom is set. A character that CP932 cannot hold is written
// as "?" (the older form cannot represent it).
QByteArray EncodeText(const QString& text, ETextEncoding encoding, bool withBom = true);

// Text of bytes in the encoding; that encoding's byte-order mark is skipped
// when present. Bytes that are not valid CP932 decode to U+FFFD.
QString DecodeText(QByteArrayView bytes, ETextEncoding encoding);
