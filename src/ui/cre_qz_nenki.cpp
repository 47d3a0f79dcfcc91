/*
 * A modal dialog that asks for a fiscal year, a start and an end month, an output format and,
 * optionally, a ticked list of accounts. The caller fills it through the setters. The first SetLst
 * shows the list panel and switches on the rule that at least one row must be ticked. Each row's
 * tick is kept as "1" or "0" in the UserRole data of the tick column. Start then either accepts or
 * warns in a balloon. The info button stays hidden until SetInfoAction gives it an action.
 */
#include "ui/cre_qz_nenki.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/numbers.h"
#include "core/ui_interfaces.h"
#include "ui/bllon_msg.h"
#include "workbook/qz_output.h"

namespace {

// ClearLst puts this heading back.
const QString kDefaultHeading = QStringLiteral("出力科目");
// A tick is stored as text and read back through LenientStrToInt, where any value other than 0
// counts as ticked.
const QString kTicked = QStringLiteral("1");
const QString kUnticked = QStringLiteral("0");
constexpr int kNameCol = 0;
constexpr int kTickCol = 1;
constexpr int kMonthBoxWidth = 40;
constexpr int kYearBoxWidth = 80;
constexpr int kNoteWidth = 340;  // the note on one line

// Right-aligned so that numbers line up.
QLineEdit* Box(int width) {
  auto* box = new QLineEdit;
  box->setFixedWidth(width);
  box->setAlignment(Qt::AlignRight);
  return box;
}

}  // namespace

TfrmCreQZNenki::TfrmCreQZNenki(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCreQZNenki"));
  setModal(true);
  txtNenDo = Box(kYearBoxWidth);
  txtNenDo->setObjectName(QStringLiteral("txtNenDo"));
  txtKisyu = Box(kMonthBoxWidth);
  txtKisyu->setObjectName(QStringLiteral("txtKisyu"));
  txtKimatsu = Box(kMonthBoxWidth);
  txtKimatsu->setObjectName(QStringLiteral("txtKimatsu"));
  auto* period = new QHBoxLayout;
  period->addWidget(txtNenDo);
  period->addWidget(new QLabel(QStringLiteral("年度")));
  period->addSpacing(12);
  period->addWidget(txtKisyu);
  period->addWidget(new QLabel(QStringLiteral("月")));
  period->addWidget(new QLabel(QStringLiteral("～")));
  period->addWidget(txtKimatsu);
  period->addWidget(new QLabel(QStringLiteral("月")));
  period->addStretch();
  // In the order of kXlFormatXlsx, kXlFormatXml, kXlFormatFiles.
  cmbFormat = new QComboBox;
  cmbFormat->setObjectName(QStringLiteral("cmbFormat"));
  cmbFormat->addItems({QStringLiteral(".xlsx (Excel 2007以降の形式)"), QStringLiteral("xmlスプレッド 2003形式"),
                       QStringLiteral("シート毎のファイル (.XLS)")});
  auto* format = new QHBoxLayout;
  format->addWidget(new QLabel(QStringLiteral("出力形式")));
  format->addWidget(cmbFormat);
  format->addStretch();
  auto* note = new QLabel(QStringLiteral("月範囲は伝票のフィルタ条件を示すものではありません。"));
  note->setWordWrap(true);
  note->setMinimumWidth(kNoteWidth);

  pnlSel = new QWidget;
  lblHeading = new QLabel(kDefaultHeading);
  btnSelAll = new QPushButton(QStringLiteral("全て選択(&A)"));
  // Column kNameCol holds the name and column kTickCol holds the tick. Cells cannot be edited, so
  // a tick changes only through Toggle, SelectAll or SetLstVal.
  dgSelKamoku = new QTableWidget(0, 2);
  dgSelKamoku->setObjectName(QStringLiteral("dgSelKamoku"));
  dgSelKamoku->horizontalHeader()->hide();
  dgSelKamoku->verticalHeader()->hide();
  dgSelKamoku->horizontalHeader()->setSectionResizeMode(kNameCol, QHeaderView::Stretch);
  dgSelKamoku->setColumnWidth(kTickCol, 40);
  dgSelKamoku->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dgSelKamoku->setSelectionMode(QAbstractItemView::SingleSelection);
  // Lets eventFilter see Space and Enter before the table handles them.
  dgSelKamoku->installEventFilter(this);
  auto* selHead = new QHBoxLayout;
  selHead->addWidget(lblHeading);
  selHead->addStretch();
  selHead->addWidget(btnSelAll);
  auto* sel = new QVBoxLayout(pnlSel);
  sel->setContentsMargins(0, 0, 0, 0);
  sel->addLayout(selHead);
  sel->addWidget(dgSelKamoku);

  btnStart = new QPushButton(QStringLiteral("開始(&S)"));
  btnStart->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("キャンセル(&C)"));
  btnInfo = new QPushButton(QStringLiteral("決算書情報(&I)..."));
  btnInfo->setObjectName(QStringLiteral("btnStatementInfo"));
  // Stays hidden until SetInfoAction supplies a non-empty action.
  btnInfo->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnInfo);
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnCancel);

  auto* all = new QVBoxLayout(this);
  all->addLayout(period);
  all->addWidget(note);
  all->addLayout(format);
  all->addWidget(pnlSel, 1);
  all->addLayout(buttons);
  // The dialog takes its layout's size hint. Together with ShowPanel's adjustSize, this makes it
  // shrink when the panel is hidden.
  all->setSizeConstraint(QLayout::SetFixedSize);
  dgSelKamoku->setMinimumSize(260, 200);

  connect(btnInfo, &QPushButton::clicked, this, [this] {
    if (infoAction_) infoAction_();
  });
  connect(btnStart, &QPushButton::clicked, this, &TfrmCreQZNenki::StartClicked);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSelAll, &QPushButton::clicked, this, &TfrmCreQZNenki::SelectAll);
  // Only a click on the tick column toggles a row; a click on a name just selects it.
  connect(dgSelKamoku, &QTableWidget::cellClicked, this, [this](int row, int col) {
    if (col == kTickCol) Toggle(row);
  });
  // The list panel stays hidden until the first SetLst.
  ShowPanel(false);
}

void TfrmCreQZNenki::SetInfoAction(std::function<void()> action) {
  infoAction_ = std::move(action);
  // An empty function hides the button again.
  btnInfo->setVisible(static_cast<bool>(infoAction_));
}

QString TfrmCreQZNenki::NenDo() const { return txtNenDo->text(); }
void TfrmCreQZNenki::SetNenDo(const QString& text) { txtNenDo->setText(text); }
QString TfrmCreQZNenki::Kisyu() const { return txtKisyu->text(); }
void TfrmCreQZNenki::SetKisyu(const QString& text) { txtKisyu->setText(text); }
QString TfrmCreQZNenki::Kimatsu() const { return txtKimatsu->text(); }
void TfrmCreQZNenki::SetKimatsu(const QString& text) { txtKimatsu->setText(text); }

int TfrmCreQZNenki::FileFormat() const { return cmbFormat->currentIndex(); }
void TfrmCreQZNenki::SetFileFormat(int format) {
  // Any index outside kXlFormatXlsx…kXlFormatFiles falls back to kXlFormatXlsx.
  cmbFormat->setCurrentIndex(format >= kXlFormatXlsx && format <= kXlFormatFiles ? format : kXlFormatXlsx);
}

QString TfrmCreQZNenki::Lst(int row) const {
  const QTableWidgetItem* item = dgSelKamoku->item(row, kNameCol);
  // A row past the end, or one without a name item, gives an empty string.
  return item ? item->text() : QString();
}

void TfrmCreQZNenki::SetLst(int row, const QString& name) {
  // Example: SetLst(5, …) on a 2-row table sets 6 rows and ticks rows 2 to 5, then names row 5.
  // Rows 2 to 4 stay unnamed. A row that already exists keeps its tick.
  if (row >= dgSelKamoku->rowCount()) {
    const int from = dgSelKamoku->rowCount();
    dgSelKamoku->setRowCount(row + 1);
    for (int r = from; r <= row; ++r) SetLstVal(r, true);
  }
  dgSelKamoku->setItem(row, kNameCol, new QTableWidgetItem(name));
  // Records that a list was offered, so StartClicked will demand at least one tick.
  lbLstVal = true;
  ShowPanel(true);
}

bool TfrmCreQZNenki::LstVal(int row) const {
  const QTableWidgetItem* item = dgSelKamoku->item(row, kTickCol);
  // A row with no tick item counts as unticked.
  return item && LenientStrToInt(item->data(Qt::UserRole).toString()) != 0;
}

void TfrmCreQZNenki::SetLstVal(int row, bool ticked) {
  // Each call puts in a new item; the table drops the one it held before.
  auto* item = new QTableWidgetItem(ticked ? QStringLiteral("✔") : QString());
  item->setData(Qt::UserRole, ticked ? kTicked : kUnticked);
  item->setTextAlignment(Qt::AlignCenter);
  dgSelKamoku->setItem(row, kTickCol, item);
}

int TfrmCreQZNenki::LstCnt() const { return dgSelKamoku->rowCount(); }

void TfrmCreQZNenki::ClearLst() {
  // Removes every row, along with the tick rule and any custom heading.
  dgSelKamoku->setRowCount(0);
  lbLstVal = false;
  lblHeading->setText(kDefaultHeading);
  ShowPanel(false);
}

void TfrmCreQZNenki::SetHeading(const QString& text) { lblHeading->setText(text); }
QString TfrmCreQZNenki::Heading() const { return lblHeading->text(); }

void TfrmCreQZNenki::ShowPanel(bool shown) {
  pnlSel->setVisible(shown);
  // Resizes the dialog to fit after the panel appears or disappears.
  adjustSize();
}

void TfrmCreQZNenki::Toggle(int row) {
  // Ignores row -1, which currentRow gives when no row is current.
  if (row >= 0 && row < LstCnt()) SetLstVal(row, !LstVal(row));
}

void TfrmCreQZNenki::SelectAll() {
  for (int r = 0; r < LstCnt(); ++r) SetLstVal(r, true);
}

void TfrmCreQZNenki::StartClicked() {
  if (lbLstVal) {
    bool any = false;
    // Stops at the first ticked row.
    for (int r = 0; r < LstCnt() && !any; ++r) any = LstVal(r);
    if (!any) {
      dgSelKamoku->setFocus();
      // Puts the cursor on row 0's tick cell, so a Space toggles that row at once.
      if (LstCnt() > 0) dgSelKamoku->setCurrentCell(0, kTickCol);
      ShowBllonMsg(dgSelKamoku, lblHeading->text() + QStringLiteral("は一つ以上指定してください。"),
                   mb::OK | mb::IconWarning | mb::NonModal);
      return;
    }
  }
  // Reached when no list was offered, or when at least one row is ticked.
  accept();
}

bool TfrmCreQZNenki::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dgSelKamoku && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = dgSelKamoku->currentRow();
    // Space toggles the current row and is consumed, so the table does not act on it too.
    if (key->key() == Qt::Key_Space) {
      Toggle(row);
      return true;
    }
    // Moves to the next row's tick cell. With no current row (-1), it moves to row 0. On the last
    // row the key is not consumed and goes on to the normal handling.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && row + 1 < LstCnt()) {
      dgSelKamoku->setCurrentCell(row + 1, kTickCol);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
