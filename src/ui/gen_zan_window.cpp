/*
 * Shows the lines of a TGenZanList in a grid and keeps the list, the grid and the settings in
 * step. A change goes through the list first (SetInput, SetLine, DeleteLines, MakeDspZanExpLst);
 * SaveIniDspZanExp then stores the list's text, and Refill redraws every cell while lbFilling
 * keeps its own item updates from coming back through CellChanged. Expressions are evaluated by
 * the calculator given in UseCalculator, under this window's time limit, and the window answers
 * that calculator's caption lookups through FindBalance, noting whether a pending balance was
 * used. The memo panel evaluates one more input and stores its texts in the settings.
 */
#include "ui/gen_zan_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "balances/balance_lists.h"
#include "calc/calc_limit.h"
#include "calc/formula_cell.h"
#include "core/amount_text.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "exchange/den_clip.h"
#include "exchange/gen_zan_clip.h"
#include "storage/app_settings.h"
#include "ui/add_gen_zan_dialog.h"
#include "ui/bllon_msg.h"
#include "ui/cell_anchor.h"
#include "ui/desktop_clip.h"
#include "ui/ole_grid_table.h"
#include "vouchers/entry_model.h"

namespace {
// Cells whose balances have voucher changes not yet saved.
constexpr QRgb kPendingBack = 0xFFFFE0C0;
// The width the number columns start with.
constexpr int kNumberColumnWidth = 82;
// The room a cell keeps around its text.
constexpr int kCellPadding = 12;
// Headings in grid column order; FitColumns also measures the title heading from this list, so a
// wider heading widens the minimum title width.
const QStringList kHeaders = {QStringLiteral("タイトル"), QStringLiteral("残高"), QStringLiteral("入力値"),
                              QStringLiteral("差分")};
}  // namespace

TfrmSubGenZanList::TfrmSubGenZanList(const TBalanceLists& balances, const TKamokuLst& accounts, IStatus& status,
                                     IPrompt& prompt, QWidget* parent)
    : TTallyoSubForm(parent), lcList(balances), lcAccounts(accounts), lcStatus(status), lcPrompt(prompt) {
  setObjectName(QStringLiteral("frmSubGenZanList"));
  setWindowTitle(QStringLiteral("現在残高一覧グリッド"));
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(2);

  pnlMemo = new QWidget(this);
  pnlMemo->setObjectName(QStringLiteral("pnlMemo"));
  auto* memo = new QHBoxLayout(pnlMemo);
  memo->setContentsMargins(2, 2, 2, 0);
  edtMemoCap = new QLineEdit(pnlMemo);
  edtMemoCap->setObjectName(QStringLiteral("edtMemoCap"));
  edtMemoCap->setPlaceholderText(QStringLiteral("差額メモ"));
  edtMemoInp = new QLineEdit(pnlMemo);
  edtMemoInp->setObjectName(QStringLiteral("edtMemoInp"));
  edtMemoInp->setToolTip(QStringLiteral("数値或いは\"=\"で始まる計算式を入力"));
  lblMemoVal = new QLabel(pnlMemo);
  lblMemoVal->setObjectName(QStringLiteral("lblMemoVal"));
  lblMemoVal->setMinimumWidth(80);
  lblMemoVal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  memo->addWidget(edtMemoCap, 1);
  memo->addWidget(edtMemoInp, 2);
  memo->addWidget(lblMemoVal, 1);
  // The memo panel starts hidden; OnOffMemoCalc, called from SetAppSettings with the stored
  // choice, decides whether it shows.
  pnlMemo->hide();
  top->addWidget(pnlMemo);
  // Finishing the input re-evaluates it (EvalMemo saves both texts first); finishing the caption
  // only saves.
  connect(edtMemoInp, &QLineEdit::editingFinished, this, &TfrmSubGenZanList::EvalMemo);
  connect(edtMemoCap, &QLineEdit::editingFinished, this, &TfrmSubGenZanList::SaveMemo);

  dgGenZan = new QTableWidget(0, kGenZanCols, this);
  dgGenZan->setObjectName(QStringLiteral("dgGenZan"));
  dgGenZan->setHorizontalHeaderLabels(kHeaders);
  dgGenZan->verticalHeader()->hide();
  dgGenZan->verticalHeader()->setDefaultSectionSize(dgGenZan->fontMetrics().height() + 6);
  dgGenZan->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Typing any key starts an edit, but Refill gives the editable flag only to input cells (and
  // none while locked), so the other columns never open an editor.
  dgGenZan->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  // Only the title column stretches; the number columns get fixed widths here and are recomputed
  // by FitColumns.
  dgGenZan->horizontalHeader()->setSectionResizeMode(egzCap, QHeaderView::Stretch);
  for (int c = egzZan; c <= egzDiff; ++c) dgGenZan->setColumnWidth(c, kNumberColumnWidth);
  dgGenZan->horizontalHeaderItem(egzInp)->setToolTip(QStringLiteral("数値或いは\"=\"で始まる計算式を入力"));
  dgGenZan->horizontalHeaderItem(egzDiff)->setToolTip(QStringLiteral("残高と入力式結果との差分を表示"));
  top->addWidget(dgGenZan);
  // Resizes of the viewport reach eventFilter, which refits the number columns to the new width.
  dgGenZan->viewport()->installEventFilter(this);
  // The data cells drag the whole list out as a table.
  lcOleDrag = NewGridDrag(dgGenZan, EOleDragStart::DataCells);
  connect(dgGenZan, &QTableWidget::itemChanged, this, &TfrmSubGenZanList::CellChanged);
  connect(dgGenZan, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
    // The input column is edited in place by a double-click, so only the other columns open the
    // line dialog for the row.
    if (col != egzInp) AddDspGenZan(row);
  });
}

void TfrmSubGenZanList::GetDefWinPos(int& top, int& left, int& width, int& height) const {
  const RWinStat& p = kGenZanListDefault.mrPlacement;
  top = p.miTop;
  left = p.miLeft;
  width = p.miWidth;
  height = p.miHeight;
}

void TfrmSubGenZanList::UseCalculator(ClsParser& parser) {
  lcParser = &parser;
  // From here on the calculator resolves caption names through FindBalance of this window.
  parser.SetBalanceSource(this);
  // lbPendingUsed is cleared before each evaluation and set by FindBalance, so pending reports
  // whether any caption the expression named had pending changes; without a calculator the
  // evaluator refuses.
  lcList.SetEvaluator([this](const QString& expression, QString& result, bool& pending, QString& error) {
    if (!lcParser) return false;
    lbPendingUsed = false;
    Money money = 0;
    if (!Evaluate(expression, money, error)) return false;
    result = CurrToStr(money);
    pending = lbPendingUsed;
    return true;
  });
}

qint64 TfrmSubGenZanList::MemoInterval() const {
  // Without settings, or for a missing key, the default interval is used.
  return lcSettings ? lcSettings->Int(QStringLiteral("SMEMO_UNI_INTERVAL"), SMEMO_UNI_INTERVAL_DEFAULT)
                    : SMEMO_UNI_INTERVAL_DEFAULT;
}

bool TfrmSubGenZanList::Evaluate(const QString& expression, Money& money, QString& error) {
  // The calculator's limit is copied, its timeout replaced by the memo interval for this one
  // evaluation, and the copied limit put back afterwards, so other users of the calculator keep
  // their own limit.
  const TCalcLimit shared = lcParser->Limit();
  TCalcLimit own = shared;
  own.timeoutMs = MemoInterval();
  lcParser->SetLimit(own);
  QString cell;
  const bool ok = EvalAmountCell(*lcParser, expression, money, cell, error);
  lcParser->SetLimit(shared);
  return ok;
}

bool TfrmSubGenZanList::FindBalance(const QString& caption, Money& amount) {
  bool pending = false;
  // The lookup is the list's; its pending flag is OR-ed in, so one pending reference marks the
  // whole result as pending.
  if (!lcList.f現残科目値取得(caption, amount, pending)) return false;
  lbPendingUsed = lbPendingUsed || pending;
  return true;
}

void TfrmSubGenZanList::SetAppSettings(TAppSettings* settings) {
  lcSettings = settings;
  if (!settings) return;
  OnOffMemoCalc(settings->Bool(QStringLiteral("CS_RK_GZ_MEMO_CALC")));
  // Stored through EscapeCtlText, which has no inverse (backslashes are not
  // doubled); the memo never holds a TAB, CR or LF, so the stored text is
  // the text itself.
  edtMemoCap->setText(settings->Str(QStringLiteral("MEMOCALC_GZCAP")));
  edtMemoInp->setText(settings->Str(QStringLiteral("MEMOCALC_INPVAL")));
}

void TfrmSubGenZanList::AfterBookLoaded() {
  const QString stored = lcSettings ? lcSettings->Str(QStringLiteral("DSPZANEXP")) : QString();
  // When LoadText refuses the stored text (or there are no settings), default lines are built from
  // the accounts and stored at once, so the next load finds them.
  if (!lcList.LoadText(stored)) {
    lcList.MakeDspZanExpLst(lcAccounts);
    SaveIniDspZanExp();
  }
  Refill();
  // The memo can name captions, so it is evaluated again once the balances are shown.
  EvalMemo();
}

void TfrmSubGenZanList::ReCalc() {
  // Balances changed: the list recomputes, the grid is redrawn, and the memo follows, in that
  // order.
  lcList.ReCalc();
  Refill();
  EvalMemo();
}

void TfrmSubGenZanList::Refill() {
  // lbFilling stays set for the whole refill, so the itemChanged signals caused by setText,
  // setFlags and the like are dropped by CellChanged.
  lbFilling = true;
  // The current row is remembered and set again only if it still exists after the row count
  // changed.
  const int current = dgGenZan->currentRow();
  dgGenZan->setRowCount(lcList.Count());
  for (int r = 0; r < lcList.Count(); ++r) {
    for (int c = 0; c < kGenZanCols; ++c) {
      QTableWidgetItem* item = dgGenZan->item(r, c);
      // Existing items are reused; only rows added by setRowCount get new items.
      if (!item) {
        item = new QTableWidgetItem;
        dgGenZan->setItem(r, c, item);
      }
      item->setText(lcList.CellText(r, c));
      item->setTextAlignment(Qt::AlignVCenter | (c == egzCap ? Qt::AlignLeft : Qt::AlignRight));
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (c == egzInp && !lbLocked) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      const bool pending = lcList.Pending(r, c);
      QFont font = item->font();
      font.setBold(pending);
      item->setFont(font);
      item->setBackground(pending ? QBrush(QColor::fromRgba(kPendingBack)) : QBrush());
      QString tip;
      // The caption's hint shows its add-and-subtract expression; the input's hint shows its error
      // when there is one, else its formula.
      if (c == egzCap) tip = TGenZanList::ExpToDisplay(lcList.Line(r).ms加減式);
      if (c == egzInp)
        tip = lcList.InputError(r).isEmpty() ? FormulaText(lcList.Line(r).ms入力式) : lcList.InputError(r);
      item->setToolTip(tip);
      // Only an input cell with an error gets red text; every other cell is reset to the default
      // brush.
      item->setForeground(c == egzInp && !lcList.InputError(r).isEmpty() ? QBrush(Qt::red) : QBrush());
    }
  }
  if (current >= 0 && current < lcList.Count()) dgGenZan->setCurrentCell(current, dgGenZan->currentColumn());
  // Widths are fitted after all texts and fonts are set, since they measure both.
  FitColumns();
  lbFilling = false;
}

void TfrmSubGenZanList::FitColumns() {
  // What the titles need: the widest of them and the heading.
  int titles = QFontMetrics(dgGenZan->horizontalHeader()->font()).horizontalAdvance(kHeaders[egzCap]);
  for (int r = 0; r < dgGenZan->rowCount(); ++r) {
    if (const QTableWidgetItem* item = dgGenZan->item(r, egzCap)) {
      titles = std::max(titles, QFontMetrics(item->font()).horizontalAdvance(item->text()));
    }
  }
  // Numbers are always shown whole; a text that is not one (an input
  // formula that no longer evaluates, shown as typed) widens its column only
  // as far as the titles leave room, and is cut short beyond (its hint shows
  // it whole).
  constexpr int kNumberColumns = egzDiff - egzZan + 1;
  // Per number column: the widest number text and the widest formula text (starting with '='),
  // both with padding.
  int numbers[kNumberColumns] = {};
  int texts[kNumberColumns] = {};
  // What the viewport leaves after the title column; each number column's width is taken from it
  // below. Example: viewport 500, titles 120 gives 500 - 132 = 368, and three columns at 82 leave
  // 122.
  int spare = dgGenZan->viewport()->width() - (titles + kCellPadding);
  for (int c = egzZan; c <= egzDiff; ++c) {
    int& number = numbers[c - egzZan];
    int& text = texts[c - egzZan];
    for (int r = 0; r < dgGenZan->rowCount(); ++r) {
      const QTableWidgetItem* item = dgGenZan->item(r, c);
      if (!item) continue;
      const int width = QFontMetrics(item->font()).horizontalAdvance(item->text()) + kCellPadding;
      int& widest = item->text().startsWith(u'=') ? text : number;
      widest = std::max(widest, width);
    }
    // A column is never narrower than kNumberColumnWidth, even when all its numbers are shorter.
    number = std::max(number, kNumberColumnWidth);
    spare -= number;
  }
  for (int c = egzZan; c <= egzDiff; ++c) {
    // A formula wider than the numbers takes extra width from what remains, left to right.
    // Example: spare 122, formula 200, numbers 82: more = clamp(118, 0, 122) = 118, and the next
    // column can get only 4 more.
    const int more = std::clamp(texts[c - egzZan] - numbers[c - egzZan], 0, std::max(spare, 0));
    spare -= more;
    dgGenZan->setColumnWidth(c, numbers[c - egzZan] + more);
  }
}

bool TfrmSubGenZanList::eventFilter(QObject* watched, QEvent* event) {
  // Refits on every viewport resize, then lets the base class handle the event as usual.
  if (watched == dgGenZan->viewport() && event->type() == QEvent::Resize) FitColumns();
  return TTallyoSubForm::eventFilter(watched, event);
}

void TfrmSubGenZanList::CellChanged(QTableWidgetItem* item) {
  // Changes from Refill and changes outside the input column are not inputs.
  if (lbFilling || item->column() != egzInp) return;
  const int row = item->row();
  // A cell left as it was shown keeps its input (and formula).
  if (item->text() == lcList.CellText(row, egzInp)) return;
  // SetInput answers an empty text when it takes the input, otherwise why it was refused.
  const QString refusal = lcList.SetInput(row, item->text());
  if (!refusal.isEmpty()) {
    // The input stays as it was; the cell shows it again below.
    lcStatus.ShowStatus(refusal, EStatusStyle::Error);
    ShowBllonMsg(CellBllonAnchor(dgGenZan, dgGenZan->model()->index(row, egzInp)), refusal,
                 mb::NonModal | mb::IconWarning);
  } else if (!lcList.InputError(row).isEmpty()) {
    lcStatus.ShowStatus(lcList.InputError(row), EStatusStyle::Error);
  }
  // The lines are stored in either case, and the grid is redrawn afterwards.
  SaveIniDspZanExp();
  // The redraw is queued so the grid finishes handling this item's change before Refill rewrites
  // its cells.
  QMetaObject::invokeMethod(
      this, [this] { Refill(); }, Qt::QueuedConnection);
}

QList<int> TfrmSubGenZanList::SelectedRows() const {
  QList<int> rows;
  // Rows counted here are those fully selected; they are sorted ascending for deletion and
  // copying.
  for (const QModelIndex& i : dgGenZan->selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool TfrmSubGenZanList::AddDspGenZan(int piRow) {
  if (lbLocked) {
    lcPrompt.ShowMessage(QStringLiteral("再起動するまで、現在残高表示設定は操作不可能です。"), mb::IconWarning);
    return false;
  }
  QStringList names;
  // Names offered by the dialog: for each row of the first balance list, its account as
  // lcAccounts.SLS gives it.
  for (const RZandakaAl& row : lcList.Balances().List(0)) names << lcAccounts.SLS(row.mrZ.msSKamoku);
  TfrmAddGenZanExp dialog(lcAccounts, names, this);
  // A row out of range, such as -1, leaves the dialog empty for a new line.
  if (piRow >= 0 && piRow < lcList.Count()) dialog.SetLine(lcList.Line(piRow).msCap, lcList.Line(piRow).ms加減式);
  if (dialog.exec() != QDialog::Accepted) return false;
  lcList.SetLine(piRow, dialog.Caption(), dialog.Expression());
  SaveIniDspZanExp();
  Refill();
  return true;
}

int TfrmSubGenZanList::DelDspGenZan() {
  if (lbLocked) {
    lcPrompt.ShowMessage(QStringLiteral("再起動するまで、現在残高表示設定は操作不可能です。"), mb::IconWarning);
    return 0;
  }
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return 0;
  // The question names how many lines are selected, e.g. 3 for three selected rows.
  const QString ask = QStringLiteral("選択した行(%1行)を削除しますか?").arg(rows.size()) + QStringLiteral("\r\n") +
                      QStringLiteral("(警告! 削除した行は、復帰出来ません)");
  if (lcPrompt.ShowMessage(ask, mb::YesNo | mb::IconWarning) != idYes) return 0;
  // The list answers how many lines it actually removed; that count is reported and returned.
  const int gone = lcList.DeleteLines(rows);
  SaveIniDspZanExp();
  Refill();
  lcStatus.ShowStatus(FormatCount(gone) + QStringLiteral("行を削除"), EStatusStyle::Normal);
  return gone;
}

void TfrmSubGenZanList::ResetDspZan() {
  if (lbLocked) {
    lcPrompt.ShowMessage(QStringLiteral("再起動するまで、現在残高表示設定は操作不可能です。"), mb::IconWarning);
    return;
  }
  lcList.MakeDspZanExpLst(lcAccounts);
  SaveIniDspZanExp();
  Refill();
}

QList<int> TfrmSubGenZanList::CopyRows() const {
  QList<int> rows = SelectedRows();
  // With nothing selected every line is copied.
  if (rows.isEmpty()) {
    for (int r = 0; r < lcList.Count(); ++r) rows << r;
  }
  return rows;
}

int TfrmSubGenZanList::GenZandakaTxtClipCopy(TClipHTML& clip) {
  // The global function of the same name does the copying; this method picks the rows and reports
  // the count.
  const int count = ::GenZandakaTxtClipCopy(lcList, CopyRows(), clip);
  lcStatus.ShowStatus(DenClipCopyStatus(count), EStatusStyle::Normal);
  return count;
}

int TfrmSubGenZanList::GenZandakaTxtClipCopy() {
  // The desktop's clipboard lives only for this copy.
  TDesktopClipHTML clip;
  return GenZandakaTxtClipCopy(clip);
}

bool TfrmSubGenZanList::OnOffMemoCalc(bool on) {
  pnlMemo->setVisible(on);
  // In reference mode the panel still shows or hides, but the choice is not stored.
  if (lcSettings && !lcSettings->ReferenceMode()) lcSettings->SetBool(QStringLiteral("CS_RK_GZ_MEMO_CALC"), on);
  return on;
}

void TfrmSubGenZanList::SaveMemo() {
  for (QLineEdit* edit : {edtMemoCap, edtMemoInp}) {
    // Each memo text is flattened to one line and replaced only when flattening changed it.
    const QString one = OneLineCellText(edit->text());
    if (one != edit->text()) edit->setText(one);
  }
  if (lcSettings && !lcSettings->ReferenceMode()) {
    // The caption is stored as typed; the input is trimmed first.
    lcSettings->SetStr(QStringLiteral("MEMOCALC_GZCAP"), EscapeCtlText(edtMemoCap->text()));
    lcSettings->SetStr(QStringLiteral("MEMOCALC_INPVAL"), EscapeCtlText(edtMemoInp->text().trimmed()));
  }
}

void TfrmSubGenZanList::EvalMemo() {
  // Saving first makes the stored input match the one evaluated.
  SaveMemo();
  const QString text = edtMemoInp->text().trimmed();
  QString shown;
  // An expression is evaluated only with a calculator; without one, and for any other kind not
  // listed, the label is left empty.
  const RAmountText typed = ReadAmountText(text);
  if (typed.meKind == EAmountText::Expression && lcParser) {
    Money money = 0;
    QString error;
    shown = Evaluate(typed.msExpression, money, error) ? FormatMoneyGrid(money) : error;
  } else if (typed.meKind == EAmountText::Number) {
    shown = FormatMoneyGrid(typed.myValue);
  } else if (typed.meKind == EAmountText::Refused) {
    shown = typed.msError;
  }
  lblMemoVal->setText(shown);
}

void TfrmSubGenZanList::SaveIniDspZanExp() {
  // Nothing is written in reference mode; the lines then live only until the window goes.
  if (lcSettings && !lcSettings->ReferenceMode()) lcSettings->SetStr(QStringLiteral("DSPZANEXP"), lcList.SaveText());
}
