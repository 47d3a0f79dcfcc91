// Test helpers for folders and files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>

// A temporary folder that exists for the whole life of the object, or the
// test program stops at once. Tests build every path they write or delete
// from it; an unmade QTemporaryDir answers path() and filePath() with empty
// text, which later code would take for the working folder.
class TestTempDir : public QTemporaryDir {
 public:
  TestTempDir();
  explicit TestTempDir(const QString& templatePath);
};

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);
// Every file under folder, hidden ones and those in subfolders included:
// path relative to folder -> content.
std::map<QString, QByteArray> FilesUnder(const QString& folder);
// The checker tools shipped beside the project (xmlss-check, xmlss-to-csv).
QString SharedToolPath(const QString& name);
