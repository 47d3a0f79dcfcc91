/*
 * Serves the ledger entries to a Qt view as a table. Free functions turn the row stored by
 * SetKsisListRow into cell text, changing some cells for 一括 and 少額 items, and turn msKLStat into
 * state text and tool tips. The model keeps lcVwKsisList, which holds pointers into the book's
 * list plus empty padding entries. SetVwKsisList rebuilds it inside a model reset, and SetYear and
 * RefreshEntry recompute rows and signal dataChanged. Totals and StatusText read the stored row
 * texts back, so rows must have been computed for liYear.
 */
#include "assets/ks_list_view.h"

#include <algorithm>

#include "assets/ks_kinds.h"
#include "assets/ks_list_order.h"
#include "core/numbers.h"

namespace {

const QString kTotalCaption = QStringLiteral("計");
// The "計" caption goes into the name column of the totals row.
constexpr int kTotalCaptionCol = klcName;
constexpr int kRateDecimals = 3;  // rates show as "0.###"

// The method is parsed from the stored method text on every call.
int MethodOf(const RKsis& e) { return StrToSHKnd(e.mrKs.msSyokayuHouhou); }

// Only Totals uses this: empty, deleted and invalid entries add nothing.
bool Counts(const RKsis& e) { return !e.mbEmptyFlg && !e.mbDelFlg && !e.mbInvFlg; }

// Blank texts and fractions such as "1/3" are kept as they are. Other texts are shown with three
// decimals, and trailing zeros and a bare dot are removed. Example: "0.2000" becomes "0.200" and
// then "0.2"; "1" becomes "1".
QString RateText(const QString& stored) {
  if (stored.trimmed().isEmpty() || stored.contains(QLatin1Char('/'))) return stored;
  QString t = QString::number(LenientStrToFloat(stored), 'f', kRateDecimals);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

// "yyyy/mm/dd" as "yy/mm/dd".
QString ShortDate(const QString& ymd) { return ymd.size() == 10 ? ymd.mid(2) : ymd; }

}  // namespace

// The marks are appended, so several can show at once, such as "未エイ". Of the image marks only one
// is used, in this order.
QString KsisStateText(const RKsis& entry) {
  if (entry.mbEmptyFlg) return {};
  QString t;
  if (entry.msKLStat.has(sds未登録) || entry.msKLStat.has(sds未チェック)) t += QStringLiteral("未");
  if (entry.msKLStat.has(sds未仕訳フ削除)) t += QStringLiteral("エ");
  if (entry.msKLStat.has(sds伝票イ有_全確定削可))
    t += QStringLiteral("イ削");
  else if (entry.msKLStat.has(sds伝票イ有_未確定含削可))
    t += QStringLiteral("イ未");
  else if (entry.msKLStat.has(sds伝票イメ有))
    t += QStringLiteral("イ");
  return t;
}

// An error or unread state replaces an unchecked or unregistered hint. The image hint is then
// appended. The image states are tested in a different order from KsisStateText.
QString KsisStateHint(const RKsis& entry) {
  if (entry.mbEmptyFlg) return {};
  const SDLStat& s = entry.msKLStat;
  QString hint;
  if (s.has(sds未チェック))
    hint = QStringLiteral("台帳項目未チェック");
  else if (s.has(sds未登録))
    hint = QStringLiteral("台帳項目未登録");
  if (s.has(sds未仕訳フ削除))
    hint = QStringLiteral("台帳項目エラー");
  else if (s.has(sds未読出))
    hint = QStringLiteral("台帳項目未読込み");
  QString image;
  if (s.has(sds伝票イメ有))
    image = QStringLiteral("伝票イメージ有");
  else if (s.has(sds伝票イ有_全確定削可))
    image = QStringLiteral("伝票イメージ有(削除可)");
  else if (s.has(sds伝票イ有_未確定含削可))
    image = QStringLiteral("未確定伝票イメージ有");
  if (!image.isEmpty()) hint += (hint.isEmpty() ? QString() : QStringLiteral("、")) + image;
  return hint;
}

// These columns are summed by Totals and right-aligned in data.
bool IsKsisAmountColumn(int col) {
  switch (col) {
    case klcCost:
    case klcGuarantee:
    case klcBasis:
    case klcOrdinary:
    case klcExtra:
    case klcTotal:
    case klcExpense:
    case klcBalance: return true;
    default: return false;
  }
}

// The state column is worked out, not stored. Column 0 and columns beyond the stored row are
// blank, and empty entries show their stored text unchanged. Example: months "12" is shown as
// "12/12".
QString KsisCellText(const RKsis& entry, int col) {
  if (col == klcState) return KsisStateText(entry);
  if (col <= 0 || col >= entry.maTmpKL.size()) return {};
  const QString& t = entry.maTmpKL[col];
  if (entry.mbEmptyFlg) return t;
  const int method = MethodOf(entry);
  const bool ikkatsu = method == ESHIkkatsu;
  switch (col) {
    case klcName: return ikkatsu ? t + QStringLiteral("(") + SHKndToStr(ESHIkkatsu) + QStringLiteral(")") : t;
    case klcAcquired: return ShortDate(t);
    // A 少額 cost is the sum of all purchases, hence the "合計" prefix.
    case klcCost: return method == ESHSyogaku && !t.isEmpty() ? QStringLiteral("合計 ") + t : t;
    case klcMethod: return ikkatsu ? QStringLiteral("--") : t;
    case klcLife: return ikkatsu ? QString() : t;
    case klcRate: return ikkatsu ? QStringLiteral("1/3") : RateText(t);
    case klcMonths: return ikkatsu || t.isEmpty() ? QString() : t + QStringLiteral("/12");
    default: return t;
  }
}

TKsisListModel::TKsisListModel(TDaichoOps& ops, QObject* parent) : QAbstractTableModel(parent), lcOps(ops) {}

void TKsisListModel::SetYear(int year) {
  liYear = year;
  const int decFract = lcOps.DecFract();
  // Empty padding entries are recomputed too; index(-1, …) would be invalid, so the signal is sent
  // only when rows exist.
  for (PKsis e : lcVwKsisList) SetKsisListRow(*e, year, decFract);
  if (!lcVwKsisList.empty()) emit dataChanged(index(0, 0), index(Count() - 1, KLC_COUNT - 1));
}

// The new order takes effect only at the next SetVwKsisList.
void TKsisListModel::SetSortSeq(const QString& seq) { lsSortSeq = KsSortSeqNames(seq); }

// Built from the order currently shown; entries without a file name, such as padding, are left
// out.
QString TKsisListModel::SortSeq() const {
  QStringList names;
  for (PKsis e : lcVwKsisList) {
    if (!e->msFName.isEmpty()) names << e->msFName;
  }
  return KsSortSeqSetting(names);
}

// Deleted items are skipped. The others are read if needed and sorted, then padded with new empty
// entries up to liListCount. All rows are computed for liYear, so the year should be set before
// this.
void TKsisListModel::SetVwKsisList() {
  beginResetModel();
  auto& list = lcOps.Book().LedgerItems();
  std::vector<PKsis> shown;
  for (auto& k : list) {
    if (k->mbDelFlg) continue;
    lcOps.EnsureRead(*k);
    shown.push_back(k.get());
  }
  SortKsisInListOrder(shown, lsSortSeq);
  while (static_cast<int>(shown.size()) < liListCount) shown.push_back(lcOps.NewEmptyDaicho());
  lcVwKsisList = std::move(shown);
  const int decFract = lcOps.DecFract();
  for (PKsis e : lcVwKsisList) SetKsisListRow(*e, liYear, decFract);
  endResetModel();
}

// The row is found by miDenID, and with duplicate IDs the first match gets the signal. An entry
// not shown is recomputed without any signal.
void TKsisListModel::RefreshEntry(PKsis entry) {
  SetKsisListRow(*entry, liYear, lcOps.DecFract());
  const int row = RowOfID(entry->miDenID);
  if (row >= 0) emit dataChanged(index(row, 0), index(row, KLC_COUNT - 1));
}

int TKsisListModel::RowOfID(TDenID id) const {
  for (int r = 0; r < Count(); ++r) {
    if (lcVwKsisList[r]->miDenID == id) return r;
  }
  return -1;
}

// When there is no empty row, a new empty entry is appended with insert signals, so the view
// learns of the extra row.
int TKsisListModel::FirstEmptyRow() {
  for (int r = 0; r < Count(); ++r) {
    if (lcVwKsisList[r]->mbEmptyFlg) return r;
  }
  const int row = Count();
  beginInsertRows(QModelIndex(), row, row);
  PKsis fresh = lcOps.NewEmptyDaicho();
  SetKsisListRow(*fresh, liYear, lcOps.DecFract());
  lcVwKsisList.push_back(fresh);
  endInsertRows();
  return row;
}

int TKsisListModel::ItemCount() const {
  return static_cast<int>(
      std::count_if(lcVwKsisList.begin(), lcVwKsisList.end(), [](PKsis e) { return !e->mbEmptyFlg; }));
}

// Empty rows are never part of the selection, even when marked.
std::vector<PKsis> TKsisListModel::Selected() const {
  std::vector<PKsis> s;
  for (PKsis e : lcVwKsisList) {
    if (e->mbSelItem && !e->mbEmptyFlg) s.push_back(e);
  }
  return s;
}

// Counts the book's list, not the shown rows, so padding is left out.
int TKsisListModel::UndeletedCount() const {
  const auto& list = lcOps.Book().LedgerItems();
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& k) { return !k->mbDelFlg; }));
}

// Only amount columns get a sum; the other cells stay blank apart from the caption. The size check
// skips rows shorter than the column.
QStringList TKsisListModel::Totals() const {
  QStringList row = EmptyKsisListRow();
  row[kTotalCaptionCol] = kTotalCaption;
  for (int c = 0; c < KLC_COUNT; ++c) {
    if (!IsKsisAmountColumn(c)) continue;
    Money sum = 0;
    for (PKsis e : lcVwKsisList) {
      if (Counts(*e) && c < e->maTmpKL.size()) sum += LenientStrToCurr(e->maTmpKL[c]);
    }
    row[c] = FormatMoneyGrid(sum);
  }
  return row;
}

QString TKsisListModel::StatusText() const {
  QString text = FormatCount(ItemCount()) + QStringLiteral("件表示");
  const std::vector<PKsis> selected = Selected();
  if (selected.empty()) return text;
  // Converted to const pointers because KsisSelectionTotalsText takes them.
  const std::vector<const RKsis*> entries(selected.begin(), selected.end());
  return text + QStringLiteral("  選択行の合計 ") + KsisSelectionTotalsText(entries, liYear) + QStringLiteral("  ") +
         FormatCount(static_cast<std::int64_t>(selected.size())) + QStringLiteral("件選択");
}

void TKsisListModel::RepaintAll() {
  if (!lcVwKsisList.empty()) emit dataChanged(index(0, 0), index(Count() - 1, KLC_COUNT - 1));
}

int TKsisListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TKsisListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : KLC_COUNT; }

QVariant TKsisListModel::data(const QModelIndex& index, int role) const {
  // An invalid index or a row out of range gives no entry and so no data.
  const PKsis e = index.isValid() ? Entry(index.row()) : nullptr;
  if (!e) return {};
  switch (role) {
    case Qt::DisplayRole: return KsisCellText(*e, index.column());
    case Qt::ToolTipRole: {
      const QString hint = index.column() == klcState ? KsisStateHint(*e) : QString();
      return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    case Qt::TextAlignmentRole: {
      const int c = index.column();
      const bool right =
          IsKsisAmountColumn(c) || c == klcQuantity || c == klcLife || c == klcRate || c == klcMonths || c == klcShare;
      return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    case kKsisMarkRole: {
      // Bits combine: a selected row with an error gives 4 | 8 = 12.
      int marks = 0;
      if (e->mbInvFlg) marks |= kmInvalid;
      if (e->mbDelFlg) marks |= kmDeleted;
      if (e->mbSelItem) marks |= kmSelected;
      if (e->msKLStat.has(sds未仕訳フ削除)) marks |= kmError;
      if (e->mbEmptyFlg) marks |= kmEmpty;
      return marks;
    }
    default: return {};
  }
}

QVariant TKsisListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Anything but horizontal display text is left to the base class.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= KLC_COUNT)
    return QAbstractTableModel::headerData(section, orientation, role);
  QString h = KsisListHeaders()[section];
  return h.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
