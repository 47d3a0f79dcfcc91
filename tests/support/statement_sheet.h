// Reading the figures of a statement page read back through LibreOffice,
// and the lines `tallyo-cli statement` prints. Header only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVector>

#include "support/workbook_read_back.h"

// The cell `offset` columns right of the first cell reading key (a line
// number such as ⑦, a caption, a name).
inline QString StatementFigure(const TSheet& sheet, const QString& key, int offset = 2) {
  for (const QStringList& r : sheet) {
    const qsizetype at = r.indexOf(key);
    if (at >= 0) return r.value(at + offset);
  }
  ADD_FAILURE() << "no line " << key.toStdString();
  return {};
}
inline qint64 StatementYen(const TSheet& sheet, const QString& key, int offset = 2) {
  return StatementFigure(sheet, key, offset).toLongLong();
}

// The row of a sheet whose cells hold key, from column 0.
inline QStringList RowHolding(const TSheet& sheet, const QString& key) {
  for (const QStringList& r : sheet) {
    if (r.contains(key)) return r;
  }
  ADD_FAILURE() << "no row with " << key.toStdString();
  return {};
}
// The row below the first row holding key (the figures under a heading).
inline QStringList RowUnder(const TSheet& sheet, const QString& key) {
  for (qsizetype i = 0; i + 1 < sheet.size(); ++i) {
    if (sheet[i].contains(key)) return sheet[i + 1];
  }
  ADD_FAILURE() << "no heading " << key.toStdString();
  return {};
}

// The first row under the row holding heading whose first cell is label
// (a table's 計 row).
inline QStringList RowAfter(const TSheet& sheet, const QString& heading, const QString& label) {
  bool seen = false;
  for (const QStringList& r : sheet) {
    seen = seen || r.contains(heading);
    if (seen && r.value(0) == label) return r;
  }
  ADD_FAILURE() << "no " << label.toStdString() << " under " << heading.toStdString();
  return {};
}

// One numbered line as `tallyo-cli statement` prints it.
struct RPrintedLine {
  QString no;
  QString name;
  qint64 yen = 0;
};
// The lines after the heading of form ("一般用" or "農業所得用").
inline QVector<RPrintedLine> PrintedLines(const QStringList& output, const QString& form) {
  QVector<RPrintedLine> lines;
  bool in = false;
  for (const QString& line : output) {
    if (line.startsWith('#')) {
      in = line.contains(form);
      continue;
    }
    if (!in) continue;
    const QStringList f = line.split('\t');
    lines.append({f.value(0), f.value(1), f.value(2).toLongLong()});
  }
  return lines;
}
