/*
 * Looks beside the program first, then in the shared documentation folder; the first existing
 * regular file wins, its path cleaned.
 */
#include "ui/help_page.h"

#include <QDir>
#include <QFileInfo>

QString FindHelpPage(const QString& programDir) {
  const QDir dir(programDir);
  for (const QString& path :
       {dir.filePath(kHelpPageName), dir.filePath(QStringLiteral("../share/doc/tallyo/") + kHelpPageName)}) {
    if (QFileInfo(path).isFile()) return QDir::cleanPath(path);
  }
  return {};
}
