// The voucher entry window: layout, formats, form transfer and commands.
#include "ui/entry_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>

#include "accounts/kamoku_load.h"
#include "balances/opening_balances.h"
#include "calc/calc_limit.h"
#include "calc/formula_cell.h"
#include "calc/parser.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "ui/bllon_msg.h"
#include "ui/date_eval.h"
#include "ui/entry_cell_delegate.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui/kamoku_picker.h"

// commitData runs the delegate's setModelData before closeEditor removes the editor, so typed text
// reaches the cell first. With NoHint the current cell stays where it is.
void TDenGrid::FinishEdit(QWidget* editor) {
  if (!editor) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

namespace {

// Uses the same test as the delegate's IsAmount.
bool IsAmountField(EDenField f) { return f == edf借方金額 || f == edf貸方金額; }

// 振替, 振期末 and any other format not listed all get the transfer title.
QString TitleOf(EDenSyu f) {
  switch (f) {
    case eds入金: return QStringLiteral("入金伝票");
    case eds出金: return QStringLiteral("出金伝票");
    case eds家計: return QStringLiteral("家計簿");
    default: return QStringLiteral("振替伝票");
  }
}

// Each format has its own colour pair, like the paper forms.
QColor FormatColour(EDenSyu f) {
  // 振替 and any format not listed fall to the dark grey.
  switch (f) {
    case eds入金: return QColor(200, 40, 40);
    case eds出金: return QColor(30, 70, 190);
    case eds家計: return QColor(20, 130, 60);
    case eds振期末: return QColor(120, 50, 150);
    default: return QColor(60, 60, 60);
  }
}

}  // namespace

// lcPrompt is declared before lcModel, so it is built before the model that takes it. lcParser
// points at the window's own parser until UseCalculator swaps it.
TfrmSubDenpyo::TfrmSubDenpyo(TBook& book, TDenpyoOps& ops, TIniDenNo& denNo, IStatus& status, IDenpyoView* outer,
                             const QHash<QString, QString>* aite, QWidget* parent)
    : TTallyoSubForm(parent),
      lcBook(book),
      lcOps(ops),
      lcStatus(status),
      lcOuter(outer),
      lcAiteMap(aite),
      lcPrompt(this),
      lcModel(ops, denNo, lcPrompt),
      lcOwnParser(std::make_unique<ClsParser>()),
      lcParser(lcOwnParser.get()) {
  setWindowTitle(QStringLiteral("伝票"));
  setObjectName(QStringLiteral("frmSubDenpyo"));
  // Amount formulas are evaluated under a time limit of DEN_UNI_INTERVAL_DEFAULT milliseconds.
  TCalcLimit limit;
  limit.timeoutMs = DEN_UNI_INTERVAL_DEFAULT;
  lcParser->SetLimit(limit);
  BuildUi();
}

TfrmSubDenpyo::~TfrmSubDenpyo() {
  // The date field follows the application's focus changes: let the focus
  // leave before the fields are destroyed, so no change reaches a field
  // that is half gone.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
}

void TfrmSubDenpyo::SetHouseholdAccountFont(const QFont& font) { lfrmMCKeiKam->setFont(font); }

TDateTime TfrmSubDenpyo::PeriodEndDate(TDateTime base) const {
  // A book year of 0 falls back to the year of base.
  return EncodeDate(liBookYear > 0 ? liBookYear : DecodeDate(base).year(), 12, 31);
}

void TfrmSubDenpyo::FitLineLimit() {
  // Nothing is refitted while the format is EDS_BTM. Otherwise the open editor is committed first,
  // so its text is in the grid before ReadForm copies the grid into the form. The rows are fitted
  // and then drawn again.
  if (lcModel.Format() == EDS_BTM) return;
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  ReadForm(false);
  FitDenGridRows(lcModel.Form());
  WriteForm();
}

void TfrmSubDenpyo::GetDefWinPos(int& top, int& left, int& width, int& height) const {
  top = kDenpyoDefault.mrPlacement.miTop;
  left = kDenpyoDefault.mrPlacement.miLeft;
  width = kDenpyoDefault.mrPlacement.miWidth;
  height = kDenpyoDefault.mrPlacement.miHeight;
}

void TfrmSubDenpyo::BuildUi() {
  setMinimumSize(kDenpyoDefault.mrSmallest);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  top->setSpacing(3);

  lcTitle = new QLabel(this);
  lcTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont tf = lcTitle->font();
  tf.setPointSizeF(tf.pointSizeF() * 1.3);
  tf.setBold(true);
  lcTitle->setFont(tf);
  lcTitle->setAlignment(Qt::AlignCenter);
  top->addWidget(lcTitle);

  auto* row1 = new QHBoxLayout;
  // Each caption is parented to the window, so the window owns it even while it sits in a layout.
  auto caption = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    return l;
  };
  lcDate = new TFenkDateTimeEdit(this);
  lcDate->setObjectName(QStringLiteral("edtToriBi"));
  lcNo = new TFenkEdit(this);
  lcNo->setObjectName(QStringLiteral("edtDenNo"));
  // The number may become part of a file name.
  lcNo->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"*/:<>?\\\\| \\t\\r\\n]*")), lcNo));
  lcUser = new TFenkEdit(this);
  lcUser->setObjectName(QStringLiteral("edtUpdUName"));
  // The caption is kept as a member because ApplyFormat relabels it 入力者 or 係印.
  lcUserCap = caption(QStringLiteral("係印"));
  row1->addWidget(caption(QStringLiteral("日付")));
  row1->addWidget(lcDate, 3);
  row1->addWidget(caption(QStringLiteral("No.")));
  row1->addWidget(lcNo, 2);
  row1->addWidget(lcUserCap);
  row1->addWidget(lcUser, 2);
  top->addLayout(row1);

  auto* row2 = new QHBoxLayout;
  // ApplyFormat relabels this caption 入金先 or 支払先, and it is hidden along with the counterparty
  // label in formats without a cash side.
  lcAiteCap = caption(QStringLiteral("入金先"));
  lcAite = new QLabel(this);
  lcAite->setObjectName(QStringLiteral("lblAite"));
  lcAite->setFrameShape(QFrame::Panel);
  lcAite->setFrameShadow(QFrame::Sunken);
  lcSama = caption(QStringLiteral("様"));
  lcSsiCap = caption(QStringLiteral("収支対象"));
  lcSsi = new TFenkComboBox(this);
  lcSsi->setObjectName(QStringLiteral("cmbKakeiSsiKam"));
  lcSsi->setEditable(true);
  lcSsi->setInsertPolicy(QComboBox::NoInsert);
  lcEntDateCap = caption(QStringLiteral("入力日"));
  lcEntDate = new QLabel(this);
  row2->addWidget(lcAiteCap);
  row2->addWidget(lcAite, 1);
  row2->addWidget(lcSama);
  row2->addWidget(lcSsiCap);
  row2->addWidget(lcSsi, 1);
  row2->addWidget(lcEntDateCap);
  row2->addWidget(lcEntDate);
  top->addLayout(row2);
  // BuildKkdBoxes adds the past-voucher boxes into both header rows built above.
  BuildKkdBoxes(row1, row2);

  lcGrid = new TDenGrid(this);
  lcGrid->setObjectName(QStringLiteral("grdMeisai"));
  lcDelegate = new TDenCellDelegate(this);
  lcGrid->setItemDelegate(lcDelegate);
  // These are the same triggers that SetEditable(true) restores.
  lcGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
  lcGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  lcGrid->verticalHeader()->setDefaultSectionSize(lcGrid->fontMetrics().height() + 6);
  // With Tab navigation off, Tab leaves the grid along the tab order set below instead of walking
  // its cells.
  lcGrid->setTabKeyNavigation(false);
  top->addWidget(lcGrid, 1);

  auto* foot = new QHBoxLayout;
  lcTotal = new QLabel(this);
  lcTotal->setObjectName(QStringLiteral("lblTotal"));
  lcTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Shown with its key letter but no access key: Alt+E opens the 編集(E)
  // menu, and Ctrl+E commits.
  lcBtnAddUpd = new QPushButton(QStringLiteral("追加変更(E)"), this);
  lcBtnAddUpd->setObjectName(QStringLiteral("btnAddUpd"));
  lcBtnAddUpd->setAutoDefault(true);
  lcBtnAssist = new QPushButton(QStringLiteral("入力補助を開く(&A)"), this);
  lcBtnAssist->setObjectName(QStringLiteral("btnAssist"));
  lcBtnAssist->setAutoDefault(false);
  foot->addWidget(lcBtnAssist);
  // The image list's button: shown once the window has images to manage.
  lcBtnImg = new QPushButton(QStringLiteral("イメージ(&M)"), this);
  lcBtnImg->setObjectName(QStringLiteral("btnDenImg"));
  lcBtnImg->setAutoDefault(false);
  lcBtnImg->setCheckable(true);
  lcBtnImg->hide();
  foot->addWidget(lcBtnImg);
  foot->addWidget(lcTotal, 1);
  foot->addWidget(lcBtnAddUpd);
  top->addLayout(foot);
  BuildAssistPanel();
  // The panel scrolls when the window is too low for all of it.
  lcAssistScroll = new QScrollArea(this);
  lcAssistScroll->setObjectName(QStringLiteral("scrAssist"));
  lcAssistScroll->setFrameShape(QFrame::NoFrame);
  lcAssistScroll->setWidgetResizable(true);
  lcAssistScroll->setWidget(lcAssistPanel);
  lcAssistScroll->hide();
  top->addWidget(lcAssistScroll, 1);

  // The anchor is a child of the viewport, so visualRect coordinates place it directly over a
  // cell. It ignores the mouse so the cell under it stays clickable, and it stays hidden until
  // EvalAmount needs it.
  lcAnchor = new QWidget(lcGrid->viewport());
  lcAnchor->setObjectName(QStringLiteral("cellAnchor"));
  lcAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
  lcAnchor->hide();

  setTabOrder(lcDate, lcNo);
  setTabOrder(lcNo, lcUser);
  setTabOrder(lcUser, lcSsi);
  setTabOrder(lcSsi, lcGrid);
  setTabOrder(lcGrid, lcBtnAddUpd);

  // The first picker serves the ordinary accounts and the second the household accounts. Picker
  // chooses between them by format.
  lfrmMCDenKam = new TfrmMCKamoku(lcBook.Accounts(), false, this);
  lfrmMCKeiKam = new TfrmMCKamoku(lcBook.Accounts(), true, this);
  // The 収支対象 combo opens the picker just as an account cell does, and PickAccountInstead treats it
  // as a header field.
  lcSsi->OnQueryDropDown = [this](QObject*, bool& cancel) { cancel = PickAccountInstead(lcSsi, edf収支対象); };
  // These handlers fire only on user edits (textEdited, editTextChanged). CellEdited also ignores
  // changes made while lbFilling is set.
  connect(lcBtnAddUpd, &QPushButton::clicked, this, [this] { FlushEditDenpyo(); });
  connect(lcNo, &QLineEdit::textEdited, this, [this] { CellEdited(); });
  connect(lcUser, &QLineEdit::textEdited, this, [this] { CellEdited(); });
  connect(lcDate, &QLineEdit::textEdited, this, [this] { CellEdited(); });
  connect(lcSsi, &QComboBox::editTextChanged, this, [this] { CellEdited(); });
  BuildDragDrop();
  // ApplyFormat comes last because it touches the title, grid, captions and the 収支対象 combo built
  // above.
  ApplyFormat();
}

QColor TfrmSubDenpyo::DenColour(EDenSyu format) { return FormatColour(format); }

// Any column outside the current format's list, such as -1 when no cell is current, maps to edfなし.
EDenField TfrmSubDenpyo::ColumnField(int col) const { return DenGridColumns(lcModel.Format()).value(col, edfなし); }

QStringList TfrmSubDenpyo::Choices(EDenField field) const {
  return DenKamokuChoices(lcBook.Accounts(), lcModel.Format(), field);
}

// The choices come from the grid's current column, not from a field passed in. Empty text gives an
// empty result. Text that matches no choice is kept as typed and reported on the status line as an
// error.
QString TfrmSubDenpyo::ResolveAccountInput(const QString& text) {
  const QString found = DenKamokuOfInput(lcBook.Accounts(), Choices(ColumnField(lcGrid->currentColumn())), text);
  if (!found.isEmpty() || text.isEmpty()) return found;
  lcStatus.ShowStatus(
      QStringLiteral("指定科目名または代替入力値が候補に存在しません。「") + text + QStringLiteral("」"),
      EStatusStyle::Error);
  return text;
}

// A refused edit moves the anchor over the cell, reports the error on the status line and in a
// balloon, and answers false. Otherwise result takes the new cell text, and the answer tells
// whether it should be set.
bool TfrmSubDenpyo::EvalAmount(int row, int col, const QString& cellText, const QString& edited, QString& result) {
  const RAmountCellEdit edit = EditAmountCell(*lcParser, cellText, edited);
  if (edit.Refused()) {
    const QModelIndex index = lcGrid->model()->index(row, col);
    lcAnchor->setGeometry(lcGrid->visualRect(index));
    lcAnchor->show();
    lcStatus.ShowStatus(edit.msError, EStatusStyle::Error);
    ShowBllonMsg(lcAnchor, edit.msError, mb::NonModal | mb::IconWarning);
    return false;
  }
  result = edit.msCell;
  return edit.mbSet;
}

bool TfrmSubDenpyo::PickAccountInstead(TFenkComboBox* combo, EDenField field) {
  // The picker opens when the default-dialog option is on or Ctrl is held, and Pick is told
  // whether Ctrl was held.
  const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
  if (!lrAssist.mbDefKamokuDlg && !ctrl) return false;
  TfrmMCKamoku* picker = Picker(lcModel.Format() == eds家計);
  const int row = lcGrid->currentRow();
  const int col = lcGrid->currentColumn();
  // The row and column are read before Pick because the picker takes the focus, and the cell
  // editor may close meanwhile.
  const QString chosen = picker->Pick(Choices(field), ctrl);
  // The 収支対象 combo is a header field, not a cell, so only its text changes. Answering true keeps
  // the drop-down closed even when nothing was chosen.
  if (field == edf収支対象) {
    combo->setFocus();
    if (!chosen.isEmpty()) combo->setEditText(chosen);
    return true;
  }
  // The in-cell editor may have been closed while the picker had the focus.
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  lcGrid->setFocus();
  // Negative row or column means no cell was current, so nothing is written.
  if (!chosen.isEmpty() && row >= 0 && col >= 0) {
    // A chosen account fills the cell and moves on.
    SetRaw(row, col, chosen);
    AccountChosen(row, chosen);
    CellEdited();
    // The current cell is set back to the edited one so that MoveNextCell steps from it.
    lcGrid->setCurrentCell(row, col);
    MoveNextCell();
  }
  return true;
}

void TfrmSubDenpyo::AccountChosen(int row, const QString& account) {
  const EDenSyu f = lcModel.Format();
  // Only 振替 and 振期末 fill the summary, and only with a counterparty map and a non-empty account.
  if ((f != eds振替 && f != eds振期末) || !lcAiteMap || account.isEmpty()) return;
  const int summary = DenGridColumnOf(f, edf摘要);
  // A summary that already has text is never overwritten.
  if (!Raw(row, summary).isEmpty()) return;
  // The lookup key is built with the 入金 format from the account's SLS value.
  const QString name = lcAiteMap->value(KamokuAiteKey(eds入金, lcBook.Accounts().SLS(account)));
  if (!name.isEmpty()) SetRaw(row, summary, name);
}

void TfrmSubDenpyo::CellEdited() {
  // Changes made while WriteForm or ApplyFormat fill the fields are not edits.
  if (lbFilling) return;
  lcModel.SetModified(true);
  // UpdateTotals reads the whole form from the widgets, so the totals follow the grid as typed.
  UpdateTotals();
  emit StateChanged();
}

void TfrmSubDenpyo::ChangeDenFmt(EDenSyu format) {
  if (QWidget* ed = lcDelegate->Editor()) lcGrid->FinishEdit(ed);
  // The form is read while the old format's columns still apply, so each cell lands in the right
  // field.
  if (lcModel.Format() != EDS_BTM) ReadForm();
  const bool wasFMatsu = lcModel.Format() == eds振期末;
  QWidget* placement = PlacementWidget();
  // The width of the format being left is saved. A saved width of 0 for the new format keeps the
  // current width.
  if (lcModel.Format() != EDS_BTM) lrWidths.Of(lcModel.Format()) = placement->width();
  lcModel.ChangeFormat(format);
  if (const int width = lrWidths.Of(format); width > 0 && width != placement->width()) {
    placement->resize(width, placement->height());
  }
  // The period-end date is set only on switching into 振期末 from another format, and only when
  // editable. A date of 0 is replaced by today's date first, so it takes today's year when the
  // book has none.
  if (format == eds振期末 && !wasFMatsu && lbEditable) {
    lcModel.Form().mtToriBi = PeriodEndDate(lcModel.Form().mtToriBi != 0 ? lcModel.Form().mtToriBi : DateOf(AppNow()));
  }
  // ApplyFormat sets the new columns before WriteForm lays the form out in them.
  ApplyFormat();
  WriteForm();
}

void TfrmSubDenpyo::ApplyFormat() {
  // EDS_BTM is drawn as 出金.
  const EDenSyu f = lcModel.Format() == EDS_BTM ? eds出金 : lcModel.Format();
  lcTitle->setText(TitleOf(f));
  QFont tf = lcTitle->font();
  // A voucher with InvFlg set shows its title struck out.
  tf.setStrikeOut(lcModel.InvFlg());
  lcTitle->setFont(tf);
  QPalette pal = lcTitle->palette();
  pal.setColor(QPalette::WindowText, FormatColour(f));
  lcTitle->setPalette(pal);
  const QStringList headers = DenGridTitles(f);
  lcGrid->setColumnCount(headers.size());
  lcGrid->setHorizontalHeaderLabels(headers);
  lcGrid->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { color: %1; }").arg(FormatColour(f).name()));
  const int summary = DenGridColumnOf(f, edf摘要);
  for (int c = 0; c < headers.size(); ++c) {
    const EDenField field = DenGridColumns(f)[c];
    // The summary column stretches to fill the row. The others stay user-resizable at 90 pixels
    // for amounts and 110 for the rest.
    lcGrid->horizontalHeader()->setSectionResizeMode(c, c == summary ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (c != summary) lcGrid->setColumnWidth(c, IsAmountField(field) ? 90 : 110);
  }
  // The counterparty caption, label and 様 appear only in formats that have a cash side.
  const bool nyuSyu = DenKind(f).HasCashSide();
  lcAiteCap->setText(f == eds入金 ? QStringLiteral("入金先") : QStringLiteral("支払先"));
  for (QWidget* w : {static_cast<QWidget*>(lcAiteCap), static_cast<QWidget*>(lcAite), static_cast<QWidget*>(lcSama)}) {
    w->setVisible(nyuSyu);
  }
  const bool kakei = DenKind(f).layout == EDenLayout::Household;
  for (QWidget* w : {static_cast<QWidget*>(lcSsiCap), static_cast<QWidget*>(lcSsi), static_cast<QWidget*>(lcEntDateCap),
                     static_cast<QWidget*>(lcEntDate)}) {
    w->setVisible(kakei);
  }
  lcUserCap->setText(kakei ? QStringLiteral("入力者") : QStringLiteral("係印"));
  // The typed 収支対象 text survives the refill of the list. lbFilling stops editTextChanged from
  // counting the refill as an edit.
  const QString ssi = lcSsi->currentText();
  lbFilling = true;
  lcSsi->clear();
  lcSsi->addItems(DenKamokuChoices(lcBook.Accounts(), eds家計, edf収支対象));
  lcSsi->setEditText(ssi);
  lbFilling = false;
}

// A missing item is created, so cells can be written beyond the rows the grid has filled.
void TfrmSubDenpyo::SetRaw(int row, int col, const QString& raw) {
  QTableWidgetItem* item = lcGrid->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    lcGrid->setItem(row, col, item);
  }
  const EDenField field = ColumnField(col);
  item->setData(kDenRawRole, raw);
  item->setData(Qt::DisplayRole,
                IsAmountField(field) && !raw.trimmed().isEmpty() ? FormatMoneyGrid(FormulaValue(raw)) : raw);
  item->setTextAlignment(IsAmountField(field) ? (Qt::AlignRight | Qt::AlignVCenter)
                                              : (Qt::AlignLeft | Qt::AlignVCenter));
  // Household accounts are set apart by their own font.
  QFont font = lcGrid->font();
  // Italics apply only in account columns, and only for accounts that the account table marks as
  // household accounts.
  font.setItalic((field == edf借方科目 || field == edf貸方科目) && lcBook.Accounts().IsKakeiKamoku(raw));
  item->setFont(font);
}

QString TfrmSubDenpyo::Raw(int row, int col) const {
  const QTableWidgetItem* item = lcGrid->item(row, col);
  // A cell that has no item reads as empty.
  return item ? item->data(kDenRawRole).toString() : QString();
}

// The form's rows are resized to the grid's row count. Each column's raw text then goes into the
// field that the current format puts there.
void TfrmSubDenpyo::ReadForm(bool evalDate) {
  // A date being typed is read only when the form is taken as a whole:
  // reading it on every key would rewrite the text under the user.
  if (evalDate && lcDate->hasFocus()) lcDate->DateEval();
  RDenForm& f = lcModel.Form();
  f.mtToriBi = lcDate->Date();
  f.msDenNo = lcNo->text();
  f.msUpdUName = lcUser->text();
  f.msKakeiSsiKam = lcSsi->currentText().trimmed();
  const QVector<EDenField> cols = DenGridColumns(lcModel.Format());
  f.rows.resize(lcGrid->rowCount());
  for (int r = 0; r < lcGrid->rowCount(); ++r) {
    for (int c = 0; c < cols.size(); ++c) DenRowField(f.rows[r], cols[c]) = Raw(r, c);
  }
}

// While lbFilling is set, the field and cell writes below do not mark the voucher modified.
void TfrmSubDenpyo::WriteForm() {
  lbFilling = true;
  const RDenForm& f = lcModel.Form();
  lcDate->SetDate(f.mtToriBi);
  lcNo->SetTextQuiet(f.msDenNo);
  lcUser->SetTextQuiet(f.msUpdUName);
  lcSsi->setEditText(f.msKakeiSsiKam);
  lcEntDate->setText(DateDisplayText(DateOf(lcModel.EntDate()), QString()));
  const QVector<EDenField> cols = DenGridColumns(lcModel.Format());
  lcGrid->setRowCount(f.rows.size());
  for (int r = 0; r < f.rows.size(); ++r) {
    for (int c = 0; c < cols.size(); ++c) SetRaw(r, c, DenRowField(f.rows[r], cols[c]));
  }
  lbFilling = false;
  // UpdateTotals runs after lbFilling is cleared. It reads back the form just written, which
  // leaves it unchanged.
  UpdateTotals();
}

void TfrmSubDenpyo::UpdateTotals() {
  ReadForm(false);
  const RDenForm& f = lcModel.Form();
  const RDenTotals t = DenFormTotals(f);
  // A total out of the money range is never shown as the sum it wrapped to.
  const auto shown = [&t](Money total) { return t.mbOutOfRange ? QStringLiteral("範囲外") : FormatMoneyGrid(total); };
  switch (lcModel.Format()) {
    case eds入金:
    // 入金 and 出金 show the debit total alone.
    case eds出金: lcTotal->setText(QStringLiteral("合計  ") + shown(t.myKari)); break;
    // 家計 shows the credit total as the spending total.
    case eds家計: lcTotal->setText(QStringLiteral("支出合計  ") + shown(t.myKashi)); break;
    default:
      lcTotal->setText(QStringLiteral("借方合計  ") + shown(t.myKari) + QStringLiteral("    貸方合計  ") +
                       shown(t.myKashi));
      break;
  }
  // Without a counterparty map, the counterparty label is cleared.
  lcAite->setText(lcAiteMap ? DenAiteName(f, lcBook.Accounts(), *lcAiteMap) : QString());
}

// lbEditable also governs FormatEnabled, FocusAfterCommit and the 振期末 date in ChangeDenFmt.
void TfrmSubDenpyo::SetEditable(bool editable) {
  lbEditable = editable;
  for (QWidget* w : {static_cast<QWidget*>(lcDate), static_cast<QWidget*>(lcNo), static_cast<QWidget*>(lcUser),
                     static_cast<QWidget*>(lcSsi), static_cast<QWidget*>(lcBtnAddUpd)}) {
    w->setEnabled(editable);
  }
  // NoEditTriggers stops any cell from opening an editor while the voucher is read-only.
  lcGrid->setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                         QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
}

// A read-only 振期末 voucher allows only its own format. Any other read-only voucher allows 振替 or its
// own format.
bool TfrmSubDenpyo::FormatEnabled(EDenSyu format) const {
  if (lbEditable) return true;
  if (lcModel.Format() == eds振期末) return format == eds振期末;
  return format == eds振替 || format == lcModel.Format();
}

void TfrmSubDenpyo::BuildAssistPanel() {
  lcAssistPanel = new QWidget(this);
  lcAssistPanel->setObjectName(QStringLiteral("pnlAssist"));
  auto* grid = new QVBoxLayout(lcAssistPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(1);
  // Each entry pairs a caption with the RDenAssist member its checkbox controls.
  const std::pair<const char16_t*, bool RDenAssist::*> checks[] = {
      {u"・日付欄でリターンキーを押したら明細へフォーカス移動", &RDenAssist::mbToriBiRtMeisai},
      {u"・右端金額欄でリターンキーを押したら[追加変更]ボタンへフォーカス移動", &RDenAssist::mbKinRtBtnAddUpd},
      {u"・指定のコントロールへフォーカス移動", &RDenAssist::mbAftAddUpdFocus},
      {u"・科目をクリアしない", &RDenAssist::mbKamokuKeep},
      {u"・日付を現在日にしない", &RDenAssist::mbDisableToriBiNow},
      {u"日付をクリアしない", &RDenAssist::mbToriBiKeep},
      {u"・No.へ自動採番しない", &RDenAssist::mbDisableDenNoInc},
      {u"No.をクリアしない", &RDenAssist::mbDenNoKeep},
      {u"明細科目もクリアしない", &RDenAssist::mbMeisaiKamokuKeep},
      {u"・IME制御をしない", &RDenAssist::mbNoImeCtl},
      {u"・科目コンボボタン押下時、科目ダイアログをデフォルト表示する", &RDenAssist::mbDefKamokuDlg},
  };
  for (const auto& [caption, member] : checks) {
    auto* box = new QCheckBox(QString::fromUtf16(caption), lcAssistPanel);
    auto* line = new QHBoxLayout;
    // The sub-options sit under the option they refine.
    if (caption[0] != u'・') line->addSpacing(24);
    line->addWidget(box);
    // The focus-target combo sits on the same line as its option. Its indexes 0 to 3 are the cases
    // FocusAfterCommit switches on.
    if (member == &RDenAssist::mbAftAddUpdFocus) {
      lcAftFocus = new QComboBox(lcAssistPanel);
      lcAftFocus->addItems(
          {QStringLiteral("日付"), QStringLiteral("No."), QStringLiteral("係印"), QStringLiteral("明細")});
      line->addWidget(lcAftFocus);
      connect(lcAftFocus, &QComboBox::currentIndexChanged, this, [this](int i) {
        lrAssist.miAftAddUpdFocus = i;
        emit AssistChanged(lrAssist);
      });
    }
    line->addStretch(1);
    grid->addLayout(line);
    // SetAssist uses this map to set each box from its member.
    lcAssistChecks.insert(box, member);
    connect(box, &QCheckBox::toggled, this, [this, member](bool on) {
      // The checkbox writes through the member pointer, so one handler serves every option.
      lrAssist.*member = on;
      emit AssistChanged(lrAssist);
    });
  }
  auto* yearLine = new QHBoxLayout;
  yearLine->addWidget(new QLabel(QStringLiteral("・西暦入力が省略された場合の西暦"), lcAssistPanel));
  lcDefYear = new TFenkEdit(lcAssistPanel);
  lcDefYear->setMaxLength(4);
  lcDefYear->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), lcDefYear));
  lcDefYear->setFixedWidth(lcDefYear->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  yearLine->addWidget(lcDefYear);
  yearLine->addStretch(1);
  grid->addLayout(yearLine);
  // The year is taken when editing finishes, not on each key, and is passed to the date field.
  connect(lcDefYear, &QLineEdit::editingFinished, this, [this] {
    lrAssist.msDefYear = lcDefYear->text();
    lcDate->SetDefYear(lrAssist.msDefYear);
    emit AssistChanged(lrAssist);
  });
  connect(lcBtnAssist, &QPushButton::clicked, this, [this] { ShowAssist(!lcAssistScroll->isVisible()); });
}

void TfrmSubDenpyo::ShowAssist(bool show) {
  if (show == lcAssistScroll->isVisible()) return;
  // The window grows by the panel, as far as its area allows, and gives
  // the height back when the panel is hidden.
  QWidget* placement = PlacementWidget();
  const QWidget* area = placement->parentWidget();
  if (show) {
    // room is the space below the window inside its parent, and it is 0 without a parent. For
    // example, a panel hint of 200 with 120 of room grows the window by 120. Negative room clamps
    // to 0.
    const int room = area ? area->height() - placement->y() - placement->height() : 0;
    liAssistGrowth = std::clamp(lcAssistPanel->sizeHint().height(), 0, std::max(room, 0));
    placement->resize(placement->width(), placement->height() + liAssistGrowth);
  } else if (liAssistGrowth > 0) {
    placement->resize(placement->width(), placement->height() - liAssistGrowth);
    liAssistGrowth = 0;
  }
  lcAssistScroll->setVisible(show);
  lcBtnAssist->setText(show ? QStringLiteral("入力補助を隠す(&A)") : QStringLiteral("入力補助を開く(&A)"));
}

void TfrmSubDenpyo::FocusAfterCommit() {
  if (!lrAssist.mbAftAddUpdFocus || !lbEditable) return;
  switch (lrAssist.miAftAddUpdFocus) {
    case 1: lcNo->setFocus(); break;
    case 2: lcUser->setFocus(); break;
    case 3:
      lcGrid->setCurrentCell(0, 0);
      lcGrid->setFocus();
      break;
    // Index 0 and any value outside 1 to 3 focus the date.
    default: lcDate->setFocus(); break;
  }
}

RDenFormatWidths TfrmSubDenpyo::FormatWidths() {
  // The current format's width is saved first, so the result includes the window as it is now.
  if (lcModel.Format() != EDS_BTM) lrWidths.Of(lcModel.Format()) = PlacementWidget()->width();
  return lrWidths;
}

void TfrmSubDenpyo::SetAssist(const RDenAssist& assist) {
  lrAssist = assist;
  // Signals are blocked while the boxes are loaded, so loading the settings emits no
  // AssistChanged.
  for (auto it = lcAssistChecks.begin(); it != lcAssistChecks.end(); ++it) {
    const QSignalBlocker block(it.key());
    it.key()->setChecked(assist.*(it.value()));
  }
  {
    const QSignalBlocker block(lcAftFocus);
    // Stored focus-target values outside 0 to 3 are clamped into the combo's range.
    lcAftFocus->setCurrentIndex(std::clamp(assist.miAftAddUpdFocus, 0, 3));
  }
  lcDefYear->setText(assist.msDefYear);
  // setText does not fire editingFinished, so the date field is given the year directly.
  lcDate->SetDefYear(assist.msDefYear);
  // This option has no checkbox and goes straight to the model.
  lcModel.SetGenBunParRen(assist.mbGenBunParRen);
}

void TfrmSubDenpyo::SetBookYear(int year) {
  // PeriodEndDate reads this year, and the date field uses it for dates typed without a year.
  liBookYear = year;
  lcDate->SetBookYear(year);
}
