// The ledger window's editor: the header fields of one item and its detail
// lines, entering (checked or unchecked), discarding, the automatic writing
// of depreciation lines and the detail-line keys.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "assets/ks_depreciation.h"
#include "assets/ks_meisai_assist.h"
#include "assets/ks_rates.h"
#include "book/book.h"
#include "calc/formula_cell.h"
#include "core/numbers.h"
#include "storage/app_settings.h"
#include "storage/den_file.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "ui/ks_amount_dialog.h"
#include "ui/ks_cell_delegate.h"
#include "ui/ks_window.h"

namespace {

// Life given to a new item in DaichoEdit, and the life MethodChanged selects when the method moves
// from ESHIkkatsu or ESHSyogaku back to a method that shows the life field.
constexpr int kNewLife = 7;
// Life MethodChanged selects whenever the method becomes ESHIkkatsu, unless controls are being
// loaded.
constexpr int kIkkatsuLife = 3;
// Defaults for the three percent fields of a new item, set in DaichoEdit before LoadEditor shows
// them.
constexpr int kNewDefShare = 100;
constexpr int kNewResidual = 10;
constexpr int kNewLimit = 5;
// Upper bound of the QIntValidator on each percent field; the lower bound is 0.
constexpr int kPercentMax = 100;
// Number of decimals RateShown prints, so a scaled rate always shows three places.
constexpr int kRateShownDecimals = 3;
constexpr int kMeisaiRowHeight = 20;

// Right-aligned caption so that each label sits against the field it names in the header grid.
QLabel* Caption(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Rates are integers scaled by kRateScale; dividing by it gives the fraction, e.g. a rate of half
// kRateScale prints as "0.500".
QString RateShown(std::int64_t rate) {
  return QString::number(static_cast<double>(rate) / kRateScale, 'f', kRateShownDecimals);
}

// A number cell in the canonical money text; other texts (a rate "1/3")
// stay as they are.
QString CanonicalCell(const QString& cell) {
  // An unfilled cell or a fraction such as "1/3" is only trimmed; running it through KSMoney would
  // lose the fraction form.
  if (!IsFilledCell(cell) || cell.contains(QLatin1Char('/'))) return cell.trimmed();
  return CurrToStr(KSMoney(cell));
}

// Columns before kscSytSuryo and the kscSonota column are left as typed; every other column up to
// KSC_COUNT is rewritten in canonical money text.
void CanonicalLine(RKMeisai& m) {
  for (int c = kscSytSuryo; c < KSC_COUNT; ++c) {
    if (c == kscSonota) continue;
    QString& cell = KSCell(m, EKSCol(c));
    cell = CanonicalCell(cell);
  }
}

}  // namespace

// The header grid is built first; then the toolbar, the hidden assistant panel and the detail grid
// are each appended to host's layout in that order, which is the order they appear top to bottom.
void TfrmSubKoteiShisan::CreateEditor(QWidget* host) {
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(2, 2, 2, 0);
  layout->setSpacing(2);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  layout->addLayout(grid);

  txtBango = new TFenkEdit(host);
  txtBango->setObjectName(QStringLiteral("txtBango"));
  // The characters a file name cannot hold cannot be typed.
  txtBango->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"*/:<>?\\\\|]*")), txtBango));
  txtBango->setMaximumWidth(80);
  lblSKamSyurui = Caption(QStringLiteral("科目"), host);
  cmbSKamSyurui = new TFenkComboBox(host);
  cmbSKamSyurui->setObjectName(QStringLiteral("cmbSKamSyurui"));
  cmbSKamSyurui->setEditable(true);
  cmbSKamSyurui->setInsertPolicy(QComboBox::NoInsert);
  cmbSKamSyurui->setMinimumWidth(120);
  txtShisanMei = new TFenkEdit(host);
  txtShisanMei->setObjectName(QStringLiteral("txtShisanMei"));
  dtpSyutokuBi = new TFenkDateTimeEdit(host);
  dtpSyutokuBi->setObjectName(QStringLiteral("dtpSyutokuBi"));
  dtpSyutokuBi->setMinimumWidth(110);
  txtSyozai = new TFenkEdit(host);
  txtSyozai->setObjectName(QStringLiteral("txtSyozai"));
  lblTaiyoNensu = Caption(QStringLiteral("耐用年数"), host);
  cmbTaiyoNensu = new QComboBox(host);
  cmbTaiyoNensu->setObjectName(QStringLiteral("cmbTaiyoNensu"));
  // Items are the lives from kMinLife to kMaxLife as text, so the combo index is not the life; the
  // life is always read back by parsing currentText().
  for (int life = kMinLife; life <= kMaxLife; ++life) cmbTaiyoNensu->addItem(QString::number(life));
  lblSyokayuHouhou = Caption(QStringLiteral("償却方法"), host);
  cmbSyokayuHouhou = new QComboBox(host);
  cmbSyokayuHouhou->setObjectName(QStringLiteral("cmbSyokayuHouhou"));
  // Items are added in ESH order from ESHTeigaku to ESHSyogaku, and the rest of the window reads
  // currentIndex() as the method value.
  for (int m = ESHTeigaku; m <= ESHSyogaku; ++m) cmbSyokayuHouhou->addItem(SHKndToStr(m));
  txtSyoRitsu = new QLineEdit(host);
  txtSyoRitsu->setObjectName(QStringLiteral("txtSyoRitsu"));
  // Display only: RefreshRateDisplay writes the rate here, and the field takes no focus so tabbing
  // skips it.
  txtSyoRitsu->setReadOnly(true);
  txtSyoRitsu->setFocusPolicy(Qt::NoFocus);
  txtSyoRitsu->setMaximumWidth(110);
  // Builds one percent field; the validator limits typing to 0..kPercentMax, but an empty field
  // stays possible, which TakeEditor reports separately.
  const auto percent = [host](const char* name) {
    auto* e = new TFenkEdit(host);
    e->setObjectName(QString::fromLatin1(name));
    e->setValidator(new QIntValidator(0, kPercentMax, e));
    e->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaximumWidth(48);
    return e;
  };
  lblDefSenWariai = Caption(QStringLiteral("事業専用割合の既定値"), host);
  txtDefSenWariai = percent("txtDefSenWariai");
  lblZanzonWariai = Caption(QStringLiteral("残存割合"), host);
  txtZanzonWariai = percent("txtZanzonWariai");
  lblSKanoGendoWariai = Caption(QStringLiteral("償却可能限度額割合"), host);
  txtSKanoGendoWariai = percent("txtSKanoGendoWariai");
  cmbDecFract = new QComboBox(host);
  cmbDecFract->setObjectName(QStringLiteral("cmbDecFract"));
  for (int m = edfNone; m <= edfRoundDown; ++m) cmbDecFract->addItem(DecFractToStr(m));
  // Starts at kDefaultDecFract, the same mode the detail model is built with below.
  cmbDecFract->setCurrentIndex(kDefaultDecFract);
  btnFlush = new QPushButton(QStringLiteral("追加変更(&E)"), host);
  btnFlush->setObjectName(QStringLiteral("btnFlush"));

  grid->addWidget(Caption(QStringLiteral("番号"), host), 0, 0);
  grid->addWidget(txtBango, 0, 1);
  grid->addWidget(lblSKamSyurui, 0, 2);
  grid->addWidget(cmbSKamSyurui, 0, 3);
  grid->addWidget(Caption(QStringLiteral("資産名"), host), 0, 4);
  grid->addWidget(txtShisanMei, 0, 5);
  grid->addWidget(Caption(QStringLiteral("取得(使用開始)年月日"), host), 1, 0);
  grid->addWidget(dtpSyutokuBi, 1, 1);
  grid->addWidget(lblTaiyoNensu, 1, 2);
  auto* lifeBox = new QHBoxLayout;
  lifeBox->addWidget(cmbTaiyoNensu);
  lifeBox->addStretch();
  grid->addLayout(lifeBox, 1, 3);
  grid->addWidget(Caption(QStringLiteral("所       在"), host), 1, 4);
  grid->addWidget(txtSyozai, 1, 5);
  grid->addWidget(lblSyokayuHouhou, 2, 0);
  grid->addWidget(cmbSyokayuHouhou, 2, 1);
  grid->addWidget(Caption(QStringLiteral("償却率(改定償却率)"), host), 2, 2);
  grid->addWidget(txtSyoRitsu, 2, 3);
  grid->addWidget(lblDefSenWariai, 2, 4);
  grid->addWidget(txtDefSenWariai, 2, 5, Qt::AlignLeft);
  // The two limits share the last row with the rounding, so that every
  // caption keeps its whole text at the window's normal width.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel(QStringLiteral("端数処理"), host));
  buttons->addWidget(cmbDecFract);
  buttons->addSpacing(12);
  buttons->addWidget(lblZanzonWariai);
  buttons->addWidget(txtZanzonWariai);
  buttons->addSpacing(12);
  buttons->addWidget(lblSKanoGendoWariai);
  buttons->addWidget(txtSKanoGendoWariai);
  buttons->addStretch();
  buttons->addWidget(btnFlush);
  // The last row spans all six grid columns so the captions of the two limits and the rounding are
  // not squeezed into one column.
  grid->addLayout(buttons, 3, 0, 1, 6);
  // Only column 5 (the name and location fields) takes spare width.
  grid->setColumnStretch(5, 1);

  CreateMeisaiBar(host);
  CreateAssist(host);
  // The item is reset before the model is built over it, so the grid starts with no lines.
  lrEdit = RKoteiShisan{};
  lcMeisai = new TKSMeisaiModel(lrEdit, kDefaultDecFract, this);
  lcDelegate = new TKSCellDelegate(lcParser, lcStatus, this);
  dgKSMeisai = new QTableView(host);
  dgKSMeisai->setObjectName(QStringLiteral("dgKSMeisai"));
  dgKSMeisai->setModel(lcMeisai);
  dgKSMeisai->setItemDelegate(lcDelegate);
  dgKSMeisai->setSelectionMode(QAbstractItemView::SingleSelection);
  // This trigger set is also what SetEditorReadOnly restores; WriteAssistToLine and MeisaiKey
  // treat NoEditTriggers as read-only.
  dgKSMeisai->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::DoubleClicked);
  dgKSMeisai->verticalHeader()->setDefaultSectionSize(kMeisaiRowHeight);
  dgKSMeisai->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  layout->addWidget(dgKSMeisai, 1);
  // An invisible, mouse-transparent child of the grid's viewport; LocateCheck moves it over a
  // failing cell and makes it the owner of the check prompt.
  lcCheckAnchor = new QWidget(dgKSMeisai->viewport());
  lcCheckAnchor->setObjectName(QStringLiteral("checkAnchor"));
  lcCheckAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
  lcCheckAnchor->hide();
  // Moving the cursor row reloads the assistant from the line under it.
  connect(dgKSMeisai->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now) { ShowLineInAssist(now.row()); });
}

void TfrmSubKoteiShisan::CreateMeisaiBar(QWidget* host) {
  auto* bar = new QToolBar(host);
  bar->setObjectName(QStringLiteral("tbKSMeisai"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->setToolTip(
      QStringLiteral("[台帳ショートカットキー機能一覧]\r\nCtrl+I: 1行空行挿入\r\nCtrl+T: 1行クリア(カット)\r\n"
                     "Ctrl+D: 1行カット\r\nCtrl+K: カーソル行以下カット\r\nCtrl+Y: カット行挿入"));
  // Each button calls MeisaiKey with a Qt key code; only insert, cut and paste get buttons here,
  // while MeisaiKey also handles Key_T and Key_K.
  const auto key = [this, bar](const QString& caption, int k) {
    QAction* a = bar->addAction(caption);
    connect(a, &QAction::triggered, this, [this, k] { MeisaiKey(k); });
  };
  key(QStringLiteral("1行空行挿入"), Qt::Key_I);
  key(QStringLiteral("1行カット"), Qt::Key_D);
  key(QStringLiteral("カット行挿入"), Qt::Key_Y);
  bar->addSeparator();
  QAction* recalc = bar->addAction(QStringLiteral("現在金額の再計算"));
  connect(recalc, &QAction::triggered, this, [this] { RecalcFromCurrentLine(); });
  QAction* write = bar->addAction(QStringLiteral("減価償却費の自動書込"));
  write->setObjectName(QStringLiteral("actSetGenkaSyokyaku"));
  // The depreciation writing is requested as a command rather than calling SetGenkaSyokyaku
  // directly.
  connect(write, &QAction::triggered, this, [this] { emit CommandRequested(ECmd::SetGenkaSyokyaku); });
  bar->addWidget(new QLabel(QStringLiteral(" 最終年 "), bar));
  txtKSBottomNendo = new TFenkEdit(bar);
  txtKSBottomNendo->setObjectName(QStringLiteral("txtKSBottomNendo"));
  txtKSBottomNendo->setMaxLength(4);
  // Last year for the depreciation lines, at most four digits in 0..2999; SetGenkaSyokyaku reads
  // it with LenientStrToInt.
  txtKSBottomNendo->setValidator(new QIntValidator(0, 2999, txtKSBottomNendo));
  txtKSBottomNendo->setFixedWidth(48);
  bar->addWidget(txtKSBottomNendo);
  bar->addSeparator();
  btnAssist = new QToolButton(bar);
  btnAssist->setObjectName(QStringLiteral("btnAssist"));
  btnAssist->setText(QStringLiteral("入力補助を開く(&A)"));
  // Toggles the assistant; SetAssistOpen also switches the button text between open and hide.
  connect(btnAssist, &QToolButton::clicked, this, [this] { SetAssistOpen(!IsAssistOpen()); });
  bar->addWidget(btnAssist);
  host->layout()->addWidget(bar);
}

void TfrmSubKoteiShisan::CreateAssist(QWidget* host) {
  pnlAssist = new QWidget(host);
  pnlAssist->setObjectName(QStringLiteral("pnlAssist"));
  auto* row = new QHBoxLayout(pnlAssist);
  row->setContentsMargins(2, 0, 2, 0);
  dtpAssTsukiHi = new TFenkDateTimeEdit(pnlAssist);
  dtpAssTsukiHi->setObjectName(QStringLiteral("dtpAssTsukiHi"));
  dtpAssTsukiHi->setMinimumWidth(110);
  cmbAssTekiyo = new QComboBox(pnlAssist);
  cmbAssTekiyo->setObjectName(QStringLiteral("cmbAssTekiyo"));
  cmbAssTekiyo->addItems(KTKndChoices());
  txtAssKingaku = new TFenkEdit(pnlAssist);
  txtAssKingaku->setObjectName(QStringLiteral("txtAssKingaku"));
  txtAssKingaku->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtAssKingaku->setMinimumWidth(140);
  btnAssWrite = new QPushButton(QStringLiteral("明細へ書込(&W)"), pnlAssist);
  btnAssWrite->setObjectName(QStringLiteral("btnAssWrite"));
  row->addWidget(new QLabel(QStringLiteral("年月日"), pnlAssist));
  row->addWidget(dtpAssTsukiHi);
  row->addWidget(new QLabel(QStringLiteral("摘要"), pnlAssist));
  row->addWidget(cmbAssTekiyo);
  row->addWidget(new QLabel(QStringLiteral("金額"), pnlAssist));
  row->addWidget(txtAssKingaku);
  row->addWidget(btnAssWrite);
  row->addStretch();
  // The panel starts hidden, so IsAssistOpen is false until the button is pressed.
  pnlAssist->setVisible(false);
  host->layout()->addWidget(pnlAssist);
  connect(btnAssWrite, &QPushButton::clicked, this, [this] { WriteAssistToLine(); });
  // Enter in the amount writes the line.
  connect(txtAssKingaku, &QLineEdit::returnPressed, this, [this] { WriteAssistToLine(); });
}

// isHidden reports the panel's own show/hide state, so the answer does not change while the whole
// window is hidden.
bool TfrmSubKoteiShisan::IsAssistOpen() const { return !pnlAssist->isHidden(); }

void TfrmSubKoteiShisan::SetAssistOpen(bool open) {
  pnlAssist->setVisible(open);
  btnAssist->setText(open ? QStringLiteral("入力補助を隠す(&A)") : QStringLiteral("入力補助を開く(&A)"));
  // Opening loads the current line at once rather than waiting for the next row change.
  if (open) ShowLineInAssist(CurrentMeisaiRow());
}

// The assistant shows the line under the cursor; an empty line keeps what
// was last written, so that a run of lines is typed with one date.
void TfrmSubKoteiShisan::ShowLineInAssist(int row) {
  // Nothing happens while the panel is closed or for a row outside the model, e.g. -1 when the
  // grid has no current cell.
  if (!IsAssistOpen() || row < 0 || row >= lcMeisai->rowCount()) return;
  const RKMeisai& line = lrEdit.mrKMsi[row];
  if (IsEmptyKSLine(line)) return;
  const RKSAssistInput in = KSAssistFromLine(line);
  dtpAssTsukiHi->SetDate(in.mtTsukiHi);
  // The kind is matched by its text within KTKndChoices; if the text is not among the choices,
  // indexOf gives -1 and the combo keeps its previous choice.
  const int kind = KTKndChoices().indexOf(KTKndToStr(in.meKind));
  if (kind >= 0) cmbAssTekiyo->setCurrentIndex(kind);
  txtAssKingaku->SetTextQuiet(FormulaText(in.msAmount));
}

// Fills the current detail line from the assistant; returns false in read-only state, when the
// amount is refused or when FillKSLineFromAssist fails.
bool TfrmSubKoteiShisan::WriteAssistToLine() {
  if (lbRefMode || dgKSMeisai->editTriggers() == QAbstractItemView::NoEditTriggers) return false;
  // An open cell editor is committed first, so the text typed in the grid reaches the model before
  // the line is filled.
  if (QWidget* ed = lcDelegate->Editor()) emit lcDelegate->commitData(ed);
  int row = CurrentMeisaiRow();
  // With no current cell the assistant writes into the first line.
  if (row < 0) row = 0;
  RKSAssistInput in;
  dtpAssTsukiHi->DateEval();
  in.mtTsukiHi = dtpAssTsukiHi->Date();
  in.meKind = FindKTKndInStr(cmbAssTekiyo->currentText());
  const QString typed = txtAssKingaku->text().trimmed();
  // An empty amount leaves msAmount at its default rather than passing an empty text to
  // EditAmount.
  if (!typed.isEmpty()) {
    const RAmountCellEdit edit = lcDelegate->EditAmount(QString(), typed, txtAssKingaku);
    // On a refused amount the focus goes back to the amount field and no line is changed.
    if (edit.Refused()) {
      txtAssKingaku->setFocus();
      return false;
    }
    in.msAmount = edit.msCell;
  }
  // The header fields are copied into lrEdit first, so the item the line is filled into carries
  // what the header shows.
  SyncHeaderToItem();
  if (!FillKSLineFromAssist(*lcMeisai, row, in)) return false;
  // While lbHoldCtlRepaint is set, the change handlers in ConnectEditor return early; MarkModified
  // is called once explicitly below instead.
  lbHoldCtlRepaint = true;
  PadLines();
  lcMeisai->Reload();
  lbHoldCtlRepaint = false;
  MarkModified();
  const int col = std::max(dgKSMeisai->currentIndex().column(), 0);
  // The cursor moves one line down, clamped to the last row; e.g. writing row 19 of 20 rows leaves
  // the cursor on row 19.
  dgKSMeisai->setCurrentIndex(lcMeisai->index(std::min(row + 1, lcMeisai->rowCount() - 1), col));
  // The amount is cleared for the next line, while the date and kind stay for a run of entries.
  txtAssKingaku->clear();
  return true;
}

void TfrmSubKoteiShisan::ConnectEditor() {
  // Shared handler for header edits: copies the header into lrEdit and marks the item modified,
  // unless controls are being loaded.
  const auto changed = [this] {
    if (lbHoldCtlRepaint) return;
    SyncHeaderToItem();
    MarkModified();
  };
  // textEdited fires only for user typing, not for SetTextQuiet or setText, so loading an item
  // does not mark it modified.
  for (TFenkEdit* e : {txtBango, txtShisanMei, txtSyozai, txtDefSenWariai, txtZanzonWariai, txtSKanoGendoWariai})
    connect(e, &QLineEdit::textEdited, this, changed);
  // currentTextChanged also fires for programmatic changes such as LoadEditor's clear and
  // addItems; the lbHoldCtlRepaint check inside changed covers those.
  connect(cmbSKamSyurui, &QComboBox::currentTextChanged, this, changed);
  connect(cmbSKamSyurui->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (lbHoldCtlRepaint) return;
    const QString typed = cmbSKamSyurui->currentText().trimmed();
    // An empty entry or one that exactly names a listed account needs no lookup.
    if (typed.isEmpty() || cmbSKamSyurui->findText(typed) >= 0) return;
    // A substitute input names its account.
    const TKamokuLst& accounts = lcBook.Accounts();
    for (int i = 0; i < cmbSKamSyurui->count(); ++i) {
      // The typed text is compared with each listed account's substitute input; the first match
      // selects that account.
      if (accounts.GetDaiInp(cmbSKamSyurui->itemText(i)) == typed) {
        cmbSKamSyurui->setCurrentIndex(i);
        return;
      }
    }
    // No name and no substitute input matched, so a warning quotes the typed text; the text stays
    // in the combo.
    lcPrompt.ShowMessage(
        QStringLiteral("指定科目名または代替入力値が候補に存在しません。「") + typed + QStringLiteral("」"),
        mb::OK | mb::IconWarning);
  });
  connect(dtpSyutokuBi, &QLineEdit::editingFinished, this, [this, changed] {
    if (lbHoldCtlRepaint) return;
    // DateEval turns the typed text into a date before it is copied into the item and the rate is
    // recomputed from it.
    dtpSyutokuBi->DateEval();
    changed();
    RefreshRateDisplay();
  });
  dtpSyutokuBi->OnCalChange = [this, changed](QObject*) {
    changed();
    RefreshRateDisplay();
  };
  // The rate display follows the life even while controls are being loaded, because only changed
  // checks lbHoldCtlRepaint here.
  connect(cmbTaiyoNensu, &QComboBox::currentIndexChanged, this, [this, changed] {
    changed();
    RefreshRateDisplay();
  });
  connect(cmbSyokayuHouhou, &QComboBox::currentIndexChanged, this, [this, changed] {
    // During loading, LoadEditor calls MethodChanged itself once all fields are set.
    if (lbHoldCtlRepaint) return;
    MethodChanged();
    changed();
  });
  connect(cmbDecFract, &QComboBox::currentIndexChanged, this, [this](int mode) {
    // mode is -1 when the combo has no current item; such a change and changes during loading are
    // ignored.
    if (lbHoldCtlRepaint || mode < 0) return;
    // The rounding is the program's setting: the operations and the rows follow it.
    if (lcSettings && !lbRefMode) lcSettings->SetInt(QStringLiteral("ASS_DEC_FRACT"), mode);
    ApplyDecFract(mode);
  });
  connect(btnFlush, &QPushButton::clicked, this, [this] { emit CommandRequested(ECmd::FlushEditKoteiShisan); });
  // Any change made through the grid's model marks the item modified, except during the reloads
  // wrapped in lbHoldCtlRepaint.
  connect(lcMeisai, &QAbstractItemModel::dataChanged, this, [this] {
    if (!lbHoldCtlRepaint) MarkModified();
  });
}

QWidget* TfrmSubKoteiShisan::MeisaiEditor() const { return lcDelegate->Editor(); }

// Depreciation lines need a chosen life, a chosen method and a nonzero acquisition date, and are
// never written in reference mode.
bool TfrmSubKoteiShisan::CanWriteDepreciation() const {
  return !lbRefMode && cmbTaiyoNensu->currentIndex() >= 0 && cmbSyokayuHouhou->currentIndex() >= 0 &&
         dtpSyutokuBi->Date() != 0;
}

void TfrmSubKoteiShisan::MarkModified() {
  // Only the first change emits StateChanged; later calls do nothing until DaichoEdit or
  // CancelEditDaicho clears lbModifyData.
  if (lbModifyData) return;
  lbModifyData = true;
  emit StateChanged();
}

// Copies the header controls into lrEdit; the detail lines are not touched because they are edited
// in lrEdit.mrKMsi directly.
void TfrmSubKoteiShisan::SyncHeaderToItem() {
  lrEdit.msBango = txtBango->text();
  lrEdit.msSKamSyurui = cmbSKamSyurui->currentText().trimmed();
  lrEdit.msShisanMei = txtShisanMei->text();
  lrEdit.mtSyutokuBi = dtpSyutokuBi->Date();
  lrEdit.msSyozai = txtSyozai->text();
  lrEdit.miTaiyoNensu = LenientStrToInt(cmbTaiyoNensu->currentText());
  // The method is stored as its text, taken from the combo index; an index of -1 is passed to
  // SHKndToStr as it is.
  lrEdit.msSyokayuHouhou = SHKndToStr(cmbSyokayuHouhou->currentIndex());
  lrEdit.miDefSenWariai = LenientStrToInt(txtDefSenWariai->text());
  lrEdit.miZanzonWariai = LenientStrToInt(txtZanzonWariai->text());
  lrEdit.miSKanoGendoWariai = LenientStrToInt(txtSKanoGendoWariai->text());
}

// Shows or hides fields for the method: ESHIkkatsu and ESHSyogaku hide the life, and ESHSyogaku
// also hides the default share.
void TfrmSubKoteiShisan::MethodChanged() {
  const int method = cmbSyokayuHouhou->currentIndex();
  const bool lumped = method == ESHIkkatsu || method == ESHSyogaku;
  lblTaiyoNensu->setVisible(!lumped);
  cmbTaiyoNensu->setVisible(!lumped);
  lblDefSenWariai->setVisible(method != ESHSyogaku);
  txtDefSenWariai->setVisible(method != ESHSyogaku);
  // The life is changed only for a user's method change; during loading the item's stored life is
  // kept.
  if (!lbHoldCtlRepaint) {
    // liShownMethod still holds the method shown before this change, so e.g. ESHSyogaku to
    // ESHTeigaku sets kNewLife, while ESHTeigaku to ESHTeiritsu keeps the life.
    const bool wasLumped = liShownMethod == ESHIkkatsu || liShownMethod == ESHSyogaku;
    if (method == ESHIkkatsu)
      cmbTaiyoNensu->setCurrentText(QString::number(kIkkatsuLife));
    else if (!lumped && wasLumped)
      cmbTaiyoNensu->setCurrentText(QString::number(kNewLife));
  }
  liShownMethod = method;
  RefreshRateDisplay();
}

// Builds the rate text from the current controls, not from lrEdit, so it follows unsaved edits.
void TfrmSubKoteiShisan::RefreshRateDisplay() {
  const int method = cmbSyokayuHouhou->currentIndex();
  const int life = LenientStrToInt(cmbTaiyoNensu->currentText());
  const TDateTime acquired = dtpSyutokuBi->Date();
  QString text;
  if (method == ESHIkkatsu) {
    text = QStringLiteral("1/3");
  } else if ((method == ESHTeigaku || method == ESHTeiritsu) && acquired != 0) {
    const std::int64_t rate = GetSyokyakuRitsu(life, method, acquired);
    if (rate > 0) text = RateShown(rate);
    const std::int64_t revised = GetKaiteiRitsu(life, method, acquired);
    // The revised rate is appended in parentheses only when it exists and is positive, e.g.
    // "0.200(0.250)"; a non-positive base rate leaves just the parenthesized part.
    if (revised != kNoRate && revised > 0) text += QStringLiteral("(") + RateShown(revised) + QStringLiteral(")");
  }
  txtSyoRitsu->setText(text);
  // Emitted on every refresh, including those during loading.
  emit StateChanged();
}

// Keeps blank lines below the last filled one so the grid always has room to type: at least
// liMaxMeisai lines and at least one blank after the last filled line.
void TfrmSubKoteiShisan::PadLines() {
  int filled = lrEdit.mrKMsi.size();
  // A trailing line counts as blank only when IsEmptyKSLine holds and its kscSytKingaku cell is
  // empty too.
  while (filled > 0 && IsEmptyKSLine(lrEdit.mrKMsi[filled - 1]) &&
         KSCell(lrEdit.mrKMsi[filled - 1], kscSytKingaku).isEmpty())
    --filled;
  while (lrEdit.mrKMsi.size() < std::max(liMaxMeisai, filled + 1)) lrEdit.mrKMsi.push_back(RKMeisai{});
}

void TfrmSubKoteiShisan::LoadEditor(const RKoteiShisan& item) {
  // Held for the whole load, so the change handlers in ConnectEditor neither mark the item
  // modified nor overwrite lrEdit with half-loaded fields.
  lbHoldCtlRepaint = true;
  txtBango->SetTextQuiet(item.msBango);
  QStringList accounts;
  const TKamokuLst& list = lcBook.Accounts();
  for (const QString& name : list.CurrentNames()) {
    // Only names whose GetKKind is ekkその他の資産 and for which IsNFUse holds are offered.
    if (list.GetKKind(name) == ekkその他の資産 && list.IsNFUse(name)) accounts << name;
  }
  cmbSKamSyurui->clear();
  cmbSKamSyurui->addItems(accounts);
  cmbSKamSyurui->setCurrentIndex(cmbSKamSyurui->findText(item.msSKamSyurui));
  // setEditText keeps the stored account shown even when findText gave -1 because it is no longer
  // listed.
  cmbSKamSyurui->setEditText(item.msSKamSyurui);
  txtShisanMei->SetTextQuiet(item.msShisanMei);
  dtpSyutokuBi->SetDate(item.mtSyutokuBi);
  txtSyozai->SetTextQuiet(item.msSyozai);
  // A stored life outside kMinLife..kMaxLife gives index -1, which TakeEditor reports as
  // lifeChosen false.
  cmbTaiyoNensu->setCurrentIndex(cmbTaiyoNensu->findText(QString::number(item.miTaiyoNensu)));
  const int method = StrToSHKnd(item.msSyokayuHouhou);
  // A stored method outside ESHTeigaku..ESHSyogaku leaves the combo with no choice.
  cmbSyokayuHouhou->setCurrentIndex(method >= ESHTeigaku && method <= ESHSyogaku ? method : -1);
  txtDefSenWariai->SetTextQuiet(QString::number(item.miDefSenWariai));
  txtZanzonWariai->SetTextQuiet(QString::number(item.miZanzonWariai));
  txtSKanoGendoWariai->SetTextQuiet(QString::number(item.miSKanoGendoWariai));
  // lrEdit is replaced only after the controls are set, then padded and reloaded so the grid shows
  // the new lines.
  lrEdit = item;
  PadLines();
  lcMeisai->Reload();
  // Called with the hold still set, so field visibility and liShownMethod follow the item without
  // changing its life.
  MethodChanged();
  lbHoldCtlRepaint = false;
}

// Builds the input for checking and saving: empty lines are dropped wherever they are, not only at
// the end, and the remaining cells are canonicalized.
RDaichoInput TfrmSubKoteiShisan::TakeEditor() const {
  RDaichoInput in;
  in.item = lrEdit;
  in.item.mrKMsi.clear();
  for (const RKMeisai& m : lrEdit.mrKMsi) {
    if (IsEmptyKSLine(m)) continue;
    RKMeisai line = m;
    CanonicalLine(line);
    in.item.mrKMsi.push_back(line);
  }
  in.editedId = liCurrDenID;
  // The item holds numbers only, so whether each percent field and combo was left empty or
  // unchosen is passed alongside it.
  in.defShareEmpty = txtDefSenWariai->text().trimmed().isEmpty();
  in.residualEmpty = txtZanzonWariai->text().trimmed().isEmpty();
  in.limitEmpty = txtSKanoGendoWariai->text().trimmed().isEmpty();
  in.lifeChosen = cmbTaiyoNensu->currentIndex() >= 0;
  in.methodChosen = cmbSyokayuHouhou->currentIndex() >= 0;
  return in;
}

void TfrmSubKoteiShisan::SetEditorReadOnly(bool on) {
  for (TFenkEdit* e : {txtBango, txtShisanMei, txtSyozai, txtDefSenWariai, txtZanzonWariai, txtSKanoGendoWariai})
    e->setReadOnly(on);
  dtpSyutokuBi->setReadOnly(on);
  for (QComboBox* c : {static_cast<QComboBox*>(cmbSKamSyurui), cmbTaiyoNensu, cmbSyokayuHouhou}) c->setEnabled(!on);
  // The rounding stays disabled in reference mode even when the editor itself is writable.
  cmbDecFract->setEnabled(!on && !lbRefMode);
  btnFlush->setEnabled(!on);
  btnAssWrite->setEnabled(!on);
  // Switching edit triggers off makes the grid read-only, and it is also the flag MeisaiKey and
  // WriteAssistToLine test.
  dgKSMeisai->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::DoubleClicked);
}

// Loads one item into the editor: a new item gets the defaults above, any other is parsed from
// psKoteis.
void TfrmSubKoteiShisan::DaichoEdit(TDenID piID, bool pbNewFlg, const QString& psKoteis, bool pbEdit, bool pbInvFlg) {
  RKoteiShisan rec;
  if (pbNewFlg) {
    rec.miTaiyoNensu = kNewLife;
    rec.msSyokayuHouhou = SHKndToStr(ESHTeigaku);
    rec.miDefSenWariai = kNewDefShare;
    rec.miZanzonWariai = kNewResidual;
    rec.miSKanoGendoWariai = kNewLimit;
  } else {
    TextToKoteiShisan(psKoteis, rec);
  }
  // An item without an updating user name gets the book's input user, except in reference mode.
  if (!lbRefMode && rec.msUpdUName.isEmpty()) rec.msUpdUName = lcBook.InputUserName();
  liCurrDenID = piID;
  lbNewInpStat = pbNewFlg;
  lbInvFlg = pbInvFlg;
  // Snapshot of the item as loaded; CancelEditDaicho restores it.
  lrEscRKoteiShisan = rec;
  LoadEditor(rec);
  SetEditorReadOnly(lbRefMode || !pbEdit);
  // Cleared after LoadEditor, so the item starts unmodified.
  lbModifyData = false;
  emit StateChanged();
}

void TfrmSubKoteiShisan::NewDaicho() {
  if (lbRefMode) return;
  // A new item takes the list's first empty row and that entry's ID.
  const int row = lcList->FirstEmptyRow();
  const PKsis e = lcList->Entry(row);
  liCurrentRow = row;
  DaichoEdit(e->miDenID, true, QString(), true, false);
  // lbSyncingSelection is set only around moving the list's current index; NoUpdate moves the
  // cursor without changing the selection.
  lbSyncingSelection = true;
  dgKsisList->selectionModel()->setCurrentIndex(dgKsisList->model()->index(row, 0), QItemSelectionModel::NoUpdate);
  dgKsisList->scrollTo(dgKsisList->model()->index(row, 0));
  lbSyncingSelection = false;
}

// Saves the editor's item: checked runs CheckDaichoInput first and stops on failure; unchecked
// saves with eedUnChk.
bool TfrmSubKoteiShisan::EnterItem(bool checked) {
  if (lbRefMode || liCurrDenID == -1) return false;
  // Commits an open cell editor so its text is part of the saved lines.
  if (QWidget* ed = lcDelegate->Editor()) emit lcDelegate->commitData(ed);
  SyncHeaderToItem();
  RDaichoInput input = TakeEditor();
  input.item.msShisanMei = input.item.msShisanMei.trimmed();
  if (checked) {
    const RDaichoCheckResult r = CheckDaichoInput(input, *lcOps, lcBook.Accounts(), lcCheckPrompt, false, lbInvFlg,
                                                  [this](const RDaichoCheckResult& at) { LocateCheck(at); });
    // The anchor LocateCheck may have shown is hidden once the check is over.
    lcCheckAnchor->hide();
    if (!r.mbOk) return false;
  }
  SEntDenpyoOpt opt;
  if (!checked) opt.include(eedUnChk);
  if (lbInvFlg) opt.include(eedInvFlg);
  const PKsis e = lcOps->EntDaicho(liCurrDenID, lbNewInpStat, KoteiShisanToText(input.item), opt, lcList->Year());
  lcList->RefreshEntry(e);
  SyncTotals();
  const bool invalid = e->mbInvFlg;
  // The editor is reloaded from the saved entry, so it shows what was stored, and lbModifyData is
  // cleared.
  DaichoEdit(e->miDenID, false, KoteiShisanToText(e->mrKs), true, invalid);
  // If the saved entry is not among the list's rows, SetVwKsisList(false) is called.
  if (lcList->RowOfID(e->miDenID) < 0) SetVwKsisList(false);
  if (!checked)
    lcStatus.ShowStatus(QStringLiteral("1件(未チェック)を追加変更"), EStatusStyle::Highlighted);
  else if (invalid)
    lcStatus.ShowStatus(QStringLiteral("1件を追加変更(追加変更した固定資産は無効固定資産です)"),
                        EStatusStyle::Highlighted);
  else
    lcStatus.ShowStatus(lsRecommend, lbRecomStrong ? EStatusStyle::Highlighted : EStatusStyle::Normal);
  return true;
}

// Points the check prompt at the field or cell a failing check names, focusing it first.
void TfrmSubKoteiShisan::LocateCheck(const RDaichoCheckResult& at) {
  QWidget* field = nullptr;
  switch (at.meField) {
    case EDaichoField::Account: field = cmbSKamSyurui; break;
    case EDaichoField::Name: field = txtShisanMei; break;
    case EDaichoField::Life: field = cmbTaiyoNensu; break;
    case EDaichoField::Method: field = cmbSyokayuHouhou; break;
    case EDaichoField::DefShare: field = txtDefSenWariai; break;
    case EDaichoField::Residual: field = txtZanzonWariai; break;
    case EDaichoField::Limit: field = txtSKanoGendoWariai; break;
    case EDaichoField::Line: {
      // The checks count the filled lines only; the grid has the empty ones too.
      int row = 0;
      // Example: grid lines [filled, empty, filled] with miRow 1 give grid row 2; if no filled
      // line has that index, row stays 0.
      for (int r = 0, filled = -1; r < lrEdit.mrKMsi.size(); ++r) {
        if (!IsEmptyKSLine(lrEdit.mrKMsi[r]) && ++filled == at.miRow) {
          row = r;
          break;
        }
      }
      // A negative miCol is taken as column 0.
      const QModelIndex cell = lcMeisai->index(row, std::max(at.miCol, 0));
      dgKSMeisai->setFocus();
      dgKSMeisai->setCurrentIndex(cell);
      dgKSMeisai->scrollTo(cell);
      lcCheckAnchor->setGeometry(dgKSMeisai->visualRect(cell));
      lcCheckAnchor->show();
      lcCheckPrompt.SetOwner(lcCheckAnchor);
      return;
    }
    case EDaichoField::None: break;
  }
  // A field hidden for the item's method is not where the message goes.
  if (field && !field->isVisibleTo(pnlEditor)) field = cmbSyokayuHouhou;
  if (field) field->setFocus();
  lcCheckPrompt.SetOwner(field ? field : this);
}

bool TfrmSubKoteiShisan::FlushEditDaicho() { return EnterItem(true); }

bool TfrmSubKoteiShisan::FlushEditUnChkDaicho() { return EnterItem(false); }

// Returns idYes when nothing needs saving, in reference mode, or after a successful save; idNo
// after a confirmed discard; idCancel otherwise.
int TfrmSubKoteiShisan::SaveCurDaichoRec(bool bForce) {
  if (!lbModifyData || lbRefMode) return idYes;
  int answer = idYes;
  if (!bForce)
    answer =
        lcPrompt.ShowMessage(QStringLiteral("入力固定資産を追加変更しますか?"), mb::YesNoCancel | mb::IconInformation);
  // A failed check turns Yes into idCancel, so the caller does not go on as if the item were
  // saved.
  if (answer == idYes) return FlushEditDaicho() ? idYes : idCancel;
  if (answer == idNo) {
    // Discarding asks a second time; anything but Yes cancels.
    if (lcPrompt.ShowMessage(QStringLiteral("入力固定資産を破棄しますか?"), mb::YesNo | mb::IconWarning) != idYes)
      return idCancel;
    CancelEditDaicho();
    return idNo;
  }
  return idCancel;
}

void TfrmSubKoteiShisan::CancelEditDaicho() {
  // Reloads the snapshot taken by DaichoEdit, dropping every change since then.
  LoadEditor(lrEscRKoteiShisan);
  lbModifyData = false;
  emit StateChanged();
}

bool TfrmSubKoteiShisan::SettleUnfinishedEdit() {
  if (!lbModifyData || lbRefMode) return true;
  // Pending edits are saved unchecked, so they are kept without running the checks.
  return FlushEditUnChkDaicho();
}

void TfrmSubKoteiShisan::SetGenkaSyokyaku() {
  if (!CanWriteDepreciation()) return;
  if (QWidget* ed = lcDelegate->Editor()) emit lcDelegate->commitData(ed);
  SyncHeaderToItem();
  const int lastYear = LenientStrToInt(txtKSBottomNendo->text());
  // The grid works on lrEdit with the operations' rounding, not the rounding combo's.
  TKSMeisaiGrid grid(lrEdit, lcOps->DecFract());
  // The amount dialog is passed as a callback, so SetGenkaSyoLin asks for an amount only when it
  // needs one.
  const RGenkaSyoResult r = SetGenkaSyoLin(grid, lastYear, lcPrompt, [this] { return TfrmKSAmount::Ask(this); });
  lbHoldCtlRepaint = true;
  PadLines();
  lcMeisai->Reload();
  lbHoldCtlRepaint = false;
  // Only a run that was not cancelled and wrote rows marks the item modified.
  if (!r.mbCancelled && !r.writtenRows.isEmpty()) MarkModified();
}

int TfrmSubKoteiShisan::CurrentMeisaiRow() const {
  const QModelIndex i = dgKSMeisai->currentIndex();
  return i.isValid() ? i.row() : -1;
}

bool TfrmSubKoteiShisan::DeleteKSMeisai() {
  const int row = CurrentMeisaiRow();
  if (lbRefMode || row < 0) return false;
  if (lcPrompt.ShowMessage(QStringLiteral("指定行以降を削除します。続行しますか?"), mb::YesNo | mb::IconWarning) !=
      idYes)
    return false;
  // Removes the current line and every line below it; PadLines then refills blanks.
  lrEdit.mrKMsi.resize(row);
  lbHoldCtlRepaint = true;
  PadLines();
  lcMeisai->Reload();
  lbHoldCtlRepaint = false;
  MarkModified();
  return true;
}

bool TfrmSubKoteiShisan::RecalcFromCurrentLine() {
  const int row = CurrentMeisaiRow();
  if (lbRefMode || row < 0) return false;
  if (lcPrompt.ShowMessage(QStringLiteral("以降の現在金額を再計算します。続行しますか?"),
                           mb::YesNo | mb::IconInformation) != idYes)
    return false;
  SyncHeaderToItem();
  // Recomputes the current amounts starting at the cursor line, with the header synced first.
  lcMeisai->Grid().RecalcGenKingaku(row, false);
  lcMeisai->Reload();
  MarkModified();
  return true;
}

bool TfrmSubKoteiShisan::MeisaiKey(int key) {
  if (lbRefMode || dgKSMeisai->editTriggers() == QAbstractItemView::NoEditTriggers) return false;
  // With no current cell the command acts on the first line.
  const int row = std::max(CurrentMeisaiRow(), 0);
  const int col = std::max(dgKSMeisai->currentIndex().column(), 0);
  auto& lines = lrEdit.mrKMsi;
  // A cursor past the last line allows only inserting and pasting, which clamp their position to
  // the end.
  if (row >= lines.size() && key != Qt::Key_I && key != Qt::Key_Y) return false;
  switch (key) {
    case Qt::Key_I: lines.insert(std::min<qsizetype>(row, lines.size()), RKMeisai{}); break;
    case Qt::Key_T:
      // Clearing keeps the line count; the cleared line is kept in the buffer and replaces its
      // earlier contents.
      lrCutLinBuf = {lines[row]};
      lines[row] = RKMeisai{};
      break;
    case Qt::Key_D:
      lrCutLinBuf = {lines[row]};
      lines.removeAt(row);
      break;
    case Qt::Key_K:
      lrCutLinBuf = lines.mid(row);
      lines.resize(row);
      // The blank lines that pad the grid are not kept: pasting gives back
      // the lines, not a screenful of blanks.
      while (!lrCutLinBuf.isEmpty() && lrCutLinBuf.last() == RKMeisai{}) lrCutLinBuf.removeLast();
      break;
    case Qt::Key_Y:
      if (lrCutLinBuf.isEmpty()) return false;
      // Inserting from the last buffered line down to the first at the same position keeps their
      // order: buffer [a, b] at row 3 gives a at 3 and b at 4.
      for (qsizetype i = lrCutLinBuf.size(); i-- > 0;)
        lines.insert(std::min<qsizetype>(row, lines.size()), lrCutLinBuf[i]);
      break;
    default: return false;
  }
  // Any open cell editor is closed without writing, since its row may have moved and its text
  // would land in another line.
  if (QWidget* ed = lcDelegate->Editor()) emit lcDelegate->closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
  lbHoldCtlRepaint = true;
  PadLines();
  lcMeisai->Reload();
  lbHoldCtlRepaint = false;
  // The cursor stays on the same row and column, clamped to the last row after the reload.
  dgKSMeisai->setCurrentIndex(lcMeisai->index(std::min(row, lcMeisai->rowCount() - 1), col));
  MarkModified();
  return true;
}
