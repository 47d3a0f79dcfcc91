/*
 * Builds the fixed-size 科目設定 dialog, with every widget placed by absolute geometry computed from
 * the constants below, and forwards each command to the TKamokuEdit model. After each command it
 * redraws rows from the model with Refill or FillRow, setting filling_ so that the item changes
 * made while filling are not read back as edits. Check-box toggles come back through itemChanged.
 * Text, kind and title edits come from the delegate's setModelData through CommitCell. A row
 * dragged by the row header is put back on the header and moved in the model instead. An
 * application-wide event filter records Shift, so that the add command copies the row when Shift
 * is held.
 */
#include "ui/kamoku_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_names.h"
#include "exchange/kamoku_drop.h"
#include "ui/bllon_msg.h"
#include "ui/fenk_grid.h"
#include "ui/ole_drag.h"
#include "ui/ole_drop.h"
#include "ui/ole_grid_table.h"

namespace {

constexpr int kClientWidth = 752;
constexpr int kClientHeight = 453;
constexpr int kToolBarHeight = 26;
constexpr int kButtonHeight = 25;
constexpr int kStatusHeight = 20;
constexpr int kMargin = 6;
constexpr int kSetCancelWidth = 96;
constexpr int kHeaderHeight = 32;
constexpr int kRowHeight = 24;
// The background of rows the last dropped table updated or added.
const QColor kDroppedColour(255, 208, 96);
constexpr int kGripWidth = 23;

// One caption and one pixel width per column; kColumns is sized colCount and must follow the order
// of EKamokuCol.
struct ColumnDef {
  const char16_t* caption;
  int width;
};
constexpr ColumnDef kColumns[TfrmKamoku::colCount] = {
    {u"科目", 92},        {u"代替入力", 79}, {u"種別", 108}, {u"伝票\n科目リスト", 76}, {u"家計簿\n科目リスト", 76},
    {u"表題文字列", 274},
};

// Turns the UTF-16 literals of kColumns into QStrings.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

TfrmKamoku::TfrmKamoku(TKamokuEdit::UseSKamFn useSKam, QWidget* parent)
    : QDialog(parent), prompt_(this), edit_(std::make_unique<TKamokuEdit>(prompt_, std::move(useSKam))) {
  setObjectName(QStringLiteral("frmKamoku"));
  setWindowTitle(QStringLiteral("科目設定"));
  setModal(true);
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  // The filter sees every key event of the application, so Shift is noticed whichever widget has
  // focus; the destructor removes it again.
  qApp->installEventFilter(this);
}

TfrmKamoku::~TfrmKamoku() { qApp->removeEventFilter(this); }

void TfrmKamoku::BuildControls() {
  toolBar_ = new QToolBar(this);
  toolBar_->setGeometry(0, 0, kClientWidth, kToolBarHeight);
  QAction* add = toolBar_->addAction(QStringLiteral("行追加(&I)"), this, [this] {
    // The add command copies when Shift was held, either as the event filter last saw it or as the
    // keyboard reports it at the moment the action fires.
    AddLin(lcFormShift || QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
  });
  add->setObjectName(QStringLiteral("AddLin"));
  add->setToolTip(QStringLiteral("行追加 (Shift: 行のコピー)"));
  QAction* del = toolBar_->addAction(QStringLiteral("行削除"), this, [this] { DelLin(); });
  del->setObjectName(QStringLiteral("DelLin"));
  toolBar_->addSeparator();
  QAction* kyu = toolBar_->addAction(QStringLiteral("旧科目名の削除"), this, [this] { DelKyuKam(); });
  kyu->setObjectName(QStringLiteral("DelKyuKam"));

  grid_ = new TFenkStringGrid(0, colCount, this);
  grid_->setObjectName(QStringLiteral("dgSKakomuLst"));
  // The grid takes the height left between the toolbar, the button row and the status line: 453 −
  // 26 − 25 − 20 − 3×6 = 364 pixels.
  const int gridHeight = kClientHeight - kToolBarHeight - kButtonHeight - kStatusHeight - 3 * kMargin;
  grid_->setGeometry(0, kToolBarHeight, kClientWidth, gridHeight);
  QStringList captions;
  for (int c = 0; c < colCount; ++c) {
    captions << T(kColumns[c].caption);
    grid_->setColumnWidth(c, kColumns[c].width);
  }
  grid_->setHorizontalHeaderLabels(captions);
  grid_->horizontalHeader()->setFixedHeight(kHeaderHeight);
  // The title column stretches to fill whatever width the fixed columns leave.
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->setFixedWidth(kGripWidth);
  grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Movable sections make the row header the drag grip; OnRowMoved turns each move into a move in
  // the model.
  grid_->verticalHeader()->setSectionsMovable(true);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  grid_->setItemDelegate(new TKamokuCellDelegate(this));
  // Only the two check-box columns are read from itemChanged; the other columns are committed by
  // the delegate through CommitCell.
  connect(grid_, &QTableWidget::itemChanged, this, &TfrmKamoku::OnItemChanged);
  connect(grid_->verticalHeader(), &QHeaderView::sectionMoved, this, &TfrmKamoku::OnRowMoved);
  // The heading row drags the whole table out; tables dropped on the grid
  // update or add accounts.
  lcOleDrag = NewGridDrag(grid_, EOleDragStart::Heading);
  lcOleDrop = new TOleDrop(grid_->viewport());
  lcOleDrop->pevCannotDropFnc = [this] { return CannotDrop(); };
  lcOleDrop->pevOLEDropFnc = [this](const QStringList& lines, int) { return OLEDrop(lines); };

  const int buttonsY = kToolBarHeight + gridHeight + kMargin;
  // The button's caption is rebuilt from this template by ChgKKTypeCaption, which receives the
  // template with its $ each time; until SetKKType or ChgKKType runs, the button has no text.
  lsEscChgKKTypeCap = QStringLiteral("経費等科目を$に切替(&Y)");
  btnChgKKType_ = new QPushButton(this);
  btnChgKKType_->setObjectName(QStringLiteral("btnChgKKType"));
  btnChgKKType_->setGeometry(kMargin, buttonsY, 220, kButtonHeight);
  connect(btnChgKKType_, &QPushButton::clicked, this, [this] { ChgKKType(); });
  btnUpdSLS_ = new QPushButton(QStringLiteral("全ての旧科目名を削除(&D)"), this);
  btnUpdSLS_->setObjectName(QStringLiteral("btnUpdSLS"));
  // x = 2×6 + 220 = 232, just right of the 220-pixel type button.
  btnUpdSLS_->setGeometry(kMargin * 2 + 220, buttonsY, 190, kButtonHeight);
  connect(btnUpdSLS_, &QPushButton::clicked, this, [this] { UpdSLS(); });
  btnSet_ = new QPushButton(QStringLiteral("設定(&S)"), this);
  btnSet_->setObjectName(QStringLiteral("btnSet"));
  connect(btnSet_, &QPushButton::clicked, this, [this] { btnSetClick(); });
  btnCancel_ = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  // No button is the default: Enter belongs to the grid and its editors,
  // and must never switch the account type or close the window.
  for (QPushButton* b : {btnChgKKType_, btnUpdSLS_, btnSet_, btnCancel_}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // PlaceButtons takes its y from the type button, so it can only run after that button has been
  // placed.
  PlaceButtons();

  statusBar_ = new QLineEdit(this);
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setReadOnly(true);
  statusBar_->setFocusPolicy(Qt::NoFocus);
  statusBar_->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
}

void TfrmKamoku::PlaceButtons() {
  const int y = btnChgKKType_->y();
  // cancelX = 752 − 6 − 96 = 650; 設定 goes at 650 − 6 − 96 = 548 beside Cancel, or takes Cancel's
  // place at 650 in first-run mode, where Cancel is hidden.
  const int cancelX = kClientWidth - kMargin - kSetCancelWidth;
  btnCancel_->setGeometry(cancelX, y, kSetCancelWidth, kButtonHeight);
  const bool init = edit_->InitMode();
  btnCancel_->setVisible(!init);
  btnSet_->setGeometry(init ? cancelX : cancelX - kMargin - kSetCancelWidth, y, kSetCancelWidth, kButtonHeight);
}

void TfrmKamoku::SetInitMode(bool on) {
  edit_->SetInitMode(on);
  PlaceButtons();
}

void TfrmKamoku::SetKKType(EKKType type) {
  edit_->SetKKType(type);
  btnChgKKType_->setText(edit_->ChgKKTypeCaption(lsEscChgKKTypeCap));
}

void TfrmKamoku::AssingLst(const TKamokuLst& list) {
  edit_->AssingLst(list);
  statusBar_->clear();
  Refill();
  if (grid_->rowCount() > 0) grid_->setCurrentCell(0, colSKamoku);
}

QString TfrmKamoku::StatusText() const { return statusBar_->text(); }
void TfrmKamoku::ShowStatus(const QString& text) { statusBar_->setText(text); }

void TfrmKamoku::Refill() {
  // setRowCount and the item updates fire itemChanged; filling_ makes OnItemChanged ignore them.
  filling_ = true;
  grid_->setRowCount(edit_->RowCount());
  for (int r = 0; r < edit_->RowCount(); ++r) FillRow(r);
  filling_ = false;
}

void TfrmKamoku::FillRow(int row) {
  // The previous flag is restored rather than cleared, so a FillRow called from inside Refill does
  // not switch the guard off halfway through the fill.
  const bool wasFilling = filling_;
  filling_ = true;
  const RKamokuEditRow& r = edit_->Row(row);
  // Items are created on first use, because the rows that setRowCount adds have none.
  auto item = [this, row](int col) {
    QTableWidgetItem* it = grid_->item(row, col);
    if (!it) {
      it = new QTableWidgetItem;
      grid_->setItem(row, col, it);
    }
    return it;
  };
  // Check-box columns become user-checkable and text columns editable; cells that cannot be edited
  // stay enabled and selectable.
  auto setFlags = [](QTableWidgetItem* it, bool editable, bool check = false) {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) f |= check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    it->setFlags(f);
  };
  QTableWidgetItem* name = item(colSKamoku);
  name->setText(r.msSAKamoku);
  setFlags(name, edit_->CanEditName(row));
  // Rows the model does not report as user rows have their name in dark blue.
  name->setForeground(edit_->IsUserRow(row) ? palette().text() : QBrush(Qt::darkBlue));
  QTableWidgetItem* dai = item(colDaiinp);
  dai->setText(r.msDaiInp);
  setFlags(dai, edit_->CanEditDaiInp(row));
  QTableWidgetItem* kind = item(colKKind);
  kind->setText(KKindDispName(r.meKKind));
  // The kind's number is kept under UserRole; the kind editor finds its entry by this number with
  // findData.
  kind->setData(Qt::UserRole, static_cast<int>(r.meKKind));
  setFlags(kind, edit_->CanEditKind(row));
  QTableWidgetItem* nf = item(colNFUse);
  setFlags(nf, edit_->CanEditNFUse(row), true);
  nf->setCheckState(r.mbNFUse ? Qt::Checked : Qt::Unchecked);
  QTableWidgetItem* ku = item(colKUse);
  setFlags(ku, edit_->CanEditKUse(row), true);
  // When the household flag can neither be edited nor is set, the check-state data is removed, so
  // the cell draws no check box at all.
  if (edit_->CanEditKUse(row) || r.mbKUse)
    ku->setCheckState(r.mbKUse ? Qt::Checked : Qt::Unchecked);
  else
    ku->setData(Qt::CheckStateRole, QVariant());
  QTableWidgetItem* cap = item(colCap);
  cap->setText(r.msCap);
  cap->setData(Qt::UserRole, static_cast<int>(r.mrInf.mrAEsc.mr.meKAttr));
  setFlags(cap, edit_->CanEditCap(row));
  // The rows the last dropped table updated or added stand out.
  const QBrush dropped = r.mrInf.mbModUpd || r.mrInf.mbModAdd ? QBrush(kDroppedColour) : QBrush();
  for (int c = 0; c < colCount; ++c) item(c)->setBackground(dropped);
  filling_ = wasFilling;
}

// True while the drag of this window's own table has started, so that a table is never dropped
// onto itself.
bool TfrmKamoku::CannotDrop() const { return lcOleDrag && lcOleDrag->StartIntrDrag(); }

bool TfrmKamoku::OLEDrop(const QStringList& lines) {
  if (CannotDrop()) return false;
  const RKamokuDrop drop = KamokuOLEDrop(*edit_, lines);
  // Redraws only when the drop updated or added at least one row.
  if (drop.miUpdated + drop.miAdded > 0) Refill();
  const QString text = KamokuDropMessage(drop);
  ShowStatus(text);
  // A missing key column gives a warning balloon, and a table that changed nothing gives an
  // information balloon; otherwise the status line alone reports the drop.
  if (!drop.mbKeyFound) {
    ShowBllonMsg(grid_, text, mb::NonModal | mb::IconWarning);
  } else if (drop.miUpdated + drop.miAdded == 0) {
    ShowBllonMsg(grid_, text, mb::NonModal | mb::IconInformation);
  }
  return drop.mbKeyFound;
}

int TfrmKamoku::CurrentRow() const { return grid_->currentRow(); }

void TfrmKamoku::OnItemChanged(QTableWidgetItem* item) {
  if (filling_ || !item) return;
  const int row = item->row();
  // Ignores items outside the model's rows.
  if (row < 0 || row >= edit_->RowCount()) return;
  if (item->column() == colNFUse)
    edit_->SetNFUse(row, item->checkState() == Qt::Checked);
  else if (item->column() == colKUse)
    edit_->SetKUse(row, item->checkState() == Qt::Checked);
  else
    return;
  // Redraws the row from the model, so the cell shows the value the model kept after the toggle.
  FillRow(row);
}

void TfrmKamoku::OnRowMoved(int, int oldVisual, int newVisual) {
  // The header's own order is put back; the model's order is the truth.
  QHeaderView* header = grid_->verticalHeader();
  // The blocker keeps moveSection from emitting sectionMoved, which would run OnRowMoved again.
  const QSignalBlocker block(header);
  header->moveSection(newVisual, oldVisual);
  // With the header back in its order, visual indexes equal model rows: dragging row 2 to 5 moves
  // model row 2 to 5, the rows are redrawn, and row 5 becomes current.
  edit_->MoveRow(oldVisual, newVisual);
  Refill();
  grid_->setCurrentCell(newVisual, colSKamoku);
}

void TfrmKamoku::CommitCell(int row, int col, const QVariant& value) {
  // Check-box columns fall to default and are ignored here, since their changes arrive through
  // OnItemChanged.
  if (row < 0 || row >= edit_->RowCount()) return;
  switch (col) {
    case colSKamoku: edit_->EditName(row, value.toString()); break;
    case colDaiinp: edit_->SetDaiInp(row, value.toString()); break;
    case colKKind: edit_->ChangeKind(row, static_cast<EKKind>(value.toInt())); break;
    case colCap: edit_->SetCap(row, value.toString()); break;
    default: return;
  }
  FillRow(row);
}

void TfrmKamoku::AddLin(bool copy) {
  // The model returns the index of the row it inserted, which becomes the current row.
  const int at = edit_->AddLin(CurrentRow(), copy);
  Refill();
  grid_->setCurrentCell(at, colSKamoku);
}

void TfrmKamoku::DelLin() {
  const int row = CurrentRow();
  // False means the model deleted nothing, so the grid is left as it is.
  if (!edit_->DelLin(row)) return;
  Refill();
  // The current row is clamped to the rows left: deleting row 4 of five makes row 3 current.
  if (grid_->rowCount() > 0) grid_->setCurrentCell(qMin(row, grid_->rowCount() - 1), colDaiinp);
}

void TfrmKamoku::DelKyuKam() {
  const int rows = edit_->DelKyuKam(CurrentRow());
  // Zero rows dropped leaves the grid and the status line untouched.
  if (rows == 0) return;
  Refill();
  ShowStatus(TKamokuEdit::KyuKamDroppedStatus(rows));
}

void TfrmKamoku::UpdSLS() {
  const int rows = edit_->DelAllKyuKam();
  if (rows == 0) return;
  Refill();
  ShowStatus(TKamokuEdit::KyuKamDroppedStatus(rows));
}

void TfrmKamoku::ChgKKType() {
  if (!edit_->ChgKKType()) return;
  btnChgKKType_->setText(edit_->ChgKKTypeCaption(lsEscChgKKTypeCap));
  Refill();
}

void TfrmKamoku::btnSetClick() {
  // An open editor hands its text over first.
  if (QWidget* editor = grid_->focusWidget(); editor && editor != grid_ && grid_->isAncestorOf(editor)) {
    grid_->setFocus();
  }
  const RKamokuCheckFailure failure = edit_->Check();
  // The rows are redrawn before a failure row is selected, so setCurrentCell and scrollToItem act
  // on the refreshed items.
  Refill();
  if (failure.failed()) {
    grid_->setCurrentCell(failure.miRow, colSKamoku);
    grid_->scrollToItem(grid_->item(failure.miRow, colSKamoku));
    ShowBllonMsg(grid_, failure.msMessage, mb::OK | mb::IconWarning);
    return;
  }
  accept();
}

bool TfrmKamoku::eventFilter(QObject* watched, QEvent* event) {
  // Any key press or release while the window is shown updates the Shift flag from the event's
  // modifiers.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && isVisible()) {
    lcFormShift = static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier);
  }
  return QDialog::eventFilter(watched, event);
}

// --- the editors ---------------------------------------------------------------

QWidget* TKamokuCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
  const TKamokuEdit& edit = form_->Edit();
  const int row = index.row();
  QWidget* editor = nullptr;
  switch (index.column()) {
    case TfrmKamoku::colSKamoku:
    case TfrmKamoku::colDaiinp: {
      auto* line = new QLineEdit(parent);
      // The name and alternative-input columns share one plain line editor and differ only in the
      // object name.
      line->setObjectName(index.column() == TfrmKamoku::colSKamoku ? QStringLiteral("txtSKamoku")
                                                                   : QStringLiteral("txtDaiinp"));
      editor = line;
      break;
    }
    case TfrmKamoku::colKKind: {
      auto* combo = new QComboBox(parent);
      combo->setObjectName(QStringLiteral("cmbKKind"));
      // Each entry carries the number of its kind, which setEditorData and setModelData use in
      // place of the text.
      for (EKKind kind : TKamokuEdit::SelectableKinds()) combo->addItem(KKindDispName(kind), static_cast<int>(kind));
      editor = combo;
      break;
    }
    case TfrmKamoku::colCap: {
      auto* combo = new QComboBox(parent);
      combo->setObjectName(QStringLiteral("cmbCap"));
      combo->setEditable(true);
      // The title list offers the default title of the row's kind, when it has one, and then a
      // reference to every other named row whose kind has a title.
      const QString def = KKindDefCap(edit.Row(row).meKKind);
      if (!def.isEmpty()) combo->addItem(def);
      for (int i = 0; i < edit.RowCount(); ++i) {
        const RKamokuEditRow& other = edit.Row(i);
        if (i == row || !KKindHasCap(other.meKKind) || other.msSAKamoku.isEmpty()) continue;
        combo->addItem(MakeCapRef(LastSAKamoku(other.msSAKamoku)));
      }
      editor = combo;
      break;
    }
    // Columns without a case, the check boxes among them, get no editor.
    default: return nullptr;
  }
  editor->setFont(form_->Grid()->font());
  if (auto* frame = qobject_cast<QLineEdit*>(editor)) frame->setFrame(false);
  if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setFrame(false);
  return editor;
}

void TKamokuCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->isEditable()) {
      combo->setEditText(text);
    } else {
      // The kind combo selects by the number stored under UserRole; a number it does not list
      // leaves it at index −1.
      combo->setCurrentIndex(combo->findData(index.data(Qt::UserRole)));
    }
  }
}

void TKamokuCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  QVariant value;
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    value = line->text();
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    value = combo->isEditable()
                ? QVariant(combo->currentText())
                : (combo->currentIndex() < 0 ? QVariant(static_cast<int>(EKK_BTM)) : combo->currentData());
  }
  // The value goes to the form, which hands it to the model and redraws the row.
  form_->CommitCell(index.row(), index.column(), value);
}
