#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>
#include <QUrl>

#include "calc/parser.h"
#include "core/file_util.h"
#include "core/version_info.h"
#include "images/den_images.h"
#include "storage/folder_watch.h"
#include "storage/input_user.h"
#include "storage/network_wait.h"
#include "ui/bllon_msg.h"
#include "ui/chart_window.h"
#include "ui/command_keys.h"
#include "ui/command_table.h"
#include "ui/entry_window.h"
#include "ui/fenk_actions.h"
#include "ui/gen_zan_window.h"
#include "ui/help_page.h"
#include "ui/kept_sub_window.h"
#include "ui/ks_window.h"
#include "ui/proxy_items.h"
#include "ui/settings_window.h"
#include "ui/shell_dialogs.h"
#include "ui/shell_view.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kako_den.h"
#include "vouchers/kurikoshi.h"

namespace {

const QString kCaptions[kSubWindowCount] = {QStringLiteral("伝票一覧グリッド"), QStringLiteral("伝票"),
                                            QStringLiteral("現在残高一覧グリッド"), QStringLiteral("固定資産台帳")};
const RSubFormDefault* const kDefaults[kSubWindowCount] = {&kDenListDefault, &kDenpyoDefault, &kGenZanListDefault,
                                                           &kKoteiShisanDefault};
const QString kPlacementPrefixes[kSubWindowCount] = {QStringLiteral("SUBDENLIST_"), QStringLiteral("SUBDENPYO_"),
                                                     QStringLiteral("SUBGENZANLIST_"),
                                                     QStringLiteral("SUBKOTEISHISAN_")};
constexpr int kLedger = eswKoteiShisan;

// The program's icon with a reference mark, so that a reference window is
// told apart from the ordinary one in the task bar too.
QIcon ReferenceIcon() {
  constexpr int kSize = 64;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QIcon base = QApplication::windowIcon();
  if (!base.isNull()) painter.drawPixmap(0, 0, base.pixmap(kSize, kSize));
  const QRect badge(kSize / 3, kSize / 3, kSize * 2 / 3, kSize * 2 / 3);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0, 90, 200));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(badge);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(kSize / 3);
  painter.setFont(font);
  painter.drawText(badge, Qt::AlignCenter, QStringLiteral("参"));
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

TPlaceholderSubForm::TPlaceholderSubForm(const QString& caption, const RSubFormDefault& defaults, QWidget* parent)
    : TTallyoSubForm(parent), defaults_(defaults) {
  setWindowTitle(caption);
  setMinimumSize(defaults.mrSmallest);
}

void TPlaceholderSubForm::GetDefWinPos(int& top, int& left, int& width, int& height) const {
  top = defaults_.mrPlacement.miTop;
  left = defaults_.mrPlacement.miLeft;
  width = defaults_.mrPlacement.miWidth;
  height = defaults_.mrPlacement.miHeight;
}

TfrmTallyo::TfrmTallyo(const RResolvedFolders& folders, TAppSettings& settings, QWidget* parent)
    : QMainWindow(parent), folders_(folders), settings_(settings), prompt_(this) {
  lbRefMode = folders.mbRefMode;
  setWindowTitle(folders.msCaption);
  setMinimumSize(800, 480);
  resize(kMainWindowDesignedSize);
  SetBllonMainWindow(this);
  book_ = std::make_unique<TBook>(prompt_, *this, *this);
  book_->SetFolders({folders.msDenpyoDir, folders.msWorkDir, folders.mbRefMode});
  book_->SetInputUserName(folders.msInputUserName);
  book_->SetObserver(this);
  denNo_ = std::make_unique<TIniDenNo>(folders.msDenpyoDir, prompt_, folders.mbRefMode);
  book_->SetKamokuUserStrs({settings.Str(QStringLiteral("NFUSE")), settings.Str(QStringLiteral("KUSE")),
                            settings.Str(QStringLiteral("ORD_KAMOKULST"))});

  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  CreateActions();
  CreateMenus();
  CreateSubForms();
  CreateImageList();
  BindWorkbookCommands();
  BindChartCommands();
  BindHistoryCommands();
  CreateStatusPanel();
  ApplyProgramSettings();
  CreateMenuMarks();
  ReadReopenList();
  RebuildReopenMenu();
  if (lbRefMode) ApplyRefModeMarks();
  // The menu items that follow the active window are retargeted whenever
  // it or the focus changes, so that their keys always reach a command.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommands(); });
  new TCommandKeys(
      [this] {
        QList<QAction*> all(actions_.begin(), actions_.end());
        return all + proxies_.values();
      },
      this);
  UpdateCommands();
}

TfrmTallyo::~TfrmTallyo() {
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(mdi_, nullptr, this, nullptr);
  SetBllonMainWindow(nullptr);
  // The child windows hold the operations; they go first.
  delete mdi_;
  mdi_ = nullptr;
}

QMenu* TfrmTallyo::Menu(const QString& title) const { return menus_.value(title); }

void TfrmTallyo::CreateMenus() {
  auto menu = [this](const QString& title) {
    QMenu* m = menuBar()->addMenu(title);
    menus_.insert(StripAccessKey(title), m);
    return m;
  };
  // An empty entry is a separator.
  auto add = [this](QMenu* m, std::initializer_list<std::optional<ECmd>> items) {
    for (const std::optional<ECmd>& id : items) {
      if (id)
        m->addAction(Action(*id));
      else
        m->addSeparator();
    }
  };
  const std::optional<ECmd> sep;
  QMenu* file = menu(QStringLiteral("ファイル(&F)"));
  add(file, {ECmd::WriteData, sep});
  QMenu* excel = file->addMenu(QStringLiteral("エクセルファイル出力(&X)"));
  add(excel, {ECmd::CreQZAOIRO, ECmd::CreQZSHIWAKE});
  QMenu* sub = excel->addMenu(QStringLiteral("補助帳簿(&H)"));
  add(sub, {ECmd::CreQZGENKINSUI, ECmd::CreQZYOKINSUI, ECmd::CreQZURIKAKE, ECmd::CreQZKAIKAKE, ECmd::CreQZUKETORITE,
            ECmd::CreQZSHIHARAITE, sep, ECmd::CreQZHOJYO});
  add(excel, {ECmd::CreQZKakeibo});
  add(file, {sep, ECmd::StartRef});
  reopenMenu_ = file->addMenu(QStringLiteral("「伝票の参照」の開直し(&D)"));
  add(file, {sep, ECmd::ChgDefUserNam, sep, ECmd::WindowClose});

  QMenu* edit = menu(QStringLiteral("編集(&E)"));
  add(edit, {ECmd::NewDenpyo});
  QAction* newDaicho = edit->addAction(QStringLiteral("新規固定資産台帳の項目(&N)"));
  newDaicho->setEnabled(false);
  connect(newDaicho, &QAction::triggered, this, [this] { Execute(ECmd::NewDaicho); });
  add(edit, {sep, ECmd::EditCut1});
  edit->addAction(ProxyItem("Copy"));
  edit->addAction(ProxyItem("Paste"));
  add(edit, {ECmd::DenWebPaste, ECmd::DenCsvImport});
  edit->addAction(ProxyItem("Insert"));
  edit->addAction(ProxyItem("Delete"));
  add(edit, {ECmd::DenpyoAkaCopy, ECmd::DenpyoMerge, ECmd::DenpyoSyncDT});
  QMenu* yearEnd = edit->addMenu(QStringLiteral("固定資産等期末処理(&K)"));
  add(yearEnd, {ECmd::SetGenkaSyokyaku, ECmd::CreateKSDen, ECmd::KasHikateKeijyo, ECmd::KajiAnbun});
  add(edit, {ECmd::KkdInpNext, ECmd::KkdInpDct, sep});
  edit->addAction(ProxyItem("Flush"));
  add(edit, {sep, ECmd::ChkDLFlagB, ECmd::UnchDLFlagB, sep, ECmd::SelDLFlagB});
  edit->addAction(ProxyItem("SelectAll"));
  edit->addSeparator();
  edit->addAction(ProxyItem("Invalidate"));
  kjSeparator_ = edit->addSeparator();
  add(edit, {ECmd::ChkKJDen, ECmd::UnchKJDen});
  for (QAction* a : {kjSeparator_, Action(ECmd::ChkKJDen), Action(ECmd::UnchKJDen)}) a->setVisible(false);

  QMenu* search = menu(QStringLiteral("検索(&F)"));
  search->addAction(ProxyItem("FindFirst"));
  search->addAction(ProxyItem("FindNext"));

  QMenu* view = menu(QStringLiteral("表示(&V)"));
  QMenu* filter = filterMenu_ = view->addMenu(QStringLiteral("一覧のﾌｨﾙﾀ条件(&F)"));
  add(filter, {ECmd::ResetFilterDL, sep, ECmd::FilterDLSkamokuSel, sep, ECmd::FilterDLDateOpen, sep,
               ECmd::FilterDLFlagB, ECmd::FilterDLOther, sep, ECmd::FilterDLSrch});
  view->addSeparator();
  QMenu* format = formatMenu_ = view->addMenu(QStringLiteral("入力伝票の形式(&D)"));
  add(format,
      {ECmd::ChgDenFmtNyu, ECmd::ChgDenFmtSyu, ECmd::ChgDenFmtFuri, ECmd::ChgDenFmtKakei, ECmd::ChgDenFmtFMatsu});
  add(view, {sep, ECmd::DspKisyuZan, sep});
  view->addAction(ProxyItem("Forward"));
  view->addAction(ProxyItem("Backward"));
  add(view, {sep, ECmd::ForwardFlgDen, ECmd::BackwardFlgDen, sep, ECmd::TglSumNouSu, sep, ECmd::DspChart, sep});
  view->addAction(ProxyItem("History"));
  add(view, {ECmd::DspBookHistory, ECmd::DspDelDenpyo});
  CreateEditActions();
  for (QMenu* m : {edit, search, view}) connect(m, &QMenu::aboutToShow, this, [this] { RetargetProxies(); });
  connect(view, &QMenu::aboutToShow, this, [this] {
    Action(ECmd::DspKisyuZan)
        ->setText(book_->NeedsOpeningBalances() ? QStringLiteral("期首残高の設定(&Z)...")
                                                : QStringLiteral("期首残高の表示(&Z)..."));
  });

  add(menu(QStringLiteral("科目/残高(&Z)")),
      {ECmd::SetKamoku, sep, ECmd::RecalcGenZan, ECmd::ResetDspZan, ECmd::SelDenpyoProper, sep, ECmd::RebuildDenWork,
       sep, ECmd::ModeKariJime, ECmd::KurikoshiSyori});
  add(menu(QStringLiteral("オプション(&O)")), {ECmd::SetConfig});
  QMenu* window = menu(QStringLiteral("ウィンドウ(&W)"));
  add(window, {ECmd::WinResetPos, sep});

  QMenu* help = menu(QStringLiteral("ヘルプ(&H)"));
  connect(help->addAction(QStringLiteral("簡易ヘルプ(&H)...")), &QAction::triggered, this, [this] { ShowHelp(); });
  help->addSeparator();
  connect(help->addAction(QStringLiteral("バージョン情報(&A)...")), &QAction::triggered, this,
          [this] { ShowVersion(); });
}

int TfrmTallyo::ActiveSubForm() const {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  for (int i = 0; i < kSubWindowCount; ++i) {
    if (subWindows_[i] == active) return i;
  }
  return eswNone;
}

void TfrmTallyo::CreateSubForms() {
  QMenu* window = menus_.value(QStringLiteral("ウィンドウ"));
  CreateVoucherWindows();
  CreateLedgerWindow();
  for (int i = 0; i < kSubWindowCount; ++i) {
    TTallyoSubForm* form = i == eswDenList       ? static_cast<TTallyoSubForm*>(denList_)
                           : i == eswDenpyo      ? static_cast<TTallyoSubForm*>(denpyo_)
                           : i == eswGenZanList  ? static_cast<TTallyoSubForm*>(genZan_)
                           : i == eswKoteiShisan ? static_cast<TTallyoSubForm*>(ledger_)
                                                 : new TPlaceholderSubForm(kCaptions[i], *kDefaults[i]);
    form->SetFormKeys(this);
    subForms_[i] = form;
    auto* frame = new TKeptSubWindow;
    frame->setWidget(form);
    mdi_->addSubWindow(frame);
    subWindows_[i] = frame;
    subWindows_[i]->setWindowTitle(kCaptions[i]);
    if (i == eswDenpyo)
      frame->SetHideCheck([this] { return !denpyo_ || denpyo_->SaveCurDenpyoRec(false) != idCancel; });
    if (i == eswKoteiShisan)
      frame->SetHideCheck([this] { return !ledger_ || ledger_->SaveCurDaichoRec(false) != idCancel; });
    QAction* item = window->addAction(QStringLiteral("&%1 - %2").arg(i + 1).arg(kCaptions[i]));
    windowItems_[i] = item;
    connect(item, &QAction::triggered, this, [frame] { frame->Restore(); });
  }
  WinResetPosExecute();
}

void TfrmTallyo::CreateStatusPanel() {
  auto* panel = new QWidget(this);
  panel->setFixedHeight(21);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  statusLine_ = new QLineEdit(panel);
  statusLine_->setReadOnly(true);
  statusLine_->setFocusPolicy(Qt::NoFocus);
  progress_ = new QProgressBar(panel);
  progress_->setFixedWidth(104);
  progress_->setTextVisible(false);
  progress_->hide();
  layout->addWidget(statusLine_, 1);
  layout->addWidget(progress_);
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(panel, 1);
  EraseStatus();
}

void TfrmTallyo::ApplyRefModeMarks() {
  if (formatMenu_) formatMenu_->setEnabled(false);
  setWindowIcon(ReferenceIcon());
}

// --- status line -----------------------------------------------------------

void TfrmTallyo::DispStatus(const QString& sMsg, bool bStrong, bool bError) {
  ShowStatus(sMsg, !bStrong ? EStatusStyle::Normal : (bError ? EStatusStyle::Error : EStatusStyle::Highlighted));
}

void TfrmTallyo::ShowStatus(const QString& text, EStatusStyle style) {
  statusStyle_ = style;
  statusLine_->setText(text);
  switch (style) {
    case EStatusStyle::Normal: statusLine_->setStyleSheet(QString()); break;
    case EStatusStyle::Highlighted:
      statusLine_->setStyleSheet(
          QStringLiteral("QLineEdit { background: yellow; color: palette(window-text); font-weight: bold; }"));
      break;
    case EStatusStyle::Error:
      statusLine_->setStyleSheet(QStringLiteral("QLineEdit { background: red; color: white; font-weight: bold; }"));
      break;
  }
}

void TfrmTallyo::EraseStatus() {
  ShowStatus(QString(), EStatusStyle::Normal);
  progress_->hide();
}

QString TfrmTallyo::StatusText() const { return statusLine_->text(); }

void TfrmTallyo::SetProgreStat(const QString& prefix, EProgreStat state) {
  auto shown = [this, &prefix](const QString& text, bool bar) {
    ShowStatus(prefix + text, EStatusStyle::Normal);
    progress_->setVisible(bar);
  };
  switch (state) {
    case ersSaving: shown(QStringLiteral("データ保存中"), true); break;
    case ersSaved:
      ShowStatus(prefix + QStringLiteral("データを保存しました。"), EStatusStyle::Highlighted);
      progress_->setValue(0);
      progress_->hide();
      break;
    case ersReading: shown(QStringLiteral("データ読込中"), true); break;
    case ersProcessEnd:
      EraseStatus();
      progress_->setValue(0);
      break;
    case ersProcessing: shown(QStringLiteral("データ処理中"), true); break;
    case ersProcessinESC: shown(QStringLiteral("データ処理中 (Escキーで処理中断)"), true); break;
    case ersSavinESC: shown(QStringLiteral("データ保存中 (Escキーで処理中断)"), true); break;
    default: break;
  }
}

// --- progress ----------------------------------------------------------------

void TfrmTallyo::Start(EProgreStat state, int total) {
  lbPressEscKey = false;
  // A loop that Esc stops says so on the status line.
  if (state == ersProcessinESC || state == ersSavinESC) SetProgreStat(QString(), state);
  progress_->setRange(0, std::max(total, 0));
  progress_->setValue(0);
  progress_->setVisible(total > 0);
  stepClock_.start();
}

void TfrmTallyo::Step(int done) {
  if (progress_->maximum() > 0) progress_->setValue(std::min(done, progress_->maximum()));
  // Let the interface breathe so that the bar moves and Esc is seen, a few
  // times a second: each pass repaints, which would cost more than the work.
  if (stepClock_.isValid() && stepClock_.elapsed() < kStepBreathMs) return;
  stepClock_.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents, kStepBreathMs);
}

void TfrmTallyo::End(EProgreStat) {
  progress_->setValue(0);
  progress_->hide();
  stepClock_.invalidate();
}

bool TfrmTallyo::FormKeyDown(QWidget*, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) lbPressEscKey = true;
  return false;
}

void TfrmTallyo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) lbPressEscKey = true;
  QMainWindow::keyPressEvent(event);
}

// --- commands --------------------------------------------------------------

void TfrmTallyo::SetAllEnabled(bool on) {
  menuBar()->setEnabled(on);
  for (TTallyoSubForm* form : subForms_) form->setEnabled(on);
  // The watch runs only while commands may run, so that no save, rebuild
  // or dialog of this program is reported as someone else's change.
  if (watch_) watch_->EnabledWatchDenDirTimer(on && bookOpen_);
}

void TfrmTallyo::WhileLocked(const std::function<void()>& work) {
  SetAllEnabled(false);
  work();
  SetAllEnabled(true);
}

void TfrmTallyo::SuspendFolderWatch() {
  if (watch_) watch_->Suspend();
}

void TfrmTallyo::ResumeFolderWatch() {
  if (watch_ && bookOpen_ && menuBar()->isEnabled()) watch_->Resume();
}

void TfrmTallyo::StartFolderWatch() {
  watch_ = std::make_unique<TFolderWatch>(prompt_);
  watch_->SetFolder(folders_.msDenpyoDir);
  watch_->SetReferenceMode(lbRefMode);
  watch_->SetWatchSetting(settings_.Bool(QStringLiteral("WATCH_DEN_DIR")));
  watch_->SetInterval(WatchInterval(settings_.Int(QStringLiteral("WATCH_INTERVAL_DEN_DIR"), 1)));
  watch_->SetOfferRebuild([this](const QStringList&) { RebuildWorkFiles(); });
  bookOpen_ = true;
  watch_->Start();
  UpdateCommands();
}

// The book is read again from its voucher folder; the windows then start
// afresh as after opening, so that none keeps an entry the rebuild replaced.
void TfrmTallyo::RebuildWorkFiles() {
  SetAllEnabled(false);
  RBookResult result;
  const bool rebuilt = book_->RebuildWorkFiles(true, &result);
  SetAllEnabled(true);
  if (!result.mbOk) {
    ShowFatal(result.msFatal);
    return;
  }
  if (rebuilt) AfterBookLoaded();
  FollowKariJimeMode();
  UpdateCommands();
}

void TfrmTallyo::BindFrameCommands() {
  const auto bind = [this](ECmd id, std::function<void()> run) {
    commands_.Bind(id, [run = std::move(run)](const RCommandCall&) { run(); });
  };
  bind(ECmd::WindowClose, [this] { close(); });
  bind(ECmd::WriteData, [this] {
    SetAllEnabled(false);
    book_->WriteDataExecute();
    SetAllEnabled(true);
    if (chart_) chart_->RefreshLater();
    denpyo_->RefreshImages();
    ShowSavedVoucher();
  });
  bind(ECmd::RecalcGenZan, [this] {
    SetAllEnabled(false);
    book_->RecalcGenZanExecute();
    SetAllEnabled(true);
    // The balances are what the user wants to see next.
    static_cast<TKeptSubWindow*>(subWindows_[eswGenZanList])->Restore();
  });
  bind(ECmd::RebuildDenWork, [this] { RebuildWorkFiles(); });
  bind(ECmd::WinResetPos, [this] { WinResetPosExecute(); });
  bind(ECmd::SetKamoku, [this] { SetKamokuExecute(false); });
  bind(ECmd::StartRef, [this] { StartRefExecute(); });
  bind(ECmd::SetConfig, [this] { OpenSettings(false); });
  bind(ECmd::ChgDefUserNam, [this] { ChgDefUserNamExecute(); });
  bind(ECmd::KurikoshiSyori, [this] { KurikoshiSyoriExecute(); });
}

void TfrmTallyo::ReadPlacements() {
  const auto key = [](int i, const char* name) { return kPlacementPrefixes[i] + QLatin1String(name); };
  for (int i = 0; i < kSubWindowCount; ++i) {
    const RWinStat def = subForms_[i]->DefWinStat();
    // The ledger window keeps its height under WIDTH and its width under
    // HEIGHT; both are swapped back here and on writing.
    const char* widthKey = i == kLedger ? "HEIGHT" : "WIDTH";
    const char* heightKey = i == kLedger ? "WIDTH" : "HEIGHT";
    RWinStat w;
    w.miWindowState = settings_.Int(key(i, "WINDOWSTATE"), def.miWindowState);
    w.miTop = settings_.Int(key(i, "TOP"), def.miTop);
    w.miLeft = settings_.Int(key(i, "LEFT"), def.miLeft);
    w.miWidth = settings_.Int(key(i, widthKey), def.miWidth);
    w.miHeight = settings_.Int(key(i, heightKey), def.miHeight);
    subForms_[i]->SetWinStat(w);
  }
  const int shift = lbRefMode ? 20 : 0;  // a reference window does not cover the ordinary one
  // The place is that of the window's inside, as stored: the frame the
  // desktop adds around it is not counted (it is not known before showing).
  const QRect inside = geometry();
  setGeometry(settings_.Int(QStringLiteral("LEFT"), inside.x()) + shift,
              settings_.Int(QStringLiteral("TOP"), inside.y()) + shift, settings_.Int(QStringLiteral("WIDTH"), width()),
              settings_.Int(QStringLiteral("HEIGHT"), height()));
  if (settings_.Int(QStringLiteral("WINDOWSTATE"), 0) == kWinStateMaximized) setWindowState(Qt::WindowMaximized);
}

void TfrmTallyo::WritePlacements(bool atClose) {
  if (lbRefMode) return;
  const auto key = [](int i, const char* name) { return kPlacementPrefixes[i] + QLatin1String(name); };
  for (int i = 0; i < kSubWindowCount; ++i) {
    settings_.SetInt(key(i, "WINDOWSTATE"), subForms_[i]->WinStat().miWindowState);
  }
  for (int i = 0; i < kSubWindowCount; ++i) {
    if (subWindows_[i]->isMinimized() || subWindows_[i]->isMaximized()) {
      if (!atClose) continue;
      subWindows_[i]->showNormal();
    }
    const RWinStat w = subForms_[i]->WinStat();
    settings_.SetInt(key(i, "TOP"), w.miTop);
    settings_.SetInt(key(i, "LEFT"), w.miLeft);
    settings_.SetInt(key(i, i == kLedger ? "HEIGHT" : "WIDTH"), w.miWidth);
    settings_.SetInt(key(i, i == kLedger ? "WIDTH" : "HEIGHT"), w.miHeight);
  }
  WriteChartPlacement(atClose);
  const bool maximized = isMaximized();
  settings_.SetInt(QStringLiteral("WINDOWSTATE"), maximized ? kWinStateMaximized : kWinStateNormal);
  if (maximized && !atClose) return;
  if (maximized) showNormal();
  settings_.SetInt(QStringLiteral("HEIGHT"), height());
  settings_.SetInt(QStringLiteral("WIDTH"), width());
  settings_.SetInt(QStringLiteral("TOP"), geometry().y());
  settings_.SetInt(QStringLiteral("LEFT"), geometry().x());
}

void TfrmTallyo::WinResetPosExecute() {
  for (int i = 0; i < kSubWindowCount; ++i) {
    subForms_[i]->SetWinStat(subForms_[i]->DefWinStat());
    // A window closed with its frame's button comes back.
    if (subWindows_[i]->isHidden() && isVisible()) subWindows_[i]->show();
  }
  ResetChartPlacement();
  resize(kMainWindowDesignedSize);
}

void TfrmTallyo::ShowVersion() {
  const RMyVerInfo& v = MyVerInfo();
  ShowBllonMsg(this, v.msProductName + QStringLiteral("\r\nバージョン ") + v.msProductVersion, mb::IconInformation);
}

void TfrmTallyo::ShowHelp() {
  const QString path = FindHelpPage(QCoreApplication::applicationDirPath());
  if (path.isEmpty()) {
    ShowBllonMsg(this, QStringLiteral("ファイル「README.HTM」が見つかりません。"), mb::IconError);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// --- first activation and closing ----------------------------------------------

bool TfrmTallyo::CheckFolder(const QString& folder, const QString& message) {
  bool ok = !folder.isEmpty() && folder != QLatin1String("/");
  if (ok && IsNetworkPath(folder)) ok = WaitForNetFolder(this, folder);
  if (ok && QFileInfo(folder).isDir()) return true;
  ShowBllonMsg(this, message + folder, mb::IconError);
  return false;
}

void TfrmTallyo::ShowFatal(const QString& message) {
  if (!message.isEmpty()) ShowBllonMsg(this, message, mb::IconError);
  ShowBllonMsg(this, ProductNameText() + QStringLiteral("を強制終了します"), mb::IconError);
  closeConfirmed_ = true;
  close();
}

bool TfrmTallyo::FirstActivation() {
  SetAllEnabled(false);
  ReadPlacements();
  // A carry-forward that was stopped (killed, crashed) is finished or
  // rolled back before the book is looked for.
  if (!folders_.mbRefMode && !folders_.msDenpyoDir.isEmpty()) {
    bool pendingOk = true;
    const QString pending = FinishPendingKurikoshi(folders_.msDenpyoDir, &pendingOk, folders_.msWorkDir);
    if (!pendingOk) {
      ShowFatal(pending);
      return false;
    }
    if (!pending.isEmpty()) ShowBllonMsg(this, pending, mb::IconInformation);
  }
  bool firstRun = false;
  while (folders_.msWorkDir.isEmpty() ||
         !CheckFolder(folders_.msDenpyoDir, QStringLiteral("伝票フォルダが存在しません: ")) ||
         !CheckFolder(folders_.msWorkDir, QStringLiteral("作業フォルダが存在しません: "))) {
    firstRun = true;
    if (!OpenSettings(true)) {
      ShowFatal(QString());
      return false;
    }
  }
  denNo_->Reset(folders_.msDenpyoDir);
  book_->SetFolders({folders_.msDenpyoDir, folders_.msWorkDir, folders_.mbRefMode});
  book_->SetAside().clear();
  const bool noAccountFile = BookLacksAccountFile();
  RBookResult r = book_->OpenBook(firstRun, false);
  if (r.mbOk) r = book_->PostLoad();
  if (r.mbOk) book_->StartRecoveryCopies(*denNo_);  // offers what a run that died left unsaved
  SetAllEnabled(true);
  if (r.mbOk) {
    if (noAccountFile) SetKamokuExecute(true);
    AfterBookLoaded();
    StartFolderWatch();
  }
  if (!r.mbOk) {
    ShowFatal(r.msFatal);
    return false;
  }
  return true;
}

bool TfrmTallyo::AskToClose() {
  if (lbRefMode) return true;
  if (book_->KariJimeMode() &&
      ShowBllonMsg(this, QStringLiteral("次回起動時、仮〆モードの状態は復帰しません。終了しますか"),
                   mb::YesNo | mb::IconInformation) != idYes) {
    return false;
  }
  if (!EntryEditDiscardable()) return false;
  if (ledger_ && ledger_->SaveCurDaichoRec(false) == idCancel) return false;
  if (!book_->Modified() && !book_->ImagesCopied()) return true;
  const QString what =
      (!book_->Modified() && book_->ImagesCopied()) ? QStringLiteral("(伝票イメージファイル)") : QString();
  const int answer = ShowBllonMsg(this, QStringLiteral("データ") + what + QStringLiteral("を保存して、終了しますか"),
                                  mb::YesNo | mb::IconInformation);
  if (answer == idYes) {
    // A check that stops the save keeps the program open with its vouchers.
    if (book_->CheckBeforeSave(0) != idYes) return false;
    if (book_->SaveBook(false)) return true;
    keepImagesAtClose_ = true;
    return ShowBllonMsg(this, QStringLiteral("このまま ") + ProductNameText() + QStringLiteral(" を終了しますか"),
                        mb::OKCancel | mb::IconInformation) == idOK;
  }
  if (answer == idNo) {
    return ShowBllonMsg(this, QStringLiteral("データ") + what + QStringLiteral("を保存しないで、終了しますか"),
                        mb::YesNo | mb::IconWarning | mb::DefButton2) == idYes;
  }
  return false;
}

void TfrmTallyo::closeEvent(QCloseEvent* event) {
  if (!closeConfirmed_ && !AskToClose()) {
    event->ignore();
    return;
  }
  closeConfirmed_ = true;
  if (watch_) watch_->Stop();
  denNo_->CancelNo();  // the number held for the new voucher goes back
  if (!lbRefMode) {
    settings_.TakeFirstWriteError();
    WriteEntrySettings();
    WritePlacements();
    // Closing goes on; the user learns that the settings were not kept.
    if (const QString error = settings_.TakeFirstWriteError(); !error.isEmpty())
      ShowBllonMsg(this, error, mb::OK | mb::IconError);
    if (book_->ClearWorkFilesAtClose()) book_->ClearWorkFiles(false, true);
    if (!keepImagesAtClose_) DiscardUnsavedImages();
  }
  event->accept();
}

bool TfrmTallyo::OpenSettings(bool firstRun) {
  SetAllEnabled(false);
  TfrmConfig config(settings_, firstRun ? nullptr : denNo_.get(), this);
  const bool accepted = config.Execute({book_->Settings(), firstRun, folders_.msSettingsFolder});
  SetAllEnabled(true);
  if (!accepted) return false;
  const RConfigApplied& applied = config.Applied();
  if (!applied.DenpyoDirChanged()) book_->SetSettings(applied.mrBook);
  ApplyProgramSettings();
  denpyo_->FitLineLimit();
  if (applied.MoveVoucherImages() && !applied.DenpyoDirChanged()) EscapeExistingImages();
  if (firstRun) {
    // The folders the first run chose are those this start uses.
    folders_.msWorkDir = settings_.Folder(QStringLiteral("WORKDIR"));
    folders_.msDenpyoDir = settings_.Folder(QStringLiteral("DENPYODIR"));
  } else if (applied.NeedsRestart()) {
    AfterFolderChange();
  }
  return true;
}

// The book open now no longer matches the settings: its work files are
// cleared at close, what writes to it is locked, and a restart is offered.
void TfrmTallyo::AfterFolderChange() {
  book_->SetClearWorkFilesAtClose(true);
  if (genZan_) genZan_->SetLocked(true);
  folderChanged_ = true;
  UpdateCommands();
  if (AskRestartAfterFolderChange(this)) RequestRestart();
}

void TfrmTallyo::ChgDefUserNamExecute() {
  QList<PIDDenpyo> list;
  for (const auto& e : book_->Vouchers()) list << e.get();
  SetAllEnabled(false);
  const QString name = AskInputUserName(this, folders_.msInputUserName, InputUserCandidates(list));
  SetAllEnabled(true);
  if (name.isEmpty() || name == folders_.msInputUserName) return;
  folders_.msInputUserName = name;
  book_->SetInputUserName(name);
  settings_.SetInputUserName(name);
  RebuildCaption();
  // The list's user filter shows the vouchers of the user now entering.
  if (denList_->Model().Filter().mbUser) denList_->RebuildList(true);
}

void TfrmTallyo::RebuildCaption() {
  if (lbRefMode) return;  // the reference caption names the folder, not the user
  folders_.msCaption = ProductNameText() + QStringLiteral(" - 現在の入力者名【") + folders_.msInputUserName +
                       QStringLiteral("】 - ログオンユーザー【") + folders_.msLogonUserName + QStringLiteral("】");
  setWindowTitle(folders_.msCaption);
}

void TfrmTallyo::RequestRestart() {
  restart_ = true;
  if (!close()) restart_ = false;
}
