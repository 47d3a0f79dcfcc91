#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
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

// The commands disabled for the whole run in reference mode.
const char* const kRefModeDisabled[] = {
    "WriteData",      "SelDenpyoProper",  "ModeKariJime",       "KurikoshiSyori", "DenpyoCopy",      "DenpyoDel",
    "DenpyoAkaCopy",  "DenpyoInv",        "DenpyoSyncDT",       "NewDenpyo",      "CanclDenpyo",     "DenTxtClipPaste",
    "DenWebPaste",    "SetGenkaSyokyaku", "DaichoDel",          "DaichoInv",      "DaichoMeisaiDel", "CanclDaicho",
    "KkdInpNext",     "KkdInpDct",        "AddDenImgFl",        "ChgDenFmtNyu",   "ChgDenFmtSyu",    "ChgDenFmtFuri",
    "ChgDenFmtKakei", "ChgDenFmtFMatsu",  "DaichoTxtClipPaste",
};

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
  CreateStatusPanel();
  ApplyProgramSettings();
  CreateMenuMarks();
  ReadReopenList();
  RebuildReopenMenu();
  if (lbRefMode) ApplyRefModeDisabling();
  // The menu items that follow the active window are retargeted whenever
  // it or the focus changes, so that their keys always reach a command.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { RetargetProxies(); });
  connect(qApp, &QApplication::focusChanged, this, [this] { RetargetProxies(); });
  new TCommandKeys([this] { return actions_.values() + proxies_.values(); }, this);
}

TfrmTallyo::~TfrmTallyo() {
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(mdi_, nullptr, this, nullptr);
  SetBllonMainWindow(nullptr);
  // The child windows hold the operations; they go first.
  delete mdi_;
  mdi_ = nullptr;
}

void TfrmTallyo::CreateActions() {
  for (const RCommand& c : CommandTable()) {
    auto* a = new QAction(c.msCaption.isEmpty() ? c.msName : c.msCaption, this);
    a->setObjectName(c.msName);
    a->setStatusTip(CommandHint(c));
    a->setToolTip(CommandHint(c));
    if (!c.msShortcut.isEmpty()) a->setShortcut(QKeySequence(c.msShortcut));
    a->setShortcutContext(Qt::ApplicationShortcut);
    a->setEnabled(c.mbBuilt);
    connect(a, &QAction::triggered, this, [this, name = c.msName] { RunCommand(name); });
    actions_.insert(c.msName, a);
  }
  // The keys of these commands belong to the menu items that follow the
  // active window (see ProxyItems), which run them.
  for (const char* n : {"SelKLAll", "SelDLAll", "SchKLFirst", "SchKLNext", "SchDLFirst", "SchDLNext", "ForwardDaicho",
                        "BackwardDaicho", "ForwardDen", "BackwardDen", "EditCopy1", "EditPaste1", "FlshEdtDenpyo"}) {
    actions_.value(QString::fromLatin1(n))->setShortcut({});
  }
}

QMenu* TfrmTallyo::Menu(const QString& title) const { return menus_.value(title); }

void TfrmTallyo::CreateMenus() {
  auto menu = [this](const QString& title) {
    QMenu* m = menuBar()->addMenu(title);
    menus_.insert(StripAccessKey(title), m);
    return m;
  };
  auto add = [this](QMenu* m, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      if (qstrcmp(n, "-") == 0)
        m->addSeparator();
      else
        m->addAction(actions_.value(QString::fromLatin1(n)));
    }
  };
  QMenu* file = menu(QStringLiteral("ファイル(&F)"));
  add(file, {"WriteData", "-"});
  QMenu* excel = file->addMenu(QStringLiteral("エクセルファイル出力(&X)"));
  add(excel, {"CreQZAOIRO", "CreQZSHIWAKE"});
  QMenu* sub = excel->addMenu(QStringLiteral("補助帳簿(&H)"));
  add(sub, {"CreQZGENKINSUI", "CreQZYOKINSUI", "CreQZURIKAKE", "CreQZKAIKAKE", "CreQZUKETORITE", "CreQZSHIHARAITE", "-",
            "CreQZHOJYO"});
  add(excel, {"CreQZKakeibo"});
  add(file, {"-", "StartRef"});
  reopenMenu_ = file->addMenu(QStringLiteral("「伝票の参照」の開直し(&D)"));
  add(file, {"-", "ChgDefUserNam", "-", "WindowClose"});

  QMenu* edit = menu(QStringLiteral("編集(&E)"));
  add(edit, {"NewDenpyo"});
  QAction* newDaicho = edit->addAction(QStringLiteral("新規固定資産台帳の項目(&N)"));
  newDaicho->setEnabled(false);
  connect(newDaicho, &QAction::triggered, this, [this] { Execute(QStringLiteral("NewDaicho")); });
  add(edit, {"-", "EditCut1"});
  edit->addAction(ProxyItem("Copy"));
  edit->addAction(ProxyItem("Paste"));
  add(edit, {"DenWebPaste"});
  edit->addAction(ProxyItem("Insert"));
  edit->addAction(ProxyItem("Delete"));
  add(edit, {"DenpyoAkaCopy", "DenpyoMerge", "DenpyoSyncDT"});
  QMenu* yearEnd = edit->addMenu(QStringLiteral("固定資産等期末処理(&K)"));
  add(yearEnd, {"SetGenkaSyokyaku", "CreateKSDen", "KasHikateKeijyo"});
  add(edit, {"KkdInpNext", "KkdInpDct", "-"});
  edit->addAction(ProxyItem("Flush"));
  add(edit, {"-", "ChkDLFlagB", "UnchDLFlagB", "-", "SelDLFlagB"});
  edit->addAction(ProxyItem("SelectAll"));
  edit->addSeparator();
  edit->addAction(ProxyItem("Invalidate"));
  kjSeparator_ = edit->addSeparator();
  add(edit, {"ChkKJDen", "UnchKJDen"});
  for (QAction* a : {kjSeparator_, actions_.value("ChkKJDen"), actions_.value("UnchKJDen")}) a->setVisible(false);

  QMenu* search = menu(QStringLiteral("検索(&F)"));
  search->addAction(ProxyItem("FindFirst"));
  search->addAction(ProxyItem("FindNext"));

  QMenu* view = menu(QStringLiteral("表示(&V)"));
  QMenu* filter = view->addMenu(QStringLiteral("一覧のﾌｨﾙﾀ条件(&F)"));
  add(filter, {"ResetFilterDL", "-", "FilterDLSkamokuSel", "-", "FilterDLDateOpen", "-", "FilterDLFlagB",
               "FilterDLOther", "-", "FilterDLSrch"});
  view->addSeparator();
  QMenu* format = view->addMenu(QStringLiteral("入力伝票の形式(&D)"));
  add(format, {"ChgDenFmtNyu", "ChgDenFmtSyu", "ChgDenFmtFuri", "ChgDenFmtKakei", "ChgDenFmtFMatsu"});
  add(view, {"-", "DspKisyuZan", "-"});
  view->addAction(ProxyItem("Forward"));
  view->addAction(ProxyItem("Backward"));
  add(view, {"-", "ForwardFlgDen", "BackwardFlgDen", "-", "TglSumNouSu"});
  CreateEditActions();
  for (QMenu* m : {edit, search, view}) connect(m, &QMenu::aboutToShow, this, [this] { RetargetProxies(); });
  connect(view, &QMenu::aboutToShow, this, [this] {
    actions_.value(QStringLiteral("DspKisyuZan"))
        ->setText(book_->NeedsOpeningBalances() ? QStringLiteral("期首残高の設定(&Z)...")
                                                : QStringLiteral("期首残高の表示(&Z)..."));
  });

  add(menu(QStringLiteral("科目/残高(&Z)")), {"SetKamoku", "-", "RecalcGenZan", "ResetDspZan", "SelDenpyoProper", "-",
                                              "RebuildDenWork", "-", "ModeKariJime", "KurikoshiSyori"});
  add(menu(QStringLiteral("オプション(&O)")), {"SetConfig"});
  QMenu* window = menu(QStringLiteral("ウィンドウ(&W)"));
  add(window, {"WinResetPos", "-"});

  QMenu* help = menu(QStringLiteral("ヘルプ(&H)"));
  connect(help->addAction(QStringLiteral("簡易ヘルプ(&H)...")), &QAction::triggered, this, [this] { ShowHelp(); });
  help->addSeparator();
  connect(help->addAction(QStringLiteral("バージョン情報(&A)...")), &QAction::triggered, this,
          [this] { ShowVersion(); });
}

QAction* TfrmTallyo::ProxyItem(const QString& key) {
  for (const auto& [k, item] : ProxyItems()) {
    if (k != key) continue;
    auto* a = new QAction(item.msCaption, this);
    a->setObjectName(QStringLiteral("proxy") + key);
    if (!item.msShortcut.isEmpty()) a->setShortcut(QKeySequence(item.msShortcut));
    a->setShortcutContext(Qt::ApplicationShortcut);
    connect(a, &QAction::triggered, this, [this, key] {
      RetargetProxies();
      QAction* target = ProxyItems().isEmpty() ? nullptr : proxies_.value(key)->data().value<QAction*>();
      if (target && target->isEnabled()) target->trigger();
    });
    proxies_.insert(key, a);
    return a;
  }
  return nullptr;
}

int TfrmTallyo::ActiveSubForm() const {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  for (int i = 0; i < kSubWindowCount; ++i) {
    if (subWindows_[i] == active) return i;
  }
  return eswNone;
}

void TfrmTallyo::CreateEditActions() {
  editActions_ = {{"EditCopy1", new TFenkCtlCopy(this)},
                  {"EditCut1", new TFenkCtlCut(this)},
                  {"EditPaste1", new TFenkCtlPaste(this)},
                  {"EditDelete1", new TFenkCtlDelete(this)}};
  for (auto it = editActions_.cbegin(); it != editActions_.cend(); ++it) {
    TFenkCtlAction* ctl = it.value();
    connect(actions_.value(it.key()), &QAction::triggered, ctl, [ctl] {
      ctl->UpdateEnabled();
      if (ctl->isEnabled()) ctl->trigger();
    });
  }
}

void TfrmTallyo::RetargetProxies() {
  // The edit commands follow the focused text control.
  for (auto it = editActions_.cbegin(); it != editActions_.cend(); ++it) {
    it.value()->UpdateEnabled();
    actions_.value(it.key())->setEnabled(it.value()->isEnabled());
  }
  const auto find = [this](const QString& name) { return actions_.value(name); };
  const auto active = static_cast<ESubWindow>(ActiveSubForm());
  for (const auto& [key, item] : ProxyItems()) {
    QAction* proxy = proxies_.value(key);
    if (!proxy) continue;
    QAction* target = ProxyTarget(item, active, find);
    proxy->setData(QVariant::fromValue(target));
    proxy->setText(target ? target->text() : item.msCaption);
    proxy->setEnabled(target != nullptr);
  }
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

void TfrmTallyo::ApplyRefModeDisabling() {
  for (const char* n : kRefModeDisabled) actions_.value(QString::fromLatin1(n))->setEnabled(false);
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
}

bool TfrmTallyo::PreCommand(const QString& name) {
  EraseStatus();
  if (SkipsSettling(name)) return true;
  return SettleEntryEdit(name);
}

void TfrmTallyo::Execute(const QString& name) {
  QAction* a = actions_.value(name);
  if (a && a->isEnabled()) a->trigger();
}

void TfrmTallyo::ExecuteChecked(const QString& name, bool on) {
  QAction* a = actions_.value(name);
  if (!a || !a->isEnabled() || !a->isCheckable()) return;
  // The trigger turns the check over to the state asked for.
  a->setChecked(!on);
  a->trigger();
}

void TfrmTallyo::RunCommand(const QString& name) {
  if (!PreCommand(name)) lbOpCancel = true;
  if (lbOpCancel) {
    lbOpCancel = false;
    // A cancelled toggle keeps its former state.
    QAction* a = actions_.value(name);
    if (a && a->isCheckable()) a->setChecked(!a->isChecked());
    return;
  }
  if (RunVoucherCommand(name)) return;
  if (RunImageCommand(name)) return;
  if (RunLedgerCommand(name)) return;
  if (name == QLatin1String("WindowClose")) {
    close();
  } else if (name == QLatin1String("WriteData")) {
    SetAllEnabled(false);
    book_->WriteDataExecute();
    SetAllEnabled(true);
    denpyo_->RefreshImages();
    ShowSavedVoucher();
  } else if (name == QLatin1String("RecalcGenZan")) {
    SetAllEnabled(false);
    book_->RecalcGenZanExecute();
    SetAllEnabled(true);
  } else if (name == QLatin1String("RebuildDenWork")) {
    RebuildWorkFiles();
  } else if (name == QLatin1String("WinResetPos")) {
    WinResetPosExecute();
  } else if (name == QLatin1String("SetKamoku")) {
    SetKamokuCommand();
  } else if (name == QLatin1String("StartRef")) {
    StartRefExecute();
  } else if (name == QLatin1String("SetConfig")) {
    OpenSettings(false);
  } else if (name == QLatin1String("ChgDefUserNam")) {
    ChgDefUserNamExecute();
  } else if (name == QLatin1String("CreQZAOIRO")) {
    CreQZAOIROExecute();
  } else if (name == QLatin1String("KurikoshiSyori")) {
    KurikoshiSyoriExecute();
  } else if (name == QLatin1String("CreQZSHIWAKE")) {
    CreQZSHIWAKEExecute();
  } else if (IsHojyoCommand(name)) {
    CreQZHojyoExecute(name);
  } else if (name == QLatin1String("CreQZKakeibo")) {
    CreQZKakeiboExecute();
  }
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
  for (int i = 0; i < kSubWindowCount; ++i) subForms_[i]->SetWinStat(subForms_[i]->DefWinStat());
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
    const QString pending = FinishPendingKurikoshi(folders_.msDenpyoDir, &pendingOk);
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
  for (const char* n : {"WriteData", "SetKamoku", "SetConfig", "AddDspZanExp", "DelDspZanExp", "ResetDspZan",
                        "ModeKariJime", "KurikoshiSyori"}) {
    actions_.value(QString::fromLatin1(n))->setEnabled(false);
  }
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
