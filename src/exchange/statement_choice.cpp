/*
 * Drives the manual choice of heading row and column roles for a statement the reader could not
 * lay out. The constructor splits the file once, Begin stages the raw records, and each Choose
 * reads the file again with the chosen heading and the roles the staging columns show. rowRecords_
 * maps staged rows back to record indexes, so a row given to Choose must come from the latest
 * staging.
 */
#include "exchange/statement_choice.h"

#include <utility>

#include "exchange/statement_staging.h"

namespace {

// Staged lines are TAB-joined, so a cell's line breaks and TABs become spaces to keep it in its
// column.
QString Flat(const QString& text) {
  QString t = text;
  for (QChar& c : t) {
    if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
  }
  return t.trimmed();
}

}  // namespace

TStatementChoice::TStatementChoice(QByteArray bytes, QString defYear, const RStatement& failed)
    : bytes_(std::move(bytes)), defYear_(std::move(defYear)) {
  if (!SplitStatementFile(bytes_, text_)) return;
  for (int i = 0; i < text_.mcRecords.size() && failed.miHeaderLine > 0; ++i) {
    if (text_.mcRecords[i].miLine == failed.miHeaderLine) heading_ = i;
  }
}

void TStatementChoice::Begin(TTmpDenLst& lst) {
  QVector<int> columns;
  for (const RCsvRecord& r : text_.mcRecords) {
    while (columns.size() < r.mcCells.size() && columns.size() < kWebSetLstColumns) columns << columns.size();
  }
  StageAsTheyStand(columns, lst);
}

QString TStatementChoice::Choose(int row, TTmpDenLst& lst) {
  RStatementOptions options;
  options.msDefYear = defYear_;
  RStatementLayout layout;
  QVector<int> columns;
  // Staging column c (from 1) reports the file column it now shows, or -1 for none.
  for (int c = 1; c <= kWebSetLstColumns; ++c) columns << lst.Origin(c);
  if (row >= 0) {
    if (row >= rowRecords_.size()) return QStringLiteral("見出しにする行を選んで下さい。");
    heading_ = rowRecords_[row];
  } else {
    RStatement asShown;  // rows as they stand are laid out as a bank's
    if (!lst.lbRawRows) asShown.mrLayout = statement_.mrLayout;
    layout = StagedLayout(lst, asShown);
    options.mpLayout = &layout;
  }
  if (heading_ < 0) return QStringLiteral("見出しにする行を選んで「見出し行に設定」を押して下さい。");
  options.miHeaderRecord = heading_;
  read_ = ReadStatementCsv(bytes_, options, statement_);
  if (!read_) {
    StageAsTheyStand(columns, lst);
    return statement_.msError +
           QStringLiteral(" 列を見出しの役割(取引日・支出・収入・残高・摘要)へドラッグして下さい。");
  }
  QVector<int> shown;
  StageStatement(statement_, lst, &shown);
  rowRecords_.clear();
  // Every record after the heading gives one read row, so read row i is record heading_ + 1 + i.
  for (int i : shown) rowRecords_ << heading_ + 1 + i;
  return {};
}

void TStatementChoice::StageAsTheyStand(const QVector<int>& columns, TTmpDenLst& lst) {
  const QVector<RCsvRecord>& records = text_.mcRecords;
  auto line = [&columns](const QStringList& cells) {
    QStringList shown;
    for (int c : columns) shown << (c < 0 ? QString() : Flat(cells.value(c)));
    return shown.join(u'\t');
  };
  lst.ClearLst();
  lst.SetLst(0, heading_ >= 0 ? line(records[heading_].mcCells) : QString());
  rowRecords_.clear();
  for (int i = heading_ + 1; i < records.size(); ++i) {
    rowRecords_ << i;
    lst.SetLst(int(rowRecords_.size()), line(records[i].mcCells));
  }
  lst.SetFirstLineMidashi(true);
  for (int c = 1; c < kWebColumns; ++c) lst.SetOrigin(c, columns.value(c - 1, -1));
  lst.lbFromStatement = true;
  lst.lbRawRows = true;
  lst.lbMatchSummary = true;
}
