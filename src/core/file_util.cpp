#include "core/file_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cstring>

void ReplaceFile(const QString& source, const QString& target) {
  if (QFileInfo::exists(target)) QFile::remove(target);
  QFile::rename(source, target);
}

QString ChangeFileExt(const QString& path, const QString& ext) {
  const int slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const int dot = path.lastIndexOf(u'.');
  if (dot <= slash) return path + ext;
  return path.left(dot) + ext;
}

void BackupExisting(const QString& path) { ReplaceFile(path, ChangeFileExt(path, QStringLiteral(".BAK"))); }

qint64 FileSizeOf(const QString& pathOrPattern) {
  const QFileInfo info(pathOrPattern);
  if (!pathOrPattern.contains(u'*') && !pathOrPattern.contains(u'?')) {
    return info.isFile() ? info.size() : 0;
  }
  const QDir dir = info.dir();
  const QFileInfoList found = dir.entryInfoList({info.fileName()}, QDir::Files, QDir::Name);
  return found.isEmpty() ? 0 : found.first().size();
}

bool DirHasEntries(const QString& path) {
  const QDir dir(path);
  return dir.exists() && !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

bool IsNetworkPath(const QString& path) {
  if (path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"))) return true;
  const QStorageInfo storage(path);
  if (!storage.isValid()) return false;
  static const QByteArray kRemote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p", "afs"};
  const QByteArray type = storage.fileSystemType();
  for (const QByteArray& r : kRemote) {
    if (type == r) return true;
  }
  return false;
}

QString SysErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString JoinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + name;
  return folder + QLatin1Char('/') + name;
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
