/*
 * Builds and runs the voucher list window: two toolbars of command buttons and filter controls, a
 * table view over a list model, a read-only status memo and a context menu. The model keeps the
 * sort, the filter, the column order and widths, and the selection itself. Buttons and menu items
 * carry their command in their data and emit CommandRequested or CommandToggled. BindCommands then
 * ties each item's enabled state to the frame's action. SetAppSettings loads the settings. Sort
 * keys and column order are written back unless the settings are in reference mode, and widths are
 * saved while the window is visible. Mouse input passes through eventFilter, which settles the
 * entry window's edit before moving the cursor or opening a voucher.
 */
#include "ui/list_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "core/numbers.h"
#include "storage/app_settings.h"
#include "ui/kamoku_picker.h"
#include "ui/ole_drag.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/list_html.h"
#include "vouchers/list_settings.h"

QStyledItemDelegate* NewDenListMarkDelegate(QObject* parent);

// The list model is owned by this window and made before any widget that reads it. The filter's
// user name is set last, once the controls exist.
TfrmSubDenList::TfrmSubDenList(TBook& book, TDenpyoOps& ops, IStatus& status, IPrompt& prompt, IProgress& progress,
                               QWidget* parent)
    : TTallyoSubForm(parent),
      lcBook(book),
      lcOps(ops),
      lcStatus(status),
      lcPrompt(prompt),
      lcProgress(progress),
      model_(std::make_unique<TDenListModel>(book)) {
  setWindowTitle(QStringLiteral("伝票一覧グリッド"));
  setObjectName(QStringLiteral("frmSubDenList"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateToolBars();
  CreateGrid();
  memStatus = new QLineEdit(this);
  memStatus->setObjectName(QStringLiteral("memStatus"));
  memStatus->setReadOnly(true);
  memStatus->setText(QString());
  layout->addWidget(memStatus);
  // Whatever emptied the selection, its totals do not stay behind.
  connect(this, &TfrmSubDenList::SelectionChanged, this, [this](const QList<PIDDenpyo>& selected) {
    if (selected.isEmpty()) memStatus->clear();
  });
  CreateContextMenu();
  model_->Filter().msUser = book.InputUserName();
}

TfrmSubDenList::~TfrmSubDenList() {
  // The grid and its table read the list model, which goes before the
  // widgets would: they go first, without this window's mouse filter.
  dgDenList->viewport()->removeEventFilter(this);
  dgDenList->horizontalHeader()->viewport()->removeEventFilter(this);
  cmbFilterDLSKamoku->removeEventFilter(this);
  delete dgDenList;
  delete lcTable;
}

// Copies the placement from the list's default settings; the window's current geometry plays no
// part.
void TfrmSubDenList::GetDefWinPos(int& top, int& left, int& width, int& height) const {
  const RWinStat& p = kDenListDefault.mrPlacement;
  top = p.miTop;
  left = p.miLeft;
  width = p.miWidth;
  height = p.miHeight;
}

QString TfrmSubDenList::StatusMemo() const { return memStatus->text(); }

namespace {
// A toolbar button of a command: a short label, the full caption as its hint,
// so that both rows fit the window's default width. The button is named
// after its command, which the main window runs.
// A button or menu item of a command carries the command in its data and
// is named after it.
void MarkCommand(QAction* action, ECmd command) {
  // The index stored in data is what CommandOfItem turns back into a command when the item fires
  // or is bound.
  action->setObjectName(CommandName(command));
  action->setData(CommandIndex(command));
}

ECmd CommandOfItem(const QAction* action) { return AllCommand(action->data().toInt()); }

// The short label becomes the button's text, and the full caption only its tool tip.
QAction* AddCommand(QToolBar* bar, const QString& label, const QString& caption, ECmd command) {
  QAction* action = bar->addAction(label);
  action->setToolTip(caption);
  MarkCommand(action, command);
  return action;
}

QToolButton* ToggleButton(QToolBar* bar, const QString& text, const QString& name) {
  auto* button = new QToolButton(bar);
  button->setText(text);
  button->setObjectName(name);
  button->setCheckable(true);
  bar->addWidget(button);
  return button;
}

QLabel* AndLabel(QToolBar* bar) {
  auto* label = new QLabel(QStringLiteral(" & "), bar);
  bar->addWidget(label);
  return label;
}
}  // namespace

void TfrmSubDenList::CreateToolBars() {
  auto* first = new QToolBar(this);
  first->setObjectName(QStringLiteral("tbDenList1"));
  // A row with no command stands for a separator; its null label and caption are never read.
  const struct {
    const char16_t* label;
    const char16_t* caption;
    std::optional<ECmd> command;
  } buttons[] = {
      {u"コピー追加", u"伝票をコピー追加", ECmd::DenpyoCopy},
      {u"削除", u"伝票を削除", ECmd::DenpyoDel},
      {u"赤伝", u"赤伝票を追加", ECmd::DenpyoAkaCopy},
      {nullptr, nullptr, std::nullopt},
      {u"コピー", u"伝票テキストをクリップボートへコピー", ECmd::DenTxtClipCopy},
      {u"貼付", u"クリップボートの伝票テキストを貼付", ECmd::DenTxtClipPaste},
      {u"Web取込", u"Webブラウザから伝票テキストを取込", ECmd::DenWebPaste},
      {nullptr, nullptr, std::nullopt},
      {u"マージ", u"伝票のマージ", ECmd::DenpyoMerge},
      {nullptr, nullptr, std::nullopt},
      {u"フラッグ設定", u"フラッグを設定", ECmd::ChkDLFlagB},
      {u"フラッグ解除", u"フラッグを解除", ECmd::UnchDLFlagB},
      {nullptr, nullptr, std::nullopt},
      {u"フラッグ選択", u"フラッグを選択", ECmd::SelDLFlagB},
      {u"全て選択", u"全て選択", ECmd::SelDLAll},
  };
  for (const auto& b : buttons) {
    if (!b.command) {
      first->addSeparator();
      continue;
    }
    // Each command button is kept in lcCommandItems, so it is connected and bound together with
    // the context menu's items.
    lcCommandItems << AddCommand(first, QString::fromUtf16(b.label), QString::fromUtf16(b.caption), *b.command);
  }

  auto* second = new QToolBar(this);
  second->setObjectName(QStringLiteral("tbDenList2"));
  cmbFilterDLSKamoku = new QComboBox(second);
  cmbFilterDLSKamoku->setObjectName(QStringLiteral("cmbFilterDLSKamoku"));
  cmbFilterDLSKamoku->setToolTip(QStringLiteral("科目フィルタ"));
  cmbFilterDLSKamoku->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The combo keeps room for at least seven characters, whatever its items.
  cmbFilterDLSKamoku->setMinimumContentsLength(7);
  second->addWidget(cmbFilterDLSKamoku);
  AndLabel(second);
  cmbFilterDLDate = new QComboBox(second);
  cmbFilterDLDate->setObjectName(QStringLiteral("cmbFilterDLDate"));
  cmbFilterDLDate->setToolTip(QStringLiteral("日付フィルタ"));
  cmbFilterDLDate->addItems(DateFilterItems());
  second->addWidget(cmbFilterDLDate);
  AndLabel(second);
  tbcFilterDLFlagB = ToggleButton(second, QStringLiteral("フラッグ"), QStringLiteral("tbcFilterDLFlagB"));
  tbcFilterDLOther = ToggleButton(second, QStringLiteral("フラッグ以外"), QStringLiteral("tbcFilterDLOther"));
  AndLabel(second);
  tbcFilterDLUser = ToggleButton(second, QStringLiteral("入力者"), QStringLiteral("tbcFilterDLUser"));
  tbcFilterDLUser->setToolTip(QStringLiteral("入力者名フィルタ"));
  AndLabel(second);
  tbcFilterDLSrch = ToggleButton(second, QStringLiteral("検索"), QStringLiteral("tbcFilterDLSrch"));
  tbcFilterDLSrch->setToolTip(QStringLiteral("検索フィルタ"));
  tbUndoSort = new QToolButton(second);
  tbUndoSort->setText(QStringLiteral("ソート復活"));
  tbUndoSort->setToolTip(QStringLiteral("以前のソートを復活"));
  tbUndoSort->setEnabled(false);
  second->addWidget(tbUndoSort);
  tbcModeKariJime = ToggleButton(second, QStringLiteral("仮〆モード"), QStringLiteral("tbcModeKariJime"));
  tbcSumNouSu = ToggleButton(second, QStringLiteral("農産物数量"), QStringLiteral("tbcSumNouSu"));
  tbcSumNouSu->setToolTip(QStringLiteral("農産物数量集計ｽﾃｰﾀｽ表示"));

  // Only a user's choice (activated) sets the account filter; index changes made by
  // SyncFilterButtons or ResetInpCtl do not.
  connect(cmbFilterDLSKamoku, &QComboBox::activated, this,
          [this](int) { SetKamokuFilter(cmbFilterDLSKamoku->currentText()); });
  // The picker receives the same filtered names as the combo whenever ResetInpCtl refills it.
  lfrmMCFiltKam = new TfrmMCKamoku(lcBook.Accounts(), false, this);
  lfrmMCFiltKam->setObjectName(QStringLiteral("frmMCFiltKam"));
  lfrmMCFiltKam->setWindowTitle(QStringLiteral("科目フィルタ"));
  cmbFilterDLSKamoku->installEventFilter(this);  // a press may open the picker instead
  connect(cmbFilterDLDate, &QComboBox::activated, this, [this](int i) { SetDateFilter(i); });
  lcToggleCommands = {{tbcFilterDLFlagB, ECmd::FilterDLFlagB}, {tbcFilterDLOther, ECmd::FilterDLOther},
                      {tbcFilterDLUser, ECmd::FilterDLUser},   {tbcFilterDLSrch, ECmd::FilterDLSrch},
                      {tbcModeKariJime, ECmd::ModeKariJime},   {tbcSumNouSu, ECmd::TglSumNouSu}};
  for (const auto& [button, command] : lcToggleCommands) {
    // The button's own checked state is emitted, then every toggle is set back from the model and
    // the book, so a button stays checked only if the command took effect.
    connect(button, &QToolButton::clicked, this, [this, command = command](bool on) {
      emit CommandToggled(command, on);
      SyncToggleButtons();
    });
  }
  connect(tbUndoSort, &QToolButton::clicked, this, [this] { emit CommandRequested(ECmd::UndoDLSort); });

  layout()->addWidget(first);
  layout()->addWidget(second);
  // Fills the account combo without restoring a choice; the picker already exists here and gets
  // the same names.
  ResetInpCtl(false);
}

void TfrmSubDenList::CreateGrid() {
  dgDenList = new QTableView(this);
  dgDenList->setObjectName(QStringLiteral("dgDenList"));
  lcTable = new TDenListTableModel(*model_, lcBook.Accounts(), this);
  dgDenList->setModel(lcTable);
  // The delegate is parented to the grid, so it is deleted with it.
  dgDenList->setItemDelegate(NewDenListMarkDelegate(dgDenList));
  dgDenList->setSelectionMode(QAbstractItemView::NoSelection);  // selection lives in the entries
  dgDenList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dgDenList->setWordWrap(false);
  dgDenList->setTextElideMode(Qt::ElideRight);
  dgDenList->verticalHeader()->hide();
  dgDenList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  dgDenList->horizontalHeader()->setSectionsMovable(true);
  dgDenList->horizontalHeader()->setHighlightSections(false);
  dgDenList->setContextMenuPolicy(Qt::NoContextMenu);
  dgDenList->viewport()->installEventFilter(this);
  dgDenList->horizontalHeader()->viewport()->installEventFilter(this);
  CreateDrag();
  // A header click changes the sort in the model, passing whether Ctrl is held. The horizontal
  // scroll position is saved and put back around the rebuild so the view does not jump.
  connect(dgDenList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    model_->HeaderClick(col, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    StoreSortKeys();
    const int x = dgDenList->horizontalScrollBar()->value();
    SetVwDenList(false);
    dgDenList->horizontalScrollBar()->setValue(x);
  });
  connect(dgDenList->horizontalHeader(), &QHeaderView::sectionMoved, this, &TfrmSubDenList::HeaderSectionMoved);
  connect(dgDenList->horizontalHeader(), &QHeaderView::sectionResized, this, &TfrmSubDenList::HeaderSectionResized);
  // Moving the current cell clears the search highlight and makes the next search start fresh.
  connect(dgDenList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    SetSearchLight(-1);
    leDLNextSchStatus = efoFirst;
  });
  FitColumnsToFont();
  layout()->addWidget(dgDenList);
}

void TfrmSubDenList::FitColumnsToFont() {
  // The designed widths are for small mark pictures; a caption and a date in
  // the font in use are never cut, and the summary column gives up what the
  // others gain so that the row still fits the default window.
  const QFontMetrics header = dgDenList->horizontalHeader()->fontMetrics();
  const QFontMetrics cells = dgDenList->fontMetrics();
  int gained = 0;
  for (int code = 1; code < kDenListCols; ++code) {
    // Each caption needs room for itself, a sort mark and 8 pixels, and the date column also needs
    // room for a full date in the cell font. Column code 0 is never widened.
    int need = header.horizontalAdvance(DenListCaption(code) + QStringLiteral("▲")) + 8;
    if (code == edlcDate) need = qMax(need, cells.horizontalAdvance(QStringLiteral("0000/00/00")) + 8);
    if (model_->WidthOf(code) < need) {
      gained += need - model_->WidthOf(code);
      model_->SetWidthOf(code, need);
    }
  }
  // The summary column gives up the total gained but never goes below 120. Example: raises of 30
  // and 20 take 50 from a summary width of 300, leaving 250; from 150 the width stops at 120.
  if (gained > 0) model_->SetWidthOf(edlcSeiTeki, qMax(120, model_->WidthOf(edlcSeiTeki) - gained));
  // Row height follows the cell font, with 4 pixels of room.
  dgDenList->verticalHeader()->setDefaultSectionSize(cells.height() + 4);
  ApplyColumnWidths();
}

void TfrmSubDenList::changeEvent(QEvent* event) {
  TTallyoSubForm::changeEvent(event);
  // The font of the settings reaches the grid after it was made.
  if (event->type() == QEvent::FontChange && dgDenList) FitColumnsToFont();
}

void TfrmSubDenList::CreateContextMenu() {
  pmDenList = new QMenu(this);
  // Each menu item also joins lcCommandItems, so it shares the toolbar buttons' connection and
  // binding.
  auto item = [this](const char16_t* caption, ECmd command) {
    QAction* a = pmDenList->addAction(QString::fromUtf16(caption));
    MarkCommand(a, command);
    lcCommandItems << a;
    return a;
  };
  item(u"伝票テキストをクリップボートへコピー", ECmd::DenTxtClipCopy);
  pmDenList->addSeparator();
  item(u"伝票をコピー追加", ECmd::DenpyoCopy);
  item(u"伝票を削除", ECmd::DenpyoDel);
  item(u"赤伝票を追加", ECmd::DenpyoAkaCopy);
  pmDenList->addSeparator();
  item(u"フラッグを設定", ECmd::ChkDLFlagB);
  item(u"フラッグを解除", ECmd::UnchDLFlagB);
  pmDenList->addSeparator();
  item(u"伝票のマージ", ECmd::DenpyoMerge);
  // Created with an empty caption, then given the caption for the day mode; its text is set again
  // each time the menu opens.
  QAction* syncDate = item(u"", ECmd::DenpyoSyncDT);
  syncDate->setText(SyncDTCaption(esddYMDay, 0, false));
  pmDenList->addSeparator();
  item(u"伝票を無効にする", ECmd::DenpyoInv);
  pmDenList->addSeparator();
  item(u"伝票の変更履歴...", ECmd::DspDenHistory);
  // The separator and the two kari-jime items are kept in lcKariJimeItems and hidden when the menu
  // is built.
  lcKariJimeItems << pmDenList->addSeparator();
  lcKariJimeItems << item(u"仮〆伝票に設定", ECmd::ChkKJDen);
  lcKariJimeItems << item(u"仮〆伝票を解除", ECmd::UnchKJDen);
  for (QAction* a : lcKariJimeItems) a->setVisible(false);
  // Connected once both the toolbars and the menu are built, so every command item is covered.
  for (QAction* a : lcCommandItems) {
    connect(a, &QAction::triggered, this, [this, a] { emit CommandRequested(CommandOfItem(a)); });
  }
  // The set-date command keeps its mode and date as the menu opens.
  connect(pmDenList, &QMenu::aboutToShow, this, [this, syncDate] {
    // queryKeyboardModifiers reads the keys held at the moment the menu opens, not those of the
    // last event.
    syncDate->setText(GetAndKeepSyncDT(QGuiApplication::queryKeyboardModifiers(), syncDate->isEnabled()));
  });
}

// Shift and Ctrl choose the mode. The mode, the selection, the latest selected voucher and the
// enabled state are kept in lcSyncDT, whose caption is answered.
QString TfrmSubDenList::GetAndKeepSyncDT(Qt::KeyboardModifiers keys, bool enabled) {
  const ESyncDTSelDenMode mode = SyncDTModeOfKeys(keys & Qt::ShiftModifier, keys & Qt::ControlModifier);
  return lcSyncDT.Keep(mode, model_->Selected(), model_->LatestSelected(), enabled);
}

void TfrmSubDenList::BindCommands(const std::function<QAction*(ECmd)>& command) {
  // An item with no matching action is disabled and stays disabled. Otherwise it copies the
  // action's enabled state now and on every change.
  const auto follow = [this](QAction* source, auto* target) {
    if (!source) {
      target->setEnabled(false);
      return;
    }
    target->setEnabled(source->isEnabled());
    connect(source, &QAction::changed, target, [source, target] { target->setEnabled(source->isEnabled()); });
  };
  for (QAction* a : lcCommandItems) follow(command(CommandOfItem(a)), a);
  for (const auto& [button, id] : lcToggleCommands) follow(command(id), button);
  follow(command(ECmd::UndoDLSort), tbUndoSort);
}

void TfrmSubDenList::SyncToggleButtons() {
  SyncFilterButtons();
  tbcModeKariJime->setChecked(lcBook.KariJimeMode());
  tbcSumNouSu->setChecked(lbSumNouSu);
}

// --- settings and columns ------------------------------------------------------------

void TfrmSubDenList::SetAppSettings(TAppSettings* settings) {
  // With a null pointer only the pointer is stored and nothing is loaded.
  lcSettings = settings;
  if (!settings) return;
  LoadDenListSettings(*settings, *model_);
  LoadSearchSettings();
  lcTable->SetSonsColor(settings->Bool(QStringLiteral("SKAM_SONSCOLOR")));
  // With the book in reference mode, the date filter is set back to index 0 and locked.
  if (lcBook.RefMode()) {
    model_->Filter().miDate = 0;
    cmbFilterDLDate->setEnabled(false);
  }
  // InitRelCtl refills the account combo and shows the stored account, after the filter buttons
  // have been synced.
  ApplyColumnWidths();
  SyncFilterButtons();
  InitRelCtl();
  emit UndoSortAvailable(!model_->UndoSortKeys().isEmpty());
  tbUndoSort->setEnabled(!model_->UndoSortKeys().isEmpty());
}

void TfrmSubDenList::ReadDisplaySettings() {
  if (!lcSettings) return;
  model_->SetDupKamoku(lcSettings->Int(QStringLiteral("DLDSP_DUP_KAMOKU")));
  lcTable->SetSonsColor(lcSettings->Bool(QStringLiteral("SKAM_SONSCOLOR")));
  lcTable->RepaintAll();
}

void TfrmSubDenList::SaveSettings() {
  if (lcSettings) SaveDenListSettings(*lcSettings, *model_);
}

// Both the sort keys and the undo-sort keys are stored, except in reference mode; the undo button
// and its signal follow either way.
void TfrmSubDenList::StoreSortKeys() {
  if (lcSettings && !lcSettings->ReferenceMode()) {
    lcSettings->SetStr(QStringLiteral("DLSORTINF"), SortKeysText(model_->SortKeys()));
    lcSettings->SetStr(QStringLiteral("DLUNDOSORTINF"), SortKeysText(model_->UndoSortKeys()));
  }
  tbUndoSort->setEnabled(!model_->UndoSortKeys().isEmpty());
  emit UndoSortAvailable(!model_->UndoSortKeys().isEmpty());
}

void TfrmSubDenList::ApplyColumnWidths() {
  // Header signals are blocked so that setting the widths does not come back through
  // HeaderSectionResized and save them.
  const QSignalBlocker block(dgDenList->horizontalHeader());
  for (int col = 0; col < kDenListCols; ++col) dgDenList->setColumnWidth(col, model_->WidthOf(model_->CodeAt(col)));
}

void TfrmSubDenList::HeaderSectionMoved(int, int oldVisual, int newVisual) {
  // The model keeps the order; the header goes back to showing it in place.
  QHeaderView* header = dgDenList->horizontalHeader();
  {
    const QSignalBlocker block(header);
    // The header's own move is undone with signals blocked, so sectionMoved does not fire again
    // for it.
    header->moveSection(newVisual, oldVisual);
  }
  // The order is saved only when the model accepts the move and the settings are writable. Widths
  // are applied either way because the code under each column may have changed.
  if (model_->MoveColumn(oldVisual, newVisual)) {
    if (lcSettings && !lcSettings->ReferenceMode()) {
      lcSettings->SetStr(QStringLiteral("DSP_CLCLST"), ColumnCodesText(*model_));
    }
  }
  ApplyColumnWidths();
  lcTable->RepaintAll();
}

void TfrmSubDenList::HeaderSectionResized(int logical, int, int newSize) {
  // The width is stored against the column's code, so it follows that code wherever the column
  // sits.
  model_->SetWidthOf(model_->CodeAt(logical), newSize);
  // Widths are saved only while the window is visible.
  if (isVisible() && lcSettings) SaveDenListWidths(*lcSettings, *model_);
}

// --- account and filter controls ---------------------------------------------------------

void TfrmSubDenList::ResetInpCtl(bool bSetItemIndex) {
  // The shown text is kept so that the same account can be chosen again after the refill.
  const QString previous = cmbFilterDLSKamoku->currentText();
  QStringList items{kNoKamokuItem};
  const TKamokuLst& accounts = lcBook.Accounts();
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    const EKKind kind = accounts.At(i).mr.meKKind;
    // Only accounts with a name and a kind for which IsZandaka holds are offered, and the kinds
    // ekk資本金 and ekk事業主元入金 are left out.
    if (name.isEmpty() || !TKamokuLst::IsZandaka(kind) || kind == ekk資本金 || kind == ekk事業主元入金) continue;
    items << name;
  }
  // The flag is raised around the clear and refill, during which the combo changes its index by
  // itself.
  lbUpdatingControls = true;
  cmbFilterDLSKamoku->clear();
  cmbFilterDLSKamoku->addItems(items);
  lbUpdatingControls = false;
  if (lfrmMCFiltKam) lfrmMCFiltKam->SetNames(items);
  // The drop-down is as wide as its widest item (and the scroll bar).
  int widest = 0;
  for (const QString& item : items) widest = qMax(widest, cmbFilterDLSKamoku->fontMetrics().horizontalAdvance(item));
  const bool scrolls = items.size() > cmbFilterDLSKamoku->maxVisibleItems();
  // Example: a widest item of 120 pixels, in a list longer than the visible count, gives 120 plus
  // 6 plus the style's scroll bar width.
  cmbFilterDLSKamoku->view()->setMinimumWidth(widest + 6 +
                                              (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0));
  if (!bSetItemIndex) return;
  const int index = cmbFilterDLSKamoku->findText(previous);
  cmbFilterDLSKamoku->setCurrentIndex(index);
  // When the previous account is gone after the refill, the account filter is dropped and the view
  // rebuilt. An empty previous text, or the no-account item, leaves the filter alone.
  if (index < 0 && !previous.isEmpty() && previous != kNoKamokuItem) {
    model_->Filter().msKamoku.clear();
    SetVwDenList(true);
  }
}

void TfrmSubDenList::InitRelCtl() {
  ResetInpCtl(false);
  const QString stored = model_->Filter().msKamoku;
  // The stored account is looked up by its SLS form. When it is not found, the first item (no
  // account) is chosen, and the filter takes whatever text is shown.
  const int index = stored.isEmpty() ? 0 : cmbFilterDLSKamoku->findText(lcBook.Accounts().SLS(stored));
  cmbFilterDLSKamoku->setCurrentIndex(index < 0 ? 0 : index);
  model_->Filter().msKamoku = cmbFilterDLSKamoku->currentText();
}

void TfrmSubDenList::SyncFilterButtons() {
  const RDenListFilter& f = model_->Filter();
  tbcFilterDLFlagB->setChecked(f.mbFlagB);
  tbcFilterDLOther->setChecked(f.mbOther);
  tbcFilterDLUser->setChecked(f.mbUser);
  tbcFilterDLSrch->setChecked(f.mbSrch);
  cmbFilterDLDate->setCurrentIndex(f.miDate);
  // An account missing from the combo shows the first item, but the filter's text is left
  // unchanged.
  const int k = cmbFilterDLSKamoku->findText(f.msKamoku);
  cmbFilterDLSKamoku->setCurrentIndex(k < 0 ? 0 : k);
}

// --- mouse ---------------------------------------------------------------------------------

bool TfrmSubDenList::eventFilter(QObject* watched, QEvent* event) {
  // A left press opens the picker instead of the drop-down when UsesKamokuPicker agrees for the
  // Ctrl state; the press is then eaten.
  if (watched == cmbFilterDLSKamoku) {
    if (event->type() != QEvent::MouseButtonPress) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton || !UsesKamokuPicker(press->modifiers() & Qt::ControlModifier)) return false;
    PickFilterKamoku();
    return true;
  }
  if (watched == dgDenList->horizontalHeader()->viewport()) {
    // A right-button release on the header drops sort keys. It is eaten whether or not any keys
    // were dropped.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      if (model_->DropSortKeys()) {
        StoreSortKeys();
        SetVwDenList(false);
      }
      return true;
    }
    return false;
  }
  // With no rows, viewport events go to the view unfiltered.
  if (watched != dgDenList->viewport() || model_->RowCount() == 0) return false;
  // Only mouse events are handled below; any other event is not one.
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const QModelIndex at = dgDenList->indexAt(mouse->position().toPoint());
      // A press off any cell is eaten, so it neither selects nor moves the cursor.
      if (!at.isValid()) return true;
      if (lcOleDrag->Armed()) return true;  // the fixed column drags; it does not select
      // The cursor moves only once the entry window's edit is settled: a
      // cancel there leaves it on the row of the voucher still being edited.
      if (mouse->button() == Qt::LeftButton) {
        // The drag anchor is set only when the click went through. A refused settle leaves -1, so
        // later moves do nothing.
        liDragAnchorRow = ClickRow(at.row(), at.column(), mouse->modifiers()) ? at.row() : -1;
      } else if (mouse->button() == Qt::RightButton) {
        // A right press also settles the edit, passing Alt on, before the menu opens at the
        // cursor's screen position.
        if (lfSettleEdit && !lfSettleEdit(mouse->modifiers() & Qt::AltModifier)) return true;
        dgDenList->setCurrentIndex(at);
        pmDenList->popup(mouse->globalPosition().toPoint());
      }
      return true;
    }
    case QEvent::MouseMove: {
      // Dragging with the left button extends the selection from the anchor. With Ctrl held, or
      // without an anchor, the move goes to the view.
      if (!(mouse->buttons() & Qt::LeftButton) || liDragAnchorRow < 0 || (mouse->modifiers() & Qt::ControlModifier)) {
        return false;
      }
      const QModelIndex at = dgDenList->indexAt(mouse->position().toPoint());
      // The row reached is opened only when DragTo answers true.
      if (at.isValid() && model_->DragTo(at.row())) {
        OpenRow(at.row());
        AfterSelectionChange(false);
      }
      return true;
    }
    // A release ends the drag but still reaches the view.
    case QEvent::MouseButtonRelease: liDragAnchorRow = -1; return false;
    case QEvent::MouseButtonDblClick: return true;  // a double click has no effect of its own
    default: return false;
  }
}

// Clears the status, settles the edit, moves the current cell, then lets the model apply the click
// with the Ctrl and Shift states. It answers false only when the settle was refused, and then
// nothing but the status line has changed.
bool TfrmSubDenList::ClickRow(int row, int col, Qt::KeyboardModifiers modifiers) {
  lcStatus.ClearStatus();
  if (lfSettleEdit && !lfSettleEdit(modifiers & Qt::AltModifier)) return false;
  dgDenList->setCurrentIndex(lcTable->index(row, col));
  model_->Click(row, col, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
  emit SelectionChanged(model_->Selected());
  const int n = model_->SelectedCount();
  // With a selection, the totals of the selected rows and a count such as 3件選択 are shown; with
  // none, the memo is cleared.
  if (n > 0) {
    f選択行の合計表示();
    lcStatus.ShowStatus(FormatCount(n) + QStringLiteral("件選択"), EStatusStyle::Normal);
  } else {
    memStatus->clear();
  }
  OpenRow(row);
  DenListRepaint();
  return true;
}

void TfrmSubDenList::CreateDrag() {
  // A press on the fixed column of a data row arms the drag; it starts over
  // that column once some row is selected, carrying the heading and the
  // selected rows.
  lcOleDrag = new TOleDrag(dgDenList->viewport());
  // Both arming and starting need a valid cell in the fixed column; a press on any other column or
  // off the cells does neither.
  auto onFixed = [this](const QPoint& at) {
    const QModelIndex index = dgDenList->indexAt(at);
    return index.isValid() && model_->CodeAt(index.column()) == edlcFixed;
  };
  lcOleDrag->lfArmsAt = onFixed;
  lcOleDrag->lfStartsAt = [this, onFixed](const QPoint& at) { return onFixed(at) && model_->SelectedCount() > 0; };
  lcOleDrag->pevGetDataHTMLCont = [this](const QString&, const QString&) {
    const QColor fixed = QApplication::palette().color(QPalette::Button);
    // The fixed column's colour is the palette's button colour as six hex digits, with the alpha
    // byte masked off. Example: a button colour of rgb 240,240,240 gives f0f0f0.
    return DenListHtmlRows(*model_, QStringLiteral("%1").arg(fixed.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')));
  };
}

QString TfrmSubDenList::DragHtml() const {
  // The mime data is owned here and freed once its HTML has been read.
  const std::unique_ptr<QMimeData> data(lcOleDrag->MakeMimeData());
  return data->html();
}

// Space or @ on the focused grid acts as a click on the current cell with the keys held. Other
// keys, or focus elsewhere, are left to the caller.
bool TfrmSubDenList::SubFormKeyDown(QKeyEvent* event) {
  if (QApplication::focusWidget() != dgDenList) return false;
  if (event->key() != Qt::Key_Space && event->text() != QStringLiteral("@")) return false;
  const QModelIndex at = dgDenList->currentIndex();
  if (!at.isValid()) return false;
  ClickRow(at.row(), at.column(), event->modifiers());
  return true;
}

void TfrmSubDenList::OpenRow(int row) {
  // A row without a voucher does nothing.
  const PIDDenpyo e = model_->At(row);
  if (!e) return;
  lcOps.EditDenpyo(e->miDenID, false);  // the new-input row opens new input
}
