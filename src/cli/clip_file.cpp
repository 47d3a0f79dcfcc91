/*
 * Reads a saved clipboard file whole. It refuses, with a CliUserError, any file larger than
 * kClipHtmlMaxBytes, checking once by the file's size and once by the bytes actually read.
 */
#include "cli/clip_file.h"

#include "cli/command.h"
#include "exchange/clip_html.h"

QByteArray ReadWholeClipFile(QFile& file, const QString& path) {
  const qint64 size = file.size();
  if (size > kClipHtmlMaxBytes) {
    throw CliUserError(
        QStringLiteral("ファイルが大きすぎます: ") + path +
        QStringLiteral(" (%1バイト、上限 %2バイト)。何も取り込みませんでした。").arg(size).arg(kClipHtmlMaxBytes));
  }
  // Reading one byte past the limit catches a file whose reported size was smaller than its
  // content.
  QByteArray bytes = file.read(kClipHtmlMaxBytes + 1);
  if (bytes.size() > kClipHtmlMaxBytes) {
    throw CliUserError(QStringLiteral("ファイルが大きすぎます: ") + path +
                       QStringLiteral(" (上限 %1バイト)。何も取り込みませんでした。").arg(kClipHtmlMaxBytes));
  }
  return bytes;
}
