/*
 * Writes records as counted text blocks between an open and a close mark, and reads such text
 * back, stopping at the first block that is malformed or rejected and naming its line. The reader
 * is the inverse of the writer: the count written is the number of record lines, and each block
 * takes count plus two lines. MatchClipHeadings maps a copied table's heading row to known
 * headings by text.
 */
#include "exchange/clip_blocks.h"

#include <QRegularExpression>

#include "core/text_util.h"

const RClipBlockMarks& DenpyoBlockMarks() {
  static const RClipBlockMarks m{QStringLiteral("#>>"), QStringLiteral("#<<")};
  return m;
}

const RClipBlockMarks& DaichoBlockMarks() {
  static const RClipBlockMarks m{QStringLiteral("&>>"), QStringLiteral("&<<")};
  return m;
}

QString ClipTextBlock(const QString& recordText, const RClipBlockMarks& marks) {
  QStringList lines = recordText.split(QStringLiteral("\r\n"));
  // A text ending in CR LF splits into a trailing empty part; dropping it keeps the count equal to
  // the real lines, e.g. "a\r\nb\r\n" gives 2, not 3.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QString out = marks.msOpen + QString::number(lines.size()) + QStringLiteral("\r\n");
  for (const QString& l : lines) out += l + QStringLiteral("\r\n");
  return out + marks.msClose + QStringLiteral("\r\n");
}

RClipRead ReadClipTextBlocks(const QString& text, const RClipBlockMarks& marks, QString (*check)(QStringView)) {
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
  RClipRead read;
  const QStringList lines = text.split(kBreak);
  auto stop = [&read](qsizetype line, const QString& why) {
    read.msProblem = QString::number(line + 1) + QStringLiteral("行目: ") + why;
  };
  qsizetype f = 0;
  while (f < lines.size()) {
    const QString& head = lines[f];
    if (!head.startsWith(marks.msOpen)) {
      // Blank lines after the last block are no fault.
      bool restBlank = true;
      for (qsizetype i = f; i < lines.size() && restBlank; ++i) restBlank = lines[i].trimmed().isEmpty();
      // Text that does not start with a block is no fault either: only leftover text after at
      // least one good block is reported.
      if (!restBlank && !read.mcTexts.isEmpty()) stop(f, QStringLiteral("ブロックの始まりではありません"));
      break;
    }
    const QString count = head.mid(marks.msOpen.size()).trimmed();
    bool ok = false;
    const qlonglong n = count.toLongLong(&ok);
    // Zero, negative and non-numeric counts all stop here; a count is read from the rest of the
    // open-mark line with surrounding blanks trimmed.
    if (!ok || n <= 0) {
      stop(f, QStringLiteral("行数「") + count.left(20) + QStringLiteral("」が正しくありません"));
      break;
    }
    // Lines f+1 to f+n are the record and line f+n+1 the close mark, so n may be at most size-f-2;
    // e.g. with 5 lines and f=0, n=3 just fits.
    if (n > lines.size() - f - 2) {
      stop(f, QStringLiteral("行数") + count + QStringLiteral("がテキストの終わりを越えています"));
      break;
    }
    if (lines[f + n + 1] != marks.msClose) {
      stop(f + n + 1, QStringLiteral("ブロックの終わり「") + marks.msClose + QStringLiteral("」がありません"));
      break;
    }
    QString record;
    // Each record line gets back the CR LF that the split removed, so the text matches what
    // ClipTextBlock was given.
    for (qsizetype i = f + 1; i <= f + n; ++i) record += lines[i] + QStringLiteral("\r\n");
    if (check) {
      if (const QString why = check(record); !why.isEmpty()) {
        stop(f, why);
        break;
      }
    }
    read.mcTexts << record;
    // Skips the open mark, the n record lines and the close mark.
    f += n + 2;
  }
  return read;
}

QHash<int, int> MatchClipHeadings(const QStringList& cells, const QStringList& headings) {
  QHash<int, int> at;
  for (int c = 0; c < cells.size(); ++c) {
    const QString t = RemoveBlanks(cells[c]);
    // Column 0 can only match headings[0], and headings[0] is never sought in later columns
    // because the inner loop starts at 1.
    if (c == 0) {
      if (!headings.isEmpty() && t == headings[0]) at.insert(0, 0);
      continue;
    }
    for (int h = 1; h < headings.size(); ++h) {
      // A heading already taken is skipped, so two columns with the same text map to two equal
      // headings in order.
      if (headings[h].isEmpty() || t != headings[h] || at.contains(h)) continue;
      at.insert(h, c);
      break;
    }
  }
  return at;
}
