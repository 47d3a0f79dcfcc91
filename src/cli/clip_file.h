// The saved clipboard text or web page that paste and web-paste read.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole content of the open file, which may be at most the clipboard's
// limit (kClipHtmlMaxBytes). A larger file is refused (CliUserError naming
// its size and the limit) before anything is read from it: a cut text
// would paste only part of its vouchers, the last one perhaps cut short.
QByteArray ReadWholeClipFile(QFile& file, const QString& path);
