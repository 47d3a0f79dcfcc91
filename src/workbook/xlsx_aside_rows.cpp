/*
 * Keeps the rows a workbook puts aside in a side file named after it (".rows") and later puts them
 * back into the workbook. A shape record ("S<size>\n<shape>\n") is written once for each shape
 * while shapes_ remembers it. Each row record ("R<shape offset>,<value sizes>\n<values>\n") names
 * its shape by the file offset of that record. The workbook holds one marker line per stretch of
 * rows, giving the stretch's offset and length. ExpandAsideRows copies the workbook and replaces
 * each marker with the rows TAsideReader reads back, which it rebuilds by putting the values into
 * the marks of their shape.
 */
#include "workbook/xlsx_aside_rows.h"

#include <charconv>
#include <cstring>

#include "workbook/tallyo_read_write.h"

namespace {

// The rows are written, and read back, in blocks of about this size.
constexpr qsizetype kAsideBlock = qsizetype(256) << 10;
// A shape's record header is read back in one piece of this size at most.
constexpr qint64 kShapeHeaderBytes = 32;
constexpr char kShapeRecord = 'S';
constexpr char kRowRecord = 'R';
const QByteArray kMarkerStart = QByteArrayLiteral("<TallyoRows Offset=\"");
const QByteArray kMarkerBytes = QByteArrayLiteral("\" Bytes=\"");
const QByteArray kMarkerEnd = QByteArrayLiteral("\"/>");

// The number at the start of text up to the quote that ends it.
bool TakeNumber(QByteArrayView& text, qint64& value) {
  // quote <= 0 also refuses an empty number. On success the text is left at the quote, so the
  // caller can check what follows: for `12" Bytes=` the value is 12 and the text becomes `"
  // Bytes=`.
  const qsizetype quote = text.indexOf('"');
  if (quote <= 0) return false;
  bool ok = false;
  value = text.first(quote).toLongLong(&ok);
  text = text.sliced(quote);
  return ok && value >= 0;
}

void AppendNumber(std::string& out, qint64 n) {
  // 24 characters hold any qint64 in decimal, which is at most 19 digits plus a sign.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// A whole decimal number of a record header; false for anything else.
bool HeaderNumber(QByteArrayView text, qint64& value) {
  const auto* begin = text.data();
  const auto* end = begin + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // ptr == end refuses trailing bytes, so "12x" fails. from_chars also takes no sign '+' and no
  // spaces.
  return !text.isEmpty() && ec == std::errc() && ptr == end && value >= 0;
}

}  // namespace

QString AsideRowsPath(const QString& workbookPath) { return workbookPath + QStringLiteral(".rows"); }

// --- writing -------------------------------------------------------------------

TAsideRows::TAsideRows(const QString& path) : path_(path), file_(path) {
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw TQZWriteError(path_, file_.errorString());
}

void TAsideRows::PutRow(QByteArrayView shape, const RQZRowValues& values) {
  const std::string_view key(shape.data(), static_cast<size_t>(shape.size()));
  auto known = shapes_.find(key);
  if (known == shapes_.end()) {
    // The offset is taken before the record is appended, so the row records that name this shape
    // point at where its record begins.
    const qint64 at = Size();
    pending_ += kShapeRecord;
    AppendNumber(pending_, shape.size());
    pending_ += '\n';
    pending_.append(key);
    pending_ += '\n';
    // Past the bound a shape is recorded again where it comes next.
    if (shapes_.size() >= kAsideShapesKept) shapes_.clear();
    known = shapes_.emplace(std::string(key), at).first;
  }
  pending_ += kRowRecord;
  AppendNumber(pending_, known->second);
  qsizetype from = 0;
  for (const qsizetype end : values.ends) {
    pending_ += ',';
    // Values are stored as sizes, not ends: ends {3, 7} are written as ",3,4".
    AppendNumber(pending_, end - from);
    from = end;
  }
  pending_ += '\n';
  pending_.append(values.bytes.constData(), static_cast<size_t>(values.bytes.size()));
  pending_ += '\n';
  Flushed();
}

void TAsideRows::Flushed() {
  if (static_cast<qsizetype>(pending_.size()) >= kAsideBlock) Flush();
}

void TAsideRows::Flush() {
  if (pending_.empty()) return;
  const auto size = static_cast<qint64>(pending_.size());
  // written_ grows only after both the write and the flush succeed.
  if (file_.write(pending_.data(), size) != size || !file_.flush()) throw TQZWriteError(path_, file_.errorString());
  written_ += size;
  pending_.clear();
}

// --- markers -------------------------------------------------------------------

QByteArray AsideMarker(qint64 offset, qint64 bytes) {
  // The marker ends with CR LF so that it stands as a line of its own, which ExpandAsideRows reads
  // line by line.
  return kMarkerStart + QByteArray::number(offset) + kMarkerBytes + QByteArray::number(bytes) + kMarkerEnd + "\r\n";
}

bool ParseAsideMarker(QByteArrayView line, qint64& offset, qint64& bytes) {
  // Trimming lets a marker with its CR LF still match, and the final t == kMarkerEnd refuses
  // anything after the closing quote.
  QByteArrayView t = line.trimmed();
  if (!t.startsWith(kMarkerStart) || !t.endsWith(kMarkerEnd)) return false;
  t = t.sliced(kMarkerStart.size());
  if (!TakeNumber(t, offset) || !t.startsWith(kMarkerBytes)) return false;
  t = t.sliced(kMarkerBytes.size());
  return TakeNumber(t, bytes) && t == kMarkerEnd;
}

// --- reading -------------------------------------------------------------------

TAsideReader::TAsideReader(QFile& aside) : file_(aside) {}

void TAsideReader::Damaged() const {
  throw TQZWriteError(file_.fileName(), QStringLiteral("行のファイルが壊れています"));
}

bool TAsideReader::Fill(qsizetype need) {
  while (buf_.size() - at_ < need && left_ > 0) {
    // The bytes already consumed are dropped, and base_ keeps the file offset of buf_[0] so that
    // record offsets can still be worked out.
    buf_.remove(0, at_);
    base_ += at_;
    at_ = 0;
    const qint64 size = std::min<qint64>(left_, kAsideBlock);
    // Each block seeks to next_ again, so a ShapeAt in between, which moves the file position,
    // does not disturb the stretch being read.
    if (!file_.seek(next_)) Damaged();
    const QByteArray more = file_.read(size);
    // A short read without a device error means the file ends before the stretch does.
    if (more.size() != size) {
      if (file_.error() != QFileDevice::NoError) throw TQZWriteError(file_.fileName(), file_.errorString());
      Damaged();
    }
    next_ += size;
    left_ -= size;
    buf_ += more;
  }
  // The answer is false when the stretch runs out before need bytes are available.
  return buf_.size() - at_ >= need;
}

QByteArrayView TAsideReader::HeaderLine() {
  for (;;) {
    const qsizetype lf = buf_.indexOf('\n', at_);
    if (lf >= 0) {
      // The view points into buf_, so callers parse it before the next Fill moves the buffer.
      const QByteArrayView line(buf_.constData() + at_, lf - at_);
      at_ = lf + 1;
      return line;
    }
    // One byte more than is buffered is asked for until a line feed appears; a stretch that ends
    // without one is damaged.
    if (!Fill(buf_.size() - at_ + 1)) Damaged();
  }
}

QByteArrayView TAsideReader::Take(qint64 size) {
  // The size bytes must be followed by their line feed.
  if (!Fill(size + 1) || buf_[at_ + size] != '\n') Damaged();
  const QByteArrayView bytes(buf_.constData() + at_, size);
  at_ += size + 1;
  return bytes;
}

const QByteArray& TAsideReader::ShapeAt(qint64 offset) {
  const auto known = shapes_.find(offset);
  if (known != shapes_.end()) return known->second;
  // A shape recorded before the stretch being read.
  if (offset < 0 || offset >= file_.size() || !file_.seek(offset)) Damaged();
  const QByteArray head = file_.read(kShapeHeaderBytes);
  const qsizetype lf = head.indexOf('\n');
  qint64 size = 0;
  if (lf < 1 || head[0] != kShapeRecord || !HeaderNumber(QByteArrayView(head).sliced(1, lf - 1), size)) Damaged();
  if (!file_.seek(offset + lf + 1)) Damaged();
  QByteArray text = file_.read(size);
  if (text.size() != size) Damaged();
  return KeepShape(offset, std::move(text));
}

const QByteArray& TAsideReader::KeepShape(qint64 offset, QByteArray text) {
  // A shape no longer kept is read again from its record.
  if (shapes_.size() >= kAsideShapesKept) shapes_.clear();
  return shapes_.insert_or_assign(offset, std::move(text)).first->second;
}

void TAsideReader::ForEachRow(qint64 offset, qint64 bytes, const std::function<void(const RAsideRow&)>& row) {
  // The stretch must lie within the file.
  if (offset < 0 || bytes < 0 || offset + bytes > file_.size()) Damaged();
  next_ = offset;
  left_ = bytes;
  base_ = offset;
  buf_.resize(0);
  at_ = 0;
  std::vector<qint64> sizes;
  while (Fill(1)) {
    // recordAt matches the offset PutRow gave the shape, so shape records met in this stretch are
    // cached under the key that rows use.
    const qint64 recordAt = base_ + at_;
    const char kind = buf_[at_];
    const QByteArrayView head = HeaderLine().sliced(1);
    if (kind == kShapeRecord) {
      qint64 size = 0;
      if (!HeaderNumber(head, size)) Damaged();
      const QByteArrayView text = Take(size);
      KeepShape(recordAt, text.toByteArray());
      continue;
    }
    if (kind != kRowRecord) Damaged();
    // "R<shape offset>,<size>,<size>..."
    sizes.clear();
    qint64 shapeOffset = -1;
    qint64 total = 0;
    // The condition from <= size lets the last field, which has no comma after it, be parsed. For
    // "R40,3,4" the shape offset is 40, the sizes are {3, 4} and the total is 7.
    for (qsizetype from = 0; from <= head.size();) {
      qsizetype comma = head.indexOf(',', from);
      if (comma < 0) comma = head.size();
      qint64 n = 0;
      if (!HeaderNumber(head.sliced(from, comma - from), n)) Damaged();
      if (shapeOffset < 0) {
        shapeOffset = n;
      } else {
        sizes.push_back(n);
        total += n;
      }
      from = comma + 1;
    }
    row_.shapeOffset = shapeOffset;
    row_.shape = ShapeAt(shapeOffset);
    const QByteArrayView values = Take(total);
    row_.values.clear();
    qsizetype at = 0;
    for (const qint64 n : sizes) {
      row_.values.push_back(values.sliced(at, n));
      at += n;
    }
    // row_ and its value views are reused for every row and stay valid only during the call.
    row(row_);
  }
}

bool AppendShapedRow(QByteArray& out, QByteArrayView shape, const std::vector<QByteArrayView>& values) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype mark = shape.indexOf(kValueMarkStart, from);
    if (mark < 0) break;
    const qsizetype end = shape.indexOf(kValueMarkEnd, mark);
    qsizetype n = 0;
    // A mark with no end, or one whose index has no value, makes the call fail; out may already
    // hold the text before it.
    if (end < 0 || !IsValueMark(shape.sliced(mark, end - mark + 1), n) || n >= static_cast<qsizetype>(values.size())) {
      return false;
    }
    // The text between marks is copied as it is, and each mark is replaced by values[n].
    out.append(shape.sliced(from, mark - from));
    out.append(values[static_cast<size_t>(n)]);
    from = end + 1;
  }
  out.append(shape.sliced(from));
  return true;
}

void ExpandAsideRows(const QString& xmlPath, QFile& aside, QFile& out) {
  QFile in(xmlPath);
  if (!in.open(QIODevice::ReadOnly)) throw TQZWriteError(xmlPath, in.errorString());
  const auto put = [&](QByteArrayView bytes) {
    if (out.write(bytes.data(), bytes.size()) != bytes.size()) throw TQZWriteError(out.fileName(), out.errorString());
  };
  TAsideReader reader(aside);
  QByteArray rows;
  while (!in.atEnd()) {
    const QByteArray line = in.readLine();
    // An empty line counts as a failure only when the device reports an error.
    if (line.isEmpty() && in.error() != QFileDevice::NoError) throw TQZWriteError(xmlPath, in.errorString());
    qint64 offset = 0;
    qint64 bytes = 0;
    if (!ParseAsideMarker(line, offset, bytes)) {
      put(line);
      continue;
    }
    reader.ForEachRow(offset, bytes, [&](const RAsideRow& row) {
      // The buffer is cleared before each row, so rows holds exactly one row when it is written.
      rows.resize(0);
      if (!AppendShapedRow(rows, row.shape, row.values)) {
        throw TQZWriteError(aside.fileName(), QStringLiteral("行のファイルが壊れています"));
      }
      put(rows);
    });
  }
  if (!out.flush()) throw TQZWriteError(out.fileName(), out.errorString());
}
