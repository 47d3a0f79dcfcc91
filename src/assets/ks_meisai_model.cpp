/*
 * Presents a TKSMeisaiGrid, built from the item and the decimal mode, as a Qt table. Reads take
 * each cell's text from the grid's line. Each edit stores the text, asks the grid to recompute
 * that row with the step mask KSRecalcStepsFor picks for the column, then reports the whole table
 * as changed. Header texts come from a fixed table indexed by column.
 */
#include "assets/ks_meisai_model.h"

#include <array>

#include "core/dates.h"

namespace {

// One entry per column, in column order. An entry with an empty group has a single header, and the
// \r\n inside a title breaks it onto two lines.
const std::array<RKSHeader, KSC_COUNT> kHeaders{{
    {QString(), QStringLiteral("年月日")},
    {QString(), QStringLiteral("摘  要")},
    {QStringLiteral("取  得"), QStringLiteral("数量")},
    {QStringLiteral("取  得"), QStringLiteral("単  価")},
    {QStringLiteral("取  得"), QStringLiteral("金  額")},
    {QString(), QStringLiteral("償却額")},
    {QString(), QStringLiteral("償却率")},
    {QStringLiteral("異  動"), QStringLiteral("数量")},
    {QStringLiteral("異  動"), QStringLiteral("金  額")},
    {QStringLiteral("現  在"), QStringLiteral("数量")},
    {QStringLiteral("現  在"), QStringLiteral("金  額")},
    {QStringLiteral("備  考"), QStringLiteral("事業専用\r\n割    合")},
    {QStringLiteral("備  考"), QStringLiteral("必要経費\r\n算 入 額")},
    {QStringLiteral("備  考"), QStringLiteral("その他")},
}};

using Step = TKSMeisaiGrid::ERecalcStep;

}  // namespace

// Columns outside 0..KSC_COUNT-1 get an empty header instead of an out-of-range read.
RKSHeader KSMeisaiHeader(int col) { return col >= 0 && col < KSC_COUNT ? kHeaders[col] : RKSHeader{}; }

// Returns a bit mask of ERecalcStep values. A quantity edit asks for the quantity, amount and
// running steps, while a unit price edit skips the quantity step. Columns not listed need no
// recomputation and get 0.
int KSRecalcStepsFor(int col) {
  switch (col) {
    case kscTsukiHi: return Step::rsExpense;  // the year decides the extra line's share
    case kscTekiyo: return Step::rsAll;
    case kscSytSuryo: return Step::rsQuantity | Step::rsAmount | Step::rsRunning;
    case kscSytTanka: return Step::rsAmount | Step::rsRunning;
    case kscSytKingaku:
    case kscIdoKingaku: return Step::rsRunning;
    case kscSyokyakuGaku: return Step::rsRunning | Step::rsExpense;
    case kscSenWariai: return Step::rsExpense;
    default: return 0;
  }
}

TKSMeisaiModel::TKSMeisaiModel(RKoteiShisan& item, int decFract, QObject* parent)
    : QAbstractTableModel(parent), grid_(item, decFract) {}

// Begins and ends a reset with nothing in between, since the rows live in the grid; views then
// re-read the row count and every cell.
void TKSMeisaiModel::Reload() {
  beginResetModel();
  endResetModel();
}

int TKSMeisaiModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.RowCount(); }

int TKSMeisaiModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : KSC_COUNT; }

QVariant TKSMeisaiModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const RKMeisai& m = grid_.Line(index.row());
  if (index.column() == kscTsukiHi) return DateToStrYMD(m.mtTsukiHi);
  return KSCell(m, EKSCol(index.column()));
}

QVariant TKSMeisaiModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  const RKSHeader h = KSMeisaiHeader(section);
  return h.group.isEmpty() ? h.title : h.group + QLatin1Char('\n') + h.title;
}

// Only the edit role is accepted. The date column is parsed into a date value, and every other
// column keeps the text as typed.
bool TKSMeisaiModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  RKMeisai& m = grid_.Line(index.row());
  if (index.column() == kscTsukiHi) {
    m.mtTsukiHi = StrToDateYMD(value.toString());
  } else {
    KSCell(m, EKSCol(index.column())) = value.toString();
  }
  grid_.RecalcKSMeisaiLin(index.row(), KSRecalcStepsFor(index.column()));
  // Running amounts and a same-year extra line reach below the line.
  emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, KSC_COUNT - 1));
  return true;
}

// Every valid cell is editable, derived ones included; an edit of any column recomputes only the
// steps KSRecalcStepsFor gives it.
Qt::ItemFlags TKSMeisaiModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}
