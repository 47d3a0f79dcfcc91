// Choosing the heading row and the columns' roles of a statement file the
// reader could not lay out by itself (no heading row recognised, or one
// whose column names tell no date or amount). The staging rows first show
// the file's records as they stand, columns in file order; the user takes
// a row as the heading, then drags columns into the roles (取引日, 支出,
// 収入, 残高, 摘要) of the staging columns. After each choice the file is
// read again, strictly, with that heading and the roles the columns now
// show: once it reads, the rows are staged as a recognised file's are
// (StageStatement), else they stay as they stand, columns as arranged.
//
// Threads: user-interface thread (the staging rows are the window's).
#pragma once

#include "exchange/statement_csv.h"
#include "exchange/web_paste.h"

class TStatementChoice {
 public:
  // failed: what the reader made of the file without a choice (its
  // heading row, when one was found, is kept as the first choice).
  TStatementChoice(QByteArray bytes, QString defYear, const RStatement& failed);

  // False when the file cannot even be split into records (msError says why).
  bool Split() const { return text_.msError.isEmpty(); }
  // Shows the records below the heading (all records before one is
  // chosen) as they stand.
  void Begin(TTmpDenLst& lst);
  // row: a staged row to take as the heading, or −1 to keep the heading
  // and take the roles from the columns as the staged rows show them.
  // Returns why the file cannot be read so (empty: it was read and staged).
  QString Choose(int row, TTmpDenLst& lst);

  bool Read() const { return read_; }
  // The file as last read (valid when Read()).
  const RStatement& Statement() const { return statement_; }
  QString ErrorText() const { return text_.msError; }

 private:
  void StageAsTheyStand(const QVector<int>& columns, TTmpDenLst& lst);

  QByteArray bytes_;
  QString defYear_;
  RStatementText text_;
  int heading_ = -1;         // the heading record (−1: none chosen)
  QVector<int> rowRecords_;  // the record each staged row shows
  RStatement statement_;
  bool read_ = false;
};
