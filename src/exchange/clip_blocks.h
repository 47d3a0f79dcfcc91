// The text form of copied records: blocks of "#>>" + N (or "&>>" + N for
// ledger items), the N lines of the record's file text and "#<<", every
// line ending in CR LF; and the reading of such text back, which stops at
// the first thing that is not a whole block.
//
// Pure functions; any thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The marks of the two kinds of blocks.
struct RClipBlockMarks {
  QString msOpen;
  QString msClose;
};
const RClipBlockMarks& DenpyoBlockMarks();  // "#>>", "#<<"
const RClipBlockMarks& DaichoBlockMarks();  // "&>>", "&<<"

// One block for a record's file text (its lines end in CR LF).
QString ClipTextBlock(const QString& recordText, const RClipBlockMarks& marks);

// The records read from a text. msProblem tells why the read ended early
// (the line named counts from 1); it is empty when the text was read to
// its end or held no block at all.
struct RClipRead {
  QStringList mcTexts;
  QString msProblem;
};
// A block count must be a plain number of lines that the text still holds;
// a negative, absurd or overrunning count, a missing end mark and a block
// of no lines end the read there. check, when set, says why a block's text
// is no record (empty: it is one); such a block ends the read too, so that
// nothing is taken half.
RClipRead ReadClipTextBlocks(const QString& text, const RClipBlockMarks& marks,
                             QString (*check)(QStringView) = nullptr);

// The columns of one heading row of a copied table, heading index ->
// column. Column 0 is the key column and matches only headings[0]; every
// other column takes the first of the remaining headings with its text
// (blanks removed) that no column took before; a column without a match
// is left out.
QHash<int, int> MatchClipHeadings(const QStringList& cells, const QStringList& headings);
