// The opening-balance window.
#include "ui/opening_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "calc/calc_limit.h"
#include "calc/formula_cell.h"
#include "calc/parser.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "exchange/clip_html.h"
#include "exchange/html_table.h"
#include "ui/bllon_msg.h"
#include "ui/cell_anchor.h"
#include "ui/desktop_clip.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui/ole_drag.h"
#include "ui/ole_drop.h"
#include "vouchers/kurikoshi.h"

namespace {

// An amount cell keeps the typed expression under kRawRole, while its display role holds the
// formatted value. An account cell keeps the current balance under kCurrentRole.
constexpr int kRawRole = Qt::UserRole + 1;
constexpr int kCurrentRole = Qt::UserRole + 2;
const QColor kChangedColour(255, 208, 96);
const QColor kKariJimeColour(196, 255, 224);

// A per-user row is named account, colon, user. This cuts the user part away, so account lookups
// see only the account.
QString AccountPart(const QString& text) {
  const qsizetype colon = text.indexOf(u':');
  return colon < 0 ? text : text.left(colon);
}

// Dropped tables are matched against this same title, so a table dragged in one mode finds its
// amount column only in a mode with the same title.
QString AmountTitle(EKisyuZanMode mode) {
  return mode == kzmKurikoshi ? QStringLiteral("期末/期首残高") : QStringLiteral("期首残高");
}

// The amount editor: the expression of a calculator cell is edited, and
// the window decides what the cell becomes.
class TKisyuZanDelegate : public QStyledItemDelegate {
 public:
  explicit TKisyuZanDelegate(TfrmKisyuZan* window) : QStyledItemDelegate(window), lcWindow(window) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* edit = new TFenkEdit(parent);
    edit->setFrame(false);
    edit->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The window filters the editor's keys as well, so Return while editing moves down a row just
    // as it does in the grid.
    edit->installEventFilter(lcWindow);
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The editor starts from the cell's expression, not from its formatted display.
    static_cast<TFenkEdit*>(editor)->setText(FormulaText(index.data(kRawRole).toString()));
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    // The editor never writes the model itself; EditAmount checks the typed text and then either
    // sets the cell or refuses it.
    lcWindow->EditAmount(index.row(), static_cast<TFenkEdit*>(editor)->text().trimmed());
  }

 private:
  TfrmKisyuZan* lcWindow;
};

}  // namespace

TfrmKisyuZan::TfrmKisyuZan(const TKamokuLst& accounts, IStatus& status, QWidget* parent)
    : QDialog(parent),
      lcAccounts(accounts),
      lcStatus(status),
      lcOwnParser(std::make_unique<ClsParser>()),
      lcParser(lcOwnParser.get()) {
  setObjectName(QStringLiteral("frmKisyuZan"));
  TCalcLimit limit;
  // The parser gets a time limit on its calculations.
  limit.timeoutMs = DEN_UNI_INTERVAL_DEFAULT;
  lcParser->SetLimit(limit);
  BuildUi();
  // SetMode needs the widgets that BuildUi made; ClearLst then leaves the single blank starting
  // row.
  SetMode(kzmInit);
  ClearLst();
}

TfrmKisyuZan::~TfrmKisyuZan() {
  // The date field follows the application's focus changes: let the focus
  // leave before the fields are destroyed, so no change reaches a field
  // that is half gone.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
}

void TfrmKisyuZan::BuildUi() {
  resize(420, 480);
  auto* top = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  lcDateCap = new QLabel(QStringLiteral("取引開始日"), this);
  lcDate = new TFenkDateTimeEdit(this);
  lcUserCap = new QLabel(QStringLiteral("入力者"), this);
  lcUser = new TFenkEdit(this);
  lcUser->setObjectName(QStringLiteral("edtNyuuryokuSya"));
  lcKurikoshi = new QCheckBox(QStringLiteral("「前期繰越」から開始。"), this);
  lcDirCap = new QLabel(QStringLiteral("前期伝票退避フォルダ"), this);
  lcDir = new TFenkEdit(this);
  lcDir->SetPermitDropFiles(true);
  lcDirHint = new QLabel(QStringLiteral("エクスプローラからフォルダ名をドロップできます"), this);
  head->addWidget(lcDateCap, 0, 0);
  head->addWidget(lcDate, 0, 1);
  head->addWidget(lcUserCap, 1, 0);
  head->addWidget(lcUser, 1, 1);
  head->addWidget(lcKurikoshi, 2, 0, 1, 2);
  head->addWidget(lcDirCap, 3, 0);
  head->addWidget(lcDir, 3, 1);
  head->addWidget(lcDirHint, 4, 1);
  head->setColumnStretch(1, 1);
  top->addLayout(head);

  // There are two columns, account and amount, and only the amount column gets the calculator
  // editor.
  lcGrid = new QTableWidget(0, 2, this);
  lcGrid->setObjectName(QStringLiteral("grdKisyuZan"));
  lcGrid->setItemDelegateForColumn(1, new TKisyuZanDelegate(this));
  lcGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  lcGrid->verticalHeader()->setDefaultSectionSize(lcGrid->fontMetrics().height() + 6);
  lcGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Both the grid and its viewport are filtered: keys arrive at the grid and clicks at the
  // viewport, and either one clears the window's message.
  lcGrid->installEventFilter(this);
  lcGrid->viewport()->installEventFilter(this);
  CreateDragDrop();
  lcGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lcGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu is deleted as soon as exec returns.
    std::unique_ptr<QMenu> menu(MakePopupMenu());
    menu->exec(lcGrid->viewport()->mapToGlobal(at));
  });
  top->addWidget(lcGrid, 1);

  lcStatusLbl = new QLabel(this);
  lcStatusLbl->setObjectName(QStringLiteral("lblStatus"));
  top->addWidget(lcStatusLbl);

  auto* buttons = new QHBoxLayout;
  lcBtnSet = new QPushButton(this);
  lcBtnSet->setObjectName(QStringLiteral("btnSet"));
  // Neither button is auto-default, so Return does not press them; the filter turns Return into a
  // move down a row.
  lcBtnSet->setAutoDefault(false);
  lcBtnCancel = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
  lcBtnCancel->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(lcBtnSet);
  buttons->addWidget(lcBtnCancel);
  top->addLayout(buttons);
  connect(lcBtnSet, &QPushButton::clicked, this, &TfrmKisyuZan::OnSet);
  connect(lcBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmKisyuZan::SetMode(EKisyuZanMode mode) {
  leMode = mode;
  struct Texts {
    const char16_t* title;
    const char16_t* set;
  };
  const Texts texts = mode == kzmDsp         ? Texts{u"期首残高の表示", u"入力者別表示(&S)"}
                      : mode == kzmKurikoshi ? Texts{u"繰越処理", u"繰越(&S)"}
                                             : Texts{u"期首残高設定", u"期首の伝票作成(&S)"};
  setWindowTitle(QString::fromUtf16(texts.title));
  lcBtnSet->setText(QString::fromUtf16(texts.set));
  // Cancel is shown only outside the initial mode.
  lcBtnCancel->setVisible(mode != kzmInit);
  // The date, user and carry-over check box show in both entry modes. The folder fields show only
  // in the carry-over mode, which also ticks the check box.
  const bool header = mode != kzmDsp;
  for (QWidget* w : {static_cast<QWidget*>(lcDateCap), static_cast<QWidget*>(lcDate), static_cast<QWidget*>(lcUserCap),
                     static_cast<QWidget*>(lcUser), static_cast<QWidget*>(lcKurikoshi)}) {
    w->setVisible(header);
  }
  for (QWidget* w : {static_cast<QWidget*>(lcDirCap), static_cast<QWidget*>(lcDir), static_cast<QWidget*>(lcDirHint)}) {
    w->setVisible(mode == kzmKurikoshi);
  }
  if (mode == kzmKurikoshi) lcKurikoshi->setChecked(true);
  lcGrid->setHorizontalHeaderLabels({QStringLiteral("科目"), AmountTitle(mode)});
  lcGrid->setSelectionBehavior(mode == kzmDsp ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  // The display mode is read-only and selects whole rows.
  lcGrid->setEditTriggers(mode == kzmDsp ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
  Repaint();
}

void TfrmKisyuZan::ClearLst() {
  lcGrid->setRowCount(1);
  // lrMarks holds one mark per grid row, so it is reset together with the row count.
  lrMarks = {RRowMark{}};
  for (int c = 0; c < 2; ++c) lcGrid->setItem(0, c, new QTableWidgetItem);
  lcGrid->item(0, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // The date goes back to today, and per-user rows are folded again.
  lcDate->SetDate(DateOf(AppNow()));
  lbShowPerUser = false;
  ApplyRowVisibility();
}

void TfrmKisyuZan::SetLst(int i, const QString& line) {
  RZandaka z;
  ParseBalanceLine(line, z);
  if (lcGrid->rowCount() < i + 1) {
    const int from = lcGrid->rowCount();
    lcGrid->setRowCount(i + 1);
    lrMarks.resize(i + 1);
    for (int r = from; r <= i; ++r) {
      for (int c = 0; c < 2; ++c) lcGrid->setItem(r, c, new QTableWidgetItem);
    }
  }
  QTableWidgetItem* account = lcGrid->item(i, 0);
  account->setText(z.msSKamoku);
  account->setData(kCurrentRole, QVariant::fromValue<qint64>(z.myGenZan));
  account->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  RRowMark& m = lrMarks[i];
  // The kind is looked up by the account part alone, and a colon in the name marks the row as
  // per-user.
  m.meKind = lcAccounts.GetKKind(AccountPart(z.msSKamoku));
  m.meClass = BalanceClassOf(m.meKind);
  m.mbChanged = false;
  m.mbPerUser = z.msSKamoku.contains(u':');
  // The carry-over mode starts each amount from the current balance; the other modes start from
  // the opening balance.
  SetAmountRaw(i, CurrToStr(leMode == kzmKurikoshi ? z.myGenZan : z.myKisyuZan));
  // Capital is recomputed after each line, so it always matches the amounts set so far.
  RecalcCapital();
  ApplyRowVisibility();
  Repaint();
}

QString TfrmKisyuZan::Lst(int i) const {
  RZandaka z;
  z.msSKamoku = lcGrid->item(i, 0)->text();
  // The line carries the evaluated amount, not the expression, so a formula is lost on the way
  // out.
  z.myKisyuZan = Amount(i);
  z.myGenZan = lcGrid->item(i, 0)->data(kCurrentRole).toLongLong();
  return BalanceLineOf(z);
}

int TfrmKisyuZan::LstCnt() const { return lcGrid->rowCount(); }
// The stored expression is evaluated again on every call.
Money TfrmKisyuZan::Amount(int i) const { return FormulaValue(AmountRaw(i)); }
QString TfrmKisyuZan::AmountRaw(int i) const {
  const QTableWidgetItem* item = lcGrid->item(i, 1);
  return item ? item->data(kRawRole).toString() : QString();
}

void TfrmKisyuZan::SetAmountRaw(int i, const QString& raw) {
  QTableWidgetItem* item = lcGrid->item(i, 1);
  item->setData(kRawRole, raw);
  // A blank expression shows an empty cell; any other expression shows its evaluated value,
  // formatted.
  item->setData(Qt::DisplayRole, raw.trimmed().isEmpty() ? QString() : FormatMoneyGrid(FormulaValue(raw)));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Capital rows are computed, so they are never editable, and nothing is editable in the display
  // mode.
  const bool editable = leMode != kzmDsp && !IsCapitalRow(i);
  item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                          : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

bool TfrmKisyuZan::IsCapitalRow(int i) const {
  // Rows out of range count as not capital.
  return i >= 0 && i < lrMarks.size() && lrMarks[i].meClass == EBalanceClass::Capital;
}

bool TfrmKisyuZan::IsRowHidden(int i) const { return lcGrid->isRowHidden(i); }

void TfrmKisyuZan::EditAmount(int i, const QString& typed) {
  if (i < 0 || i >= LstCnt() || IsCapitalRow(i) || leMode == kzmDsp) return;
  const RAmountCellEdit edit = EditAmountCell(*lcParser, AmountRaw(i), typed);
  // A refused edit leaves the cell as it was and shows the error both in the status line and in a
  // balloon at the cell.
  if (edit.Refused()) {
    ShowWinStatus(edit.msError, true);
    ShowBllonMsg(CellBllonAnchor(lcGrid, lcGrid->model()->index(i, 1)), edit.msError, mb::NonModal | mb::IconWarning);
    return;
  }
  // An edit that is neither refused nor set changes nothing.
  if (!edit.mbSet) return;
  SetAmountRaw(i, edit.msCell);
  RecalcCapital();
  Repaint();
}

void TfrmKisyuZan::RecalcCapital() {
  const int n = LstCnt();
  // set is passed twice, so both of TCalcShihon's write callbacks turn a sum into the row's amount
  // text. Rows 0 to n-1 are offered, and per-user rows are filtered out.
  auto set = [this](int row, Money sum) { SetAmountRaw(row, CurrToStr(sum)); };
  TCalcShihon calc([] { return 0; }, [n] { return n - 1; }, [this](int i) { return !lrMarks[i].mbPerUser; },
                   [this](int i) { return lrMarks[i].meKind; }, [this](int i) { return Amount(i); }, set, set);
  calc.Exec();
}

void TfrmKisyuZan::ApplyRowVisibility() {
  for (int i = 0; i < LstCnt(); ++i) {
    const RRowMark& m = lrMarks[i];
    // Per-user rows show only after the display-mode button turns them on, and per-user capital
    // rows never show.
    const bool hidden = m.mbPerUser && (m.meClass == EBalanceClass::Capital || !lbShowPerUser);
    lcGrid->setRowHidden(i, hidden);
  }
}

void TfrmKisyuZan::Repaint() {
  const QPalette pal = palette();
  for (int i = 0; i < LstCnt(); ++i) {
    QTableWidgetItem* account = lcGrid->item(i, 0);
    QTableWidgetItem* amount = lcGrid->item(i, 1);
    if (!account || !amount) continue;
    // The display mode paints white, with provisional-closing amounts tinted. The entry modes mark
    // capital amounts as computed and changed amounts in the changed colour.
    if (leMode == kzmDsp) {
      account->setBackground(Qt::white);
      amount->setBackground(lbKariJime ? kKariJimeColour : QColor(Qt::white));
    } else {
      account->setBackground(pal.color(QPalette::Button));
      amount->setBackground(IsCapitalRow(i)        ? pal.color(QPalette::Button)
                            : lrMarks[i].mbChanged ? kChangedColour
                                                   : pal.color(QPalette::Base));
    }
    QFont f = account->font();
    // Accounts for which IsKakeiKamoku holds are set in italics.
    f.setItalic(lcAccounts.IsKakeiKamoku(AccountPart(account->text())));
    account->setFont(f);
  }
}

void TfrmKisyuZan::ShowWinStatus(const QString& text, bool highlighted) {
  lcStatusLbl->setText(text);
  // A highlighted message is bold red; otherwise the label's style is cleared.
  lcStatusLbl->setStyleSheet(highlighted ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

void TfrmKisyuZan::OnSet() {
  // Both entry modes need a user name before anything else is checked.
  if (leMode == kzmInit || leMode == kzmKurikoshi) {
    if (lcUser->text().trimmed().isEmpty()) {
      ShowBllonMsg(lcUser, QStringLiteral("入力者名を指定してください。"), mb::IconWarning);
      return;
    }
  }
  if (leMode == kzmKurikoshi) {
    // A name that differs only in letter case counts as existing: on a
    // case-insensitive file system the folder would be met by the move.
    const QString dir = QDir::fromNativeSeparators(lcDir->text().trimmed());
    // An existing folder, in any letter case, is refused first; only then does ArchiveRefusal
    // judge the name against lsDenpyoDir.
    const QString refusal = !ExistingInAnyCase(dir).isEmpty()
                                ? QStringLiteral("既に存在します。異なるフォルダ名を指定してください。")
                                : ArchiveRefusal(lsDenpyoDir, dir);
    if (!refusal.isEmpty()) {
      lcDir->selectAll();
      lcDir->setFocus();
      ShowBllonMsg(lcDir, refusal, mb::IconWarning);
      return;
    }
  }
  if (leMode == kzmDsp) {
    // In the display mode, Set only toggles the per-user rows and keeps the window open.
    lbShowPerUser = !lbShowPerUser;
    ApplyRowVisibility();
    return;
  }
  // Each expression is replaced by its evaluated amount before accepting, so the caller reads
  // plain amounts.
  for (int i = 0; i < LstCnt(); ++i) SetAmountRaw(i, CurrToStr(Amount(i)));
  accept();
}

bool TfrmKisyuZan::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
    // Any click or key clears the window's message and the changed marks.
    if (!lcStatusLbl->text().isEmpty()) {
      ShowWinStatus(QString(), false);
      for (RRowMark& m : lrMarks) m.mbChanged = false;
      Repaint();
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && leMode != kzmDsp) {
      // With no current row (-1), the search starts from row 0.
      int row = std::max(0, lcGrid->currentRow());
      int next = row + 1;
      while (next < LstCnt() && lcGrid->isRowHidden(next)) ++next;
      // Hidden rows are skipped, and past the last row the cursor stays where it is. With rows 3
      // and 4 hidden, Return on row 2 moves to row 5.
      if (next >= LstCnt()) next = row;
      // Moving the current cell commits an open editor.
      lcGrid->setCurrentCell(next, 0);
      lcGrid->setCurrentCell(next, 1);
      lcGrid->setFocus();
      // In the entry modes Return is always consumed, even when the cell does not move; in the
      // display mode it passes on.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmKisyuZan::SetToriKaishiHajime(int py) { lcDate->SetDate(EncodeDate(py, 1, 1)); }
TDateTime TfrmKisyuZan::ToriKaishiBi() const { return lcDate->Date(); }
void TfrmKisyuZan::SetToriKaishiBi(TDateTime date) { lcDate->SetDate(date); }
QString TfrmKisyuZan::NyuuryokuSya() const { return lcUser->text().trimmed(); }
void TfrmKisyuZan::SetNyuuryokuSya(const QString& name) { lcUser->setText(name); }
bool TfrmKisyuZan::ZenkiKurikoshi() const { return lcKurikoshi->isChecked(); }
void TfrmKisyuZan::SetZenkiKurikoshi(bool on) { lcKurikoshi->setChecked(on); }
QString TfrmKisyuZan::ZenDenTaihiDir() const { return lcDir->text(); }
void TfrmKisyuZan::SetZenDenTaihiDir(const QString& dir) { lcDir->setText(dir); }

bool TfrmKisyuZan::OLEDrop(const QStringList& lines) {
  if (CannotDrop() || lines.isEmpty()) return false;
  // The first line is the heading. Titles are compared with blanks removed, and when a title
  // repeats, its last column wins.
  const QStringList head = lines.first().split(u'\t');
  int accountCol = -1, amountCol = -1;
  for (int c = 0; c < head.size(); ++c) {
    const QString title = RemoveBlanks(head[c]);
    if (title == QStringLiteral("科目")) accountCol = c;
    if (title == AmountTitle(leMode)) amountCol = c;
  }
  if (accountCol < 0) {
    const QString text = QStringLiteral("ドラッグ元の表にキー列(科目)が含まれていません。");
    ShowBllonMsg(this, text, mb::NonModal | mb::IconWarning);
    lcStatus.ShowStatus(text, EStatusStyle::Highlighted);
    return false;
  }
  int changed = 0;
  for (int l = 1; l < lines.size(); ++l) {
    const QStringList cells = lines[l].split(u'\t');
    // A missing cell reads as empty. The account is matched by exact text against every row,
    // hidden per-user rows included, and the first match is taken.
    const QString account = UnescapeHtmlText(cells.value(accountCol), false);
    int target = -1;
    for (int i = 0; i < LstCnt() && target < 0; ++i) {
      if (lcGrid->item(i, 0)->text() == account) target = i;
    }
    // A row is skipped when no account matches, when its account is a capital row, when the table
    // has no amount column, or when the row is too short.
    if (target < 0 || IsCapitalRow(target) || amountCol < 0 || amountCol >= cells.size()) continue;
    // The amount is read leniently and written back as money text before it is compared with the
    // stored expression, so an equal value does not count as a change.
    const QString value = CurrToStr(LenientStrToCurr(UnescapeHtmlText(cells[amountCol], false)));
    if (value != AmountRaw(target)) {
      SetAmountRaw(target, value);
      lrMarks[target].mbChanged = true;
      ++changed;
    } else {
      // An unchanged row loses any changed mark it had from an earlier drop.
      lrMarks[target].mbChanged = false;
    }
  }
  RecalcCapital();
  Repaint();
  if (changed > 0) {
    ShowWinStatus(QString::number(changed) + QStringLiteral("行のデータを更新しました。"), true);
  } else {
    const QString text = QStringLiteral("データの更新、追加は一件も行われていません。");
    ShowBllonMsg(this, text, mb::NonModal | mb::IconInformation);
    lcStatus.ShowStatus(text, EStatusStyle::Highlighted);
  }
  // True even when nothing changed; false only when the drop is refused or the account column is
  // missing.
  return true;
}

QString TfrmKisyuZan::TableText(int* count) const {
  // Hidden rows are left out and amounts are written as their expressions. count receives the
  // number of data rows, heading excluded.
  QStringList lines{QStringLiteral("科目\t") + AmountTitle(leMode)};
  for (int i = 0; i < LstCnt(); ++i) {
    if (lcGrid->isRowHidden(i)) continue;
    lines << lcGrid->item(i, 0)->text() + u'\t' + AmountRaw(i);
  }
  if (count) *count = lines.size() - 1;
  // Every line, the last one included, ends in CRLF.
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TfrmKisyuZan::TableHeadCells() const {
  QString cells;
  const QString titles[] = {QStringLiteral("科目"), AmountTitle(leMode)};
  for (int c = 0; c < 2; ++c) {
    cells += QStringLiteral("<th width=\"%1\">").arg(lcGrid->columnWidth(c)) + titles[c].toHtmlEscaped() +
             QStringLiteral("</th>");
  }
  return cells;
}

QString TfrmKisyuZan::TableRows(const QString& rowStart, const QString& rowEnd) const {
  QString html;
  for (int i = 0; i < LstCnt(); ++i) {
    if (lcGrid->isRowHidden(i)) continue;
    // These are the same rows as in TableText, with each cell HTML-escaped and the account
    // centred.
    html += rowStart + QStringLiteral("<td align=\"center\">") + lcGrid->item(i, 0)->text().toHtmlEscaped() +
            QStringLiteral("</td><td align=\"right\">") + AmountRaw(i).toHtmlEscaped() + QStringLiteral("</td>") +
            rowEnd;
  }
  return html;
}

QString TfrmKisyuZan::TableHtml() const {
  // Each row ends in CRLF, so the document keeps one row per line.
  const QString start = QStringLiteral("<tr>"), end = QStringLiteral("</tr>\r\n");
  return start + TableHeadCells() + end + TableRows(start, end);
}

void TfrmKisyuZan::KisyuZanTxtClipCopy(EDenTxtClipFormat format) {
  int count = 0;
  TDesktopClipHTML clip;
  const QString text = TableText(&count);
  if (format == edtHTMLFormat) {
    // The HTML format puts both the plain text and the clipboard document on the clipboard.
    clip.SetAsHTMLTextU8(text, MakeClipHtmlDocument(TableHtml()));
  } else {
    clip.SetText(text);
  }
  lcStatus.ShowStatus(FormatCount(count) + QStringLiteral("件の伝票データをクリップボードへコピー"),
                      EStatusStyle::Normal);
}

void TfrmKisyuZan::SetBookYear(int year) { lcDate->SetBookYear(year); }

QMenu* TfrmKisyuZan::MakePopupMenu() {
  auto* menu = new QMenu(this);
  // An action set from outside replaces the built-in entry, which copies in leCopyFormat.
  if (lcCopyAction) {
    menu->addAction(lcCopyAction);
  } else {
    menu->addAction(QStringLiteral("残高をクリップボートへコピー(&C)"), this,
                    [this] { KisyuZanTxtClipCopy(leCopyFormat); });
  }
  return menu;
}

void TfrmKisyuZan::CreateDragDrop() {
  // The heading row drags the table out; tables dropped from other
  // programs (or a second copy of this one) land on the grid.
  lcOleDrag = new TOleDrag(lcGrid->horizontalHeader()->viewport());
  // Any press on a heading section arms the drag, borders included, unlike the heading start that
  // NewGridDrag builds.
  lcOleDrag->lfArmsAt = [this](const QPoint& at) { return lcGrid->horizontalHeader()->logicalIndexAt(at) >= 0; };
  lcOleDrag->pevGetDataHTMLHead = [this] { return TableHeadCells(); };
  lcOleDrag->pevGetDataHTMLCont = [this](const QString& start, const QString& end) { return TableRows(start, end); };
  lcOleDrop = new TOleDrop(lcGrid->viewport());
  lcOleDrop->pevCannotDropFnc = [this] { return CannotDrop(); };
  lcOleDrop->pevOLEDropFnc = [this](const QStringList& lines, int) {
    // An empty list becomes one blank heading line, so OLEDrop reports the missing account column
    // instead of just returning false.
    return OLEDrop(lines.isEmpty() ? QStringList{QString()} : lines);
  };
}

// Drops are refused in the display mode, and also while this window's own drag runs, so its table
// cannot land on itself.
bool TfrmKisyuZan::CannotDrop() const { return leMode == kzmDsp || (lcOleDrag && lcOleDrag->StartIntrDrag()); }
