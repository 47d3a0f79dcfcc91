// The frame of the program: the four child windows in a multiple-document
// area, every command as a named action in its menu, the status line with
// its progress bar, and the one open book.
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
class TShellView;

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
  // The handlers of the commands, bound by the windows' parts.
  const TCommandRegistry& Commands() const { return commands_; }
  // The state the commands are enabled by, as the windows show it now.
  RCommandState CommandState() const;
  // Every command enabled or disabled by its rule over CommandState().
  void UpdateCommands();
  void SetAllEnabled(bool on);
  // Runs a long loop with the commands and the folder watch off.
  void WhileLocked(const std::function<void()>& work);
  void RunSearch(bool first);
  // The past-voucher scan follows the reopen list and KKD_LIMIT.
  void SyncKakoDenScan();
  // Runs a command as a click on its menu item would (when enabled).
  void Execute(ECmd id);
  void Execute(const QString& name);
  // Runs a command that is turned on or off, as a click on its ticked menu
  // item would, so that it ends in the state on.
  void ExecuteChecked(ECmd id, bool on);
  void ExecuteChecked(const QString& name, bool on);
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
  class TfrmChart* Chart() const {
    return chart_;
  }
  TDenpyoOps& Ops() { return *ops_; }
  class TFolderWatch* FolderWatch() const {
    return watch_.get();
  }
  // The program's one calculator of amount cells (entry and opening
  // windows), with the time limit "DEN_UNI_INTERVAL".
  ClsParser& Calculator() const { return *calc_; }

  // The template folder of the workbook commands (tests point it elsewhere).
  void SetTemplateFolder(const QString& folder) { lsTallyoTPLPath = folder; }
  TfrmCreQZNenki* CreQZNenkiForm() const { return creQZNenki_; }
  // The web paste's staging window, made at its first use and kept.
  TfrmTmpDenLst& TmpDenLstForm();
  // The accounts last chosen for a subsidiary book (empty: none chosen yet).
  const QStringList& RememberedQZAccounts(EHojyoBook book) const;

  // --- reference books (main_window_reference.cpp) ---------------------------
  // A second start handed over its settings folder: the window comes to the
  // front; a missing folder is warned about, the same folder noted in the
  // status line, another folder opened for reference in a new process.
  void HandOver(const RHandOver& handOver);
  // 伝票の参照 of a chosen folder: checked, then shown in a reference process
  // (an open one comes to the front) and put at the head of the reopen list.
  void OpenReference(const QString& folder);
  const QStringList& ReopenList() const { return reopen_; }
  QMenu* ReopenMenu() const { return reopenMenu_; }
  // How further processes are started (tests replace it).
  using TProcessStarter = std::function<void(const RProcessStart&)>;
  void SetProcessStarter(TProcessStarter starter) { startProcess_ = std::move(starter); }
  // How CSVファイルから伝票データを取込 asks for its file (tests replace it):
  // the chosen file's path, empty when cancelled.
  using TFilePick = std::function<QString(QWidget*)>;
  void SetCsvFilePick(TFilePick pick) { csvFilePick_ = std::move(pick); }
  QMenu* Menu(const QString& title) const;
  bool lbRefMode = false;
  bool lbOpCancel = false;
  bool lbPressEscKey = false;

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
  // The frame's own commands (main_window_frame_commands.cpp).
  void BindFrameCommands();
  // The pre-command step: the status line cleared, the unfinished edits
  // the command settles settled; false when the user cancelled.
  bool PreCommand(ECmd id);
  void RunCommand(ECmd id);
  bool CheckFolder(const QString& folder, const QString& message);
  bool AskToClose();
  void ShowFatal(const QString& message);
  void WinResetPosExecute();
  void ShowVersion();
  void ShowHelp();
  // The settings window; true when OK was chosen.
  bool OpenSettings(bool firstRun);
  void AfterFolderChange();
  void ChgDefUserNamExecute();
  bool BookLacksAccountFile() const;
  // The voucher list and entry windows and the commands they carry out.
  void CreateVoucherWindows();
  void BindVoucherCommands();
  // The voucher image commands (main_window_images.cpp).
  void CreateImageList();
  void ApplyImageSettings();
  void BindImageCommands();
  void DiscardUnsavedImages();
  // A new escape folder was set: the existing images are copied to it.
  void EscapeExistingImages();
  // The fixed-asset ledger window and its commands (main_window_ledger.cpp).
  void CreateLedgerWindow();
  void BindLedgerCommands();
  void ShowLedgerWindow();
  void AfterLedgerVouchers();
  // 家事按分: the business-share window and its year-end run
  // (main_window_allocation.cpp).
  void ShowKajiAnbunWindow();
  bool RunKajiAnbun(int year);
  // Settling one window's unfinished edit before a command: entered, kept
  // for check, or the command cancelled (its caption on the status line).
  bool SettleEntryEdit(ECmd id);
  bool SettleLedgerEdit(ECmd id);
  void ShowCancelled(ECmd id);
  void AfterBookLoaded();
  void StartFolderWatch();
  void RebuildWorkFiles();
  void SelDenpyoProperExecute();
  void ShowSavedVoucher();
  void DspKisyuZanExecute();
  void EntryStateChanged();
  void ReadEntrySettings();
  void ReadFormatWidths();
  void WriteEntrySettings();
  void WriteAssist(const RDenAssist& assist);
  // The settings the open windows follow, read when they open and again
  // after the settings window's OK (main_window_settings.cpp).
  void ApplyProgramSettings();
  void ApplyFonts();
  void ApplyWatchSettings();
  // Closing: an unfinished voucher may be thrown away (asks).
  bool EntryEditDiscardable();
  void RebuildCaption();
  // Menu items that follow the active child window.
  QAction* ProxyItem(const QString& key);
  void RetargetProxies();
  void CreateEditActions();
  int ActiveSubForm() const;
  // The part of the active window that has the focus, for the menu items
  // that follow it.
  EFocusPart FocusPart() const;
  // The marks of the menus (main_window_menus.cpp): the format radio items,
  // the filter items ticked as the list's filters are, the window items
  // ticked for the active window, and the two filter drop-down items.
  void CreateMenuMarks();
  void StartRefExecute();
  void ReadReopenList();
  void WriteReopenList();
  void RebuildReopenMenu();
  // The list's provisional closing follows the book when something else
  // (the rebuild question, the opening routine) left the mode.
  void FollowKariJimeMode();
  void SyncFilterItems();
  void SyncFormatItems();
  void SyncWindowItems();
  void DropDownListFilter(bool account);
  // 繰越処理 (main_window_carry.cpp): the starting conditions, the
  // opening-balance window with the proposed archive folder and start date,
  // the question, the routine, and the book opened again from its folders.
  void KurikoshiSyoriExecute();
  // The book year text the carry-forward proposes from (lsNenDo, at the
  // start the book year of the start-up).
  QString BookNendoText() const;
  // Opens the book again from the voucher folder (after a carry-forward):
  // a stopped carry-forward is finished or rolled back first. False when
  // the program is to end (the message has been shown).
  bool ReopenBookAfterCarry();
  // After a carry-forward: the displayed balances and the settings that
  // name accounts are written with the accounts' current names.
  void WriteCarriedSettings();
  // Puts a reference folder at the head of the reopen list.
  void PushReopen(const QString& folder);
  // The workbook commands (main_window_workbook.cpp): the period dialog,
  // the output with progress and Esc, and the action after output.
  void CreQZAOIROExecute();
  // Webブラウザから伝票テキストを取込 (main_window_web_paste.cpp): Shift held
  // ignores the account remembered for the page.
  void DenWebPasteExecute(Qt::KeyboardModifiers mods);
  void DenpyoWebPaste(bool ignoreRemembered);
  // The rows kept in the staging window made into vouchers, as web paste
  // makes them; the voucher list, the balances and the status follow.
  RWebPasteResult MakeStagedVouchers(TfrmTmpDenLst& dialog);
  // CSVファイルから伝票データを取込 (main_window_csv_import.cpp): a bank or
  // card statement file on the staging window with the layout remembered
  // for its heading row; Shift held ignores it.
  void DenCsvImportExecute(Qt::KeyboardModifiers mods);
  void DenpyoCsvImport(const QString& path, bool ignoreRemembered);
  void CreQZSHIWAKEExecute();
  // One subsidiary book (CreQZGENKINSUI … CreQZSHIHARAITE) or all six
  // (CreQZHOJYO).
  void CreQZHojyoExecute(ECmd action);
  // The household book: "(総合)" and the input users to choose from.
  void CreQZKakeiboExecute();
  void BindWorkbookCommands();
  // The chart window (main_window_chart.cpp), made at its first showing
  // and kept; its placement in the settings file beside the others'.
  void ShowChartWindow();
  void BindChartCommands();
  // The history window (main_window_history.cpp): the selected voucher's or
  // ledger item's versions, the whole book's changes, the deleted vouchers.
  void BindHistoryCommands();
  void ShowHistoryWindow(const RHistScope& scope);
  void ReadChartPlacement();
  void WriteChartPlacement(bool atClose);
  void ResetChartPlacement();
  // The period of the first output: the year of the latest voucher, months
  // 1 to 12.
  void DefaultQZPeriod();
  // The period dialog with the action's hint as caption; fillList, when
  // given, fills its selection list. True on 開始.
  bool AskQZPeriod(ECmd action, const std::function<void(TfrmCreQZNenki&)>& fillList);
  // The output dialog's format chosen (kXlFormatXlsx ..) written to the
  // settings (XLXML_2003, XLFILE_FORMAT) for the next output.
  void KeepQZFileFormat(int format);
  // The action after output, when the run was done and left a file.
  void FinishQZCommand(EQZRunResult result, const TQZOutput& output);
  void AfterCreateQZ(int action, const QString& folder, const QStringList& files);

  RResolvedFolders folders_;
  TAppSettings& settings_;
  TBalloonPrompt prompt_;
  std::unique_ptr<TBook> book_;
  // The voucher image files; after the book so that it goes first.
  std::unique_ptr<class TDenImages> images_;
  // A save at close failed and the user closed anyway: the provisional
  // images are kept for the next run.
  bool keepImagesAtClose_ = false;
  std::unique_ptr<TIniDenNo> denNo_;
  std::unique_ptr<class TFolderWatch> watch_;
  std::unique_ptr<TShellView> view_;
  std::unique_ptr<TDenpyoOps> ops_;
  std::unique_ptr<ClsParser> calc_;
  std::unique_ptr<class TKakoDenScan> kakoScan_;
  // The input-assist options as the settings file holds them: only what
  // the user changes in the entry window is written back.
  std::unique_ptr<RDenAssist> assistStored_;
  TfrmSubDenList* denList_ = nullptr;
  TfrmSubDenpyo* denpyo_ = nullptr;
  TfrmSubKoteiShisan* ledger_ = nullptr;
  TfrmKamoku* kamokuForm_ = nullptr;
  TfrmTmpDenLst* tmpDenLst_ = nullptr;
  TFilePick csvFilePick_;
  class TfrmSearch* searchDialog_ = nullptr;
  TfrmSubGenZanList* genZan_ = nullptr;
  class TfrmChart* chart_ = nullptr;
  class TKeptSubWindow* chartFrame_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  TTallyoSubForm* subForms_[kSubWindowCount] = {};
  QMdiSubWindow* subWindows_[kSubWindowCount] = {};
  QAction* windowItems_[kSubWindowCount] = {};
  QMenu* reopenMenu_ = nullptr;
  QStringList reopen_;  // reference folders, most recent first
  TRefProcessRegistry refProcesses_;
  TProcessStarter startProcess_ = [](const RProcessStart& start) { StartProcess(start); };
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
  // 出力年度 and the period of the last output (lsNenDo, lsKisyu, lsKimatsu).
  TfrmCreQZNenki* creQZNenki_ = nullptr;
  QString lsNenDo, lsKisyu, lsKimatsu;
  // The accounts chosen for each subsidiary book, by EHojyoBook (the cash
  // book has none); kept while the program runs, never stored.
  decltype(RHojyoRun::chosen) lcQZKmLst;
  QString lsTallyoTPLPath = DefaultTemplateFolder();
  bool closing_ = false;
  bool restart_ = false;
  bool bookOpen_ = false;
  bool closeConfirmed_ = false;
  // Long loops let the interface breathe at most every kStepBreathMs.
  static constexpr int kStepBreathMs = 40;
  QElapsedTimer stepClock_;
};
