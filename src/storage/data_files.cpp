/*
 * Decides which file on disk stands for a data name, and reads and writes whole files. Readers
 * prefer the "$"-prefixed UTF-8 file, fall back to the plain ANSI one, and report the encoding
 * through an out parameter. Writers always target the "$" file and, outside reference mode, first
 * move an older plain file aside to ".BAK". Reads go straight through POSIX calls; writes go
 * through WriteFileAtomic.
 */
#include "storage/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/file_util.h"
#include "storage/dir_search.h"

namespace {

// The file of exactly this name, or one that differs only in the letter
// case of its extension.
QString ExistingFile(const QString& folder, const QString& name) {
  const QString exact = JoinPath(folder, name);
  // A direct check of the exact path spares the directory search in the common case; FindFirstFile
  // is reached only when no file has exactly this name.
  if (QFileInfo(exact).isFile()) return exact;
  const QString found = FindFirstFile(folder, name);
  return found.isEmpty() ? QString() : JoinPath(folder, found);
}

// Both lookups use the same finder, so the "$" form wins whenever both files exist; when neither
// exists, encoding is still set to UTF-8, the form a new file is written in.
QString ForRead(const QString& folder, const QString& name, ETextEncoding& encoding,
                QString (*find)(const QString&, const QString&)) {
  QString path = find(folder, QLatin1Char('$') + name);
  if (!path.isEmpty()) {
    encoding = ETextEncoding::Utf8;
    return path;
  }
  path = find(folder, name);
  if (!path.isEmpty()) {
    encoding = ETextEncoding::Ansi;
    return path;
  }
  encoding = ETextEncoding::Utf8;
  return {};
}

QString FirstMatching(const QString& folder, const QString& pattern) {
  const QString found = FindFirstFile(folder, pattern);
  return found.isEmpty() ? QString() : JoinPath(folder, found);
}

}  // namespace

QString DataFileForRead(const QString& folder, const QString& name, ETextEncoding& encoding) {
  return ForRead(folder, name, encoding, ExistingFile);
}

QString DataFileForReadMatching(const QString& folder, const QString& pattern, ETextEncoding& encoding) {
  return ForRead(folder, pattern, encoding, FirstMatching);
}

QString DataFileForWrite(const QString& folder, const QString& name, ETextEncoding& encoding, bool referenceMode) {
  encoding = ETextEncoding::Utf8;
  const QString path = JoinPath(folder, QLatin1Char('$') + name);
  // The plain file is moved only while no "$" file exists yet, so the rename happens once, before
  // the first write in the new form, and never in reference mode.
  if (!referenceMode && !QFileInfo(path).isFile()) {
    const QString older = ExistingFile(folder, name);
    if (!older.isEmpty()) ReplaceFile(older, older + QStringLiteral(".BAK"));
  }
  return path;
}

bool ReadFileBytes(const QString& path, QByteArray& bytes, QString* error) {
  // A book is tens of thousands of small files: no more system calls than
  // needed.
  bytes.clear();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  struct stat st;
  qsizetype expected = -1;
  // For a regular file the buffer is sized once from fstat; for a pipe or other special file, or
  // when fstat fails, expected stays -1 and the buffer grows by doubling.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    expected = static_cast<qsizetype>(st.st_size);
    bytes.resize(expected);
  }
  qsizetype got = 0;
  // A regular file is read to its size without a last read that finds the
  // end; anything else is read until the end shows.
  while (expected < 0 || got < expected) {
    // Reached only when the size is unknown, since a known size ends the loop at expected: an
    // empty buffer grows to 4096, then 8192, 16384 and so on.
    if (got == bytes.size()) bytes.resize(std::max<qsizetype>(4096, bytes.size() * 2));
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += n;
  }
  ::close(fd);
  // Drops the unused tail when the file proved shorter than fstat said or the doubled buffer
  // overshot.
  bytes.truncate(got);
  return true;
}

bool ReadTextFile(const QString& path, ETextEncoding encoding, QString& text, QString* error) {
  QByteArray bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  text = DecodeText(bytes, encoding);
  return true;
}

bool WriteTextFile(const QString& path, ETextEncoding encoding, const QString& text, QString* error, EKeepBackup keep) {
  return WriteFileAtomic(path, EncodeText(text, encoding, true), error, keep);
}
