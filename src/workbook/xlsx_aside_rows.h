// Rows of a workbook that is to become an .xlsx, kept out of its XML.
//
// A year's journal and ledger hold hundreds of thousands of rows, and every
// writer of the journal workbook reads and rewrites the whole workbook.
// When the workbook is written for an .xlsx, the rows a writer puts together
// one by one (BeginRow/EndRow) go to a file beside it instead, the aside
// file ("<workbook>.rows"), and the workbook holds one marker line in place
// of each unbroken stretch of them:
//
//   <TallyoRows Offset="1234" Bytes="5678"/>
//
// So the later writers copy a marker, not the rows, and the converter takes
// the rows from the aside file where it meets the marker (xlsx_convert.h).
// ExpandAsideRows gives back the workbook with the rows in place, for the
// general way of converting.
//
// A row is kept as its shape and its values (qz_row_plan.h): the shape is
// the row's text with a mark in place of each value that is a cell's whole
// data, written once per file; a row names its shape by the shape's place
// in the file. Records, lengths in decimal:
//
//   S<length>\n<shape text>\n
//   R<shape offset>[,<value length>]...\n<values, one after another>\n
//
// A year's rows come in a handful of shapes, so the file holds little more
// than the values, and the converter reads each shape once.
//
// Single thread. Failures throw TQZWriteError naming the file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "workbook/qz_row_plan.h"

// The aside file of a workbook.
QString AsideRowsPath(const QString& workbookPath);

// The most shapes the writer, the reader and the converter keep in memory;
// past them each starts again. A template whose values stand inside longer
// texts makes a shape of nearly every row, and memory stays bounded.
inline constexpr size_t kAsideShapesKept = 4096;

// The element name of a marker.
inline constexpr char kAsideMarkerElement[] = "TallyoRows";

class TAsideRows {
 public:
  // Creates (or truncates) the file at path.
  explicit TAsideRows(const QString& path);
  TAsideRows(const TAsideRows&) = delete;
  TAsideRows& operator=(const TAsideRows&) = delete;

  const QString& Path() const { return path_; }
  // The bytes of the file, pending ones included: where a row put now
  // begins.
  qint64 Size() const { return written_ + static_cast<qint64>(pending_.size()); }
  // Puts a row: its shape (row lines with value marks) and its values.
  void PutRow(QByteArrayView shape, const RQZRowValues& values);
  // Writes every pending byte.
  void Flush();

 private:
  void Flushed();
  // Looks a shape up by its text without making a key of it.
  struct RTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  QString path_;
  QFile file_;
  std::string pending_;
  qint64 written_ = 0;
  std::unordered_map<std::string, qint64, RTextHash, std::equal_to<>> shapes_;  // text -> its record's offset
};

// The marker line (line break included) for bytes of the aside file from
// offset.
QByteArray AsideMarker(qint64 offset, qint64 bytes);
// Whether line (spaces and line breaks around it allowed) is a marker;
// offset and bytes then hold what it names.
bool ParseAsideMarker(QByteArrayView line, qint64& offset, qint64& bytes);

// A row as it is read back: its shape with the place of the shape's record
// (the same for every row of that shape) and its values. The views are
// valid during the call they are handed to.
struct RAsideRow {
  qint64 shapeOffset = 0;
  QByteArrayView shape;
  std::vector<QByteArrayView> values;
};

// Reads the rows of an aside file, stretch by stretch; shapes recorded
// outside a stretch are read where they lie.
class TAsideReader {
 public:
  // aside: open for reading.
  explicit TAsideReader(QFile& aside);
  // Calls row for each row of the bytes from offset.
  void ForEachRow(qint64 offset, qint64 bytes, const std::function<void(const RAsideRow&)>& row);

 private:
  [[noreturn]] void Damaged() const;
  bool Fill(qsizetype need);         // at least need bytes from at_, unless the stretch ends
  QByteArrayView HeaderLine();       // up to the next "\n", taken
  QByteArrayView Take(qint64 size);  // size bytes and the "\n" after them, taken
  const QByteArray& ShapeAt(qint64 offset);
  const QByteArray& KeepShape(qint64 offset, QByteArray text);

  QFile& file_;
  qint64 next_ = 0;  // where the next block is read from
  qint64 left_ = 0;  // bytes of the stretch not yet read
  qint64 base_ = 0;  // the file offset of buf_[0]
  QByteArray buf_;
  qsizetype at_ = 0;
  std::unordered_map<qint64, QByteArray> shapes_;  // by their records' offsets
  RAsideRow row_;
};

// The row lines of a shaped row: the shape with each value mark replaced by
// its value, appended to out; false for a mark without its value.
bool AppendShapedRow(QByteArray& out, QByteArrayView shape, const std::vector<QByteArrayView>& values);

// Writes the workbook at xmlPath to out (open for writing) with every marker
// line replaced by the rows it names.
void ExpandAsideRows(const QString& xmlPath, QFile& aside, QFile& out);
