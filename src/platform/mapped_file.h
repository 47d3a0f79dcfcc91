// A whole file mapped into memory for reading: the large work files are
// parsed straight from the page cache, without a copy and without faulting
// in a buffer of their size. Falls back to reading the file when it cannot
// be mapped.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TMappedFile {
 public:
  TMappedFile() = default;
  ~TMappedFile();
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  // False with error filled when the file cannot be opened or read.
  bool Open(const QString& path, QString* error = nullptr);
  QByteArrayView Bytes() const { return bytes_; }
  void Close();

 private:
  void* map_ = nullptr;
  qsizetype mapSize_ = 0;
  QByteArray copy_;  // when it could not be mapped
  QByteArrayView bytes_;
};
