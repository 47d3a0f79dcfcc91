// The ledger window: construction, the tool bar, the list with its totals
// line, the selection and the list commands, the stored widths and heights.
// The editor's side is ks_window_editor.cpp.
#include "ui/ks_window.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "assets/ks_kinds.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "storage/app_settings.h"
#include "storage/den_file.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui/ks_cell_delegate.h"

namespace {

// Used when no list height is stored: the list's share of the splitter at construction and in
// SetAppSettings, and the height SaveSettings writes when the splitter reports no sizes.
constexpr int kListHeightDefault = 180;
// Used for the rows of both the list and the totals line; the totals line is fixed at this plus 2,
// i.e. 22 pixels, so exactly one row shows.
constexpr int kRowHeight = 20;
constexpr int kYearDigits = 4;
// Years below this count as no year. SetBookYear replaces them with the current year, and
// YearEdited refuses them.
constexpr int kMinYear = 1900;
// Also the validator's upper bound, so the year field accepts 0 to 2999 while typing. Only
// YearEdited, on finishing, enforces the lower bound.
constexpr int kMaxYear = 2999;

// The designed widths of the list columns (0 is the row header).
constexpr int kListWidths[KLC_COUNT] = {12, 34, 34, 200, 46, 66, 96, 82, 110, 108,
                                        34, 60, 46, 92,  70, 82, 46, 82, 82,  120};

// Turns stored "w,w,..." text into widths, dropping empty parts, so "12,34," gives {12, 34}.
// ApplyWidths falls back to the designed width for any column the list does not reach or whose
// value is not positive.
QList<int> WidthList(const QString& stored) {
  QList<int> widths;
  for (const QString& w : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) widths << LenientStrToInt(w);
  return widths;
}

// The inverse of WidthList: the first count column widths of grid joined by commas, e.g.
// "12,34,34" for three columns.
QString WidthText(const QTableView* grid, int count) {
  QStringList widths;
  for (int c = 0; c < count; ++c) widths << QString::number(grid->columnWidth(c));
  return widths.join(QLatin1Char(','));
}

}  // namespace

// The marks are read from the source's kKsisMarkRole for every role. An empty QVariant is returned
// when no mark applies, so the view keeps its default font and colours.
QVariant TKsisListLook::data(const QModelIndex& index, int role) const {
  const int marks = QIdentityProxyModel::data(index, kKsisMarkRole).toInt();
  switch (role) {
    case Qt::FontRole: {
      // A font is made only for an invalid item, or for an error on the state column. An item both
      // invalid and in error shows its state cell struck out and bold.
      if (!(marks & kmInvalid) && !(marks & kmError && index.column() == klcState)) return {};
      QFont f;
      f.setStrikeOut(marks & kmInvalid);
      f.setBold(marks & kmError && index.column() == klcState);
      return f;
    }
    case Qt::ForegroundRole:
      // The error check comes first, so an invalid item's state cell in error is red rather than
      // grey.
      if (marks & kmError && index.column() == klcState) return QColor(Qt::red);
      if (marks & kmInvalid) return QColor(Qt::gray);
      return {};
    case Qt::BackgroundRole:
      // A selected row's colour wins over a deleted row's.
      if (marks & kmSelected) return QColor(0xC0, 0xD8, 0xF0);
      if (marks & kmDeleted) return QColor(0xF0, 0xC0, 0xC0);
      return {};
    default: return QIdentityProxyModel::data(index, role);
  }
}

// The layout is made before CreateToolBar because that adds the bar through layout(), which puts
// the bar above the splitter. ConnectEditor and ApplyWidths come after the list and the editor
// exist, since they touch widgets both create. lcOps is built with kDefaultDecFract until
// SetAppSettings reads the stored rounding.
TfrmSubKoteiShisan::TfrmSubKoteiShisan(TBook& book, IPrompt& prompt, IStatus& status, ClsParser& parser,
                                       QWidget* parent)
    : TTallyoSubForm(parent),
      lcBook(book),
      lcPrompt(prompt),
      lcStatus(status),
      lcParser(parser),
      lcOps(std::make_unique<TDaichoOps>(book, prompt, kDefaultDecFract)) {
  setObjectName(QStringLiteral("frmSubKoteiShisan"));
  setWindowTitle(QStringLiteral("固定資産台帳"));
  setMinimumSize(kKoteiShisanDefault.mrSmallest);
  lsRecommend = QStringLiteral("1件を追加変更");
  lcCheckPrompt.SetOwner(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateToolBar();
  splMain = new QSplitter(Qt::Vertical, this);
  splMain->setObjectName(QStringLiteral("splMain"));
  splMain->setChildrenCollapsible(false);
  auto* listHost = new QWidget(splMain);
  CreateList(listHost);
  pnlEditor = new QWidget(splMain);
  CreateEditor(pnlEditor);
  splMain->addWidget(listHost);
  splMain->addWidget(pnlEditor);
  // A taller window gives both halves more rows.
  splMain->setStretchFactor(0, 1);
  splMain->setStretchFactor(1, 1);
  // The list gets kListHeightDefault and the editor the rest of the default window height;
  // SetAppSettings replaces this with the stored height.
  splMain->setSizes({kListHeightDefault, kKoteiShisanDefault.mrPlacement.miHeight - kListHeightDefault});
  layout->addWidget(splMain, 1);
  ConnectEditor();
  ApplyWidths();
  CreateDragDrop();
}

TfrmSubKoteiShisan::~TfrmSubKoteiShisan() {
  // The grids let go of their models before the models go.
  dgKsisList->setModel(nullptr);
  dgKSMeisai->setModel(nullptr);
}

void TfrmSubKoteiShisan::GetDefWinPos(int& top, int& left, int& width, int& height) const {
  top = kKoteiShisanDefault.mrPlacement.miTop;
  left = kKoteiShisanDefault.mrPlacement.miLeft;
  width = kKoteiShisanDefault.mrPlacement.miWidth;
  height = kKoteiShisanDefault.mrPlacement.miHeight;
}

RWinStat TfrmSubKoteiShisan::DefWinStat() const { return kKoteiShisanDefault.mrPlacement; }

// Each button keeps its command's index in the "command" property, which BindCommands maps back to
// an action. A click only emits CommandRequested, so the main window runs the command. Buttons
// enter lcCommandButtons in the order made.
void TfrmSubKoteiShisan::CreateToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("tbKoteiShisan"));
  bar->setIconSize({16, 16});
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto button = [this, bar](ECmd id, const QString& caption) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("tb") + CommandName(id));
    b->setText(caption);
    b->setProperty("command", CommandIndex(id));
    connect(b, &QToolButton::clicked, this, [this, id] { emit CommandRequested(id); });
    bar->addWidget(b);
    lcCommandButtons << b;
  };
  button(ECmd::DaichoDel, QStringLiteral("削除"));
  button(ECmd::DaichoTxtClipCopy, QStringLiteral("コピー"));
  button(ECmd::DaichoTxtClipPaste, QStringLiteral("貼付"));
  button(ECmd::SelKLAll, QStringLiteral("全て選択"));
  bar->addSeparator();
  auto* caption = new QLabel(QStringLiteral(" 償却年 "), bar);
  bar->addWidget(caption);
  txtKLSyokyakuNendo = new TFenkEdit(bar);
  txtKLSyokyakuNendo->setObjectName(QStringLiteral("txtKLSyokyakuNendo"));
  txtKLSyokyakuNendo->setMaxLength(kYearDigits);
  // The validator lets a partial year such as "19" stand while typing; YearEdited judges the
  // finished text.
  txtKLSyokyakuNendo->setValidator(new QIntValidator(0, kMaxYear, txtKLSyokyakuNendo));
  txtKLSyokyakuNendo->setFixedWidth(48);
  txtKLSyokyakuNendo->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addWidget(txtKLSyokyakuNendo);
  lblNendoEra = new QLabel(bar);
  lblNendoEra->setObjectName(QStringLiteral("lblNendoEra"));
  lblNendoEra->setMinimumWidth(90);
  bar->addWidget(lblNendoEra);
  bar->addSeparator();
  button(ECmd::CreateKSDen, QStringLiteral("減価償却伝票作成"));
  button(ECmd::CreateKisyuDenFromKL, QStringLiteral("期首伝票の作成"));
  layout()->addWidget(bar);
  connect(txtKLSyokyakuNendo, &QLineEdit::editingFinished, this, [this] { YearEdited(); });
}

QLineEdit* TfrmSubKoteiShisan::YearField() const { return txtKLSyokyakuNendo; }

// lcList is built on *lcOps, so lcOps must already exist, as the member initializer list ensures.
// The grid shows the look proxy, not lcList itself. Editing happens in the editor below, hence no
// edit triggers.
void TfrmSubKoteiShisan::CreateList(QWidget* host) {
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  lcList = new TKsisListModel(*lcOps, this);
  lcListLook = new TKsisListLook(this);
  lcListLook->setSourceModel(lcList);
  dgKsisList = new QTableView(host);
  dgKsisList->setObjectName(QStringLiteral("dgKsisList"));
  dgKsisList->setModel(lcListLook);
  dgKsisList->setSelectionBehavior(QAbstractItemView::SelectRows);
  dgKsisList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  dgKsisList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dgKsisList->setWordWrap(false);
  dgKsisList->setTextElideMode(Qt::ElideRight);
  dgKsisList->verticalHeader()->setVisible(false);
  dgKsisList->verticalHeader()->setDefaultSectionSize(kRowHeight);
  dgKsisList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  dgKsisList->horizontalHeader()->setHighlightSections(false);
  // Selected rows are drawn by the look (the entries' own selection).
  dgKsisList->setStyleSheet(
      QStringLiteral("QTableView { selection-background-color: #C0D8F0; "
                     "selection-color: palette(text); }"));
  layout->addWidget(dgKsisList, 1);

  dgKeiLin = new QTableView(host);
  dgKeiLin->setObjectName(QStringLiteral("dgKeiLin"));
  // The totals line has one row of KLC_COUNT cells, owned by dgKeiLin and refilled by SyncTotals.
  auto* totals = new QStandardItemModel(1, KLC_COUNT, dgKeiLin);
  dgKeiLin->setModel(totals);
  dgKeiLin->horizontalHeader()->setVisible(false);
  dgKeiLin->verticalHeader()->setVisible(false);
  dgKeiLin->verticalHeader()->setDefaultSectionSize(kRowHeight);
  dgKeiLin->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dgKeiLin->setSelectionMode(QAbstractItemView::NoSelection);
  dgKeiLin->setFocusPolicy(Qt::NoFocus);
  dgKeiLin->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  dgKeiLin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  dgKeiLin->setFixedHeight(kRowHeight + 2);
  layout->addWidget(dgKeiLin);

  // The totals line follows the list's columns and its scrolling.
  connect(dgKsisList->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int col, int, int size) { dgKeiLin->setColumnWidth(col, size); });
  connect(dgKsisList->horizontalScrollBar(), &QScrollBar::valueChanged, dgKeiLin->horizontalScrollBar(),
          &QScrollBar::setValue);
  // The selection model exists only after setModel, so these connections must follow it.
  connect(dgKsisList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { AfterSelectionChange(); });
  connect(dgKsisList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now) { ListCurrentChanged(now.row()); });
  // Any change to the list, or a rebuild of it, refills the totals line.
  connect(lcList, &QAbstractItemModel::dataChanged, this, [this] { SyncTotals(); });
  connect(lcList, &QAbstractItemModel::modelReset, this, [this] { SyncTotals(); });
}

// Each column takes its stored width when one is present and positive, else the designed one. For
// example, a stored "50,0" gives column 0 a width of 50 and column 1 a width of 34. The list and
// the totals line get the same widths so their columns line up.
void TfrmSubKoteiShisan::ApplyWidths() {
  QList<int> widths = lcSettings ? WidthList(lcSettings->Str(QStringLiteral("DSP_KLWIDLST"))) : QList<int>();
  for (int c = 0; c < KLC_COUNT; ++c) {
    const int w = c < widths.size() && widths[c] > 0 ? widths[c] : kListWidths[c];
    dgKsisList->setColumnWidth(c, w);
    dgKeiLin->setColumnWidth(c, w);
  }
  widths = lcSettings ? WidthList(lcSettings->Str(QStringLiteral("DSP_KSMWIDLST"))) : QList<int>();
  static constexpr int kMeisaiWidths[KSC_COUNT] = {80, 120, 50, 80, 90, 80, 56, 50, 90, 50, 90, 64, 80, 100};
  for (int c = 0; c < KSC_COUNT; ++c)
    dgKSMeisai->setColumnWidth(c, c < widths.size() && widths[c] > 0 ? widths[c] : kMeisaiWidths[c]);
}

// With a null settings pointer it is only stored, and nothing is applied. The order matters:
// ApplyProgramSettings sets the list size, ApplyDecFract the rounding, and then the widths and
// search settings.
void TfrmSubKoteiShisan::SetAppSettings(TAppSettings* settings) {
  lcSettings = settings;
  if (!settings) return;
  lcList->SetSortSeq(settings->Str(QStringLiteral("KLSORT_SEQ")));
  ApplyProgramSettings();
  ApplyDecFract(settings->Int(QStringLiteral("ASS_DEC_FRACT"), kDefaultDecFract));
  ApplyWidths();
  LoadSearchSettings();
  const int height = settings->Int(QStringLiteral("DSP_KLHGT"), kListHeightDefault);
  // The editor gets what is left of the splitter, but never less than the list. For a splitter of
  // 600 and a stored 180 this is {180, 420}; for 300 it is {180, 180}.
  splMain->setSizes({height, std::max(splMain->height() - height, height)});
}

void TfrmSubKoteiShisan::ApplyProgramSettings() {
  if (!lcSettings) return;
  // Each program setting falls back to the value now in use, so a missing key changes nothing.
  // Counts are kept at least 1.
  const int listCount = std::max(1, lcSettings->Int(QStringLiteral("KSISLIST_CNT"), lcList->ListCount()));
  const bool listChanged = listCount != lcList->ListCount();
  lcList->SetListCount(listCount);
  const int maxMeisai = std::max(1, lcSettings->Int(QStringLiteral("MAX_KS_MEISAI"), liMaxMeisai));
  const bool linesChanged = maxMeisai != liMaxMeisai;
  liMaxMeisai = maxMeisai;
  // A stored rule outside rrNever..rrAutomatic is clamped into that range. The callback asks the
  // question and answers true only for Yes.
  const int rule = std::clamp(lcSettings->Int(QStringLiteral("KSRECALC_GENKIN"), TKSMeisaiGrid::rrAutomatic),
                              static_cast<int>(TKSMeisaiGrid::rrNever), static_cast<int>(TKSMeisaiGrid::rrAutomatic));
  lcMeisai->Grid().SetRunningRecalc(static_cast<TKSMeisaiGrid::ERunningRecalc>(rule), [this] {
    return lcPrompt.ShowMessage(QStringLiteral("以降の現在金額を再計算します。続行しますか?"),
                                mb::YesNo | mb::IconInformation) == idYes;
  });
  // The list is rebuilt only when its size really changed and it has rows, keeping the horizontal
  // scroll (false).
  if (listChanged && lcList->Count() > 0) SetVwKsisList(false);
  if (linesChanged && !lrEdit.mrKMsi.isEmpty()) {
    lbHoldCtlRepaint = true;
    // Empty lines beyond the new count go, the others stay.
    auto& lines = lrEdit.mrKMsi;
    // Lines are dropped from the end only while they exceed the new count and are empty, amount
    // included. The first filled line met stops the trimming, so filled lines beyond the count
    // stay.
    while (lines.size() > liMaxMeisai && IsEmptyKSLine(lines.last()) && KSCell(lines.last(), kscSytKingaku).isEmpty())
      lines.removeLast();
    PadLines();
    lcMeisai->Reload();
    lbHoldCtlRepaint = false;
  }
}

// The mode goes to both lcOps and the detail grid, and is also used as the combo's index, so the
// combo's item order must match the mode values. The list's own year is then applied again, after
// lcOps has the new mode.
void TfrmSubKoteiShisan::ApplyDecFract(int mode) {
  lcOps->SetDecFract(mode);
  lcMeisai->Grid().SetDecFract(mode);
  lbHoldCtlRepaint = true;
  cmbDecFract->setCurrentIndex(mode);
  lbHoldCtlRepaint = false;
  lcList->SetYear(lcList->Year());
}

void TfrmSubKoteiShisan::SaveSettings() {
  // Nothing is written without settings or in reference mode.
  if (!lcSettings || lbRefMode) return;
  lcSettings->SetStr(QStringLiteral("DSP_KLWIDLST"), WidthText(dgKsisList, KLC_COUNT));
  lcSettings->SetStr(QStringLiteral("DSP_KSMWIDLST"), WidthText(dgKSMeisai, KSC_COUNT));
  lcSettings->SetInt(QStringLiteral("DSP_KLHGT"), splMain->sizes().value(0, kListHeightDefault));
  lcSettings->SetStr(QStringLiteral("KLSORT_SEQ"), lcList->SortSeq());
  lcSettings->SetInt(QStringLiteral("ASS_DEC_FRACT"), cmbDecFract->currentIndex());
}

void TfrmSubKoteiShisan::SetRefMode(bool on) {
  lbRefMode = on;
  SetEditorReadOnly(on);
}

void TfrmSubKoteiShisan::SetBookYear(int year) {
  // A book with no usable year (for example 0) takes the current year.
  if (year < kMinYear) year = DecodeDate(AppNow()).year();  // a book without its year
  liBookYear = year;
  lcDelegate->SetBookYear(year);
  dtpAssTsukiHi->SetBookYear(year);
  txtKSBottomNendo->SetTextQuiet(QString::number(year));
  SetYear(year);
}

void TfrmSubKoteiShisan::SetYear(int year) {
  txtKLSyokyakuNendo->SetTextQuiet(QString::number(year));
  lcList->SetYear(year);
  RefreshEraLabel();
  ShowListStatus();
}

// Out-of-range text, such as "850", is replaced by the list's year. A valid year equal to it does
// nothing, so finishing without a change does not reload the list.
void TfrmSubKoteiShisan::YearEdited() {
  const int year = LenientStrToInt(txtKLSyokyakuNendo->text());
  if (year < kMinYear || year > kMaxYear) {
    txtKLSyokyakuNendo->SetTextQuiet(QString::number(lcList->Year()));
    return;
  }
  if (year != lcList->Year()) SetYear(year);
}

void TfrmSubKoteiShisan::RefreshEraLabel() {
  // The era text is taken for 31 December of the list's year.
  lblNendoEra->setText(QStringLiteral("(") + NendoText(EncodeDate(lcList->Year(), 12, 31)) + QStringLiteral("年)"));
}

void TfrmSubKoteiShisan::BindCommands(const std::function<QAction*(ECmd)>& command) {
  // A command with no action leaves its button disabled. Otherwise the button follows its action's
  // enabled state; the connection is tied to the button and goes with it.
  for (QToolButton* b : lcCommandButtons) {
    QAction* source = command(AllCommand(b->property("command").toInt()));
    if (!source) {
      b->setEnabled(false);
      continue;
    }
    b->setEnabled(source->isEnabled());
    b->setToolTip(source->toolTip());
    connect(source, &QAction::changed, b, [source, b] { b->setEnabled(source->isEnabled()); });
  }
}

void TfrmSubKoteiShisan::AfterBookLoaded() {
  SetVwKsisList(true);
  // In reference mode the editor is not given a new item.
  if (!lbRefMode) NewDaicho();
}

void TfrmSubKoteiShisan::SyncTotals() {
  // Every cell gets a new item on each refill, so Totals() must return at least KLC_COUNT texts.
  // Amount columns are right-aligned and the others centred.
  auto* totals = static_cast<QStandardItemModel*>(dgKeiLin->model());
  const QStringList row = lcList->Totals();
  for (int c = 0; c < KLC_COUNT; ++c) {
    auto* item = new QStandardItem(row[c]);
    item->setTextAlignment(IsKsisAmountColumn(c) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    totals->setItem(0, c, item);
  }
}

void TfrmSubKoteiShisan::ShowListStatus() {
  if (isVisible()) lcStatus.ShowStatus(lcList->StatusText(), EStatusStyle::Normal);
}

void TfrmSubKoteiShisan::SetVwKsisList(bool bMoveLeft) {
  // A rebuild restarts the next search from the first item.
  leKLNextSchStatus = efoFirst;
  // While this flag is set, AfterSelectionChange and ListCurrentChanged ignore the selection
  // signals this rebuild causes. The view's selection is rebuilt from the entries' mbSelItem,
  // which holds the selection across rebuilds.
  lbSyncingSelection = true;
  lcList->SetVwKsisList();
  dgKsisList->clearSelection();
  for (int r = 0; r < lcList->Count(); ++r) {
    if (lcList->Entry(r)->mbSelItem)
      dgKsisList->selectionModel()->select(lcList->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  const int row = lcList->RowOfID(liCurrDenID);
  liCurrentRow = row;
  // NoUpdate moves the cursor to the edited item's row without changing the selection. When that
  // item is not in the list, no row becomes current.
  if (row >= 0) dgKsisList->selectionModel()->setCurrentIndex(lcListLook->index(row, 0), QItemSelectionModel::NoUpdate);
  lbSyncingSelection = false;
  if (bMoveLeft) dgKsisList->horizontalScrollBar()->setValue(0);
  SyncTotals();
  ShowListStatus();
  emit StateChanged();
}

void TfrmSubKoteiShisan::AfterSelectionChange() {
  if (lbSyncingSelection) return;
  const QItemSelectionModel* sel = dgKsisList->selectionModel();
  // The view's selection is copied into each entry's mbSelItem, which the list commands such as
  // Selected() then use.
  for (int r = 0; r < lcList->Count(); ++r) lcList->Entry(r)->mbSelItem = sel->isRowSelected(r, QModelIndex());
  lcList->RepaintAll();
  ShowListStatus();
  emit StateChanged();
}

void TfrmSubKoteiShisan::SelectEntries(const std::vector<PKsis>& entries) {
  for (int r = 0; r < lcList->Count(); ++r) lcList->Entry(r)->mbSelItem = false;
  // An entry named here is marked even if another was marked before; every other entry is unmarked
  // first.
  for (PKsis e : entries) e->mbSelItem = true;
  lbSyncingSelection = true;
  dgKsisList->clearSelection();
  for (int r = 0; r < lcList->Count(); ++r) {
    if (lcList->Entry(r)->mbSelItem)
      dgKsisList->selectionModel()->select(lcListLook->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  lbSyncingSelection = false;
  lcList->RepaintAll();
  ShowListStatus();
  emit StateChanged();
}

void TfrmSubKoteiShisan::SelectKLAll() {
  std::vector<PKsis> all;
  for (int r = 0; r < lcList->Count(); ++r) {
    // Empty rows are never selected.
    if (!lcList->Entry(r)->mbEmptyFlg) all.push_back(lcList->Entry(r));
  }
  SelectEntries(all);
}

void TfrmSubKoteiShisan::ListCurrentChanged(int row) {
  // Changes caused by the window itself, by the same row, or with no valid row are ignored.
  if (lbSyncingSelection || row == liCurrentRow || row < 0) return;
  leKLNextSchStatus = efoFirst;
  if (!OpenRow(row)) {
    // The edit was kept: the cursor goes back to the item being edited.
    lbSyncingSelection = true;
    if (liCurrentRow >= 0)
      dgKsisList->selectionModel()->setCurrentIndex(lcListLook->index(liCurrentRow, 0), QItemSelectionModel::NoUpdate);
    lbSyncingSelection = false;
  }
}

// Moving to another item first settles the current edit; a Cancel keeps it and answers false.
// Reopening the edited item's own row reloads it without asking. An empty row opens as a new item
// with no text, and reference mode opens read-only.
bool TfrmSubKoteiShisan::OpenRow(int row) {
  const PKsis e = lcList->Entry(row);
  if (!e) return false;
  if (e->miDenID != liCurrDenID && SaveCurDaichoRec(false) == idCancel) return false;
  liCurrentRow = row;
  DaichoEdit(e->miDenID, e->mbEmptyFlg, e->mbEmptyFlg ? QString() : KoteiShisanToText(e->mrKs), !lbRefMode,
             e->mbInvFlg);
  return true;
}

// Empty rows are skipped. From row 2 with offset +1, if row 3 is empty and row 4 is filled, row 4
// opens. Running off either end, or a refused edit, gives false and leaves the cursor where it
// was.
bool TfrmSubKoteiShisan::MoveDaicho(int offset) {
  const int from = lcList->RowOfID(liCurrDenID);
  int row = from;
  do {
    row += offset;
  } while (row >= 0 && row < lcList->Count() && lcList->Entry(row)->mbEmptyFlg);
  if (row < 0 || row >= lcList->Count()) return false;
  if (!OpenRow(row)) return false;
  lbSyncingSelection = true;
  dgKsisList->selectionModel()->setCurrentIndex(lcListLook->index(row, 0), QItemSelectionModel::NoUpdate);
  dgKsisList->scrollTo(lcListLook->index(row, 0));
  lbSyncingSelection = false;
  return true;
}

bool TfrmSubKoteiShisan::ShowItem(const RKsis& item) {
  const int row = lcList->RowOfID(item.miDenID);
  if (row < 0 || !OpenRow(row)) return false;
  SelectEntries({lcList->Entry(row)});
  lbSyncingSelection = true;
  dgKsisList->selectionModel()->setCurrentIndex(lcListLook->index(row, 0), QItemSelectionModel::NoUpdate);
  dgKsisList->scrollTo(lcListLook->index(row, 0));
  lbSyncingSelection = false;
  return true;
}

int TfrmSubKoteiShisan::DeleteSelDaicho() {
  std::vector<PKsis> targets;
  // Only the selected items lcOps allows deleting are counted, and the question gives that count.
  for (PKsis e : lcList->Selected()) {
    if (lcOps->IsCanDeleteDaicho(*e)) targets.push_back(e);
  }
  if (targets.empty()) return 0;
  const int n = static_cast<int>(targets.size());
  const QString question = QStringLiteral("選択した項目(削除可能な項目") + QString::number(n) +
                           QStringLiteral("件)を削除しますか?\r\n(警告! 削除した項目は、復帰出来ません)");
  if (lcPrompt.ShowMessage(question, mb::YesNo | mb::IconWarning) != idYes) return 0;
  bool editorGone = false;
  for (PKsis e : targets) {
    editorGone = editorGone || e->miDenID == liCurrDenID;
    e->mbSelItem = false;
    // While the list holds no more items than its size, an empty row takes
    // the deleted item's place.
    if (lcList->UndeletedCount() <= lcList->ListCount())
      lcOps->SetDelAndNewDaicho(*e);
    else
      lcOps->SetDelDaicho(*e);
  }
  // When the edited item was deleted, its edit is dropped and no item is current during the
  // rebuild. A new item is then started.
  if (editorGone) {
    lbModifyData = false;
    liCurrDenID = -1;
  }
  SetVwKsisList(false);
  if (editorGone) NewDaicho();
  lcStatus.ShowStatus(FormatCount(n) + QStringLiteral("件を削除"), EStatusStyle::Highlighted);
  return n;
}

int TfrmSubKoteiShisan::InvalidSelDaicho() {
  std::vector<PKsis> targets;
  for (PKsis e : lcList->Selected()) {
    // Items already invalid are left out. For the edited item, the flag is set and its edit counts
    // as unmodified.
    if (lcOps->IsCanDeleteDaicho(*e) && !e->mbInvFlg) targets.push_back(e);
  }
  if (targets.empty()) return 0;
  const int n = static_cast<int>(targets.size());
  const QString question = QStringLiteral("選択した項目(無効に設定可能な項目") + QString::number(n) +
                           QStringLiteral("件)を無効に設定しますか?\r\n(警告! 一旦無効に設定すると、解除が出来ません)");
  if (lcPrompt.ShowMessage(question, mb::YesNo | mb::IconWarning) != idYes) return 0;
  for (PKsis e : targets) {
    lcOps->SetInvDaicho(*e);
    lcList->RefreshEntry(e);
    if (e->miDenID == liCurrDenID) {
      lbInvFlg = true;
      lbModifyData = false;
    }
  }
  SetVwKsisList(false);
  lcStatus.ShowStatus(FormatCount(n) + QStringLiteral("件を無効に設定"), EStatusStyle::Highlighted);
  return n;
}

bool TfrmSubKoteiShisan::SubFormKeyDown(QKeyEvent* event) {
  QWidget* focus = QApplication::focusWidget();
  // Only plain Ctrl, not Ctrl with Shift or Alt, with the focus in the detail grid or its in-cell
  // editor reaches MeisaiKey. Any key MeisaiKey does not take goes to the base form.
  const bool inMeisai = focus && (focus == dgKSMeisai || dgKSMeisai->isAncestorOf(focus));
  if (inMeisai && event->modifiers() == Qt::ControlModifier && MeisaiKey(event->key())) return true;
  return TTallyoSubForm::SubFormKeyDown(event);
}
