/*
 * Serves the workbook's bytes to a reader line by line. In fast sheets, each row line is replaced
 * by a "<TallyoRow/>" placeholder and queued for TakeRowLine. readData calls NextLine until enough
 * output is buffered. NextLine cuts lines out of block_, refilling it from the file in 256 KiB
 * reads. Handle tracks the current sheet by counting "<Worksheet " starts, and whether a table is
 * open, to decide whether a line is queued.
 */
#include "workbook/xlsx_row_lines.h"

#include <cstring>

#include "workbook/xlsx_row_text.h"

namespace {

// The workbook is read in blocks of this many bytes.
constexpr qint64 kReadBlock = qint64(256) << 10;

const QByteArray kSheetStart("<Worksheet ");
const QByteArray kTableStart("<Table");
const QByteArray kTableEnd("</Table>");

}  // namespace

TRowLineDevice::TRowLineDevice(QFile& in, std::vector<bool> fastSheets) : in_(in), fastSheets_(std::move(fastSheets)) {}

QByteArray TRowLineDevice::TakeRowLine() {
  if (rows_.empty()) return QByteArray();
  QByteArray line = std::move(rows_.front());
  rows_.pop_front();
  return line;
}

qint64 TRowLineDevice::readData(char* data, qint64 maxSize) {
  // Fills out_ until it holds maxSize bytes or the file ends, so a short read happens only at the
  // end.
  while (out_.size() - outAt_ < maxSize && NextLine()) {
  }
  if (in_.error() != QFileDevice::NoError) return -1;
  const qint64 n = std::min<qint64>(maxSize, out_.size() - outAt_);
  std::memcpy(data, out_.constData() + outAt_, static_cast<size_t>(n));
  outAt_ += n;
  // Emptied once fully read, so out_ does not grow across reads.
  if (outAt_ == out_.size()) {
    out_.resize(0);
    outAt_ = 0;
  }
  return n;
}

bool TRowLineDevice::NextLine() {
  for (;;) {
    const char* begin = block_.constData() + at_;
    const qsizetype left = block_.size() - at_;
    const auto* lf = left > 0 ? static_cast<const char*>(std::memchr(begin, '\n', left)) : nullptr;
    if (lf != nullptr) {
      Handle(QByteArrayView(begin, lf - begin + 1));
      at_ += lf - begin + 1;
      return true;
    }
    if (atEnd_) {
      if (left == 0) return false;
      Handle(QByteArrayView(begin, left));
      at_ = block_.size();
      return true;
    }
    // The unread remainder moves to the front before more is appended, so a line split across
    // reads comes out whole.
    block_.remove(0, at_);
    at_ = 0;
    const QByteArray more = in_.read(kReadBlock);
    if (more.isEmpty()) atEnd_ = true;
    block_ += more;
  }
}

void TRowLineDevice::Handle(QByteArrayView line) {
  const bool fast =
      sheet_ >= 0 && static_cast<size_t>(sheet_) < fastSheets_.size() && fastSheets_[static_cast<size_t>(sheet_)];
  if (fast && inTable_ && LooksLikeRowLine(line)) {
    QByteArrayView row = line;
    qsizetype breaks = 0;
    // Trailing CR and LF are stripped from the queued line, and the placeholder keeps one newline;
    // a CRLF ending becomes a single LF, and the line count holds.
    while (row.endsWith('\n') || row.endsWith('\r')) {
      breaks += row.endsWith('\n') ? 1 : 0;
      row.chop(1);
    }
    rows_.emplace_back(row.toByteArray());
    out_ += '<';
    out_ += kQueuedRowElement;
    out_ += "/>";
    if (breaks > 0) out_ += '\n';
    return;
  }
  out_.append(line);
  for (qsizetype i = line.indexOf(kSheetStart); i >= 0; i = line.indexOf(kSheetStart, i + 1)) {
    ++sheet_;
    inTable_ = false;
  }
  const qsizetype start = line.lastIndexOf(kTableStart);
  const qsizetype end = line.lastIndexOf(kTableEnd);
  // The later of the last "<Table" and the last "</Table>" decides: e.g.
  // "</Table></Worksheet><Worksheet ...><Table>" leaves inTable_ true.
  if (start >= 0 || end >= 0) inTable_ = start > end;
}
