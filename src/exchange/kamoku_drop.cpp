/*
 * Applies a table dropped on the account settings grid to the account edit. MatchColumns maps each
 * grid column to the first table column whose decoded, blank-free title equals it; KamokuOLEDrop
 * then reads each later line by its account cell, updating the row of that name through TakeCells
 * or appending a new one, and KamokuDropMessage turns the counts into the status text. Drop marks
 * are cleared before any line is applied, so afterwards only the rows this drop changed or added
 * are marked.
 */
#include "exchange/kamoku_drop.h"

#include <QHash>

#include "accounts/kamoku_edit.h"
#include "accounts/kamoku_kinds.h"
#include "core/text_util.h"
#include "exchange/html_table.h"

namespace {

enum EDropCol { edcKey, edcDaiInp, edcKind, edcNFUse, edcKUse, edcCap, edcCount };

// The dropped table's column of each grid column, -1 when it has none.
struct RDropColumns {
  int mi[edcCount] = {-1, -1, -1, -1, -1, -1};
};

RDropColumns MatchColumns(const QString& head) {
  static const QString kTitles[edcCount] = {
      QStringLiteral("科目"),           QStringLiteral("代替入力"),         QStringLiteral("種別"),
      QStringLiteral("伝票科目リスト"), QStringLiteral("家計簿科目リスト"), QStringLiteral("表題文字列")};
  RDropColumns columns;
  const QStringList titles = head.split(u'\t');
  for (int c = 0; c < titles.size(); ++c) {
    const QString title = RemoveBlanks(UnescapeHtmlText(titles[c], false));
    for (int k = 0; k < edcCount; ++k) {
      // Only the first table column with a given title is used; a later column with the same title
      // is ignored.
      if (columns.mi[k] < 0 && title == kTitles[k]) {
        columns.mi[k] = c;
        break;
      }
    }
  }
  return columns;
}

EKKind KindByName(const QString& name) {
  for (EKKind kind : TKamokuEdit::SelectableKinds()) {
    if (KKindDispName(kind) == name) return kind;
  }
  // EKK_BTM serves here as no match: a name that is not a selectable kind leaves the row's kind as
  // it is.
  return EKK_BTM;
}

// Writes the dropped cells into row; true when any cell changed.
bool TakeCells(TKamokuEdit& edit, int row, const RDropColumns& columns, const QStringList& cells) {
  auto cell = [&](EDropCol k, QString& out) {
    // A line with fewer cells than the column's index just skips that cell.
    if (columns.mi[k] < 0 || columns.mi[k] >= cells.size()) return false;
    out = UnescapeHtmlText(cells[columns.mi[k]], false).trimmed();
    return true;
  };
  bool changed = false;
  QString text;
  if (cell(edcDaiInp, text) && edit.CanEditDaiInp(row) && text != edit.Row(row).msDaiInp) {
    edit.SetDaiInp(row, text);
    changed = true;
  }
  if (cell(edcKind, text) && edit.CanEditKind(row)) {
    const EKKind kind = KindByName(text);
    // The kind counts as changed only when ChangeKind reports success.
    if (kind != EKK_BTM && kind != edit.Row(row).meKKind && edit.ChangeKind(row, kind)) changed = true;
  }
  if (cell(edcNFUse, text) && edit.CanEditNFUse(row) && DroppedCheck(text) != edit.Row(row).mbNFUse) {
    edit.SetNFUse(row, DroppedCheck(text));
    changed = true;
  }
  if (cell(edcKUse, text) && edit.CanEditKUse(row) && DroppedCheck(text) != edit.Row(row).mbKUse) {
    edit.SetKUse(row, DroppedCheck(text));
    changed = true;
  }
  if (cell(edcCap, text) && edit.CanEditCap(row) && text != edit.Row(row).msCap) {
    edit.SetCap(row, text);
    changed = true;
  }
  return changed;
}

}  // namespace

bool DroppedCheck(const QString& cell) {
  const QString text = cell.trimmed();
  return !text.isEmpty() && text != QStringLiteral("0") && text != QStringLiteral("×") &&
         text.compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0;
}

RKamokuDrop KamokuOLEDrop(TKamokuEdit& edit, const QStringList& lines) {
  RKamokuDrop drop;
  // An empty drop leaves mbKeyFound false, which the message reports as a missing key column.
  if (lines.isEmpty()) return drop;
  const RDropColumns columns = MatchColumns(lines.first());
  const int key = columns.mi[edcKey];
  if (key < 0) return drop;
  drop.mbKeyFound = true;
  edit.ClearDropMarks();
  for (int l = 1; l < lines.size(); ++l) {
    const QStringList cells = lines[l].split(u'\t');
    const QString name = UnescapeHtmlText(cells.value(key), false).trimmed();
    // Lines with an empty account cell are passed over.
    if (name.isEmpty()) continue;
    int row = edit.FindRow(name);
    if (row >= 0) {
      if (TakeCells(edit, row, columns, cells)) {
        // A row is counted and marked only when some cell actually changed, so dropping the grid's
        // own unchanged copy updates nothing.
        edit.MarkDropped(row, false);
        ++drop.miUpdated;
      }
      continue;
    }
    // A non-empty answer from CheckNameText means the name is refused, and the line is skipped.
    if (!TKamokuEdit::CheckNameText(name).isEmpty()) continue;
    // A fresh row has no names in use, so its naming asks nothing.
    row = edit.AddLin(edit.RowCount() - 1, false);
    edit.EditName(row, name);
    // The new row counts as added whether or not any further cell was taken.
    TakeCells(edit, row, columns, cells);
    edit.MarkDropped(row, true);
    ++drop.miAdded;
  }
  return drop;
}

QString KamokuDropMessage(const RKamokuDrop& drop) {
  if (!drop.mbKeyFound) return QStringLiteral("ドラッグ元の表にキー列(科目)が含まれていません。");
  const QString updated = QString::number(drop.miUpdated), added = QString::number(drop.miAdded);
  // E.g. 2 updated and 1 added give "2行のデータを更新、1行のデータを追加しました。".
  if (drop.miUpdated > 0 && drop.miAdded > 0) {
    return updated + QStringLiteral("行のデータを更新、") + added + QStringLiteral("行のデータを追加しました。");
  }
  if (drop.miUpdated > 0) return updated + QStringLiteral("行のデータを更新しました。");
  if (drop.miAdded > 0) return added + QStringLiteral("行のデータを追加しました。");
  return QStringLiteral("データの更新、追加は一件も行われていません。");
}
