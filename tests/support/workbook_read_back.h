// Reading a written workbook back through LibreOffice (soffice) and the
// checker tools (xmlss-check, xmlss-to-csv), so that tests compare what a
// spreadsheet program sees rather than what our own writer meant. Tests that
// read back call RequireReadBackTools first and return when IsSkipped() (a
// skip inside a helper does not end the test); their names contain
// "ReadBack" and they are skipped, saying why, where soffice or the tools
// are missing. Header only; called from the test thread.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVector>

#include "support/temp_dir.h"

// How long the checker tools may take: LibreOffice is slow to start, the
// more so on a loaded machine.
inline constexpr int kWorkbookCheckMs = 120000;
inline constexpr int kWorkbookToCsvMs = 300000;

// The checker tools: TALLYO_SHARED_TOOLS_DIR when set, else beside the
// project.
inline QString ToolPath(const QString& name) {
  const QString dir = qEnvironmentVariable("TALLYO_SHARED_TOOLS_DIR");
  return dir.isEmpty() ? SharedToolPath(name) : dir + "/" + name;
}

// Skips the calling test where soffice or the checker tools are missing.
inline void RequireReadBackTools() {
  if (QStandardPaths::findExecutable("soffice").isEmpty()) {
    GTEST_SKIP() << "soffice is not installed (script/bootstrap installs libreoffice-calc-nogui)";
  }
  if (!QFileInfo::exists(ToolPath("xmlss-check"))) {
    GTEST_SKIP() << "the checker tools are missing: " << ToolPath("xmlss-check").toStdString()
                 << " (set TALLYO_SHARED_TOOLS_DIR)";
  }
}

// One CSV line of LibreOffice's export: fields split at commas outside
// double quotes.
inline QStringList CsvFields(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      field += c;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  fields << field;
  return fields;
}

using TSheet = QVector<QStringList>;

// Sheet name -> rows of a workbook written to file; the CSV files go to
// csvDir. An HTML table is one sheet, named after its file.
inline QHash<QString, TSheet> ReadBackSheets(const QString& file, const QString& csvDir) {
  QHash<QString, TSheet> sheets;
  QProcess p;
  p.start(ToolPath("xmlss-to-csv"), {file, csvDir});
  EXPECT_TRUE(p.waitForFinished(kWorkbookToCsvMs));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QString base = QFileInfo(file).completeBaseName();
  const QFileInfoList csvs = QDir(csvDir).entryInfoList({"*.csv"}, QDir::Files);
  for (const QFileInfo& f : csvs) {
    const QString name = csvs.size() == 1 ? base : f.completeBaseName().mid(base.size() + 1);
    TSheet rows;
    for (const QString& line : QString::fromUtf8(ReadAll(f.filePath())).split('\n', Qt::SkipEmptyParts)) {
      rows << CsvFields(QString(line).remove('\r'));
    }
    sheets.insert(name, rows);
  }
  return sheets;
}

// xmlss-check passes on file. Callers that must not read an unchecked file
// back wrap the call in ASSERT_NO_FATAL_FAILURE.
inline void ExpectValidWorkbook(const QString& file) {
  QProcess check;
  check.start(ToolPath("xmlss-check"), {file});
  ASSERT_TRUE(check.waitForFinished(kWorkbookCheckMs));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

// The row of a sheet whose first cell is label.
inline QStringList Row(const TSheet& sheet, const QString& label) {
  for (const QStringList& r : sheet) {
    if (r.value(0) == label) return r;
  }
  ADD_FAILURE() << "no row " << label.toStdString();
  return {};
}
