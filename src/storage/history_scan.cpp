/*
 * Classifies paths relative to the voucher folder, lists the files of a book that the history
 * tracks, and turns relative paths into absolute ones to read and hash them. Any path with a slash
 * counts as an image, and HistPath accepts at most one folder level, each part passing through
 * PathInFolder. Reading and hashing return empty or false when the file is missing or cannot be
 * read.
 */
#include "storage/history_scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/file_util.h"
#include "storage/den_file.h"
#include "storage/den_img_folder.h"
#include "storage/history_record.h"

namespace {

const QString kDen = QStringLiteral(".DEN");
const QString kKs = QStringLiteral(".KS");

}  // namespace

bool IsHistVoucherFile(const QString& relPath) { return IsBookFileName(relPath, kDen); }
bool IsHistItemFile(const QString& relPath) { return IsBookFileName(relPath, kKs); }
bool IsHistImagePath(const QString& relPath) { return relPath.contains(QLatin1Char('/')); }

// The part before the first slash.
QString HistImageFolderOf(const QString& relPath) { return relPath.section(QLatin1Char('/'), 0, 0); }

QStringList BookFilesForHistory(const QString& voucherDir, const QSet<QString>& extraVoucherNames) {
  // Hidden and system files are included so that none is missed; entries are sorted by name.
  const QStringList names = QDir(voucherDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  QStringList files;
  // Extra names let the image folders of vouchers whose file is gone still be scanned.
  QSet<QString> vouchers = extraVoucherNames;
  for (const QString& name : names) {
    if (IsHistVoucherFile(name)) {
      files << name;
      vouchers.insert(name);
    } else if (IsHistItemFile(name)) {
      files << name;
    }
  }
  QStringList folders;
  for (const QString& v : vouchers) folders << DenImgFolderName(v);
  // Sorted because the QSet's order is arbitrary.
  std::sort(folders.begin(), folders.end());
  for (const QString& folder : folders) {
    const QString path = PathInFolder(voucherDir, folder);
    // Folders that do not exist, are not directories or that PathInFolder rejects are skipped.
    if (path.isEmpty() || !QFileInfo(path).isDir()) continue;
    for (const QString& image : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
      // Provisional images are left out.
      if (!IsDenImgProvisional(image)) files << folder + QLatin1Char('/') + image;
    }
  }
  return files;
}

QString HistPath(const QString& voucherDir, const QString& relPath) {
  const QStringList parts = relPath.split(QLatin1Char('/'));
  // Only "file" or "folder/file" are accepted.
  if (parts.isEmpty() || parts.size() > 2) return QString();
  QString path = voucherDir;
  for (const QString& part : parts) {
    path = PathInFolder(path, part);
    // If any part is rejected, the whole result is empty.
    if (path.isEmpty()) return QString();
  }
  return path;
}

bool ReadHistFile(const QString& voucherDir, const QString& relPath, QByteArray& bytes) {
  const QString path = HistPath(voucherDir, relPath);
  if (path.isEmpty()) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  bytes = f.readAll();
  return true;
}

QString HistFileHash(const QString& voucherDir, const QString& relPath) {
  QByteArray bytes;
  // A file that cannot be read also gives an empty hash, the same as a missing one.
  if (!ReadHistFile(voucherDir, relPath, bytes)) return QString();
  return Sha256Hex(bytes);
}
