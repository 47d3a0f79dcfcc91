/*
 * Writes, copies and backs up the book's files so that no moment leaves a file half written, and
 * answers small path and folder questions. A write goes through WriteTempFileFor (exclusive create
 * beside the target, mode taken from the old file, fsync), then KeepBackupOf when asked, then
 * RenameOver to put the new file in place in one step, then SyncFolderOf so the rename itself
 * lasts. CopyFileVia keeps the same order for copies, and OpenRegularFileForRead checks the opened
 * descriptor before a QFile takes it.
 */
#include "core/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

bool RenameOver(const QString& source, const QString& target, QString* error) {
  // rename(2) replaces a file target atomically; Qt's rename refuses an
  // existing target, which would need a removal first and leave a moment
  // without the file.
  if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) return true;
  if (error) *error = SysErrorText(errno);
  return false;
}

void ReplaceFile(const QString& source, const QString& target) {
  if (RenameOver(source, target)) return;
  // A folder, or a target of another kind: the old way.
  if (QFileInfo::exists(target)) QFile::remove(target);
  QFile::rename(source, target);
}

QString ChangeFileExt(const QString& path, const QString& ext) {
  // Both separators count, so a dot in a folder name is never taken: "a.b/c" has dot 1 not past
  // slash 3 and becomes "a.b/c.BAK", while "book.dat" becomes "book.BAK".
  const int slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const int dot = path.lastIndexOf(u'.');
  if (dot <= slash) return path + ext;
  return path.left(dot) + ext;
}

void BackupExisting(const QString& path) { ReplaceFile(path, ChangeFileExt(path, QStringLiteral(".BAK"))); }

qint64 FileSizeOf(const QString& pathOrPattern) {
  const QFileInfo info(pathOrPattern);
  // Without a wildcard the name is taken as is, and anything but a regular file, a missing one
  // included, counts as size 0.
  if (!pathOrPattern.contains(u'*') && !pathOrPattern.contains(u'?')) {
    return info.isFile() ? info.size() : 0;
  }
  // The pattern matches file names in its own folder only; the first in name order decides, so
  // "*.DAT" over A.DAT and B.DAT gives A.DAT's size.
  const QDir dir = info.dir();
  const QFileInfoList found = dir.entryInfoList({info.fileName()}, QDir::Files, QDir::Name);
  return found.isEmpty() ? 0 : found.first().size();
}

bool DirHasEntries(const QString& path) {
  const QDir dir(path);
  return dir.exists() &&
         !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

bool IsNetworkPath(const QString& path) {
  // A UNC-style prefix counts as remote without asking the system; otherwise the mount's
  // file-system type must equal one listed type exactly, and a path whose storage is not found
  // counts as local.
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

QString TempNameFor(const QString& path) {
  // The process id keeps other processes apart and the atomic counter keeps this process's threads
  // apart: "book.dat" in process 4321 gives "book.dat.4321-1.TMP", then "-2" and so on.
  static std::atomic<unsigned> counter{0};
  return path + QLatin1Char('.') + QString::number(::getpid()) + QLatin1Char('-') + QString::number(++counter) +
         QStringLiteral(".TMP");
}

void SyncFolderOf(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

namespace {

bool Fail(QString* error, int code) {
  if (error) *error = SysErrorText(code);
  return false;
}

// Writes all of bytes to fd, going on after interruptions.
bool WriteAll(int fd, QByteArrayView bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

void KeepBackupOf(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  const QString backup = ChangeFileExt(path, QStringLiteral(".BAK"));
  // The old backup is removed first because link refuses an existing name; the hard link then
  // keeps the present content after a rename puts a new file at path, and where linking fails the
  // content is copied.
  if (QFileInfo::exists(backup)) QFile::remove(backup);
  if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) == 0) return;
  QFile::copy(path, backup);
}

bool WriteTempFileFor(const QString& path, const QByteArray& bytes, QString& tempPath, QString* error) {
  tempPath = TempNameFor(path);
  const QByteArray temp = QFile::encodeName(tempPath);
  // 0666 less the umask, as any new file; an existing file's own mode when
  // it is replaced.
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(error, errno);
  struct stat old {};
  if (::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd, old.st_mode & 07777);
  }
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    // errno is saved before close and unlink can change it, so the reported cause is the write's
    // or fsync's.
    const int code = errno;
    ::close(fd);
    ::unlink(temp.constData());
    return Fail(error, code);
  }
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temp.constData());
    return Fail(error, code);
  }
  return true;
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error, EKeepBackup keep) {
  QString temp;
  if (!WriteTempFileFor(path, bytes, temp, error)) return false;
  // A failed temporary write has already returned, so the backup is only touched once the new
  // content is whole on the disk.
  if (keep == EKeepBackup::Yes) KeepBackupOf(path);
  if (!RenameOver(temp, path, error)) {
    QFile::remove(temp);
    return false;
  }
  // Without the folder sync a crash could lose the rename itself although the file's bytes were
  // flushed.
  SyncFolderOf(path);
  return true;
}

bool OpenRegularFileForRead(QFile& file, const QString& path, qint64 maxBytes, QString* error) {
  // Non-blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = SysErrorText(errno);
    return false;
  }
  struct stat st;
  QString refusal;
  // The checks run on the descriptor already opened, so the file tested is the file read, even if
  // the name changes in between.
  if (::fstat(fd, &st) != 0) {
    refusal = SysErrorText(errno);
  } else if (!S_ISREG(st.st_mode)) {
    refusal = QStringLiteral("通常のファイルではありません");
  } else if (st.st_size > maxBytes) {
    refusal = QStringLiteral("ファイルが大きすぎます(%1バイトまで)").arg(maxBytes);
  } else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    refusal = SysErrorText(errno);
  } else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    refusal = file.errorString();
  } else {
    return true;
  }
  ::close(fd);
  if (error) *error = refusal;
  return false;
}

bool CopyFileVia(const QString& source, const QString& temp, const QString& target, QString* error) {
  // Copied in pieces of this size.
  constexpr size_t kPiece = size_t(1) << 16;
  const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(error, errno);
  const QByteArray tempName = QFile::encodeName(temp);
  const int out = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    const int code = errno;
    ::close(in);
    return Fail(error, code);
  }
  QByteArray piece(qsizetype(kPiece), Qt::Uninitialized);
  int code = 0;
  for (;;) {
    // A read of 0 bytes ends the copy at end of file with code still 0; a read error ends it with
    // its errno in code.
    const ssize_t n = ::read(in, piece.data(), kPiece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) code = errno;
    if (n <= 0) break;
    if (!WriteAll(out, QByteArrayView(piece.constData(), n))) {
      code = errno;
      break;
    }
  }
  ::close(in);
  // Each later step runs only while code is 0, so the first error is reported, yet out is still
  // closed after an earlier one.
  if (code == 0 && ::fsync(out) != 0) code = errno;
  if (::close(out) != 0 && code == 0) code = errno;
  if (code == 0 && ::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0) code = errno;
  if (code != 0) {
    ::unlink(tempName.constData());
    return Fail(error, code);
  }
  SyncFolderOf(target);
  return true;
}
