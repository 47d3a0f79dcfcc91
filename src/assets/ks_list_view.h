// The ledger list as the ledger window shows it (lcVwKsisList): the entries
// that are not deleted, in the list order (KLSORT_SEQ), padded with empty
// entries to the configured list size (KSISLIST_CNT), each row being the
// item's statement row for the chosen year (SetKsisListRow) with the
// method-dependent display; the totals line below the list and the status
// texts of SetVwKsisList.
//
// QtCore only: the window maps the mark role to fonts and colours. The
// model works on the open book's list, which it does not own; it lives on
// the user-interface thread like the book.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "assets/ks_list.h"
#include "assets/ks_list_row.h"

// The marks of a row (kKsisMarkRole), to be combined.
enum EKsisMark : int {
  kmInvalid = 1,   // struck through
  kmDeleted = 2,   // highlighted as deleted
  kmSelected = 4,  // highlighted as selected
  kmError = 8,     // the state column shows a red bold "エ"
  kmEmpty = 16,    // an empty row
};
constexpr int kKsisMarkRole = Qt::UserRole + 1;

// The text a list cell shows (column 0 is the row header, empty).
QString KsisCellText(const RKsis& entry, int col);
// The state column's text: "未" (unregistered or unchecked), "エ" (error),
// "イ", "イ削" or "イ未" for images; the first that applies.
QString KsisStateText(const RKsis& entry);
// The state column's hint (the cell's tool tip): "台帳項目未チェック" or
// "台帳項目未登録", replaced by "台帳項目エラー" or "台帳項目未読込み",
// then the image state joined with "、"; empty when none applies.
QString KsisStateHint(const RKsis& entry);
// Whether a list column holds amounts (they are summed on the totals line).
bool IsKsisAmountColumn(int col);

class TKsisListModel : public QAbstractTableModel {
 public:
  TKsisListModel(TDaichoOps& ops, QObject* parent = nullptr);

  // --- the view -------------------------------------------------------------
  int Year() const { return liYear; }
  // Recomputes every row for year and refreshes the totals.
  void SetYear(int year);
  // The number of rows the list keeps at least (KSISLIST_CNT).
  void SetListCount(int count) { liListCount = count < 1 ? 1 : count; }
  int ListCount() const { return liListCount; }
  // The list order as the setting stores it: the item file names joined by
  // "|"; items not named keep their load order after those named.
  void SetSortSeq(const QString& seq);
  QString SortSeq() const;
  // Rebuilds the shown list from the book: order, empty rows, rows for the
  // year. Entries without their file read are read first.
  void SetVwKsisList();
  // Rebuilds one entry's row after it was entered.
  void RefreshEntry(PKsis entry);

  int Count() const { return static_cast<int>(lcVwKsisList.size()); }
  PKsis Entry(int row) const { return row >= 0 && row < Count() ? lcVwKsisList[row] : nullptr; }
  int RowOfID(TDenID id) const;
  // The first empty row (made when there is none).
  int FirstEmptyRow();
  // Rows with an item (not empty).
  int ItemCount() const;
  std::vector<PKsis> Selected() const;
  // Entries not deleted in the book's list (the deletion keeps the list
  // size while this is not above the list count).
  int UndeletedCount() const;

  // The totals line: "計" in column 2, the sums of the amount columns over
  // the shown items that count.
  QStringList Totals() const;
  // "N件表示", and with a selection "選択行の合計 …  M件選択".
  QString StatusText() const;

  // Every row changed its look (selection, marks).
  void RepaintAll();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Horizontal display role: the header lines joined by "\n".
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  TDaichoOps& lcOps;
  std::vector<PKsis> lcVwKsisList;
  QStringList lsSortSeq;
  int liYear = 0;
  int liListCount = 11;
};
