// The fixed-asset ledger window 固定資産台帳: the list of ledger items as
// rows of the depreciation statement for the year in 償却年, the totals line
// below it, and the editor of one item (its header fields and its detail
// lines with calculator amount cells). The book logic lives in src/assets/
// (TDaichoOps, TKsisListModel, TKSMeisaiModel, CheckDaichoInput,
// SetGenkaSyoLin); this window shows it and takes the user's input.
//
// Single-threaded, on the user-interface thread. The window holds only view
// state and the item being edited; the entries belong to the open book,
// which outlives the window, as do the prompt, status and calculator.
#pragma once

#include <QIdentityProxyModel>
#include <functional>
#include <memory>

#include "assets/ks_check.h"
#include "assets/ks_kinds.h"
#include "assets/ks_list.h"
#include "assets/ks_list_view.h"
#include "assets/ks_meisai_model.h"
#include "core/ui_interfaces.h"
#include "ui/balloon_prompt.h"
#include "ui/command_id.h"
#include "ui/sub_form.h"
#include "vouchers/search_match.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QToolButton;
class QWidget;
class ClsParser;
class TAppSettings;
class TFenkComboBox;
class TFenkDateTimeEdit;
class TFenkEdit;
class TKSCellDelegate;
class TfrmSearch;
class TOleDrag;
class TOleDrop;
struct RKsDrop;

// The list's look: invalid items struck through, deleted and selected rows
// highlighted, the error mark red and bold.
class TKsisListLook : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

class TfrmSubKoteiShisan : public TTallyoSubForm {
  Q_OBJECT

 public:
  TfrmSubKoteiShisan(TBook& book, IPrompt& prompt, IStatus& status, ClsParser& parser, QWidget* parent = nullptr);
  ~TfrmSubKoteiShisan() override;

  void GetDefWinPos(int& top, int& left, int& width, int& height) const override;
  RWinStat DefWinStat() const override;

  // --- set-up by the main window ---------------------------------------------
  // The settings file: rounding, list size and order, widths and heights.
  void SetAppSettings(TAppSettings* settings);
  // The settings the settings window may change while the window is open,
  // read again: the list size, the detail lines an item shows and the
  // recalculation of the current amounts below an edited line.
  void ApplyProgramSettings();
  void SaveSettings();
  void SetRefMode(bool on);
  // The book's year: the year field and the last year of the automatic
  // writing start there.
  void SetBookYear(int year);
  // The tool-bar buttons run the main window's commands and are enabled as
  // those commands are; command maps a name to its action (null: none).
  void BindCommands(const std::function<QAction*(ECmd)>& command);
  // After the book was loaded: the list is rebuilt and the editor starts a
  // new item.
  void AfterBookLoaded();

  TDaichoOps& Ops() { return *lcOps; }
  TKsisListModel& ListModel() { return *lcList; }
  TKSMeisaiModel& MeisaiModel() { return *lcMeisai; }
  QTableView* ListGrid() const { return dgKsisList; }
  QTableView* TotalsGrid() const { return dgKeiLin; }
  QTableView* MeisaiGrid() const { return dgKSMeisai; }
  // The headings drag the list or the detail lines out; tables dropped on
  // the list or the detail lines land through these.
  TOleDrag* ListDrag() const { return lcListDrag; }
  TOleDrag* MeisaiDrag() const { return lcMeisaiDrag; }
  TOleDrop* ListDrop() const { return lcListDrop; }
  TOleDrop* MeisaiDrop() const { return lcMeisaiDrop; }
  // What the balloon of a failed check on a detail cell points at: a
  // stand-in over that cell.
  QWidget* CheckAnchor() const { return lcCheckAnchor; }
  // The open in-cell editor of the detail grid; null when none.
  QWidget* MeisaiEditor() const;
  QLineEdit* YearField() const;
  int Year() const { return lcList->Year(); }
  void SetYear(int year);
  TDenID CurrDenID() const { return liCurrDenID; }
  bool IsModified() const { return lbModifyData; }
  bool IsNewInput() const { return lbNewInpStat; }
  // The editor shows a life, a method and an acquisition date: the
  // automatic writing may run.
  bool CanWriteDepreciation() const;

  // --- the editor ---------------------------------------------------------------
  // Loads an item (or a new one) into the editor.
  void DaichoEdit(TDenID piID, bool pbNewFlg, const QString& psKoteis, bool pbEdit, bool pbInvFlg);
  // Starts a new item in the first empty row.
  void NewDaicho();
  // An unfinished edit: asks (unless forced) and enters, discards or keeps
  // it; answers idYes (entered or nothing to do), idNo (discarded) or
  // idCancel (the editor keeps it).
  int SaveCurDaichoRec(bool bForce);
  bool FlushEditDaicho();
  bool FlushEditUnChkDaicho();
  // Throws the edits away: the item as it was loaded.
  void CancelEditDaicho();
  // A save or rebuild settles the edit unchecked.
  bool SettleUnfinishedEdit();
  // The automatic writing of depreciation lines up to txtKSBottomNendo.
  void SetGenkaSyokyaku();
  bool DeleteKSMeisai();
  // Recomputes the running amounts from the current detail line down,
  // after the question.
  bool RecalcFromCurrentLine();
  // The detail-line keys: Ctrl+I, Ctrl+T, Ctrl+D, Ctrl+K, Ctrl+Y.
  bool MeisaiKey(int key);

  // --- the list -----------------------------------------------------------------
  void SetVwKsisList(bool bMoveLeft);
  int DeleteSelDaicho();
  int InvalidSelDaicho();
  void SelectKLAll();
  // Moves the editor to the next (or previous) item; false at either end.
  bool MoveDaicho(int offset);
  // Selects exactly these entries.
  void SelectEntries(const std::vector<PKsis>& entries);
  // Opens the row's item in the editor after settling the edit.
  bool OpenRow(int row);
  // Opens item in the editor and makes its row the selected, current one
  // (a save stopped at it); false when the list does not show it or the
  // edit in the editor stayed.
  bool ShowItem(const RKsis& item);

  // --- the search (固定資産台帳の検索) ----------------------------------------------
  // The program's search dialog, shared with the voucher list.
  void SetSearchDialog(TfrmSearch* dialog) { lcSearchDialog = dialog; }
  // Shows the dialog with the stored conditions, stores what changed and
  // searches from the list cursor; false when cancelled or nothing found.
  bool SearchKLFirst();
  // The next item meeting the stored conditions.
  bool SearchKLNext();
  const TSchInfSet& SearchConditions() const { return lrSearchInf; }

  // --- the input assistant of the detail lines --------------------------------
  bool IsAssistOpen() const;
  void SetAssistOpen(bool open);
  // Writes the assistant's date, kind and amount into the current detail
  // line and moves to the next line; false when nothing was written.
  bool WriteAssistToLine();

  bool SubFormKeyDown(QKeyEvent* event) override;

 signals:
  // The selection or the editor changed: the main window enables the
  // ledger's commands.
  void StateChanged();
  void CommandRequested(ECmd command);

 private:
  void CreateToolBar();
  void CreateList(QWidget* host);
  // --- drag and drop (ks_window_drop.cpp) ---
  void CreateDragDrop();
  bool CannotDrop() const;
  bool OLEDropList(const QStringList& lines);
  bool OLEDropMeisai(const QStringList& lines);
  void ShowDropResult(const RKsDrop& drop, QWidget* at);
  void DropProgress(EProgresEvt event, int value);
  TOleDrag* lcListDrag = nullptr;    // owned by the list's heading
  TOleDrag* lcMeisaiDrag = nullptr;  // owned by the detail grid's heading
  TOleDrop* lcListDrop = nullptr;    // owned by the list's viewport
  TOleDrop* lcMeisaiDrop = nullptr;  // owned by the detail grid's viewport
  void CreateEditor(QWidget* host);
  void CreateMeisaiBar(QWidget* host);
  void CreateAssist(QWidget* host);
  void ShowLineInAssist(int row);
  void LoadSearchSettings();
  bool RunSearchDialog();
  bool SearchStep(bool next);
  void ConnectEditor();
  void ApplyWidths();
  void ApplyDecFract(int mode);
  void SyncTotals();
  void ShowListStatus();
  void AfterSelectionChange();
  void ListCurrentChanged(int row);
  void YearEdited();
  void RefreshEraLabel();
  // The editor's fields from and to the item.
  void LoadEditor(const RKoteiShisan& item);
  RDaichoInput TakeEditor() const;
  void SyncHeaderToItem();
  void PadLines();
  void MethodChanged();
  void RefreshRateDisplay();
  void MarkModified();
  void SetEditorReadOnly(bool on);
  bool EnterItem(bool checked);
  // A failed check: the focus goes to its field (or detail cell) and the
  // check's message points there.
  void LocateCheck(const RDaichoCheckResult& at);
  int CurrentMeisaiRow() const;

  TBook& lcBook;
  IPrompt& lcPrompt;
  IStatus& lcStatus;
  ClsParser& lcParser;
  TAppSettings* lcSettings = nullptr;
  std::unique_ptr<TDaichoOps> lcOps;
  TKsisListModel* lcList = nullptr;
  TKsisListLook* lcListLook = nullptr;
  // The item in the editor; the detail model works on its lines.
  RKoteiShisan lrEdit;
  TKSMeisaiModel* lcMeisai = nullptr;
  TKSCellDelegate* lcDelegate = nullptr;
  // The checks' messages, shown at the field they are about.
  TBalloonPrompt lcCheckPrompt;
  QWidget* lcCheckAnchor = nullptr;  // over the detail cell a check is about

  QSplitter* splMain = nullptr;
  QTableView* dgKsisList = nullptr;
  QTableView* dgKeiLin = nullptr;
  QTableView* dgKSMeisai = nullptr;
  TFenkEdit* txtKLSyokyakuNendo = nullptr;
  QLabel* lblNendoEra = nullptr;
  TFenkEdit* txtBango = nullptr;
  QLabel* lblSKamSyurui = nullptr;
  TFenkComboBox* cmbSKamSyurui = nullptr;
  TFenkEdit* txtShisanMei = nullptr;
  TFenkDateTimeEdit* dtpSyutokuBi = nullptr;
  TFenkEdit* txtSyozai = nullptr;
  QLabel* lblTaiyoNensu = nullptr;
  QComboBox* cmbTaiyoNensu = nullptr;
  QLabel* lblSyokayuHouhou = nullptr;
  QComboBox* cmbSyokayuHouhou = nullptr;
  QLineEdit* txtSyoRitsu = nullptr;
  QLabel* lblDefSenWariai = nullptr;
  TFenkEdit* txtDefSenWariai = nullptr;
  QLabel* lblZanzonWariai = nullptr;
  TFenkEdit* txtZanzonWariai = nullptr;
  QLabel* lblSKanoGendoWariai = nullptr;
  TFenkEdit* txtSKanoGendoWariai = nullptr;
  QComboBox* cmbDecFract = nullptr;
  QPushButton* btnFlush = nullptr;
  TFenkEdit* txtKSBottomNendo = nullptr;
  QWidget* pnlEditor = nullptr;
  QToolButton* btnAssist = nullptr;
  QWidget* pnlAssist = nullptr;
  TFenkDateTimeEdit* dtpAssTsukiHi = nullptr;
  QComboBox* cmbAssTekiyo = nullptr;
  TFenkEdit* txtAssKingaku = nullptr;
  QPushButton* btnAssWrite = nullptr;
  QList<QToolButton*> lcCommandButtons;

  TDenID liCurrDenID = -1;
  RKoteiShisan lrEscRKoteiShisan;
  bool lbNewInpStat = true;
  bool lbInvFlg = false;
  bool lbRefMode = false;
  bool lbModifyData = false;
  QString lsRecommend;
  bool lbRecomStrong = false;
  QVector<RKMeisai> lrCutLinBuf;
  bool lbHoldCtlRepaint = false;
  bool lbSyncingSelection = false;
  int liBookYear = 0;
  int liMaxMeisai = 10;
  int liCurrentRow = -1;
  int liShownMethod = ESHTeigaku;

  TfrmSearch* lcSearchDialog = nullptr;
  TSchInfSet lrSearchInf = DefaultSchInfSet();
  EDirect leSearchDir = edrForward;
  SE全半検 lseSearchOpt;
  EFindOpt leKLNextSchStatus = efoFirst;
};
