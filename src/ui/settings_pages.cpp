// The pages and controls of the settings window and their keys.
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/numbers.h"
#include "storage/history_view.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_edit.h"
#include "ui/fenk_grid.h"
#include "ui/radio_group.h"
#include "ui/settings_texts.h"
#include "ui/settings_window.h"

namespace {

// The four choices offered by each section-kind radio group on the section page, in display order.
const QStringList kSecKindItems = {QStringLiteral("ログオンユーザー別"), QStringLiteral("マシン別"),
                                   QStringLiteral("ログオンユーザー+マシン別"), QStringLiteral("共通")};
// Grid row captions for rows per page. The grid's row count is taken from this list. Row r pairs
// with kLinesPerPageKeys[r] when applied and with kLinesPerPageDefaults[r] on reset, so the order
// must match those tables.
const QStringList kLinesPerPageRows = {QStringLiteral("仕訳帳1ページ明細行数"),
                                       QStringLiteral("(標準式)総勘定元帳1ページ明細行数"),
                                       QStringLiteral("(残高式)総勘定元帳1ページ明細行数"),
                                       QStringLiteral("現金出納帳1ページ明細行数"),
                                       QStringLiteral("預金出納帳1ページ明細行数"),
                                       QStringLiteral("売掛帳、買掛帳1ページ明細行数"),
                                       QStringLiteral("受取、支払手形記入帳1ページ明細行数"),
                                       QStringLiteral("家計簿1ページ明細行数")};

// The rows-per-page values are edited in place with the program's edit.
class TLinesPerPageDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Installed only for column 1, so only the value cells are edited with TFenkEdit. Its right
  // alignment matches the value cells' alignment.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* edit = new TFenkEdit(parent);
    edit->setObjectName(QStringLiteral("txtXLMaxLinPP"));
    edit->SetAlignment(Qt::AlignRight);
    return edit;
  }
};

// Returns the page and hands back its vertical layout through the reference. The page has no
// parent until the stack adopts it.
QWidget* NewPage(QVBoxLayout*& layout) {
  auto* page = new QWidget;
  layout = new QVBoxLayout(page);
  return page;
}

// A row of widgets with a stretch at the end.
QHBoxLayout* Row(QVBoxLayout* layout, std::initializer_list<QWidget*> widgets) {
  // Returns the row so a caller can add to it; the trailing stretch keeps the widgets packed to
  // the left.
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch();
  layout->addLayout(row);
  return row;
}

QLabel* Label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Edits of numbers are as wide as their digits need.
void NumberWidth(TFenkEdit* edit, int digits) {
  // The width fits digits + 2 zeros plus 12 pixels. For example, 5 digits sizes the box for
  // "0000000".
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 2, u'0')) + 12);
  edit->SetAlignment(Qt::AlignRight);
}

}  // namespace

// Indexed by EPage, so this order must match the builders in BuildWindow. An index outside the
// list gives an empty string.
QString TfrmConfig::PageCaption(EPage page) {
  static const QStringList captions = {QStringLiteral("全般"),
                                       QStringLiteral("伝票一覧グリッド"),
                                       QStringLiteral("伝票"),
                                       QStringLiteral("固定資産台帳"),
                                       QStringLiteral("その他フォーム"),
                                       QStringLiteral("繰越"),
                                       QStringLiteral("情報、状態保持の単位"),
                                       QStringLiteral("エクセルファイル出力 - 基本"),
                                       QStringLiteral("エクセルファイル出力 - 拡張")};
  return captions.value(page);
}

// The builders run in EPage order. Page i is named tsPage<i>, and list row i switches the stack to
// index i through the connection below.
void TfrmConfig::BuildWindow() {
  setWindowTitle(kCfgCaption);
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  lcPageList = new QListWidget(this);
  lcPageList->setObjectName(QStringLiteral("lstPages"));
  lcPages = new QStackedWidget(this);
  lcPages->setObjectName(QStringLiteral("pgcConfig"));
  const std::function<QWidget*()> builders[] = {
      [this] { return BuildGeneralPage(); },    [this] { return BuildDenListPage(); },
      [this] { return BuildDenpyoPage(); },     [this] { return BuildKoteiShisanPage(); },
      [this] { return BuildOtherFormsPage(); }, [this] { return BuildKurikoshiPage(); },
      [this] { return BuildSecKindPage(); },    [this] { return BuildXLBasicPage(); },
      [this] { return BuildXLExtPage(); }};
  for (int i = 0; i < kPageCount; ++i) {
    QWidget* page = builders[i]();
    page->setObjectName(QStringLiteral("tsPage%1").arg(i));
    lcPages->addWidget(page);
    lcPageList->addItem(PageCaption(static_cast<EPage>(i)));
  }
  // The list is as wide as its widest caption plus 24 pixels.
  int listWidth = 0;
  for (int i = 0; i < kPageCount; ++i)
    listWidth = std::max(listWidth, lcPageList->fontMetrics().horizontalAdvance(PageCaption(static_cast<EPage>(i))));
  lcPageList->setFixedWidth(listWidth + 24);
  connect(lcPageList, &QListWidget::currentRowChanged, lcPages, &QStackedWidget::setCurrentIndex);
  body->addWidget(lcPageList);
  body->addWidget(lcPages, 1);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(kCfgOkCaption, this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(kCfgCancelCaption, this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // OK closes the dialog only when TryAccept succeeds; Cancel rejects without running any checks.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (TryAccept()) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Selecting row 0 after the connection is made shows the first page through the same signal.
  lcPageList->setCurrentRow(0);
}

TFenkEdit* TfrmConfig::NewEdit(const QString& name, QWidget* parent) {
  auto* edit = new TFenkEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// Registers the box with its key so the check loop in ApplySettings writes it.
QCheckBox* TfrmConfig::BindCheck(const QString& name, const QString& caption, const QString& key, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  lcChecks.append({box, key});
  return box;
}

// An empty key leaves the group unregistered; its caller then reads the value itself, as with the
// red-voucher method.
TRadioGroup* TfrmConfig::BindRadio(const QString& name, const QString& caption, const QStringList& items,
                                   const QString& key, QWidget* parent, const QList<int>& values) {
  auto* group = new TRadioGroup(caption, items, parent, values);
  group->setObjectName(name);
  if (!key.isEmpty()) lcRadios.append({group, key});
  return group;
}

// Timer boxes are sized for 4 digits and the others for 5. An empty key skips registration, but
// the leave handling is still connected.
TFenkEdit* TfrmConfig::BindInt(const QString& name, const QString& key, QWidget* parent, bool timer) {
  TFenkEdit* edit = NewEdit(name, parent);
  NumberWidth(edit, timer ? 4 : 5);
  if (!key.isEmpty()) lcInts.append({edit, key, timer});
  ConnectLeaving(edit);
  return edit;
}

// Every text box is registered with its key. Folder boxes accept dropped files, get a minimum
// width of 360, and have their text passed through FolderSetting when written.
TFenkEdit* TfrmConfig::BindText(const QString& name, const QString& key, QWidget* parent, bool folder) {
  TFenkEdit* edit = NewEdit(name, parent);
  if (folder) {
    edit->SetPermitDropFiles(true);
    edit->setMinimumWidth(360);
  }
  lcTexts.append({edit, key, folder});
  ConnectLeaving(edit);
  return edit;
}

// The binding is copied into the click handler, so each button opens ChooseFont for its own
// prefix. The same list drives the changed-font check in Apply.
QPushButton* TfrmConfig::BindFont(const QString& name, const QString& prefix, bool hasSize, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setMinimumWidth(260);
  const RFontBind bind{button, prefix, hasSize};
  lcFontBinds.append(bind);
  connect(button, &QPushButton::clicked, this, [this, bind] { ChooseFont(bind); });
  return button;
}

// The voucher, work and escape-image folder boxes kept in members here are the ones FirstFault
// checks and Apply reads back.
QWidget* TfrmConfig::BuildGeneralPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  auto* form = new QFormLayout;
  txtIniDenDir = BindText(QStringLiteral("txtIniDenDir"), QStringLiteral("DENPYODIR"), page, true);
  txtIniWorkDir = BindText(QStringLiteral("txtIniWorkDir"), QStringLiteral("WORKDIR"), page, true);
  // A folder dropped from the file manager counts as typed and left.
  connect(txtIniDenDir, &QLineEdit::textChanged, this, [this] {
    if (!txtIniDenDir->hasFocus()) LeaveDenDir();
  });
  form->addRow(QStringLiteral("伝票フォルダ"), txtIniDenDir);
  form->addRow(QStringLiteral("作業フォルダ"), txtIniWorkDir);
  l->addLayout(form);
  chkIniWatchDenDir = BindCheck(QStringLiteral("chkIniWatchDenDir"), QStringLiteral("伝票フォルダへの変更を監視する"),
                                QStringLiteral("WATCH_DEN_DIR"), page);
  txtIniWIntervalDenDir =
      BindInt(QStringLiteral("txtIniWIntervalDenDir"), QStringLiteral("WATCH_INTERVAL_DEN_DIR"), page);
  Row(l, {chkIniWatchDenDir, txtIniWIntervalDenDir, Label(QStringLiteral("秒間毎に監視。"), page)});
  // Read-only and unbound, so it is never written back. Its width is the advance of a sample
  // caption plus 24 pixels.
  txtKKType = NewEdit(QStringLiteral("txtKKType"), page);
  txtKKType->setReadOnly(true);
  txtKKType->setFixedWidth(txtKKType->fontMetrics().horizontalAdvance(QStringLiteral("農業所得用")) + 24);
  Row(l, {Label(QStringLiteral("科目種別"), page), txtKKType});
  auto* sonsColor = BindCheck(QStringLiteral("chkSKamSonSClr"), QStringLiteral("「その他の資産」種別科目に"),
                              QStringLiteral("SKAM_SONSCOLOR"), page);
  Row(l, {sonsColor, Label(QStringLiteral("専用の文字色を使用する。"), page)});
  chkSkipRefQZINI = BindCheck(QStringLiteral("chkSkipRefQZINI"), QStringLiteral("参照フォルダのINIファイルを無視。"),
                              QStringLiteral("SKIP_REF_QZ_INI"), page);
  l->addWidget(chkSkipRefQZINI);
  txtIniEscDenImgDir = BindText(QStringLiteral("txtIniEscDenImgDir"), QStringLiteral("ESCDENIMGDIR"), page, true);
  auto* imgForm = new QFormLayout;
  imgForm->addRow(QStringLiteral("伝票イメージファイル 退避フォルダ"), txtIniEscDenImgDir);
  l->addLayout(imgForm);
  chkIniDupVolEscDenImg =
      BindCheck(QStringLiteral("chkIniDupVolEscDenImg"), QStringLiteral("同一ボリュームドライブのフォルダを許可。"),
                QStringLiteral("DUPVOL_ESCDENIMGD"), page);
  l->addWidget(chkIniDupVolEscDenImg);
  // DEN_UNI_INTERVAL is the value the follower's Apply sets as the calculator's timeout.
  TFenkEdit* uni = BindInt(QStringLiteral("txtIniDenUInerval"), QStringLiteral("DEN_UNI_INTERVAL"), page, true);
  Row(l, {Label(QStringLiteral("金額欄の計算式 計算時間の上限"), page), uni, Label(QStringLiteral("msec"), page)});
  l->addStretch();
  return page;
}

// The two copy boxes bind the keys that OpsSettings reads into the voucher operations.
QWidget* TfrmConfig::BuildDenListPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  Row(l,
      {Label(QStringLiteral("フォント"), page), BindFont(QStringLiteral("btnFontDenList"), kFontDenList, true, page)});
  auto* copy = new QGroupBox(QStringLiteral("伝票をコピー追加"), page);
  auto* copyLayout = new QVBoxLayout(copy);
  copyLayout->addWidget(BindCheck(QStringLiteral("chkDenCpySpcToriBi"), QStringLiteral("日付はコピーせず、空欄にする"),
                                  QStringLiteral("DENCPY_SPCTORIBI"), copy));
  l->addWidget(copy);
  auto* aka = new QGroupBox(QStringLiteral("赤伝票を追加"), page);
  auto* akaLayout = new QVBoxLayout(aka);
  akaLayout->addWidget(BindCheck(QStringLiteral("chkDenAkaCpySpcToriBi"),
                                 QStringLiteral("日付はコピーせず、空欄にする"), QStringLiteral("DENAKACPY_SPCTORIBI"),
                                 aka));
  l->addWidget(aka);
  l->addWidget(BindRadio(QStringLiteral("rgDLDspDupKamoku"), QStringLiteral("借方/貸方科目の表示"),
                         {QStringLiteral("科目が複数指定されている場合「(諸口)」表示。"),
                          QStringLiteral("科目が複数かつ別科目が指定されている場合「…」表示。")},
                         QStringLiteral("DLDSP_DUP_KAMOKU"), page));
  l->addWidget(BindCheck(QStringLiteral("chkWebPasteKeyValRmTag"),
                         QStringLiteral("Web貼付け:見出し行からキーを求める時、HTMLタグを除去する。"),
                         QStringLiteral("WEB_PASTE_KEY_VAL_RMTAG"), page));
  l->addStretch();
  return page;
}

// The red-voucher method and prefix have no key; Apply puts them into the book settings instead of
// the settings file.
QWidget* TfrmConfig::BuildDenpyoPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  auto* aka = new QGroupBox(QStringLiteral("赤伝票"), page);
  auto* akaLayout = new QHBoxLayout(aka);
  rgAkaDenGenType = BindRadio(QStringLiteral("rgAkaDenGenType"), QStringLiteral("作成方法"),
                              {QStringLiteral("逆仕訳"), QStringLiteral("マイナス値")}, QString(), aka);
  txtAkaDenPrefix = NewEdit(QStringLiteral("txtAkaDenPrefix"), aka);
  txtAkaDenPrefix->setFixedWidth(80);
  ConnectLeaving(txtAkaDenPrefix);
  akaLayout->addWidget(rgAkaDenGenType);
  akaLayout->addWidget(Label(QStringLiteral("伝票番号の接頭文字"), aka));
  akaLayout->addWidget(txtAkaDenPrefix);
  akaLayout->addStretch();
  l->addWidget(aka);

  // Both limits must read as at least 1 in FirstFault. The follower passes them on as the grid row
  // limits.
  txtMaxDenLin = BindInt(QStringLiteral("txtMaxDenLin"), QStringLiteral("MAX_DENLIN"), page);
  txtMaxKakeiLin = BindInt(QStringLiteral("txtMaxKakeiLin"), QStringLiteral("MAX_KAKEILIN"), page);
  Row(l, {Label(QStringLiteral("伝票の最大行数"), page), txtMaxDenLin,
          Label(QStringLiteral("家計伝票の最大行数"), page), txtMaxKakeiLin});
  Row(l, {Label(QStringLiteral("フォント"), page), BindFont(QStringLiteral("btnFontDenpyo"), kFontDenpyo, true, page)});
  Row(l, {Label(QStringLiteral("家計科目フォント"), page),
          BindFont(QStringLiteral("btnFontKKamoku"), kFontKKamoku, false, page)});
  l->addWidget(BindCheck(QStringLiteral("chkDTCRplYear"),
                         QStringLiteral("貼付け時、日付は年のみを現在年に書き換える(月日はそのまま)。"),
                         QStringLiteral("DTC_REPLACE_YEAR"), page));
  l->addWidget(BindCheck(QStringLiteral("chkNonInqUnChkDen"),
                         QStringLiteral("確認メッセージを表示せず、自動的に未チェックで追加変更する。"),
                         QStringLiteral("NONINQ_UNCHKDEN"), page));
  // The start number has no key; ApplyBookSettings writes it to the book's counter instead.
  txtIniStartDenNo = NewEdit(QStringLiteral("txtIniStartDenNo"), page);
  NumberWidth(txtIniStartDenNo, 10);
  ConnectLeaving(txtIniStartDenNo);
  Row(l, {Label(QStringLiteral("伝票番号 開始値"), page), txtIniStartDenNo});
  cmbKkdLimit = new TFenkComboBox(page);
  cmbKkdLimit->setObjectName(QStringLiteral("cmbKkdLimit"));
  cmbKkdLimit->addItems({QStringLiteral("今期のみ"), QStringLiteral("「[伝票の参照]の開直し」1 - まで遡る"),
                         QStringLiteral("「[伝票の参照]の開直し」全て遡る")});
  // Wide enough for the longest choice.
  cmbKkdLimit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  Row(l, {Label(QStringLiteral("過去伝票の入力支援"), page), cmbKkdLimit});
  // GEN_BUN_PAR_REN is also one of the follower's assist options, so this box and the entry window
  // both write the same key.
  l->addWidget(BindCheck(QStringLiteral("chkGenBunParRen"), QStringLiteral("伝票番号の末尾にカッコ連番を振る。"),
                         QStringLiteral("GEN_BUN_PAR_REN"), page));
  // Built directly and registered by hand because it takes the value list and an extra flag that
  // BindRadio does not pass. The last choice stores 5, not 4.
  auto* lod = new TRadioGroup(QStringLiteral("起動時伝票"),
                              {QStringLiteral("入"), QStringLiteral("出"), QStringLiteral("振"), QStringLiteral("家"),
                               QStringLiteral("前終了時の")},
                              page, {0, 1, 2, 3, 5}, true);
  lod->setObjectName(QStringLiteral("rgLodDenSyu"));
  lcRadios.append({lod, QStringLiteral("LOD_DEN_SYU")});
  l->addWidget(lod);
  l->addWidget(BindCheck(QStringLiteral("chkAddDenIFUnTimStp"),
                         QStringLiteral("追加した伝票イメージファイルのタイムスタンプを更新しない。"),
                         QStringLiteral("ADDDENIFL_UNSET_TS"), page));
  // The history window marks entries made this long after the voucher date.
  TFenkEdit* late = BindInt(QStringLiteral("txtHistLateMonths"), kHistLateMonthsKey, page);
  Row(l, {Label(QStringLiteral("変更履歴: 伝票日付から"), page), late,
          Label(QStringLiteral("か月を過ぎた追加・変更を「遅延入力」として示す。"), page)});
  l->addStretch();
  return page;
}

// The list-count box sets the edit flag on textEdited, which Qt emits only for user edits, so
// filling the box in code does not trigger the question in ConfirmKsisListCnt.
QWidget* TfrmConfig::BuildKoteiShisanPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  Row(l, {Label(QStringLiteral("一覧フォント"), page),
          BindFont(QStringLiteral("btnFontKoteiShisan"), kFontKoteiShisan, true, page)});
  Row(l, {Label(QStringLiteral("明細フォント"), page),
          BindFont(QStringLiteral("btnFontKsMeisai"), kFontKsMeisai, true, page)});
  TFenkEdit* meisai = BindInt(QStringLiteral("txtMaxKSMeisai"), QStringLiteral("MAX_KS_MEISAI"), page);
  Row(l, {Label(QStringLiteral("明細の最大行数"), page), meisai});
  txtKsisListCnt = BindInt(QStringLiteral("txtKsisListCnt"), QStringLiteral("KSISLIST_CNT"), page);
  connect(txtKsisListCnt, &QLineEdit::textEdited, this, [this] { lbKsisListCntChanged = true; });
  Row(l, {Label(QStringLiteral("一覧の項目数"), page), txtKsisListCnt});
  l->addWidget(BindRadio(QStringLiteral("rgKSReCalcGenKin"), QStringLiteral("入力項目以降の現在金額"),
                         {QStringLiteral("再計算しない。"), QStringLiteral("再計算するか問い合わせる。"),
                          QStringLiteral("自動で再計算する。")},
                         QStringLiteral("KSRECALC_GENKIN"), page));
  l->addStretch();
  return page;
}

QWidget* TfrmConfig::BuildOtherFormsPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  Row(l, {Label(QStringLiteral("現在残高一覧フォント"), page),
          BindFont(QStringLiteral("btnFontGenZanList"), kFontGenZanList, true, page)});
  TFenkEdit* memo = BindInt(QStringLiteral("txtIniSMmUInerval"), QStringLiteral("SMEMO_UNI_INTERVAL"), page, true);
  Row(l,
      {Label(QStringLiteral("現在残高一覧の計算式 計算時間の上限"), page), memo, Label(QStringLiteral("msec"), page)});
  l->addStretch();
  return page;
}

// The rate is bound as text, not as an integer, so it is stored as typed. It is still sized and
// aligned like a 6-digit number.
QWidget* TfrmConfig::BuildKurikoshiPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  txtHikKuriireWari = BindText(QStringLiteral("txtHikKuriireWari"), QStringLiteral("HIK_KURIIRE_WARI"), page);
  NumberWidth(txtHikKuriireWari, 6);
  Row(l, {Label(QStringLiteral("貸倒引当金の繰入率"), page), txtHikKuriireWari, Label(QStringLiteral("%"), page)});
  l->addStretch();
  return page;
}

// Group i binds kSectionKeys[i] and sits at grid row i / 2, column i % 2; for example, i = 4 lands
// at row 2, column 0. These radios are applied by ApplySectionKinds rather than by the integer
// loop.
QWidget* TfrmConfig::BuildSecKindPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  const std::pair<const char*, const char*> groups[] = {{"rgSKSortFilt", "伝票一覧のソート、フィルター"},
                                                        {"rgSKKamokuDK", "科目の表示/非表示、並び順"},
                                                        {"rgSKGenZanList", "現在残高一覧の表示項目"},
                                                        {"rgSKScreen", "画面の位置、大きさ、フォント"},
                                                        {"rgSKPath", "フォルダ、パス"}};
  auto* grid = new QGridLayout;
  for (int i = 0; i < 5; ++i) {
    TRadioGroup* g = BindRadio(QString::fromLatin1(groups[i].first), QString::fromUtf8(groups[i].second), kSecKindItems,
                               kSectionKeys[i], page);
    grid->addWidget(g, i / 2, i % 2);
  }
  l->addLayout(grid);
  l->addStretch();
  return page;
}

QWidget* TfrmConfig::BuildXLBasicPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  // Value 1 (a chosen folder) is the case FirstFault checks against the folder box, and each
  // change reruns UpdateEnabling.
  rgXLDirOpt = BindRadio(
      QStringLiteral("rgXLDirOpt"), QStringLiteral("出力先"),
      {QStringLiteral("「作業フォルダ」下にサブフォルダを作成して出力"), QStringLiteral("出力フォルダを指定")},
      QStringLiteral("XLDIR_OPT"), page);
  connect(rgXLDirOpt, &TRadioGroup::Changed, this, [this] { UpdateEnabling(); });
  l->addWidget(rgXLDirOpt);
  txtXLDirPath = BindText(QStringLiteral("txtXLDirPath"), QStringLiteral("XLDIR_PATH"), page, true);
  Row(l, {Label(QStringLiteral("出力フォルダ"), page), txtXLDirPath});

  // Column 0 items carry no editable flag, so only the values in column 1 can be typed.
  dgXLLinPPLst = new TFenkStringGrid(kLinesPerPageRows.size(), 2, page);
  dgXLLinPPLst->setObjectName(QStringLiteral("dgXLLinPPLst"));
  dgXLLinPPLst->setHorizontalHeaderLabels({QStringLiteral("帳票"), QStringLiteral("行数")});
  dgXLLinPPLst->verticalHeader()->hide();
  dgXLLinPPLst->setItemDelegateForColumn(1, new TLinesPerPageDelegate(dgXLLinPPLst));
  for (int r = 0; r < kLinesPerPageRows.size(); ++r) {
    auto* caption = new QTableWidgetItem(kLinesPerPageRows[r]);
    caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    dgXLLinPPLst->setItem(r, 0, caption);
    auto* value = new QTableWidgetItem;
    value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dgXLLinPPLst->setItem(r, 1, value);
  }
  dgXLLinPPLst->resizeColumnToContents(0);
  dgXLLinPPLst->setColumnWidth(1, 70);
  dgXLLinPPLst->resizeRowsToContents();
  // Height is the header plus every row plus 4, and width is column 0 plus the fixed 70 of column
  // 1 plus 4, so the fixed size shows every row.
  int height = dgXLLinPPLst->horizontalHeader()->sizeHint().height() + 4;
  for (int r = 0; r < dgXLLinPPLst->rowCount(); ++r) height += dgXLLinPPLst->rowHeight(r);
  dgXLLinPPLst->setFixedSize(dgXLLinPPLst->columnWidth(0) + 70 + 4, height);
  // Typed rows-per-page values are read leniently, like every number box.
  connect(dgXLLinPPLst, &QTableWidget::itemChanged, this, [](QTableWidgetItem* item) {
    if (item->column() != 1) return;
    const QString text = QString::number(LenientStrToInt(item->text()));
    if (item->text() != text) item->setText(text);
  });
  auto* reset = new QPushButton(QStringLiteral("既定値に戻す(&R)"), page);
  reset->setObjectName(QStringLiteral("btnXLLinPPDefault"));
  // Refills column 1 row by row from kLinesPerPageDefaults, which goes through the same
  // normalising handler.
  connect(reset, &QPushButton::clicked, this, [this] {
    for (int r = 0; r < dgXLLinPPLst->rowCount(); ++r)
      dgXLLinPPLst->SetCell(1, r, QString::number(kLinesPerPageDefaults[r]));
  });
  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(dgXLLinPPLst);
  auto* resetColumn = new QVBoxLayout;
  resetColumn->addStretch();
  resetColumn->addWidget(reset);
  gridRow->addLayout(resetColumn);
  gridRow->addStretch();
  l->addLayout(gridRow);

  // Each row gives, in order: tick-box name, caption, key, position-radio name, position key, and
  // format-box name. The format keys are kept in fmtKeys. These keys are the ones OpsSettings
  // reads.
  const std::array<std::array<const char*, 6>, 2> tyc = {
      {{"chkTYCAddNo", "摘要欄にNo.を入れる。", "TYC_ADD_NO", "rgTYCPosAddNo", "TYC_POS", "txtTYCFmtAddNo"},
       {"chkTYCAddSei", "摘要欄に入金先、支払先を入れる。", "TYC_ADD_SEI", "rgTYCPosAddSei", "TYC_POS_ADD_SEI",
        "txtTYCFmtAddSei"}}};
  const char* fmtKeys[] = {"TYC_FMT", "TYC_FMT_ADD_SEI"};
  auto* tycGrid = new QGridLayout;
  for (int i = 0; i < 2; ++i) {
    QCheckBox* add =
        BindCheck(QString::fromLatin1(tyc[i][0]), QString::fromUtf8(tyc[i][1]), QString::fromLatin1(tyc[i][2]), page);
    auto* pos = new TRadioGroup(QString(), {QStringLiteral("先頭"), QStringLiteral("末尾")}, page, {}, true);
    pos->setObjectName(QString::fromLatin1(tyc[i][3]));
    // A bare pair of buttons beside the tick box, without a frame.
    pos->setFlat(true);
    pos->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; }"));
    pos->layout()->setContentsMargins(0, 0, 0, 0);
    // Registered by hand so ApplySettings writes the position under its key like any other radio.
    lcRadios.append({pos, QString::fromLatin1(tyc[i][4])});
    TFenkEdit* fmt = BindText(QString::fromLatin1(tyc[i][5]), QString::fromLatin1(fmtKeys[i]), page);
    fmt->setFixedWidth(120);
    tycGrid->addWidget(add, i, 0);
    tycGrid->addWidget(pos, i, 1);
    tycGrid->addWidget(Label(QStringLiteral("書式"), page), i, 2);
    tycGrid->addWidget(fmt, i, 3);
  }
  // The empty fifth column takes the spare width, keeping the four used columns at the left.
  tycGrid->setColumnStretch(4, 1);
  l->addLayout(tycGrid);
  l->addStretch();
  return page;
}

// The XLXML_2003 tick box chooses between a workbook per family of books and one file per sheet.
// The format radio picks the workbook type.
QWidget* TfrmConfig::BuildXLExtPage() {
  QVBoxLayout* l;
  QWidget* page = NewPage(l);
  l->addWidget(BindRadio(QStringLiteral("rgMotoCyoKind"), QStringLiteral("総勘定元帳の形式"),
                         {QStringLiteral("標準式"), QStringLiteral("残高式")}, QStringLiteral("MOTOCYO_KIND"), page));
  l->addWidget(BindCheck(QStringLiteral("chkKKIncUriKaji"), QStringLiteral("家事消費を「家計その他」科目に含める。"),
                         QStringLiteral("KK_INC_URIKAJI"), page));
  l->addWidget(BindCheck(QStringLiteral("chkHChoAddJiZengetsu"),
                         QStringLiteral("「次月繰越」「前月繰越」行の挿入を行う。"),
                         QStringLiteral("XLLIN_ADD_JIZENGETSU"), page));
  l->addWidget(BindRadio(QStringLiteral("rgAfterCreateQZ"), QStringLiteral("出力後の処理"),
                         {QStringLiteral("(処理無し)"), QStringLiteral("出力フォルダを開く"),
                          QStringLiteral("関連アプリ(エクセル)を起動"), QStringLiteral("エクセルを強制起動")},
                         QStringLiteral("AFTER_CREATE_QZ"), page));
  auto* ks = new QGroupBox(QStringLiteral("減価償却費の計算シート"), page);
  auto* ksLayout = new QVBoxLayout(ks);
  ksLayout->addWidget(BindCheck(QStringLiteral("chkXLPackKLin"), QStringLiteral("空欄行を詰めて出力。"),
                                QStringLiteral("XL_PACK_KLIN"), ks));
  auto* blank = new QGroupBox(QStringLiteral("空欄で出力する行"), ks);
  auto* blankLayout = new QVBoxLayout(blank);
  blankLayout->addWidget(
      BindCheck(QStringLiteral("chkXLSpcInvLin"), QStringLiteral("無効行"), QStringLiteral("XL_SPC_INV_LIN"), blank));
  blankLayout->addWidget(BindCheck(QStringLiteral("chkXLSpcSyoLin"),
                                   QStringLiteral("「本年度分の償却費[ト]」欄が空欄の行"),
                                   QStringLiteral("XL_SPC_SYO_LIN"), blank));
  ksLayout->addWidget(blank);
  l->addWidget(ks);
  // A workbook per family of books in the format below, or (off) one
  // HTML-table file per sheet.
  l->addWidget(BindCheck(QStringLiteral("chkXML2003"),
                         QStringLiteral("帳簿毎に1つのブックにまとめて出力する。(オフ: シート毎のファイル)"),
                         QStringLiteral("XLXML_2003"), page));
  l->addWidget(BindRadio(QStringLiteral("rgXLFileFormat"), QStringLiteral("ブックの形式"),
                         {QStringLiteral(".xlsx (Excel 2007以降の形式。大きな帳簿も速く開けます)"),
                          QStringLiteral("xmlスプレッド 2003形式")},
                         QStringLiteral("XLFILE_FORMAT"), page));
  l->addStretch();
  return page;
}
