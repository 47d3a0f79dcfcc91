/*
 * Temporary folders that end the program when they cannot be made, whole-file reads and writes
 * that throw on failure, a snapshot of every file under a folder, and the path of the shared
 * checker tools.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtGlobal>
#include <stdexcept>

namespace {
// qFatal ends the program here, so no test goes on to build paths from an empty folder path.
void StopUnlessMade(const QTemporaryDir& dir) {
  if (!dir.isValid() || dir.path().isEmpty()) {
    qFatal("cannot make a temporary folder: %s", qPrintable(dir.errorString()));
  }
}
}  // namespace

TestTempDir::TestTempDir() { StopUnlessMade(*this); }

TestTempDir::TestTempDir(const QString& templatePath) : QTemporaryDir(templatePath) { StopUnlessMade(*this); }

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  f.write(bytes);
}

std::map<QString, QByteArray> FilesUnder(const QString& folder) {
  std::map<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    // A file that cannot be opened is left out of the map rather than failing the call.
    if (f.open(QIODevice::ReadOnly)) out[QDir(folder).relativeFilePath(path)] = f.readAll();
  }
  return out;
}

QString SharedToolPath(const QString& name) { return QStringLiteral(TALLYO_SHARED_TOOLS "/") + name; }
