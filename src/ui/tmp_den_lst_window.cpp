/*
 * Implements the staging dialog TfrmTmpDenLst over the TTmpDenLst it holds. A table model shows
 * the rows, a caption strip above the grid names each column's role, and the controls below choose
 * the account, heading line and sort. exec prepares the list and controls, proposes the remembered
 * account, runs the balance check and then runs the dialog. When the dialog closes, the per-run
 * callbacks and notes are cleared so the next use starts plain. Every change to the rows goes
 * through TStagingModel::Reset, after which ApplyWidths copies the list's column widths back to
 * the grid. Column drags in the header are undone on the header and applied to the rows instead.
 */
#include "ui/tmp_den_lst_window.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "accounts/kamoku_load.h"
#include "accounts/kamoku_lst.h"
#include "balances/balance_lists.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "ui/bllon_msg.h"

namespace {

const QSize kDesignedSize{860, 520};
constexpr int kCaptionHeight = 22;
constexpr int kSummaryParts = 3;  // columns 5, 6 and 7 share the caption 摘要
const QColor kCaptionFace = QColor::fromRgb(0xD4, 0xD0, 0xC8);
const QColor kEmphasis = QColor::fromRgb(0xFF, 0xFF, 0x80);
const QColor kInBookFace = QColor::fromRgb(0xE4, 0xE4, 0xE4);  // rows the book already holds

QString RoleCaption(int col) {
  switch (col) {
    case ewcMark: return QStringLiteral("取込");
    case ewcDate: return QStringLiteral("取引日");
    case ewcPayment: return QStringLiteral("支出");
    case ewcReceipt: return QStringLiteral("収入");
    case ewcBalance: return QStringLiteral("残高");
    case ewcSummary: return QStringLiteral("摘要");
    default: return {};
  }
}

// Tells amounts from notes in the amount columns.
bool HasDigit(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool IsAmountColumn(int col) { return col == ewcPayment || col == ewcReceipt || col == ewcBalance; }

}  // namespace

// The grid's view of the staging rows: the mark drawn as a check box, the
// date as yyyy/mm/dd, amounts as #,##0; the page's headings are the
// header; the current row is underlined.
class TfrmTmpDenLst::TStagingModel : public QAbstractTableModel {
 public:
  explicit TStagingModel(TTmpDenLst& lst, QObject* parent) : QAbstractTableModel(parent), lst_(lst) {}
  // The table is flat, so only the invalid root index has rows or columns.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : lst_.RowCount(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kWebColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    const int row = index.row(), col = index.column();
    const QString cell = lst_.Cell(row, col);
    switch (role) {
      case Qt::DisplayRole: return DisplayText(row, col, cell);
      case Qt::ToolTipRole:
        // A row the book already holds shows this tooltip in every column, and the next case gives
        // it the grey face.
        if (lst_.InBook(row)) return QStringLiteral("帳簿に登録済みの取引です");
        return col == ewcMark ? QVariant() : QVariant(cell);
      case Qt::BackgroundRole: return lst_.InBook(row) ? QVariant(kInBookFace) : QVariant();
      case Qt::CheckStateRole:
        // The check box appears only on rows holding an object and never while raw rows are shown;
        // other cells return no check state at all, so the view draws none.
        if (col != ewcMark || !lst_.HasObject(row) || lst_.lbRawRows) return {};
        return lst_.GetValid(row) ? Qt::Checked : Qt::Unchecked;
      case Qt::TextAlignmentRole:
        if (col == ewcMark || col == ewcDate) return int(Qt::AlignCenter);
        if (IsAmountColumn(col)) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
      case Qt::FontRole:
        if (row != current_) return {};
        {
          QFont f;
          f.setUnderline(true);
          return f;
        }
      default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Column headings come from the list's row -1, and the mark column has none.
    return section == ewcMark ? QString() : lst_.Cell(-1, section);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // No cell is editable; the mark is toggled by the dialog through clicks and Space.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
  // Every change to the list is wrapped in a model reset, so the view never reads rows while they
  // are changing.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    if (change) change();
    endResetModel();
  }
  void SetCurrentRow(int row) {
    const int before = current_;
    current_ = row;
    // Both the old and the new current row are repainted for the underline, and values outside the
    // rows, such as the first -1, are skipped.
    for (int r : {before, row}) {
      if (r >= 0 && r < rowCount()) emit dataChanged(index(r, 0), index(r, kWebColumns - 1), {Qt::FontRole});
    }
  }

 private:
  QString DisplayText(int row, int col, const QString& cell) const {
    // The mark column never shows text, and rows without an object or in raw-row mode show their
    // cells as stored.
    if (col == ewcMark || !lst_.HasObject(row) || lst_.lbRawRows) return col == ewcMark ? QString() : cell;
    if (col == ewcDate) {
      const TDateTime d = WebDate(cell, lst_.lsDefYear);
      // A cell WebDate reads as 0 shows empty; any other is shown as yyyy/mm/dd.
      return d == 0 ? QString() : DateToStrYMD(d);
    }
    // A cell without a digit (a note spanning the row) is shown as it is.
    if (IsAmountColumn(col)) return HasDigit(cell) ? FormatMoneyInt(WebAmount(cell)) : cell;
    return cell;
  }
  TTmpDenLst& lst_;
  int current_ = -1;
};

// The strip of role captions above the grid; it follows the grid's column
// widths and horizontal scroll, and writes 摘要 once over its three columns.
class TfrmTmpDenLst::TCaptionStrip : public QWidget {
 public:
  TCaptionStrip(QTableView* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setFixedHeight(kCaptionHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kCaptionFace);
    // The strip and the grid are siblings: both are placed in the window.
    const int origin = grid_->viewport()->mapTo(grid_->window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (int col = 0; col < kWebColumns; ++col) {
      const int w = col == ewcSummary ? SummaryWidth() : grid_->columnWidth(col);
      // The second and third summary columns get no box of their own, because the ewcSummary box
      // spans all three widths.
      if (col > ewcSummary && col < ewcSummary + kSummaryParts) continue;
      p.setPen(palette().color(QPalette::Dark));
      const QRect cell(origin + grid_->columnViewportPosition(col), 0, w, height() - 1);
      // Captions lying wholly outside the strip are not drawn.
      if (cell.right() < 0 || cell.left() > width()) continue;
      p.drawRect(cell);
      p.setPen(palette().color(QPalette::ButtonText));
      p.drawText(cell, Qt::AlignCenter, RoleCaption(col));
    }
  }

 private:
  int SummaryWidth() const {
    int w = 0;
    for (int c = ewcSummary; c < ewcSummary + kSummaryParts; ++c) w += grid_->columnWidth(c);
    return w;
  }
  QTableView* grid_;
};

// scan_ is built on the same book and serves the balance check through ScanMeisai.
TfrmTmpDenLst::TfrmTmpDenLst(TBook& book, QWidget* parent) : QDialog(parent), book_(book), scan_(book) {
  setWindowTitle(QStringLiteral("Webブラウザから伝票データを貼付"));
  setObjectName(QStringLiteral("frmTmpDenLst"));
  BuildControls();
  resize(kDesignedSize);
}

TfrmTmpDenLst::~TfrmTmpDenLst() = default;

void TfrmTmpDenLst::BuildControls() {
  model_ = new TStagingModel(lst_, this);
  dgTmpDenLst = new QTableView(this);
  dgTmpDenLst->setObjectName(QStringLiteral("dgTmpDenLst"));
  dgTmpDenLst->setModel(model_);
  dgTmpDenLst->setSelectionMode(QAbstractItemView::SingleSelection);
  dgTmpDenLst->setSelectionBehavior(QAbstractItemView::SelectItems);
  dgTmpDenLst->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Row height is the font height plus 6 pixels.
  dgTmpDenLst->verticalHeader()->setDefaultSectionSize(dgTmpDenLst->fontMetrics().height() + 6);
  dgTmpDenLst->verticalHeader()->hide();
  QHeaderView* head = dgTmpDenLst->horizontalHeader();
  head->setSectionsMovable(true);
  // The mark column stays first, and ColumnDragged also ignores drags from or onto it.
  head->setFirstSectionMovable(false);
  head->setHighlightSections(false);
  connect(head, &QHeaderView::sectionMoved, this,
          [this](int, int fromVisual, int toVisual) { ColumnDragged(fromVisual, toVisual); });
  strip_ = new TCaptionStrip(dgTmpDenLst, this);
  // The strip repaints whenever a column is resized or the grid scrolls sideways, so it stays
  // aligned.
  connect(head, &QHeaderView::sectionResized, strip_, qOverload<>(&QWidget::update));
  connect(dgTmpDenLst->horizontalScrollBar(), &QScrollBar::valueChanged, strip_, qOverload<>(&QWidget::update));
  connect(dgTmpDenLst, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == ewcMark) ToggleMark(index.row());
  });
  connect(dgTmpDenLst->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { model_->SetCurrentRow(current.row()); });
  // These filters feed eventFilter with the grid's keys, clicks on its cells and the release
  // position of header drags.
  dgTmpDenLst->installEventFilter(this);
  dgTmpDenLst->viewport()->installEventFilter(this);
  head->viewport()->installEventFilter(this);

  cmbSKamoku = new QComboBox(this);
  cmbSKamoku->setObjectName(QStringLiteral("cmbSKamoku"));
  cmbSKamoku->setMinimumWidth(160);
  cmbSKamoku->installEventFilter(this);
  connect(cmbSKamoku, qOverload<int>(&QComboBox::activated), this, [this] { ChooseAccount(); });
  txtSeimei = new QLineEdit(this);
  txtSeimei->setReadOnly(true);
  txtSeimei->setFocusPolicy(Qt::NoFocus);
  txtZandaka = new QLineEdit(this);
  txtZandaka->setReadOnly(true);
  txtZandaka->setAlignment(Qt::AlignRight);
  txtZandaka->setFocusPolicy(Qt::NoFocus);
  chkChgFirstLineMidashi = new QCheckBox(QStringLiteral("先頭行を見出に設定"), this);
  connect(chkChgFirstLineMidashi, &QCheckBox::toggled, this, [this](bool on) { FirstLineChanged(on); });
  chkSortLin = new QCheckBox(QStringLiteral("並替え"), this);
  connect(chkSortLin, &QCheckBox::toggled, this, [this](bool on) { SortChanged(on); });
  btnOK = new QPushButton(QStringLiteral("取込(&S)"), this);
  btnOK->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, [this] { TakeOver(); });
  btnHeadingRow = new QPushButton(QStringLiteral("見出し行に設定(&H)"), this);
  btnHeadingRow->setAutoDefault(false);
  btnHeadingRow->hide();
  connect(btnHeadingRow, &QPushButton::clicked, this,
          [this] { ChooseStatementLayout(std::max(0, dgTmpDenLst->currentIndex().row())); });
  btnCancel = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  lcStatus = new QLineEdit(this);
  lcStatus->setReadOnly(true);
  lcStatus->setFocusPolicy(Qt::NoFocus);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("科 目"), this));
  controls->addWidget(cmbSKamoku);
  controls->addWidget(txtSeimei, 1);
  controls->addSpacing(12);
  controls->addWidget(new QLabel(QStringLiteral("残 高"), this));
  controls->addWidget(txtZandaka);
  controls->addSpacing(12);
  controls->addWidget(chkChgFirstLineMidashi);
  controls->addWidget(chkSortLin);
  controls->addStretch();
  controls->addWidget(btnHeadingRow);
  controls->addWidget(btnOK);
  controls->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->addWidget(strip_);
  layout->addWidget(dgTmpDenLst, 1);
  layout->addSpacing(4);
  layout->addLayout(controls);
  layout->addWidget(lcStatus);
  // Tab goes from the account box straight to 取込.
  setTabOrder(cmbSKamoku, btnOK);
}

int TfrmTmpDenLst::exec() {
  // Recognise runs on the rows filled since the last use, inside a model reset.
  model_->Reset([this] { lst_.Recognise(); });
  {
    // Signals are blocked so that setting the boxes from the list does not run FirstLineChanged or
    // SortChanged, which would change the rows again.
    const QSignalBlocker a(chkChgFirstLineMidashi), b(chkSortLin);
    chkChgFirstLineMidashi->setChecked(lst_.FirstLineMidashi());
    chkSortLin->setChecked(lst_.SortLin());
  }
  txtSeimei->clear();
  FillAccounts();
  ShowState();
  ApplyWidths();
  dgTmpDenLst->setCurrentIndex(model_->index(0, ewcMark));
  // The proposed account is selected only if it is among the listed asset accounts; otherwise the
  // box stays empty and no balance check runs here.
  const int proposed = lst_.lsEntSKamoku.isEmpty() ? -1 : cmbSKamoku->findText(lst_.lsEntSKamoku);
  if (proposed >= 0) {
    cmbSKamoku->setCurrentIndex(proposed);
    txtSeimei->setText(book_.AiteMap().value(KamokuAiteKey(eds出金, Account())));
    // A page listing the newest first is shown oldest first; the reversal
    // runs the balance check itself.
    if (!IsCardStatement() && !lst_.lbRawRows && lst_.NewestFirst()) {
      // Signals are not blocked here, so this runs SortChanged.
      chkSortLin->setChecked(true);
    } else if (!IsCardStatement()) {
      RunBalanceCheck();
    }
  }
  cmbSKamoku->setFocus();
  // While a heading row must be chosen, the heading and sort boxes are disabled and the choice
  // button and its note are shown.
  const bool choosing = bool(choose_);
  btnHeadingRow->setVisible(choosing);
  chkChgFirstLineMidashi->setEnabled(!choosing);
  chkSortLin->setEnabled(!choosing);
  if (choosing) {
    lst_.SetStatus(choiceNote_, true);
    ShowState();
  }
  const int answer = QDialog::exec();
  // The callbacks hold references into the caller's stack frame, so they are dropped as soon as
  // the dialog closes.
  statementBase_ = nullptr;
  breakNote_.clear();
  choose_ = nullptr;
  choiceNote_.clear();
  btnHeadingRow->hide();
  chkChgFirstLineMidashi->setEnabled(true);
  chkSortLin->setEnabled(true);
  return answer;
}

void TfrmTmpDenLst::SetStatementChoice(TStatementChoose choose, const QString& firstNote) {
  choose_ = std::move(choose);
  choiceNote_ = firstNote;
}

void TfrmTmpDenLst::ChooseStatementLayout(int row) {
  if (!choose_) return;
  // choose_ returns the note still pending, which is empty once the layout is settled.
  model_->Reset([&] { choiceNote_ = choose_(row, lst_); });
  ApplyWidths();
  if (!choiceNote_.isEmpty()) {
    lst_.SetStatus(choiceNote_, true);
    ShowState();
    return;
  }
  lst_.SetStatus(QString());
  ShowState();
  // Once the layout is settled, the balance check runs only for a non-card statement with an
  // account chosen.
  if (!IsCardStatement() && !Account().isEmpty()) RunBalanceCheck();
}

void TfrmTmpDenLst::SetStatementBase(std::function<Money(const QString&)> base, const QString& breakNote) {
  statementBase_ = std::move(base);
  breakNote_ = breakNote;
}

QString TfrmTmpDenLst::Account() const { return cmbSKamoku->currentText(); }

void TfrmTmpDenLst::FillAccounts() {
  // Offers only accounts in use (IsNFUse or IsKUse) whose kind is an asset; the selection starts
  // empty.
  const QSignalBlocker block(cmbSKamoku);
  cmbSKamoku->clear();
  const TKamokuLst& accounts = book_.Accounts();
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    if (!accounts.IsNFUse(name) && !accounts.IsKUse(name)) continue;
    if (BalanceClassOf(accounts.GetKKind(name)) != EBalanceClass::Asset) continue;
    cmbSKamoku->addItem(name);
  }
  cmbSKamoku->setCurrentIndex(-1);
}

bool TfrmTmpDenLst::ChooseAccount() {
  ClearStatus();
  txtSeimei->setText(book_.AiteMap().value(KamokuAiteKey(eds出金, Account())));
  // For a card statement or an empty choice only the name field changes, and no balance check
  // runs.
  if (Account().isEmpty() || IsCardStatement()) return false;
  const bool agrees = RunBalanceCheck();
  // On agreement focus moves on, which by the tab order set above is 取込.
  if (agrees) focusNextChild();
  return agrees;
}

bool TfrmTmpDenLst::RunBalanceCheck() {
  const QString account = Account();
  if (account.isEmpty()) return false;
  if (!choiceNote_.isEmpty()) {  // the rows as they stand hold no movements yet
    lst_.SetStatus(choiceNote_, true);
    ShowState();
    return false;
  }
  lst_.SetStatus(QStringLiteral("残高等チェック中..."));
  ShowState();
  scan_.InitScanMeisai();
  Money current = 0;
  // The starting balance is taken from the caller's statement base when set, else from the
  // account's current balance in balance list 0, else 0 when the account is not listed.
  if (statementBase_) {
    current = statementBase_(account);
  } else if (const int row = book_.Balances().ScanZandakaLst(account); row >= 0) {
    current = book_.Balances().List(0)[row].mrZ.myGenZan;
  }
  bool agrees = false;
  model_->Reset([&] {
    agrees = lst_.BalanceCheckRows(
        account, current, [this](const QString& a, const QString& r, const QString& p, TDateTime d, const QString& s) {
          return scan_.ScanMeisai(a, r, p, d, s);
        });
  });
  // A break note from the file overrides agreement: it is put before the check's status and the
  // result becomes false.
  if (!breakNote_.isEmpty()) {
    lst_.SetStatus(breakNote_ + QStringLiteral(" ") + lst_.Status(), true);
    agrees = false;
  }
  ApplyWidths();
  ShowState();
  // Lets the owner repaint the voucher list after the scan.
  if (afterScan_) afterScan_();
  return agrees;
}

void TfrmTmpDenLst::ColumnDragged(int fromVisual, int toVisual) {
  // The header only shows the drag; the rows themselves are rearranged,
  // so the sections go back to their places.
  QHeaderView* head = dgTmpDenLst->horizontalHeader();
  {
    const QSignalBlocker block(head);
    // Moved back with the header's signals blocked so this handler is not run again for the undo.
    head->moveSection(toVisual, fromVisual);
  }
  // A drag by the mouse lands on the column under the pointer (the header
  // itself may place it beside that column).
  if (releasedAt_ >= 0) toVisual = std::exchange(releasedAt_, -1);
  // Moves from or onto the mark column are dropped once the header has been put back.
  if (fromVisual == ewcMark || toVisual == ewcMark) return;
  ClearStatus();
  model_->Reset([&] { lst_.MoveColumn(fromVisual, toVisual); });
  ApplyWidths();
  // While a layout is being chosen, the choice is run again with row -1 after the columns change,
  // refreshing its note.
  if (choose_) ChooseStatementLayout(-1);
}

void TfrmTmpDenLst::ToggleMark(int row) {
  if (!lst_.HasObject(row)) return;
  lst_.ToggleMark(row);
  const QModelIndex mark = model_->index(row, ewcMark);
  // Only the mark cell is repainted, instead of a whole model reset.
  emit model_->dataChanged(mark, mark);
}

void TfrmTmpDenLst::FirstLineChanged(bool on) {
  ClearStatus();
  model_->Reset([&] { lst_.SetFirstLineMidashi(on); });
  ShowState();
}

void TfrmTmpDenLst::SortChanged(bool on) {
  model_->Reset([&] { lst_.SetSortLin(on); });
  ShowState();
  if (!IsCardStatement()) RunBalanceCheck();
}

void TfrmTmpDenLst::TakeOver() {
  // Take-over is refused while a heading choice is pending, and a non-card statement also needs an
  // account.
  if (!choiceNote_.isEmpty()) {
    ShowBllonMsg(btnHeadingRow, choiceNote_, mb::NonModal | mb::IconWarning);
    return;
  }
  if (!IsCardStatement() && Account().isEmpty()) {
    ShowBllonMsg(cmbSKamoku, QStringLiteral("科目を指定して下さい。"), mb::NonModal | mb::IconWarning);
    cmbSKamoku->setFocus();
    return;
  }
  accept();
}

void TfrmTmpDenLst::ShowState() {
  // The balance box is empty when the list has no balance text.
  txtZandaka->setText(lst_.BalanceText().isEmpty() ? QString() : FormatMoneyInt(lst_.Balance()));
  lcStatus->setText(lst_.Status());
  QFont f = lcStatus->font();
  f.setBold(lst_.StatusEmphasised());
  lcStatus->setFont(f);
  QPalette p = palette();
  // An emphasised status gets bold text and a yellow base; otherwise the dialog's own palette puts
  // the base back.
  if (lst_.StatusEmphasised()) p.setColor(QPalette::Base, kEmphasis);
  lcStatus->setPalette(p);
}

void TfrmTmpDenLst::ApplyWidths() {
  for (int c = 0; c < kWebColumns; ++c) dgTmpDenLst->setColumnWidth(c, lst_.ColumnWidth(c));
  strip_->update();
}

void TfrmTmpDenLst::ClearStatus() {
  if (lst_.Status().isEmpty()) return;
  lst_.SetStatus(QString());
  ShowState();
}

bool TfrmTmpDenLst::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dgTmpDenLst->horizontalHeader()->viewport()) {
    // Seen before the header handles the release and reports the move.
    if (event->type() == QEvent::MouseButtonRelease) {
      const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
      // The x of the release gives the visual column under the pointer. A queued call clears it
      // once control returns to the event loop, so a release without a move leaves no stale value.
      releasedAt_ = dgTmpDenLst->horizontalHeader()->visualIndexAt(x);
      QMetaObject::invokeMethod(
          this, [this] { releasedAt_ = -1; }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::MouseButtonPress) {
      // A new press discards any value left over.
      releasedAt_ = -1;
    }
    return false;
  }
  if (watched == cmbSKamoku && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter in the account box confirms the account as choosing it would, and is swallowed so it
    // does not reach the dialog.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ChooseAccount();
      return true;
    }
    return false;
  }
  // Any click on the grid's cells clears the status line.
  if (watched == dgTmpDenLst->viewport() && event->type() == QEvent::MouseButtonPress) {
    ClearStatus();
    return false;
  }
  if (watched != dgTmpDenLst || event->type() != QEvent::KeyPress) return false;
  ClearStatus();
  const QModelIndex at = dgTmpDenLst->currentIndex();
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Space && at.isValid() && at.column() == ewcMark) {
    ToggleMark(at.row());
    return true;
  }
  // Enter moves to the mark cell of the next row and stays put on the last row; it is always
  // swallowed so the grid never closes the dialog.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (at.isValid() && at.row() + 1 < model_->rowCount()) {
      dgTmpDenLst->setCurrentIndex(model_->index(at.row() + 1, ewcMark));
    }
    return true;
  }
  return false;
}
