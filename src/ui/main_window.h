// The frame of the program: the four child windows in a multiple-document
// area, every command as a named action in its menu, the status line with
// its progress bar, and the one open book.
//
// The commands of each concern live in a part of their own that the frame
// owns and that binds its handlers in the frame's one command registry:
// the voucher commands (TVoucherCommands), the ledger (TLedgerCommands),
// the account settings (TAccountSettingsCommand), 家事按分
// (TAllocationCommand), the images (TVoucherImageCommands), web paste and
// CSV import (TStagedImport), the workbooks (TWorkbookOutputCommands), the
// chart (TChartCommands), the history (THistoryCommands), reference books
// (TReferenceBooks), 繰越処理 (TCarryForwardFlow) and the settings the
// windows follow (TSettingsFollower). The parts run on the GUI thread and
// reach the book, the windows and the status line through the frame's
// public members below.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPair>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

#include "book/book.h"
#include "book/folders.h"
#include "core/ui_interfaces.h"
#include "platform/single_instance.h"
#include "storage/app_settings.h"
#include "storage/den_no.h"
#include "ui/balloon_prompt.h"
#include "ui/command_id.h"
#include "ui/command_registry.h"
#include "ui/command_rule.h"
#include "ui/proxy_items.h"
#include "ui/sub_form.h"
#include "ui/sub_window.h"
#include "workbook/cre_qz_hojyo.h"
#include "workbook/qz_output.h"

class QAction;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class TfrmCreQZNenki;
class ClsParser;
struct RHistScope;
struct RDenAssist;
struct RWebPasteResult;
class TDenpyoOps;
class TfrmSubDenList;
class TfrmSubDenpyo;
class TfrmSubGenZanList;
class TfrmSubKoteiShisan;
class TfrmKamoku;
class TfrmTmpDenLst;
class TfrmChart;
class TFolderWatch;
class TKeptSubWindow;
class TShellView;
class TAccountSettingsCommand;
class TAllocationCommand;
class TCarryForwardFlow;
class TChartCommands;
class THistoryCommands;
class TLedgerCommands;
class TReferenceBooks;
class TSettingsFollower;
class TStagedImport;
class TVoucherCommands;
class TVoucherImageCommands;
class TWorkbookOutputCommands;

// A child window whose contents come with the window that builds them; for
// now it holds its place, caption and placement.
class TPlaceholderSubForm : public TTallyoSubForm {
  Q_OBJECT
 public:
  TPlaceholderSubForm(const QString& caption, const RSubFormDefault& defaults, QWidget* parent = nullptr);
  void GetDefWinPos(int& top, int& left, int& width, int& height) const override;
  RWinStat DefWinStat() const override { return defaults_.mrPlacement; }

 private:
  RSubFormDefault defaults_;
};

// The main window's designed size (at the start without stored placement
// and after ウィンドウの配置をリセット).
inline constexpr QSize kMainWindowDesignedSize{1000, 690};

class TfrmTallyo : public QMainWindow, public IStatus, public IProgress, public BookObserver, public IFormKeys {
  Q_OBJECT

 public:
  // settings: the program settings file, loaded; it outlives the window.
  TfrmTallyo(const RResolvedFolders& folders, TAppSettings& settings, QWidget* parent = nullptr);
  ~TfrmTallyo() override;

  // --- status line ----------------------------------------------------------
  void DispStatus(const QString& sMsg, bool bStrong, bool bError);
  void EraseStatus();
  void SetProgreStat(const QString& sMsgPara, EProgreStat eStat);
  QString StatusText() const;
  EStatusStyle StatusStyle() const { return statusStyle_; }
  void ShowStatus(const QString& text, EStatusStyle style) override;
  void ClearStatus() override { EraseStatus(); }

  // --- progress of long work --------------------------------------------------
  void Start(EProgreStat state, int total) override;
  void Step(int done) override;
  void End(EProgreStat state) override;
  bool CancelRequested() override { return lbPressEscKey; }

  // --- windows the book touches ------------------------------------------------
  bool SettleUnfinishedEdit() override;
  void VoucherListChanged() override;
  void BalancesChanged() override;
  void ShowVoucherList() override;
  void ShowUnfinishedVoucher(RIDDenpyo& entry) override;
  void ShowUnfinishedLedgerItem(RKsis& item) override;
  void WriteWindowSettings() override;
  void SuspendFolderWatch() override;
  void ResumeFolderWatch() override;

  // --- keys from the child windows ------------------------------------------
  bool FormKeyDown(QWidget* sender, QKeyEvent* event) override;
  bool FormKeyUp(QWidget*, QKeyEvent*) override { return false; }

  // --- commands ---------------------------------------------------------------
  QAction* Action(ECmd id) const { return actions_[CommandIndex(id)]; }
  // By the command's name (tests); nullptr for a name that is no command.
  QAction* Action(const QString& name) const;
  // The handlers of the commands, bound by the window's parts.
  const TCommandRegistry& Commands() const { return commands_; }
  // Binds a command's handler (the parts bind their own commands).
  void BindCommand(ECmd id, TCommandHandler handler) { commands_.Bind(id, std::move(handler)); }
  // Binds a handler that needs neither the keys held nor the check state.
  void BindCommand(ECmd id, std::function<void()> run);
  // The state the commands are enabled by, as the windows show it now.
  RCommandState CommandState() const;
  // Every command enabled or disabled by its rule over CommandState().
  void UpdateCommands();
  void SetAllEnabled(bool on);
  // Runs a long loop with the commands and the folder watch off.
  void WhileLocked(const std::function<void()>& work);
  // The past-voucher scan follows the reopen list and KKD_LIMIT.
  void SyncKakoDenScan();
  // Runs a command as a click on its menu item would (when enabled).
  void Execute(ECmd id);
  void Execute(const QString& name);
  // Runs a command that is turned on or off, as a click on its ticked menu
  // item would, so that it ends in the state on.
  void ExecuteChecked(ECmd id, bool on);
  void ExecuteChecked(const QString& name, bool on);
  // The pre-command step: the status line cleared, the unfinished edits
  // the command settles settled; false when the user cancelled.
  bool PreCommand(ECmd id);
  // The first activation: checks the folders and opens the book. False when
  // the program is to end (fatal) — the message has been shown.
  bool FirstActivation();
  // The account settings window over the book's accounts (first-run mode
  // hides Cancel); true when it was accepted and the book follows the edit.
  bool SetKamokuExecute(bool initMode);
  TfrmKamoku& KamokuForm();

  // Closes the program and starts it again (after a change of folders).
  void RequestRestart();
  bool RestartRequested() const { return restart_; }

  TBook& Book() { return *book_; }
  TAppSettings& Settings() { return settings_; }
  TIniDenNo& DenNo() { return *denNo_; }
  // Window placements from and to the settings file. Writing at close
  // first puts maximized and minimized windows back to normal so that
  // their normal places are kept; writing at a save leaves the screen as
  // it is and keeps the stored places of such windows.
  void ReadPlacements();
  void WritePlacements(bool atClose = true);
  const RResolvedFolders& Folders() const { return folders_; }
  TBalloonPrompt& Prompt() { return prompt_; }
  QMdiArea* WorkSpace() const { return mdi_; }
  TTallyoSubForm* SubForm(int index) const { return subForms_[index]; }
  TfrmSubDenList* DenList() const { return denList_; }
  TfrmSubDenpyo* Denpyo() const { return denpyo_; }
  TfrmSubGenZanList* GenZanList() const { return genZan_; }
  TfrmSubKoteiShisan* Ledger() const { return ledger_; }
  // The chart window once it was shown (null before).
  TfrmChart* Chart() const;
  TDenpyoOps& Ops() { return *ops_; }
  TFolderWatch* FolderWatch() const { return watch_.get(); }
  // The program's one calculator of amount cells (entry and opening
  // windows), with the time limit "DEN_UNI_INTERVAL".
  ClsParser& Calculator() const { return *calc_; }

  // The template folder of the workbook commands (tests point it elsewhere).
  void SetTemplateFolder(const QString& folder);
  TfrmCreQZNenki* CreQZNenkiForm() const;
  // The web paste's staging window, made at its first use and kept.
  TfrmTmpDenLst& TmpDenLstForm();
  // The accounts last chosen for a subsidiary book (empty: none chosen yet).
  const QStringList& RememberedQZAccounts(EHojyoBook book) const;

  // --- reference books (TReferenceBooks) ---------------------------------------
  // A second start handed over its settings folder: the window comes to the
  // front; a missing folder is warned about, the same folder noted in the
  // status line, another folder opened for reference in a new process.
  void HandOver(const RHandOver& handOver);
  // 伝票の参照 of a chosen folder: checked, then shown in a reference process
  // (an open one comes to the front) and put at the head of the reopen list.
  void OpenReference(const QString& folder);
  const QStringList& ReopenList() const;
  QMenu* ReopenMenu() const { return reopenMenu_; }
  // How further processes are started (tests replace it).
  using TProcessStarter = std::function<void(const RProcessStart&)>;
  void SetProcessStarter(TProcessStarter starter);
  // How CSVファイルから伝票データを取込 asks for its file (tests replace it):
  // the chosen file's path, empty when cancelled.
  using TFilePick = std::function<QString(QWidget*)>;
  void SetCsvFilePick(TFilePick pick);
  QMenu* Menu(const QString& title) const;
  bool lbRefMode = false;
  bool lbOpCancel = false;
  bool lbPressEscKey = false;

  // --- for the window's parts -------------------------------------------------
  // The frame of a docked child window (ESubWindow); Restore() brings it
  // back to the front.
  TKeptSubWindow* SubFrame(ESubWindow index) const;
  // The fixed-asset ledger window brought to the front.
  void ShowLedgerWindow();
  // The opening-balance window is open (its copy command is enabled).
  void SetOpeningWindowOpen(bool open);
  // The folder watch stopped and the book counted as closed (the
  // carry-forward moves its files); StartFolderWatch opens it again.
  void StopFolderWatch();
  void StartFolderWatch();
  bool BookOpen() const { return bookOpen_; }
  // The book year the windows show changed (a carry-forward's new year).
  void SetNendo(int year, const QString& nendoText);
  // The book year text the carry-forward proposes from (the period of the
  // last workbook output, at the start the book year of the start-up).
  QString BookNendoText() const;
  // A fatal error: the message, then the program closes.
  void ShowFatal(const QString& message);
  // The windows start afresh on a book just loaded.
  void AfterBookLoaded();
  // The list's provisional closing follows the book when something else
  // (the rebuild question, the opening routine) left the mode.
  void FollowKariJimeMode();
  // The filter items ticked as the list's filters are.
  void SyncFilterItems();
  // Puts a reference folder at the head of the reopen list.
  void PushReopen(const QString& folder);
  // The settings the open windows follow, applied again.
  void ApplyProgramSettings();
  // The menu items that follow the active window point at their commands.
  void RetargetProxies();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateSubForms();
  void CreateStatusPanel();
  // The reference mode's marks: the format menu off, the reference icon.
  void ApplyRefModeMarks();
  // The frame's own commands.
  void BindFrameCommands();
  void RunCommand(ECmd id);
  bool CheckFolder(const QString& folder, const QString& message);
  bool AskToClose();
  void WinResetPosExecute();
  void ShowVersion();
  void ShowHelp();
  // The settings window; true when OK was chosen.
  bool OpenSettings(bool firstRun);
  void AfterFolderChange();
  void ChgDefUserNamExecute();
  // The voucher list, entry and balance windows and the operations behind
  // them.
  void CreateVoucherWindows();
  // Settling one window's unfinished edit before a command: entered, kept
  // for check, or the command cancelled (its caption on the status line).
  bool SettleEntryEdit(ECmd id);
  bool SettleLedgerEdit(ECmd id);
  void ShowCancelled(ECmd id);
  void RebuildWorkFiles();
  // Closing: an unfinished voucher may be thrown away (asks).
  bool EntryEditDiscardable();
  void RebuildCaption();
  // Menu items that follow the active child window.
  QAction* ProxyItem(const QString& key);
  void CreateEditActions();
  int ActiveSubForm() const;
  // The part of the active window that has the focus, for the menu items
  // that follow it.
  EFocusPart FocusPart() const;
  // The marks of the menus: the format radio items, the filter items
  // ticked as the list's filters are, the window items ticked for the
  // active window; the set-date item of 編集 takes its mode and caption as
  // the menu opens.
  void CreateMenuMarks();
  void SyncFormatItems();
  void SyncWindowItems();

  RResolvedFolders folders_;
  TAppSettings& settings_;
  TBalloonPrompt prompt_;
  std::unique_ptr<TBook> book_;
  // The voucher image files; after the book so that they go first.
  std::unique_ptr<TVoucherImageCommands> images_;
  // A save at close failed and the user closed anyway: the provisional
  // images are kept for the next run.
  bool keepImagesAtClose_ = false;
  std::unique_ptr<TIniDenNo> denNo_;
  std::unique_ptr<TFolderWatch> watch_;
  std::unique_ptr<TShellView> view_;
  std::unique_ptr<TDenpyoOps> ops_;
  std::unique_ptr<ClsParser> calc_;
  std::unique_ptr<class TKakoDenScan> kakoScan_;
  // The window's parts, one per concern; each binds its own commands.
  std::unique_ptr<TSettingsFollower> settingsFollower_;
  std::unique_ptr<TVoucherCommands> voucherCommands_;
  std::unique_ptr<TLedgerCommands> ledgerCommands_;
  std::unique_ptr<TAccountSettingsCommand> accountSettings_;
  std::unique_ptr<TAllocationCommand> allocation_;
  std::unique_ptr<TStagedImport> stagedImport_;
  std::unique_ptr<TWorkbookOutputCommands> workbook_;
  std::unique_ptr<TChartCommands> chart_;
  std::unique_ptr<THistoryCommands> history_;
  std::unique_ptr<TReferenceBooks> reference_;
  std::unique_ptr<TCarryForwardFlow> carry_;
  TfrmSubDenList* denList_ = nullptr;
  TfrmSubDenpyo* denpyo_ = nullptr;
  TfrmSubKoteiShisan* ledger_ = nullptr;
  class TfrmSearch* searchDialog_ = nullptr;
  TfrmSubGenZanList* genZan_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  TTallyoSubForm* subForms_[kSubWindowCount] = {};
  QMdiSubWindow* subWindows_[kSubWindowCount] = {};
  QAction* windowItems_[kSubWindowCount] = {};
  QMenu* reopenMenu_ = nullptr;
  QLineEdit* statusLine_ = nullptr;
  QProgressBar* progress_ = nullptr;
  EStatusStyle statusStyle_ = EStatusStyle::Normal;
  TCommandRegistry commands_;
  std::array<QAction*, kCmdCount> actions_{};
  // After a change of folders: what writes to the book stays off until the
  // restart.
  bool folderChanged_ = false;
  // What the windows said last: the voucher list's selection and sort,
  // the opening-balance window being open.
  int listSelected_ = 0;
  bool listUndoSort_ = false;
  bool openingWindowOpen_ = false;
  QMenu* formatMenu_ = nullptr;
  QMenu* filterMenu_ = nullptr;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QAction*> proxies_;
  QAction* kjSeparator_ = nullptr;
  // The edit commands of the focused text control (EditCopy1 and the others).
  QVector<QPair<ECmd, class TFenkCtlAction*>> editActions_;
  bool closing_ = false;
  bool restart_ = false;
  bool bookOpen_ = false;
  bool closeConfirmed_ = false;
  // Long loops let the interface breathe at most every kStepBreathMs.
  static constexpr int kStepBreathMs = 40;
  QElapsedTimer stepClock_;
};
