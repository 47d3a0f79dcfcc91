/*
 * Keeps only the local-file URLs of a drop, as paths. Null data, or data without URLs, gives an
 * empty list.
 */
#include "ui/fenk_events.h"

#include <QMimeData>
#include <QUrl>

QStringList DroppedFileNames(const QMimeData* data) {
  QStringList names;
  if (!data || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) names.append(url.toLocalFile());
  }
  return names;
}
