// The grid's table model and the drawing of the mark columns.
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>

#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "ui/list_window.h"

namespace {
// Colours are written as 0xRRGGBB and read with QColor::fromRgb, which sets alpha to full. This
// yellow marks the edited row and the row the search found, in every column but the state column.
constexpr QRgb kEditYellow = 0xFFFF00;
// Background of an mbKariJime row when neither the yellow nor the selection colour applies.
constexpr QRgb kKariJimeRow = 0xC4FFE0;
constexpr QRgb kKariJimeFixed = 0x648070;
// Text colour of a debit or credit cell whose first account is of kind ekkその他の資産, used only while
// sonsColor_ is set.
constexpr QRgb kTeal = 0x008080;

bool IsNewInput(const RIDDenpyo& e) { return e.msDLStat.has(sds新入力行); }
}  // namespace

TDenListTableModel::TDenListTableModel(TDenListModel& list, const TKamokuLst& accounts, QObject* parent)
    : QAbstractTableModel(parent), list_(list), accounts_(accounts) {}

// A flat table: only the invalid root index has rows, and the count comes straight from the list.
int TDenListTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.RowCount(); }

int TDenListTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kDenListCols; }

// Begin and end with nothing between: views forget what they knew and ask again for every row, as
// needed after the list changed as a whole behind the model.
void TDenListTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

// Redraws every cell and header without changing the row count. An empty list is skipped, since
// index(-1, ...) would be invalid.
void TDenListTableModel::RepaintAll() {
  if (list_.RowCount() == 0) return;
  emit dataChanged(index(0, 0), index(list_.RowCount() - 1, kDenListCols - 1));
  emit headerDataChanged(Qt::Horizontal, 0, kDenListCols - 1);
}

// The new row's number is the count before append runs (5 rows give row 5), so append must add
// exactly that one row at the end of the list.
void TDenListTableModel::AppendRow(const std::function<void()>& append) {
  const int row = list_.RowCount();
  beginInsertRows({}, row, row);
  append();
  endInsertRows();
}

// These columns are drawn as coloured pieces by TDenListMarkDelegate, not as text.
bool TDenListTableModel::IsMarkColumn(int col) const {
  const int code = list_.CodeAt(col);
  return code == edlcState || code == edlcFlag || code == edlcKind;
}

TMarkParts TDenListTableModel::MarksAt(int row, int col) const {
  const PIDDenpyo e = list_.At(row);
  if (!e) return {};
  switch (list_.CodeAt(col)) {
    case edlcState: return StateIcons(*e);
    case edlcFlag: return FlagMarks(*e);
    case edlcKind: return KindMarks(*e);
    default: return {};
  }
}

// The first rule that holds wins: the fixed column's own colour, yellow outside the state column,
// selection, mbKariJime, then the view's default. data() calls it only after finding an entry for
// the row.
QVariant TDenListTableModel::Background(int row, int col) const {
  const PIDDenpyo e = list_.At(row);
  const int code = list_.CodeAt(col);
  if (code == edlcFixed) {
    return e->mbKariJime ? QColor::fromRgb(kKariJimeFixed) : QApplication::palette().color(QPalette::Button);
  }
  if (code != edlcState && (e->msDLStat.has(sds編集中) || row == searchRow_)) return QColor::fromRgb(kEditYellow);
  if (e->mbSelItem) return QApplication::palette().color(QPalette::Highlight);
  if (e->mbKariJime) return QColor::fromRgb(kKariJimeRow);
  return {};
}

// The selection text colour applies only where the yellow does not. A fixed row (not deletable,
// not the new-input row) shows a number with the red-voucher prefix in red and other text in the
// disabled colour.
QVariant TDenListTableModel::Foreground(int row, int col) const {
  const PIDDenpyo e = list_.At(row);
  const int code = list_.CodeAt(col);
  const bool highlighted = code != edlcState && (e->msDLStat.has(sds編集中) || row == searchRow_);
  if (!highlighted && e->mbSelItem) return QApplication::palette().color(QPalette::HighlightedText);
  const bool fixed = !e->mbLI_CanDeleteFlg && !IsNewInput(*e);
  if (code == edlcNo && fixed && e->msLI_DenNo.startsWith(list_.Book().Settings().msAkaDenPrefix)) {
    return QColor(Qt::red);
  }
  if ((code == edlcDebit || code == edlcCredit) && sonsColor_) {
    const QStringList& names = e->msLI_SKamokuLst[DenListColumnSide(code)];
    if (!names.isEmpty() && accounts_.GetKKind(names.first()) == ekkその他の資産) return QColor::fromRgb(kTeal);
  }
  if (fixed && !highlighted) return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  return QApplication::palette().color(QPalette::Text);
}

// Returns no font when no mark applies, so the view keeps its own.
QVariant TDenListTableModel::Font(int row, int col) const {
  const PIDDenpyo e = list_.At(row);
  const int code = list_.CodeAt(col);
  QFont font;
  bool changed = false;
  // An invalid voucher is struck out in every column whose code is edlcDate or higher.
  if (e->mbInvFlg && code >= edlcDate) {
    font.setStrikeOut(true);
    changed = true;
  }
  if (code == edlcDebit || code == edlcCredit) {
    const QStringList& names = e->msLI_SKamokuLst[DenListColumnSide(code)];
    if (!names.isEmpty() && accounts_.IsKakeiKamoku(names.first())) {
      font.setItalic(true);
      font.setBold(true);
      changed = true;
    }
  }
  return changed ? QVariant(font) : QVariant();
}

QVariant TDenListTableModel::data(const QModelIndex& index, int role) const {
  // A row without an entry answers nothing for any role, so the helpers below never see a missing
  // entry.
  if (!index.isValid() || !list_.At(index.row())) return {};
  const int row = index.row(), col = index.column();
  switch (role) {
    case Qt::DisplayRole: return list_.CellText(row, col);
    case Qt::TextAlignmentRole: return DenListAlignment(list_.CodeAt(col));
    case Qt::BackgroundRole: return Background(row, col);
    case Qt::ForegroundRole: return Foreground(row, col);
    case Qt::FontRole: return Font(row, col);
    case Qt::ToolTipRole: {
      const QString hint = list_.Hint(row, col);
      return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    default: return {};
  }
}

QVariant TDenListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kDenListCols) return {};
  if (role == Qt::DisplayRole) return list_.HeaderText(section);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

// Draws the mark columns: coloured pieces, 2 pixels apart.
class TDenListMarkDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* table = qobject_cast<const TDenListTableModel*>(index.model());
    if (!table || !table->IsMarkColumn(index.column())) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // Saved because font and pen change per piece; restored for the next cell.
    painter->save();
    const QVariant bg = index.data(Qt::BackgroundRole);
    if (bg.isValid()) painter->fillRect(option.rect, bg.value<QColor>());
    const TMarkParts parts = table->MarksAt(index.row(), index.column());
    QFont font = option.font;
    // The first pass measures each piece in its own weight plus a 2-pixel gap: pieces of 10 and 14
    // pixels give 28.
    int width = 0;
    for (const RMarkPart& p : parts) {
      font.setBold(p.mbBold);
      width += QFontMetrics(font).horizontalAdvance(p.msText) + 2;
    }
    const bool centred = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter;
    // Centred pieces start half the spare width in: a 40-pixel cell holding 28 pixels starts 6
    // pixels from its left; otherwise they start 2 pixels in.
    int x = option.rect.left() + (centred ? (option.rect.width() - width) / 2 : 2);
    for (const RMarkPart& p : parts) {
      font.setBold(p.mbBold);
      painter->setFont(font);
      painter->setPen(QColor::fromRgb(p.miRgb));
      // Each left-aligned box runs from the piece's start to the cell's right edge, so the pieces
      // land where the first pass measured them.
      const QRect r(x, option.rect.top(), option.rect.right() - x, option.rect.height());
      painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, p.msText);
      x += QFontMetrics(font).horizontalAdvance(p.msText) + 2;
    }
    painter->restore();
  }
};

QStyledItemDelegate* NewDenListMarkDelegate(QObject* parent) { return new TDenListMarkDelegate(parent); }
