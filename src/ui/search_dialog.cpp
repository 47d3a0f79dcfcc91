/*
 * Builds the search dialog. It has kSchRows rows, each of a target drop-down, a condition
 * drop-down and a pattern area that switches between an edit box and an editable account or kind
 * list, plus a direction choice and four loose-matching options. AddTarget installs the targets,
 * blank first. TargetChanged rebuilds a row's conditions and pattern page whenever its target
 * changes. SetSchInf and GetSchInf move search rows in and out of the controls, and accept will
 * not close while CheckSchInfRow reports a problem for any row.
 */
#include "ui/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_lst.h"
#include "core/numbers.h"
#include "core/ui_interfaces.h"
#include "ui/bllon_msg.h"

namespace {

// Pattern page of a row: the edit box, or the editable drop-down of account
// and kind targets.
constexpr int kEditPage = 0;
constexpr int kComboPage = 1;
// Widths: the target drop-downs at least, the room their text keeps from the
// arrow, and the dialog at least.
constexpr int kTargetMinWidth = 150;
constexpr int kTargetTextMargin = 8;
constexpr int kDialogMinWidth = 620;

// Account-text and account-kind targets take their value from the drop-down; every other type uses
// the edit box.
bool UsesCombo(EPtnType type) { return type == ept科目文字 || type == ept科目種別文字; }

// A number as a plain decimal text, without exponent or trailing zeros.
QString DecimalText(double value) {
  // Ten fixed decimals, then trailing zeros and a bare point are dropped. 12.5 gives
  // "12.5000000000", then "12.5"; 3.0 gives "3.0000000000", then "3". A value rounding to minus
  // zero ends as "0".
  QString s = QString::number(value, 'f', 10);
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

void MoveToEnd(QStringList& list, const QString& item) {
  // Only an item already present is moved; a missing one is not added.
  if (list.removeAll(item) > 0) list.append(item);
}

}  // namespace

TfrmSearch::TfrmSearch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSearch"));
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  const char16_t* heads[] = {u"検索対象欄", u"検索条件", u"検索する値"};
  for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(QString::fromUtf16(heads[c]), this), 0, c);
  for (int i = 0; i < kSchRows; ++i) {
    RRelCtlInf& r = lrRows[i];
    r.mcmbTarget = new QComboBox(this);
    r.mcmbTarget->setObjectName(QStringLiteral("cmbTarget%1").arg(i + 1));
    r.mcmbTarget->setMinimumWidth(kTargetMinWidth);
    r.mcmbCond = new QComboBox(this);
    r.mcmbCond->setObjectName(QStringLiteral("cmbCond%1").arg(i + 1));
    r.mcmbCond->setMinimumWidth(120);
    r.mcPatternStack = new QStackedWidget(this);
    r.mtxtPattern = new QLineEdit(r.mcPatternStack);
    r.mtxtPattern->setObjectName(QStringLiteral("txtPattern%1").arg(i + 1));
    r.mcmbPattern = new QComboBox(r.mcPatternStack);
    r.mcmbPattern->setObjectName(QStringLiteral("cmbPattern%1").arg(i + 1));
    r.mcmbPattern->setEditable(true);
    r.mcmbPattern->setInsertPolicy(QComboBox::NoInsert);
    r.mcPatternStack->addWidget(r.mtxtPattern);
    r.mcPatternStack->addWidget(r.mcmbPattern);
    r.mcPatternStack->setMinimumWidth(200);
    // The stack is fixed to the combo box's height so that both pages line up with the other
    // drop-downs.
    r.mcPatternStack->setFixedHeight(r.mcmbPattern->sizeHint().height());
    grid->addWidget(r.mcmbTarget, i + 1, 0);
    grid->addWidget(r.mcmbCond, i + 1, 1);
    grid->addWidget(r.mcPatternStack, i + 1, 2);
    // The row index is captured so each target drop-down updates only its own row.
    connect(r.mcmbTarget, &QComboBox::currentIndexChanged, this, [this, i] { TargetChanged(i); });
  }
  grid->setColumnStretch(2, 1);

  lcDirectionBox = new QWidget(this);
  auto* dir = new QHBoxLayout(lcDirectionBox);
  dir->setContentsMargins(0, 0, 0, 0);
  rbBackward = new QRadioButton(QStringLiteral("↑上方向へ検索"), lcDirectionBox);
  rbForward = new QRadioButton(QStringLiteral("↓下方向へ検索"), lcDirectionBox);
  rbBackward->setObjectName(QStringLiteral("rbBackward"));
  rbForward->setObjectName(QStringLiteral("rbForward"));
  dir->addWidget(rbBackward);
  dir->addWidget(rbForward);
  dir->addStretch();
  top->addWidget(lcDirectionBox);

  auto* options = new QGroupBox(QStringLiteral("全角/半角文字あいまい検索(正規文法を除く)"), this);
  auto* opt = new QHBoxLayout(options);
  // "&&": a lone "&" would mark an access key instead of showing.
  const QString symbols = QStringLiteral("記号 !\"#$%&&'()*+,-./:;<=>?@[\\]^_`{|}~");
  const QString captions[4] = {QStringLiteral("数字"), QStringLiteral("英字"), QStringLiteral("カタカナ ｡｢｣､･"),
                               symbols};
  for (int b = 0; b < 4; ++b) {
    lcOptions[b] = new QCheckBox(captions[b], options);
    lcOptions[b]->setObjectName(QStringLiteral("chkOption%1").arg(b));
    opt->addWidget(lcOptions[b]);
  }
  opt->addStretch();
  top->addWidget(options);

  auto* buttons = new QHBoxLayout;
  auto* clear = new QPushButton(QStringLiteral("クリア(&R)"), this);
  clear->setObjectName(QStringLiteral("btnClear"));
  btnOK = new QPushButton(QStringLiteral("検索(&S)"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(clear);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  connect(clear, &QPushButton::clicked, this, &TfrmSearch::ClearRows);
  connect(btnOK, &QPushButton::clicked, this, &TfrmSearch::accept);
  connect(cancel, &QPushButton::clicked, this, &TfrmSearch::reject);
  // Starts with only the blank target, so every row shows disabled until AddTarget is called with
  // real targets.
  AddTarget({});
}

void TfrmSearch::CheckRowIndex(int i) const {
  // Guards SetSchInf and GetSchInf: an index outside 0..kSchRows-1 throws EPelvaneSrchError.
  if (i < 0 || i >= kSchRows) throw EPelvaneSrchError("[Srch]なんかすっげーえらー#002");
}

void TfrmSearch::AddTarget(const QVector<RTarget>& rTLst) {
  // Index 0 is always the blank target, so entry n of each target drop-down is lrTargets[n].
  lrTargets = {BlankTarget()};
  lrTargets += rTLst;
  for (RRelCtlInf& r : lrRows) {
    // Signals are blocked while refilling so TargetChanged does not run on a half-built list; it
    // runs once per row afterwards.
    const QSignalBlocker block(r.mcmbTarget);
    r.mcmbTarget->clear();
    for (const RTarget& t : lrTargets) r.mcmbTarget->addItem(t.msName);
    r.mcmbTarget->setCurrentIndex(0);
  }
  for (int i = 0; i < kSchRows; ++i) TargetChanged(i);
  FitTargetColumn();
}

void TfrmSearch::FitTargetColumn() {
  // The widest target caption is shown whole; the dialog keeps a fixed size
  // that holds the widened column.
  QComboBox* sample = lrRows[0].mcmbTarget;
  int widest = 0;
  for (const RTarget& t : lrTargets) widest = std::max(widest, sample->fontMetrics().horizontalAdvance(t.msName));
  QStyleOptionComboBox option;
  option.initFrom(sample);
  option.frame = true;
  // The style's combo size for the widest caption covers the text, frame and arrow. The margin is
  // added, and the result never goes below kTargetMinWidth.
  const int chrome = sample->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, 0), sample).width();
  const int width = std::max(kTargetMinWidth, chrome + kTargetTextMargin);
  for (RRelCtlInf& r : lrRows) r.mcmbTarget->setMinimumWidth(width);
  // Size limits are lifted first so that sizeHint reflects the new widths rather than an earlier
  // fixed size. The dialog is then fixed at that hint, at least kDialogMinWidth wide.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setFixedSize(sizeHint().expandedTo(QSize(kDialogMinWidth, 0)));
}

QStringList TfrmSearch::AccountItems() const {
  QStringList names;
  if (!lcAccounts) return names;
  for (int i = 0; i < lcAccounts->CountKamokuLst(); ++i) {
    const QString name = lcAccounts->CurrentNameAt(i);
    // Only named accounts that pass IsNFUse or IsKUse are offered; the two capital accounts are
    // moved to the end when present.
    if (!name.isEmpty() && (lcAccounts->IsNFUse(name) || lcAccounts->IsKUse(name))) names << name;
  }
  MoveToEnd(names, QStringLiteral("元入金"));
  MoveToEnd(names, QStringLiteral("事業主元入金"));
  return names;
}

QStringList TfrmSearch::KindItems() const {
  QStringList kinds;
  if (!lcAccounts) return kinds;
  for (const QString& name : AccountItems()) {
    const QString kind = KKindDispName(lcAccounts->GetKKind(name));
    // Each kind is listed once, in account order. The expense kind is then moved to the front and
    // the two capital kinds to the end.
    if (!kinds.contains(kind)) kinds << kind;
  }
  const QString expense = KKindDispName(ekk経費);
  if (kinds.removeAll(expense) > 0) kinds.prepend(expense);
  MoveToEnd(kinds, KKindDispName(ekk資本金));
  MoveToEnd(kinds, KKindDispName(ekk事業主元入金));
  return kinds;
}

void TfrmSearch::TargetChanged(int row) {
  RRelCtlInf& r = lrRows[row];
  const int t = r.mcmbTarget->currentIndex();
  // An index out of range, such as -1 while the drop-down is empty, is read as the blank target.
  const RTarget target = t >= 0 && t < lrTargets.size() ? lrTargets[t] : BlankTarget();
  r.mcmbCond->clear();
  if (target.miID == estBlank) {
    r.mcmbCond->setEnabled(false);
    r.mtxtPattern->clear();
    r.mcmbPattern->setEditText(QString());
    r.mcPatternStack->setCurrentIndex(kEditPage);
    r.mcPatternStack->setEnabled(false);
    return;
  }
  for (ECond c : CondsForType(target.meType)) r.mcmbCond->addItem(CondCaption(c), int(c));
  // The target's default condition is preselected; if it is not among those offered, findData
  // gives -1 and no condition is selected.
  r.mcmbCond->setCurrentIndex(r.mcmbCond->findData(int(target.meDefCond)));
  r.mcmbCond->setEnabled(true);
  r.mcPatternStack->setEnabled(true);
  if (UsesCombo(target.meType)) {
    // The typed text is saved before the refill, because clear would drop it.
    const QString text = r.mcmbPattern->currentText();
    r.mcmbPattern->clear();
    r.mcmbPattern->addItems(target.meType == ept科目文字 ? AccountItems() : KindItems());
    r.mcmbPattern->setEditText(text);
    r.mcPatternStack->setCurrentIndex(kComboPage);
  } else {
    r.mcPatternStack->setCurrentIndex(kEditPage);
  }
}

void TfrmSearch::SetSchInf(int i, const RSchInf& rVal) {
  CheckRowIndex(i);
  RRelCtlInf& r = lrRows[i];
  int index = 0;
  // The last target matching both id and type wins; when none matches, index 0, the blank target,
  // is kept.
  for (int t = 0; t < lrTargets.size(); ++t) {
    if (lrTargets[t].miID == rVal.mrTarget.miID && lrTargets[t].meType == rVal.mrTarget.meType) index = t;
  }
  r.mcmbTarget->setCurrentIndex(index);
  TargetChanged(i);  // refilled even when the index stayed
  // For the blank target, the condition and pattern stay as TargetChanged cleared them. Otherwise
  // both pattern controls get the text, so whichever page shows holds it.
  if (index != 0) {
    // A condition without a comparison (a fresh set's "(全て)" row) keeps
    // the target's preselected one.
    const int c = r.mcmbCond->findData(int(rVal.meCond));
    if (c >= 0) r.mcmbCond->setCurrentIndex(c);
    r.mtxtPattern->setText(rVal.msPattern);
    r.mcmbPattern->setEditText(rVal.msPattern);
  }
  r.mcC_Cond = rVal.mcC_Cond;
}

RSchInf TfrmSearch::GetSchInf(int i) const {
  CheckRowIndex(i);
  const RRelCtlInf& r = lrRows[i];
  RSchInf out;
  const int t = r.mcmbTarget->currentIndex();
  out.mrTarget = t >= 0 && t < lrTargets.size() ? lrTargets[t] : BlankTarget();
  // With no condition selected, the row reads ecdNone.
  out.meCond = r.mcmbCond->currentIndex() >= 0 ? ECond(r.mcmbCond->currentData().toInt()) : ecdNone;
  // A numeric value is parsed leniently and rewritten by DecimalText, so the pattern is always a
  // plain decimal text.
  if (out.mrTarget.meType == eptNum) {
    const QString text = r.mtxtPattern->text().trimmed();
    // An empty value stays empty: the check refuses it rather than reading 0.
    out.msPattern = text.isEmpty() ? QString() : DecimalText(LenientStrToFloat(text));
  } else if (UsesCombo(out.mrTarget.meType)) {
    out.msPattern = r.mcmbPattern->currentText();
  } else {
    out.msPattern = r.mtxtPattern->text();
  }
  // mcC_Cond is copied only when it is set; otherwise out keeps its default.
  if (r.mcC_Cond) out.mcC_Cond = r.mcC_Cond;
  return out;
}

void TfrmSearch::SetSchInfSet(const TSchInfSet& set) {
  for (int i = 0; i < kSchRows; ++i) SetSchInf(i, set[i]);
}

TSchInfSet TfrmSearch::GetSchInfSet() const {
  TSchInfSet set;
  for (int i = 0; i < kSchRows; ++i) set[i] = GetSchInf(i);
  return set;
}

void TfrmSearch::ShowDirection(bool on) { lcDirectionBox->setVisible(on); }

void TfrmSearch::SetDirection(EDirect direction) {
  (direction == edrBackward ? rbBackward : rbForward)->setChecked(true);
}

EDirect TfrmSearch::Direction() const { return rbBackward->isChecked() ? edrBackward : edrForward; }

void TfrmSearch::SetOptions(SE全半検 options) {
  for (int b = 0; b < 4; ++b) lcOptions[b]->setChecked(options.has(E全半検(b)));
}

SE全半検 TfrmSearch::Options() const {
  SE全半検 options;
  for (int b = 0; b < 4; ++b) {
    if (lcOptions[b]->isChecked()) options.include(E全半検(b));
  }
  return options;
}

void TfrmSearch::SetAcceptCaption(const QString& caption) { btnOK->setText(caption); }

void TfrmSearch::ClearRows() {
  for (RRelCtlInf& r : lrRows) {
    // Setting index 0 only signals for rows not already there, so TargetChanged runs again below
    // to clear every row.
    r.mcmbTarget->setCurrentIndex(0);
    r.mtxtPattern->clear();
    r.mcmbPattern->setEditText(QString());
  }
  for (int i = 0; i < kSchRows; ++i) TargetChanged(i);
  for (int t = 0; t < lrTargets.size(); ++t) {
    // The first row then takes the "all" target when one exists, and its change signal rebuilds
    // that row.
    if (lrTargets[t].miID == estAll) lrRows[0].mcmbTarget->setCurrentIndex(t);
  }
}

void TfrmSearch::accept() {
  for (int i = 0; i < kSchRows; ++i) {
    // Rows are checked in order and the first problem stops the check, so only one message shows.
    const QString problem = CheckSchInfRow(GetSchInf(i));
    if (problem.isEmpty()) continue;
    const RRelCtlInf& r = lrRows[i];
    // The message and focus go to whichever pattern page the row shows.
    QWidget* pattern = r.mcPatternStack->currentWidget();
    pattern->setFocus();
    ShowBllonMsg(pattern, problem, mb::OK | mb::IconError);
    return;
  }
  QDialog::accept();
}
