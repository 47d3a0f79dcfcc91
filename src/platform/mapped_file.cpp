/*
 * Gives one read-only byte view of a whole file. Open maps a non-empty regular file with mmap and
 * otherwise reads it into copy_. Close unmaps and empties both; Open calls it first, so a view
 * from Bytes is invalid after reopening or destruction.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace {
QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }
}  // namespace

TMappedFile::~TMappedFile() { Close(); }

void TMappedFile::Close() {
  if (map_) munmap(map_, static_cast<size_t>(mapSize_));
  map_ = nullptr;
  mapSize_ = 0;
  copy_.clear();
  bytes_ = {};
}

bool TMappedFile::Open(const QString& path, QString* error) {
  Close();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  struct stat st;
  // Empty files and files that are not regular are read instead of mapped.
  if (fstat(file.handle(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;  // one call maps every page instead of a fault per page
#endif
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, flags, file.handle(), 0);
    if (p != MAP_FAILED) {
      map_ = p;
      mapSize_ = static_cast<qsizetype>(st.st_size);
      bytes_ = QByteArrayView(static_cast<const char*>(p), mapSize_);
      return true;
    }
  }
  // errno is cleared so ErrnoText reports only a failure of this read.
  errno = 0;
  copy_ = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString().isEmpty() ? ErrnoText() : file.errorString();
    copy_.clear();
    return false;
  }
  bytes_ = copy_;
  return true;
}
