/*
 * Main window of the program: it builds the book, the voucher-number keeper and a set of command
 * helpers, then the MDI sub-windows, each wrapped in a TKeptSubWindow and listed in the Window
 * menu. FirstActivation runs startup in order: placements read, a stopped carry-forward settled,
 * settings shown until both folders exist, the book opened, the folder watch started.
 * SetAllEnabled locks menus and sub-windows around long work and switches the watch with them. The
 * status line and progress bar report that work, and Step lets events run so Esc is seen. Closing
 * asks about unsaved data, then writes settings and places unless in reference mode.
 */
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
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QUrl>

#include "balances/opening_balances.h"
#include "calc/parser.h"
#include "core/file_util.h"
#include "core/version_info.h"
#include "images/den_images.h"
#include "storage/folder_watch.h"
#include "storage/input_user.h"
#include "storage/network_wait.h"
#include "ui/account_settings_command.h"
#include "ui/allocation_command.h"
#include "ui/bllon_msg.h"
#include "ui/carry_forward_flow.h"
#include "ui/chart_commands.h"
#include "ui/chart_window.h"
#include "ui/command_keys.h"
#include "ui/command_table.h"
#include "ui/direction_icon.h"
#include "ui/entry_window.h"
#include "ui/fenk_actions.h"
#include "ui/gen_zan_window.h"
#include "ui/help_page.h"
#include "ui/history_commands.h"
#include "ui/kept_sub_window.h"
#include "ui/ks_window.h"
#include "ui/ledger_commands.h"
#include "ui/list_window.h"
#include "ui/proxy_items.h"
#include "ui/reference_books.h"
#include "ui/search_dialog.h"
#include "ui/settings_follower.h"
#include "ui/settings_window.h"
#include "ui/shell_dialogs.h"
#include "ui/shell_view.h"
#include "ui/staged_import.h"
#include "ui/voucher_commands.h"
#include "ui/voucher_image_commands.h"
#include "ui/workbook_output_commands.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kako_den.h"
#include "vouchers/kisyu_zan.h"
#include "vouchers/kurikoshi.h"

namespace {

// Indexed by sub-window number; the same text names the frame and its Window menu item.
const QString kCaptions[kSubWindowCount] = {QStringLiteral("伝票一覧グリッド"), QStringLiteral("伝票"),
                                            QStringLiteral("現在残高一覧グリッド"), QStringLiteral("固定資産台帳")};
// Used only by placeholder forms, for their default place and smallest size.
const RSubFormDefault* const kDefaults[kSubWindowCount] = {&kDenListDefault, &kDenpyoDefault, &kGenZanListDefault,
                                                           &kKoteiShisanDefault};
// Settings key prefixes per sub-window: "SUBDENLIST_" and "TOP" give the key "SUBDENLIST_TOP".
const QString kPlacementPrefixes[kSubWindowCount] = {QStringLiteral("SUBDENLIST_"), QStringLiteral("SUBDENPYO_"),
                                                     QStringLiteral("SUBGENZANLIST_"),
                                                     QStringLiteral("SUBKOTEISHISAN_")};
// The one sub-window whose stored width and height keys are swapped.
constexpr int kLedger = eswKoteiShisan;

// The program's icon with a reference mark, so that a reference window is
// told apart from the ordinary one in the task bar too.
QIcon ReferenceIcon() {
  // The badge is a circle from a third of the side to the far corner: on 64 pixels, the rectangle
  // at 21,21 sized 42 by 42.
  constexpr int kSize = 64;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QIcon base = QApplication::windowIcon();
  // Without an application icon only the badge is drawn.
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
  // The painter must stop drawing on the pixmap before the icon is made from it.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

TPlaceholderSubForm::TPlaceholderSubForm(const QString& caption, const RSubFormDefault& defaults, QWidget* parent)
    : TTallyoSubForm(parent), defaults_(defaults) {
  setWindowTitle(caption);
  setMinimumSize(defaults.mrSmallest);
}

// Gives the fixed placement from the defaults passed at construction.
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
  // The window is handed to the book for two roles, and prompt_ shows the book's messages.
  book_ = std::make_unique<TBook>(prompt_, *this, *this);
  book_->SetFolders({folders.msDenpyoDir, folders.msWorkDir, folders.mbRefMode});
  book_->SetInputUserName(folders.msInputUserName);
  book_->SetObserver(this);
  denNo_ = std::make_unique<TIniDenNo>(folders.msDenpyoDir, prompt_, folders.mbRefMode);
  book_->SetKamokuUserStrs({settings.Str(QStringLiteral("NFUSE")), settings.Str(QStringLiteral("KUSE")),
                            settings.Str(QStringLiteral("ORD_KAMOKULST"))});

  // The helpers come before the windows: CreateSubForms uses ledgerCommands_, and
  // CreateVoucherWindows uses settingsFollower_ and voucherCommands_.
  settingsFollower_ = std::make_unique<TSettingsFollower>(*this);
  stagedImport_ = std::make_unique<TStagedImport>(*this);
  voucherCommands_ = std::make_unique<TVoucherCommands>(*this, *stagedImport_);
  allocation_ = std::make_unique<TAllocationCommand>(*this);
  ledgerCommands_ = std::make_unique<TLedgerCommands>(*this, *allocation_);
  accountSettings_ = std::make_unique<TAccountSettingsCommand>(*this);
  workbook_ = std::make_unique<TWorkbookOutputCommands>(*this);
  chart_ = std::make_unique<TChartCommands>(*this);
  history_ = std::make_unique<THistoryCommands>(*this);
  reference_ = std::make_unique<TReferenceBooks>(*this);
  carry_ = std::make_unique<TCarryForwardFlow>(*this);

  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  // Actions and menus come first, because CreateSubForms looks up the Window menu in menus_ and
  // the windows bind to actions through Action().
  CreateActions();
  CreateMenus();
  CreateSubForms();
  images_ = std::make_unique<TVoucherImageCommands>(*this);
  images_->BindCommands();
  workbook_->BindCommands();
  chart_->BindCommands();
  history_->BindCommands();
  CreateStatusPanel();
  // Comes after the sub-windows and images_ exist, so that the settings reach them.
  ApplyProgramSettings();
  CreateMenuMarks();
  reference_->ReadReopenList();
  reference_->RebuildReopenMenu();
  // A reference window gets a disabled Format menu and the marked icon.
  if (lbRefMode) ApplyRefModeMarks();
  // The menu items that follow the active window are retargeted whenever
  // it or the focus changes, so that their keys always reach a command.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommands(); });
  // The function is called anew each time, so actions and proxies added later are included.
  new TCommandKeys(
      [this] {
        QList<QAction*> all(actions_.begin(), actions_.end());
        return all + proxies_.values();
      },
      this);
  // Sets the initial targets before any window has been activated.
  UpdateCommands();
}

TfrmTallyo::~TfrmTallyo() {
  // Disconnected first: deleting mdi_ changes focus and the active sub-window, which would
  // otherwise call UpdateCommands on a window being destroyed.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(mdi_, nullptr, this, nullptr);
  SetBllonMainWindow(nullptr);
  // The child windows hold the operations; they go first.
  delete mdi_;
  mdi_ = nullptr;
}

// Gives eswNone when no sub-window is active or the active frame is none of the kept ones.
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
  ledger_ = ledgerCommands_->CreateWindow(searchDialog_);
  ledgerCommands_->BindCommands();
  for (int i = 0; i < kSubWindowCount; ++i) {
    // Indices without a real window get a TPlaceholderSubForm with the caption and defaults of
    // that index.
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
    // Hiding the frame is refused when saving the open voucher or ledger item is cancelled.
    if (i == eswDenpyo)
      frame->SetHideCheck([this] { return !denpyo_ || denpyo_->SaveCurDenpyoRec(false) != idCancel; });
    if (i == eswKoteiShisan)
      frame->SetHideCheck([this] { return !ledger_ || ledger_->SaveCurDaichoRec(false) != idCancel; });
    // With i = 0 the item reads "&1 - 伝票一覧グリッド", so its digit is its shortcut.
    QAction* item = window->addAction(QStringLiteral("&%1 - %2").arg(i + 1).arg(kCaptions[i]));
    windowItems_[i] = item;
    connect(item, &QAction::triggered, this, [frame] { frame->Restore(); });
  }
  // Every sub-window starts at its default place; ReadPlacements later overrides this from the
  // settings.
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
  // Hidden until Start or SetProgreStat asks for it.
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
  // Without bStrong the style is Normal whatever bError says; with it, bError picks Error over
  // Highlighted.
  ShowStatus(sMsg, !bStrong ? EStatusStyle::Normal : (bError ? EStatusStyle::Error : EStatusStyle::Highlighted));
}

// Normal clears the style sheet so the line goes back to the palette's look.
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

// The prefix comes before each fixed text; states not listed leave the line as it is.
void TfrmTallyo::SetProgreStat(const QString& prefix, EProgreStat state) {
  auto shown = [this, &prefix](const QString& text, bool bar) {
    ShowStatus(prefix + text, EStatusStyle::Normal);
    progress_->setVisible(bar);
  };
  switch (state) {
    case ersSaving: shown(QStringLiteral("データ保存中"), true); break;
    case ersSaved:
      // A finished save stays highlighted on the line while the bar is zeroed and hidden.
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
  // Cleared at each start, so an Esc pressed during earlier work does not stop this one.
  lbPressEscKey = false;
  // A loop that Esc stops says so on the status line.
  if (state == ersProcessinESC || state == ersSavinESC) SetProgreStat(QString(), state);
  // A negative total counts as 0, and a total of 0 hides the bar.
  progress_->setRange(0, std::max(total, 0));
  progress_->setValue(0);
  progress_->setVisible(total > 0);
  stepClock_.start();
}

void TfrmTallyo::Step(int done) {
  // The value is capped at the maximum: done 120 of 100 shows 100.
  if (progress_->maximum() > 0) progress_->setValue(std::min(done, progress_->maximum()));
  // Let the interface breathe so that the bar moves and Esc is seen, a few
  // times a second: each pass repaints, which would cost more than the work.
  if (stepClock_.isValid() && stepClock_.elapsed() < kStepBreathMs) return;
  stepClock_.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents, kStepBreathMs);
}

// The clock is invalidated so the next work's first Step breathes at once.
void TfrmTallyo::End(EProgreStat) {
  progress_->setValue(0);
  progress_->hide();
  stepClock_.invalidate();
}

bool TfrmTallyo::FormKeyDown(QWidget*, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) lbPressEscKey = true;
  // Only notes Esc; returning false lets the key go on to the form.
  return false;
}

void TfrmTallyo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) lbPressEscKey = true;
  QMainWindow::keyPressEvent(event);
}

// --- commands --------------------------------------------------------------

void TfrmTallyo::SetAllEnabled(bool on) {
  menuBar()->setEnabled(on);
  // Every sub-form, placeholders included, follows the menu bar.
  for (TTallyoSubForm* form : subForms_) form->setEnabled(on);
  // The watch runs only while commands may run, so that no save, rebuild
  // or dialog of this program is reported as someone else's change.
  if (watch_) watch_->EnabledWatchDenDirTimer(on && bookOpen_);
}

// The lock holds for the whole of work and is lifted even when work changed nothing.
void TfrmTallyo::WhileLocked(const std::function<void()>& work) {
  SetAllEnabled(false);
  work();
  SetAllEnabled(true);
}

void TfrmTallyo::SuspendFolderWatch() {
  if (watch_) watch_->Suspend();
}

void TfrmTallyo::ResumeFolderWatch() {
  // Resumes only while a book is open and commands are enabled, so a resume during a locked phase
  // does not start watching.
  if (watch_ && bookOpen_ && menuBar()->isEnabled()) watch_->Resume();
}

void TfrmTallyo::StopFolderWatch() {
  if (watch_) watch_->Stop();
  // Cleared so that a later SetAllEnabled(true) does not switch the watch back on.
  bookOpen_ = false;
}

void TfrmTallyo::StartFolderWatch() {
  // A new watch replaces any earlier one; the interval setting defaults to 1 when absent.
  watch_ = std::make_unique<TFolderWatch>(prompt_);
  watch_->SetFolder(folders_.msDenpyoDir);
  watch_->SetReferenceMode(lbRefMode);
  watch_->SetWatchSetting(settings_.Bool(QStringLiteral("WATCH_DEN_DIR")));
  watch_->SetInterval(WatchInterval(settings_.Int(QStringLiteral("WATCH_INTERVAL_DEN_DIR"), 1)));
  // The folders the watch reports are not used: the whole book is rebuilt.
  watch_->SetOfferRebuild([this](const QStringList&) { RebuildWorkFiles(); });
  // Set before Start so that SetAllEnabled sees the book as open from now on.
  bookOpen_ = true;
  watch_->Start();
  UpdateCommands();
}

// The book is read again from its voucher folder; the windows then start
// afresh as after opening, so that none keeps an entry the rebuild replaced.
void TfrmTallyo::RebuildWorkFiles() {
  // Locked during the rebuild so that its own file writes are not reported by the watch.
  SetAllEnabled(false);
  RBookResult result;
  const bool rebuilt = book_->RebuildWorkFiles(true, &result);
  SetAllEnabled(true);
  // A failed rebuild closes the program through ShowFatal.
  if (!result.mbOk) {
    ShowFatal(result.msFatal);
    return;
  }
  // The windows are refreshed only when a rebuild actually took place; kari-jime mode and commands
  // follow either way.
  if (rebuilt) AfterBookLoaded();
  FollowKariJimeMode();
  UpdateCommands();
}

void TfrmTallyo::ReadPlacements() {
  const auto key = [](int i, const char* name) { return kPlacementPrefixes[i] + QLatin1String(name); };
  for (int i = 0; i < kSubWindowCount; ++i) {
    // Each stored value falls back to the form's default when its key is absent.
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
  // A reference window is moved 20 pixels right and down.
  const int shift = lbRefMode ? 20 : 0;  // a reference window does not cover the ordinary one
  // The place is that of the window's inside, as stored: the frame the
  // desktop adds around it is not counted (it is not known before showing).
  const QRect inside = geometry();
  setGeometry(settings_.Int(QStringLiteral("LEFT"), inside.x()) + shift,
              settings_.Int(QStringLiteral("TOP"), inside.y()) + shift, settings_.Int(QStringLiteral("WIDTH"), width()),
              settings_.Int(QStringLiteral("HEIGHT"), height()));
  // Only the maximized state is restored; any other stored state leaves the window normal.
  if (settings_.Int(QStringLiteral("WINDOWSTATE"), 0) == kWinStateMaximized) setWindowState(Qt::WindowMaximized);
}

void TfrmTallyo::WritePlacements(bool atClose) {
  // A reference window never writes places.
  if (lbRefMode) return;
  const auto key = [](int i, const char* name) { return kPlacementPrefixes[i] + QLatin1String(name); };
  for (int i = 0; i < kSubWindowCount; ++i) {
    // Window states are written for every sub-window, including those skipped below.
    settings_.SetInt(key(i, "WINDOWSTATE"), subForms_[i]->WinStat().miWindowState);
  }
  for (int i = 0; i < kSubWindowCount; ++i) {
    // During a save a minimized or maximized sub-window keeps its last stored place; at close it
    // is first shown normal so that the place written is its normal one.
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
  chart_->WritePlacement(atClose);
  const bool maximized = isMaximized();
  settings_.SetInt(QStringLiteral("WINDOWSTATE"), maximized ? kWinStateMaximized : kWinStateNormal);
  // A maximized main window during a save writes only its state; at close it is shown normal and
  // its size and place are written too.
  if (maximized && !atClose) return;
  if (maximized) showNormal();
  settings_.SetInt(QStringLiteral("HEIGHT"), height());
  settings_.SetInt(QStringLiteral("WIDTH"), width());
  settings_.SetInt(QStringLiteral("TOP"), geometry().y());
  settings_.SetInt(QStringLiteral("LEFT"), geometry().x());
}

void TfrmTallyo::WinResetPosExecute() {
  for (int i = 0; i < kSubWindowCount; ++i) {
    // A default place for every sub-window, and hidden ones shown again once the main window
    // itself is visible.
    subForms_[i]->SetWinStat(subForms_[i]->DefWinStat());
    // A window closed with its frame's button comes back.
    if (subWindows_[i]->isHidden() && isVisible()) subWindows_[i]->show();
  }
  chart_->ResetPlacement();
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
  // An empty folder or the root "/" is refused at once; a network folder is waited for before it
  // is checked.
  bool ok = !folder.isEmpty() && folder != QLatin1String("/");
  if (ok && IsNetworkPath(folder)) ok = WaitForNetFolder(this, folder);
  if (ok && QFileInfo(folder).isDir()) return true;
  ShowBllonMsg(this, message + folder, mb::IconError);
  return false;
}

void TfrmTallyo::ShowFatal(const QString& message) {
  if (!message.isEmpty()) ShowBllonMsg(this, message, mb::IconError);
  ShowBllonMsg(this, ProductNameText() + QStringLiteral("を強制終了します"), mb::IconError);
  // Set before close() so that closeEvent skips its questions.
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
  // Repeats until the work folder is set and both folders exist; each round opens the settings in
  // first-run mode, which store the chosen folders in folders_, and a cancel ends the program.
  while (folders_.msWorkDir.isEmpty() ||
         !CheckFolder(folders_.msDenpyoDir, QStringLiteral("伝票フォルダが存在しません: ")) ||
         !CheckFolder(folders_.msWorkDir, QStringLiteral("作業フォルダが存在しません: "))) {
    firstRun = true;
    if (!OpenSettings(true)) {
      ShowFatal(QString());
      return false;
    }
  }
  // The number keeper and the book are pointed at the folders now known, which may differ from
  // those at construction.
  denNo_->Reset(folders_.msDenpyoDir);
  book_->SetFolders({folders_.msDenpyoDir, folders_.msWorkDir, folders_.mbRefMode});
  book_->SetAside().clear();
  // Taken before the book opens; a book without an account file then has the account settings
  // opened first.
  const bool noAccountFile = accountSettings_->BookLacksAccountFile();
  // Each step runs only when the one before succeeded; the first failing step's message is the one
  // shown.
  RBookResult r = book_->OpenBook(firstRun, false);
  if (r.mbOk) r = book_->PostLoad();
  if (r.mbOk) book_->StartRecoveryCopies(*denNo_);  // offers what a run that died left unsaved
  // Unlocked before the windows are filled and the watch starts, so the watch can run.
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
  // In kari-jime mode, anything but Yes keeps the program open.
  if (book_->KariJimeMode() &&
      ShowBllonMsg(this, QStringLiteral("次回起動時、仮〆モードの状態は復帰しません。終了しますか"),
                   mb::YesNo | mb::IconInformation) != idYes) {
    return false;
  }
  if (!EntryEditDiscardable()) return false;
  if (ledger_ && ledger_->SaveCurDaichoRec(false) == idCancel) return false;
  // Nothing changed and no images copied: the program closes without a question.
  if (!book_->Modified() && !book_->ImagesCopied()) return true;
  const QString what =
      (!book_->Modified() && book_->ImagesCopied()) ? QStringLiteral("(伝票イメージファイル)") : QString();
  const int answer = ShowBllonMsg(this, QStringLiteral("データ") + what + QStringLiteral("を保存して、終了しますか"),
                                  mb::YesNo | mb::IconInformation);
  if (answer == idYes) {
    // A check that stops the save keeps the program open with its vouchers.
    if (book_->CheckBeforeSave(0) != idYes) return false;
    if (book_->SaveBook(false)) return true;
    // A failed save keeps the copied images at close, then asks whether to quit anyway.
    keepImagesAtClose_ = true;
    return ShowBllonMsg(this, QStringLiteral("このまま ") + ProductNameText() + QStringLiteral(" を終了しますか"),
                        mb::OKCancel | mb::IconInformation) == idOK;
  }
  if (answer == idNo) {
    return ShowBllonMsg(this, QStringLiteral("データ") + what + QStringLiteral("を保存しないで、終了しますか"),
                        mb::YesNo | mb::IconWarning | mb::DefButton2) == idYes;
  }
  // Any other answer, such as closing the message box, keeps the program open.
  return false;
}

void TfrmTallyo::closeEvent(QCloseEvent* event) {
  // A close already confirmed, by ShowFatal or an earlier accepted close, asks nothing.
  if (!closeConfirmed_ && !AskToClose()) {
    event->ignore();
    return;
  }
  closeConfirmed_ = true;
  if (watch_) watch_->Stop();
  denNo_->CancelNo();  // the number held for the new voucher goes back
  if (!lbRefMode) {
    // The first call clears any earlier error, so the second reports only errors from the writes
    // in between.
    settings_.TakeFirstWriteError();
    settingsFollower_->WriteEntrySettings();
    WritePlacements();
    // Closing goes on; the user learns that the settings were not kept.
    if (const QString error = settings_.TakeFirstWriteError(); !error.isEmpty())
      ShowBllonMsg(this, error, mb::OK | mb::IconError);
    if (book_->ClearWorkFilesAtClose()) book_->ClearWorkFiles(false, true);
    // Unsaved images are dropped unless a failed save chose to keep them.
    if (!keepImagesAtClose_) images_->DiscardUnsaved();
  }
  event->accept();
}

bool TfrmTallyo::OpenSettings(bool firstRun) {
  SetAllEnabled(false);
  // In first-run mode no number keeper is passed.
  TfrmConfig config(settings_, firstRun ? nullptr : denNo_.get(), this);
  const bool accepted = config.Execute({book_->Settings(), firstRun, folders_.msSettingsFolder});
  SetAllEnabled(true);
  if (!accepted) return false;
  const RConfigApplied& applied = config.Applied();
  // When the voucher folder changed, the new book settings are not applied to the book that is
  // open.
  if (!applied.DenpyoDirChanged()) book_->SetSettings(applied.mrBook);
  ApplyProgramSettings();
  // The entry window's line limit follows the settings just applied.
  denpyo_->FitLineLimit();
  // Existing images are moved aside only when the setting asks for it and the voucher folder
  // stayed the same.
  if (applied.MoveVoucherImages() && !applied.DenpyoDirChanged()) images_->EscapeExisting();
  if (firstRun) {
    // The folders the first run chose are those this start uses.
    folders_.msWorkDir = settings_.Folder(QStringLiteral("WORKDIR"));
    folders_.msDenpyoDir = settings_.Folder(QStringLiteral("DENPYODIR"));
  } else if (applied.NeedsRestart()) {
    // Outside the first run, a change that needs a restart locks the open book's writing and
    // offers the restart.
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
  // Closing still asks its own questions; a refused close keeps this session, locked as above.
  if (AskRestartAfterFolderChange(this)) RequestRestart();
}

void TfrmTallyo::ChgDefUserNamExecute() {
  QList<PIDDenpyo> list;
  for (const auto& e : book_->Vouchers()) list << e.get();
  SetAllEnabled(false);
  // Candidate names are drawn from every voucher in the book.
  const QString name = AskInputUserName(this, folders_.msInputUserName, InputUserCandidates(list));
  SetAllEnabled(true);
  // An empty name or the same name changes nothing.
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
  // Set before close() so that closing can see it; a refused close clears it again.
  if (!close()) restart_ = false;
}

// --- the voucher windows ---------------------------------------------------

void TfrmTallyo::CreateVoucherWindows() {
  view_ = std::make_unique<TShellView>(*this);
  // The operations, number keeper and view come before the two windows that share them.
  ops_ = std::make_unique<TDenpyoOps>(*book_, prompt_, *this, *denNo_, view_.get());
  calc_ = std::make_unique<ClsParser>();
  denList_ = new TfrmSubDenList(*book_, *ops_, *this, prompt_, *this);
  denpyo_ = new TfrmSubDenpyo(*book_, *ops_, *denNo_, *this, view_.get(), &book_->AiteMap());
  denpyo_->UseCalculator(*calc_);
  kakoScan_ = std::make_unique<TKakoDenScan>(*book_);
  denpyo_->SetKakoDenScan(kakoScan_.get());
  // The direction command works only while an assist is under way; its
  // icon shows the direction of the scan.
  QAction* direction = Action(ECmd::KkdInpDct);
  // Starts with the backward icon; the entry window's signal changes it afterwards.
  direction->setIcon(KkdDirectionIcon(true));
  connect(denpyo_, &TfrmSubDenpyo::KkdModeChanged, this, [this] { UpdateCommands(); });
  connect(denpyo_, &TfrmSubDenpyo::KkdDirectionChanged, this,
          [direction](bool backward) { direction->setIcon(KkdDirectionIcon(backward)); });
  genZan_ = new TfrmSubGenZanList(book_->Balances(), book_->Accounts(), *this, prompt_);
  genZan_->UseCalculator(*calc_);
  genZan_->SetAppSettings(&settings_);
  Action(ECmd::OnOffMemoCalc)->setCheckable(true);
  // The memo calculator action starts in the state the balance list shows.
  Action(ECmd::OnOffMemoCalc)->setChecked(genZan_->MemoPanel()->isVisibleTo(genZan_));
  // Deleting and copying lines follow the balance list's selection.
  connect(genZan_->Grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateCommands(); });
  connect(genZan_->Grid()->model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateCommands(); });
  connect(genZan_->Grid()->model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCommands(); });
  connect(denList_, &TfrmSubDenList::SearchFound, this,
          [this](int col, int line) { denpyo_->DenpyoFindDlgB(col, line); });
  connect(denList_, &TfrmSubDenList::BalancesRecalcNeeded, this, [this] { genZan_->ReCalc(); });
  // One search dialog is made here and shared: the list gets it now, and CreateSubForms passes it
  // to the ledger.
  searchDialog_ = new TfrmSearch(this);
  denList_->SetSearchDialog(searchDialog_);
  denList_->SetAppSettings(&settings_);
  // When the NONINQ_UNCHKDEN setting differs from alt the unchecked edit is flushed; otherwise the
  // voucher is saved, and a cancel stops the list.
  denList_->SetSettleEdit([this](bool alt) {
    if (settings_.Bool(QStringLiteral("NONINQ_UNCHKDEN")) != alt) {
      denpyo_->FlushEditUnChkDenpyo();
      return true;
    }
    return denpyo_->SaveCurDenpyoRec(false) != idCancel;
  });
  // The content check asks the entry window to check each voucher, then
  // the capital check of the opening balances.
  denList_->SetDenpyoCheck([this](PIDDenpyo e, const QString& text, bool editable, bool invalid) {
    return denpyo_->DenpyoCheck(e->miDenID, text, editable, invalid);
  });
  denList_->SetOpeningCheck(
      [this] { return ChkAndDspKisyuZanMsg(book_->Balances(), book_->Accounts(), prompt_, true); });
  connect(denList_, &TfrmSubDenList::SelectionChanged, this, [this](const QList<PIDDenpyo>& selected) {
    listSelected_ = static_cast<int>(selected.size());
    UpdateCommands();
  });
  connect(denList_, &TfrmSubDenList::UndoSortAvailable, this, [this](bool on) {
    listUndoSort_ = on;
    UpdateCommands();
  });
  connect(denList_, &TfrmSubDenList::CommandRequested, this, [this](ECmd id) { Execute(id); });
  connect(denList_, &TfrmSubDenList::CommandToggled, this, [this](ECmd id, bool on) { ExecuteChecked(id, on); });

  for (ECmd id : {ECmd::FilterDLFlagB, ECmd::FilterDLOther, ECmd::FilterDLUser, ECmd::FilterDLSrch, ECmd::ModeKariJime,
                  ECmd::TglSumNouSu}) {
    // These commands show an on or off state in their menu items.
    Action(id)->setCheckable(true);
  }
  connect(denpyo_, &TfrmSubDenpyo::StateChanged, this, [this] { UpdateCommands(); });
  connect(denpyo_, &TfrmSubDenpyo::AssistChanged, this,
          [this](const RDenAssist& a) { settingsFollower_->WriteAssist(a); });
  // Kari-jime mode also shows or hides its two voucher commands and their separator.
  connect(denList_, &TfrmSubDenList::KariJimeModeChanged, this, [this](bool on) {
    Action(ECmd::ModeKariJime)->setChecked(on);
    for (ECmd id : {ECmd::ChkKJDen, ECmd::UnchKJDen}) Action(id)->setVisible(on);
    if (kjSeparator_) kjSeparator_->setVisible(on);
  });
  settingsFollower_->ReadFormatWidths();
  // The entry window asks the list whether a voucher is among its rows.
  denpyo_->SetListShows([this](TDenID id) { return denList_->Model().RowOfID(id) >= 0; });
  denList_->BindCommands([this](ECmd id) { return Action(id); });
  voucherCommands_->BindCommands();
}

bool TfrmTallyo::SettleUnfinishedEdit() {
  if (denpyo_ && !denpyo_->SettleUnfinishedEdit()) return false;
  // The entry window is settled first; the ledger is asked only when that succeeds.
  return ledger_ ? ledger_->SettleUnfinishedEdit() : true;
}

void TfrmTallyo::SyncKakoDenScan() {
  // The past-book scan follows the reopen list, taking at most KKD_LIMIT books (default 1).
  if (kakoScan_) kakoScan_->SetPastBooks(reference_->ReopenList(), settings_.Int(QStringLiteral("KKD_LIMIT"), 1));
}

void TfrmTallyo::VoucherListChanged() {
  // The past-voucher list holds entries of the voucher list: built again.
  if (kakoScan_) kakoScan_->Clear();
  SyncKakoDenScan();
  if (denList_) denList_->RebuildList(true);
  if (chart_) chart_->RefreshLater();
}

void TfrmTallyo::BalancesChanged() {
  if (genZan_) genZan_->ReCalc();
  if (chart_) chart_->RefreshLater();
}

void TfrmTallyo::ShowVoucherList() {
  QMdiSubWindow* list = subWindows_[eswDenList];
  // A minimized list is brought back to normal before it is activated.
  if (list->isMinimized()) list->showNormal();
  list->show();
  mdi_->setActiveSubWindow(list);
}

// A save stopped at a voucher that is not finished: the entry window shows
// it, its row is the list's current one, and the list comes to the front.
// An edit still open in the entry window (a close whose question allowed
// it to be thrown away, then stopped) is kept: only the row is shown.
void TfrmTallyo::ShowUnfinishedVoucher(RIDDenpyo& entry) {
  if (!denpyo_ || !denList_) return;
  // An open edit is kept: the entry window is restored and the voucher opened only when nothing
  // there is modified.
  if (!denpyo_->IsModified()) {
    SubFrame(eswDenpyo)->Restore();
    ops_->EditDenpyo(entry.miDenID, false);
  }
  denList_->SetListCursor(entry);
  ShowVoucherList();
}

// What a close writes, written at every save as well (a program killed
// later keeps them); the settings file is written as each value is set.
void TfrmTallyo::WriteWindowSettings() {
  // Nothing is written in reference mode; places are written as for a save, not a close.
  if (lbRefMode) return;
  settingsFollower_->WriteEntrySettings();
  WritePlacements(false);
}

void TfrmTallyo::AfterBookLoaded() {
  // The opening balance check is set before the windows are filled from the new book.
  book_->SetOpeningBalanceCheck(KisyuZanSaveCheck(*book_));
  denList_->SetBookYear(folders_.miNendoYear);
  denpyo_->SetBookYear(folders_.miNendoYear);
  denList_->AfterBookLoaded();
  genZan_->AfterBookLoaded();
  // The past-voucher scan is cleared and pointed at the past books again, since the load replaced
  // every entry.
  kakoScan_->Clear();
  SyncKakoDenScan();
  ledger_->SetBookYear(folders_.miNendoYear);
  ledger_->AfterBookLoaded();
  if (chart_) chart_->SetBookYear(folders_.miNendoYear);
  // The entry window lets go of the voucher it showed: the load replaced
  // every entry (a reference window shows an empty, read-only form).
  if (!lbRefMode)
    ops_->NewDenpyoExecute();
  else
    denpyo_->DenpyoNewInp(false);
}

void TfrmTallyo::FollowKariJimeMode() {
  // When the book has left kari-jime mode but the action is still checked, the list turns the mode
  // off.
  if (!book_->KariJimeMode() && Action(ECmd::ModeKariJime)->isChecked()) denList_->ModeKariJime(false);
}

bool TfrmTallyo::EntryEditDiscardable() {
  // With no entry window or no change there is nothing to lose; otherwise only Yes allows
  // discarding.
  if (!denpyo_ || !denpyo_->IsModified()) return true;
  return ShowBllonMsg(this, QStringLiteral("編集途中の伝票を破棄して、終了しますか"), mb::YesNo | mb::IconWarning) ==
         idYes;
}

void TfrmTallyo::ShowLedgerWindow() { SubFrame(eswKoteiShisan)->Restore(); }

// A save stopped at a ledger item that is not finished: the ledger window
// comes to the front with the item open and selected.
void TfrmTallyo::ShowUnfinishedLedgerItem(RKsis& item) {
  if (!ledger_) return;
  ShowLedgerWindow();
  ledger_->ShowItem(item);
}

TKeptSubWindow* TfrmTallyo::SubFrame(ESubWindow index) const {
  // The cast holds because CreateSubForms puts a TKeptSubWindow in every slot.
  return static_cast<TKeptSubWindow*>(subWindows_[index]);
}

void TfrmTallyo::SetOpeningWindowOpen(bool open) { openingWindowOpen_ = open; }

void TfrmTallyo::SetNendo(int year, const QString& nendoText) {
  folders_.miNendoYear = year;
  folders_.msNendoText = nendoText;
}

// The settings the open windows follow, read when they open and again
// after the settings window's OK.
void TfrmTallyo::ApplyProgramSettings() {
  // The follower applies first; images_ is absent during construction, so it is skipped then.
  settingsFollower_->Apply();
  if (images_) images_->ApplySettings();
}

// --- the parts' windows and settings ----------------------------------------

TfrmChart* TfrmTallyo::Chart() const { return chart_ ? chart_->Window() : nullptr; }

bool TfrmTallyo::SetKamokuExecute(bool initMode) { return accountSettings_->Execute(initMode); }

TfrmKamoku& TfrmTallyo::KamokuForm() { return accountSettings_->Window(); }

void TfrmTallyo::SetTemplateFolder(const QString& folder) { workbook_->SetTemplateFolder(folder); }

TfrmCreQZNenki* TfrmTallyo::CreQZNenkiForm() const { return workbook_->PeriodDialog(); }

const QStringList& TfrmTallyo::RememberedQZAccounts(EHojyoBook book) const {
  return workbook_->RememberedAccounts(book);
}

QString TfrmTallyo::BookNendoText() const {
  // The workbook helper's year text wins over the book's own when it is not empty.
  return workbook_->NenDo().isEmpty() ? folders_.msNendoText : workbook_->NenDo();
}

TfrmTmpDenLst& TfrmTallyo::TmpDenLstForm() { return stagedImport_->Window(); }

void TfrmTallyo::SetCsvFilePick(TFilePick pick) { stagedImport_->SetCsvFilePick(std::move(pick)); }

void TfrmTallyo::HandOver(const RHandOver& handOver) { reference_->HandOver(handOver); }

void TfrmTallyo::OpenReference(const QString& folder) { reference_->OpenReference(folder); }

const QStringList& TfrmTallyo::ReopenList() const { return reference_->ReopenList(); }

void TfrmTallyo::SetProcessStarter(TProcessStarter starter) { reference_->SetProcessStarter(std::move(starter)); }

void TfrmTallyo::PushReopen(const QString& folder) { reference_->PushReopen(folder); }
