// A filled XML Spreadsheet workbook as the converter's XML reader sees it
// when some sheets' rows are written without that reader: in those sheets
// every line that looks like a row of its own (LooksLikeRowLine) is taken
// out and queued, and a "<TallyoRow/>" element stands in its place, so the
// reader still meets every row in order and the queue holds no more than
// the reader has read ahead. The line breaks stay, and with them the
// reader's line numbers.
// The reader's thread only.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <deque>
#include <vector>

// The element that stands for a queued row line.
inline constexpr char kQueuedRowElement[] = "TallyoRow";

class TRowLineDevice : public QIODevice {
 public:
  // in: open for reading; fastSheets: by the sheet's place in the
  // workbook, whether its row lines are queued.
  TRowLineDevice(QFile& in, std::vector<bool> fastSheets);
  bool isSequential() const override { return true; }
  // The oldest queued row line, taken off the queue; empty when none.
  QByteArray TakeRowLine();

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // Reads and handles the next line; false at the end of the file.
  bool NextLine();
  void Handle(QByteArrayView line);

  QFile& in_;
  std::vector<bool> fastSheets_;
  int sheet_ = -1;
  bool inTable_ = false;
  QByteArray block_;  // read from the file, not yet cut into lines
  qsizetype at_ = 0;
  bool atEnd_ = false;
  QByteArray out_;  // for the reader, not yet read
  qsizetype outAt_ = 0;
  std::deque<QByteArray> rows_;
};
