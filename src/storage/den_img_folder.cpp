/*
 * Works out image file and folder names and merges image folders. A provisional image is a file
 * named with the "[仮]" prefix. A name counts as taken when either its plain or its prefixed form
 * exists. MergeDenImgFolder renames each file into the target under such a free name and keeps the
 * prefix.
 */
#include "storage/den_img_folder.h"

#include <QDir>
#include <QFileInfo>

#include "core/file_util.h"

QString DenImgPlainName(const QString& name) {
  return IsDenImgProvisional(name) ? name.mid(kDenImgProvisional.size()) : name;
}

bool IsDenImgProvisional(const QString& name) { return name.startsWith(kDenImgProvisional); }

QString DenImgFolderName(const QString& denFileName) { return ChangeFileExt(denFileName, kDenImgFolderExt); }

QString FreeDenImgName(const QString& folder, const QString& plainName) {
  const auto taken = [&folder](const QString& n) {
    return QFileInfo::exists(JoinPath(folder, n)) || QFileInfo::exists(JoinPath(folder, kDenImgProvisional + n));
  };
  QString name = plainName;
  while (taken(name)) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name with no dot, or only a leading one like ".x", gets "(1)" at its end; "a.jpg" becomes
    // "a(1).jpg".
    if (dot <= 0)
      name += QStringLiteral("(1)");
    else
      name.insert(dot, QStringLiteral("(1)"));
  }
  return name;
}

bool MergeDenImgFolder(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  bool ok = true;
  for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QString prefix = IsDenImgProvisional(name) ? kDenImgProvisional : QString();
    const QString target = prefix + FreeDenImgName(to, DenImgPlainName(name));
    // The rename comes first, so one failure does not stop the remaining moves.
    ok = QFile::rename(JoinPath(from, name), JoinPath(to, target)) && ok;
  }
  // The return value is ignored: rmdir leaves a folder that still holds unmoved files.
  QDir().rmdir(from);  // only when empty
  return ok;
}
