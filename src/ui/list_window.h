// The voucher list window: a grid over the book's vouchers with the list
// toolbar, the filters, sorting by header clicks, the selection by mouse and
// the selection commands, flags, the content check and the provisional
// closing marks. What it shows and decides lives in TDenListModel; this
// window draws it, takes the user's input and runs the commands.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVector>
#include <functional>
#include <memory>

#include "core/ui_interfaces.h"
#include "ui/command_id.h"
#include "ui/sub_form.h"
#include "vouchers/denpyo_view.h"
#include "vouchers/list_model.h"
#include "vouchers/search_match.h"
#include "vouchers/sync_dt_sel.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;
class TAppSettings;
class TBook;
class TDenpyoOps;
class TKamokuLst;
class TfrmMCKamoku;
class TfrmSearch;
class TOleDrag;

// The grid's table: one row per view entry, the display columns of the model.
class TDenListTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TDenListTableModel(TDenListModel& list, const TKamokuLst& accounts, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void Reset();
  void RepaintAll();
  // One entry appended to the view: the grid grows by a row.
  void AppendRow(const std::function<void()>& append);
  // The search highlight row, or -1.
  void SetSearchLight(int row) { searchRow_ = row; }
  // "SKAM_SONSCOLOR": other assets in teal.
  void SetSonsColor(bool on) { sonsColor_ = on; }
  bool SonsColor() const { return sonsColor_; }
  // The coloured marks of the state, flag and kind columns.
  TMarkParts MarksAt(int row, int col) const;
  bool IsMarkColumn(int col) const;

 private:
  QVariant Background(int row, int col) const;
  QVariant Foreground(int row, int col) const;
  QVariant Font(int row, int col) const;

  TDenListModel& list_;
  const TKamokuLst& accounts_;
  int searchRow_ = -1;
  bool sonsColor_ = true;
};

class TfrmSubDenList : public TTallyoSubForm, public IDenpyoView {
  Q_OBJECT

 public:
  TfrmSubDenList(TBook& book, TDenpyoOps& ops, IStatus& status, IPrompt& prompt, IProgress& progress,
                 QWidget* parent = nullptr);
  ~TfrmSubDenList() override;

  void GetDefWinPos(int& top, int& left, int& width, int& height) const override;
  RWinStat DefWinStat() const override { return kDenListDefault.mrPlacement; }

  TDenListModel& Model() { return *model_; }
  QTableView* Grid() const { return dgDenList; }
  QString StatusMemo() const;

  // --- set-up by the main window ---------------------------------------------
  // The settings file: the filters, sort keys and columns are read now and
  // written back by SaveSettings (the widths as they change).
  void SetAppSettings(TAppSettings* settings);
  void SaveSettings();
  // Reads again how the grid shows accounts ("DLDSP_DUP_KAMOKU",
  // "SKAM_SONSCOLOR") and repaints it: after the settings window's OK.
  void ReadDisplaySettings();
  bool ShowsSonsColor() const { return lcTable->SonsColor(); }
  // 科目フィルタ / 日付フィルタ of the menu: focuses the account (or date)
  // filter box and drops its list down (the account picker instead, as for
  // a press on the box); nothing while the date filter box is disabled.
  // False when nothing was done.
  bool DropDownFilter(bool account);
  // A press on the account filter's button opens the account picker instead
  // of the list when "ASS_DEF_KAMOKUDLG" is on and Ctrl is not held, or it
  // is off and Ctrl is held.
  bool UsesKamokuPicker(bool ctrl) const;
  // Shows the picker of the account filter's items; a choice there acts as
  // choosing that item in the box. False when nothing was chosen.
  bool PickFilterKamoku();
  TfrmMCKamoku* KamokuPicker() const { return lfrmMCFiltKam; }
  // The picker shows the accounts in the entry window's main font.
  void SetPickerFont(const QFont& font);
  QComboBox* KamokuFilterBox() const { return cmbFilterDLSKamoku; }
  QComboBox* DateFilterBox() const { return cmbFilterDLDate; }
  // The western year of the book (provisional closing takes it and earlier).
  void SetBookYear(int year) { liBookYear = year; }
  // The main window's one search dialog.
  void SetSearchDialog(TfrmSearch* dialog) { lcSearchDialog = dialog; }
  const TSchInfSet& SearchInf() const { return lrSearchInf; }
  const TSchInfSet& SearchFilterInf() const { return lrSFilterInf; }
  int SearchLightRow() const { return liSearchLightRow; }
  // The entry window's settling of an unfinished edit before a click
  // (alt: the Alt key is held); false cancels the click.
  void SetSettleEdit(std::function<bool(bool)> settle) { lfSettleEdit = std::move(settle); }
  // The entry window's check of one voucher for the content check.
  void SetDenpyoCheck(TDenListModel::TDenpyoCheck check) { lfDenpyoCheck = std::move(check); }
  // The opening-balance check message after the content check; false: stop.
  void SetOpeningCheck(std::function<bool()> check) { lfOpeningCheck = std::move(check); }
  // The tool-bar buttons and pop-up menu items run the main window's
  // commands (CommandRequested, CommandToggled) and are enabled as those
  // commands are; command maps a name to its action (null: none).
  void BindCommands(const std::function<QAction*(ECmd)>& command);

  // After the book was loaded: the account filter is refilled, the previous
  // sort keys (when stored) are restored and the view is rebuilt; the
  // restore command is then disabled.
  void AfterBookLoaded();

  // --- IDenpyoView, the list's side --------------------------------------------
  void CancelListSort() override { CancelSortDenList(true); }
  void SetListCursor(const RIDDenpyo& entry) override;
  void SetListCursorLast() override;
  void RebuildList(bool keepCursor) override;
  PIDDenpyo NextInListOrder(const RIDDenpyo& entry) override { return ScanNextDenList(entry.miDenID); }

  // --- operations ----------------------------------------------------------------
  void SetVwDenList(bool bMoveLeft);
  void DenListIDDenpyoAdd(PIDDenpyo pIDP);
  void DenListSetColRowMoveLast();
  void DenListSetColRowByDenID(TDenID piID);
  void DenListMoveTopPage(bool bMoveLeft);
  void DenListCancelSelItm(bool bNoRepaint);
  void DenListRepaint();
  void DisableListDraw();
  void CancelSortDenList(bool bSaveInf);
  PIDDenpyo ScanNextDenList(TDenID piID) const { return model_->ScanNextDenList(piID); }
  void SideBySide(PIDDenpyo pIDBaseP, PIDDenpyo pIDNextP);
  void SelectDLLst(const QList<PIDDenpyo>& pcSelLst);
  void ResetInpCtl(bool bSetItemIndex);
  void InitRelCtl();
  void f選択行の合計表示();
  // A click on a data row with modifiers, as the mouse gives it: the entry
  // window's unfinished edit is settled first, and a cancel there leaves
  // the cursor and the selection as they were (false).
  bool ClickRow(int row, int col, Qt::KeyboardModifiers modifiers);
  // 伝票日付を一括設定 as a menu holding it opens: keeps the mode the keys
  // choose and the date of the selection; answers the command's caption.
  QString GetAndKeepSyncDT(Qt::KeyboardModifiers keys, bool enabled);
  // The heading and the selected rows as the HTML document a drag carries
  // to other programs.
  QString DragHtml() const;
  TOleDrag* OleDrag() const { return lcOleDrag; }
  // Space or "@" on the grid: a press on the cursor cell.
  bool SubFormKeyDown(QKeyEvent* event) override;

 public slots:
  // Selection commands (the main window's actions call these).
  int DenpyoDelExecute();
  int DenpyoInvExecute();
  int DenpyoCopyExecute();
  int DenpyoAkaCopyExecute();
  int DenpyoMergeExecute();
  int DenpyoSyncDTExecute(ESyncDTSelDenMode mode);
  // The set-date command in the mode kept when its menu opened.
  int SyncDTSelDenpyo() { return DenpyoSyncDTExecute(lcSyncDT.Mode()); }
  // Flags and selection; the modifiers are those held when the command ran.
  void CheckDLFlag(Qt::KeyboardModifiers modifiers = {});
  void UncheckDLFlag(Qt::KeyboardModifiers modifiers = {});
  void SelectDLFlag(Qt::KeyboardModifiers modifiers = {});
  void SelectDLAll();
  // Filters and sort.
  bool UndoDLSort();
  bool ResetFilterDL();
  bool FilterDLUser(bool on);
  bool FilterDLFlagB(bool on);
  bool FilterDLOther(bool on);
  // The search filter (検索フィルタ): the dialog asks for the conditions
  // unless Ctrl is held; Shift with the filter on edits them and keeps it
  // on. Answers whether the filter is on.
  bool FilterDLSrch(bool on, Qt::KeyboardModifiers modifiers = {});
  // 伝票の検索 and 次の伝票を検索: move the cursor to the next voucher that
  // meets the search conditions. False when none was found (or cancelled).
  bool SearchDLFirst();
  bool SearchDLNext();
  void SetDateFilter(int index);
  void SetKamokuFilter(const QString& account);
  // Moving between vouchers: false when there is nowhere to go.
  bool MoveCrrDenList(int piOffset);
  bool ForwardCrrFlgDenList();
  bool BackwardCrrFlgDenList();
  // The content check of the selected vouchers.
  bool SelDenListCheck();
  // Provisional closing: the mode (list side) and the marks.
  int ModeKariJime(bool on);
  void CheckKJDen(Qt::KeyboardModifiers modifiers = {});
  void UncheckKJDen(Qt::KeyboardModifiers modifiers = {});
  void ToggleSumNouSu(bool on);

 signals:
  // The selection changed: the main window enables the selection commands.
  void SelectionChanged(const QList<PIDDenpyo>& selected);
  // "以前のソートを復活" becomes possible (or not).
  void UndoSortAvailable(bool on);
  // A tool-bar button or pop-up menu item asks for its command.
  void CommandRequested(ECmd command);
  // A toggle button of the tool bar asks for its command to be turned on
  // or off; the buttons then show the state the command left.
  void CommandToggled(ECmd command, bool on);
  // The provisional-closing mode changed; the balances were recalculated.
  void KariJimeModeChanged(bool on);
  // A search step found the voucher of row (opened in the entry window);
  // col and line: where the match lies.
  void SearchFound(int col, int line);
  // Marks moved the provisional balances: the current balance list recalculates.
  void BalancesRecalcNeeded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateToolBars();
  void CreateGrid();
  void CreateDrag();
  void CreateContextMenu();
  void AfterSelectionChange(bool scrollToFirst);
  void AfterRowsChanged(int count);
  void ApplyColumnWidths();
  // Widens the columns whose caption or date the font in use would cut.
  void FitColumnsToFont();
  void HeaderSectionMoved(int logical, int oldVisual, int newVisual);
  void HeaderSectionResized(int logical, int oldSize, int newSize);
  void SyncFilterButtons();
  void SyncToggleButtons();
  void StoreSortKeys();
  int CurrentRow() const;
  QList<PIDDenpyo> ViewList() const;
  bool ShowOnlyOneRow(int row);
  void OpenRow(int row);
  // A committed voucher keeps its row; the fresh new-input row is appended
  // without filtering until the next rebuild.
  void FollowNewInputRow();

  TBook& lcBook;
  TDenpyoOps& lcOps;
  IStatus& lcStatus;
  IPrompt& lcPrompt;
  IProgress& lcProgress;
  TAppSettings* lcSettings = nullptr;
  std::unique_ptr<TDenListModel> model_;
  TDenListTableModel* lcTable = nullptr;

  QTableView* dgDenList = nullptr;
  QLineEdit* memStatus = nullptr;
  QComboBox* cmbFilterDLSKamoku = nullptr;
  TfrmMCKamoku* lfrmMCFiltKam = nullptr;
  QComboBox* cmbFilterDLDate = nullptr;
  QToolButton* tbcFilterDLFlagB = nullptr;
  QToolButton* tbcFilterDLOther = nullptr;
  QToolButton* tbcFilterDLUser = nullptr;
  QToolButton* tbcFilterDLSrch = nullptr;
  QToolButton* tbcModeKariJime = nullptr;
  QToolButton* tbcSumNouSu = nullptr;
  QToolButton* tbUndoSort = nullptr;
  QMenu* pmDenList = nullptr;
  QList<QAction*> lcKariJimeItems;
  QList<QAction*> lcCommandItems;
  QVector<QPair<QToolButton*, ECmd>> lcToggleCommands;

  TSyncDTSelDen lcSyncDT;
  std::function<bool(bool)> lfSettleEdit;
  TDenListModel::TDenpyoCheck lfDenpyoCheck;
  std::function<bool()> lfOpeningCheck;
  int liBookYear = 0;
  bool lbDisableListDraw = false;
  bool lbSumNouSu = false;
  bool lbUpdatingControls = false;
  int liDragAnchorRow = -1;
  TOleDrag* lcOleDrag = nullptr;  // owned by the grid's viewport

  // --- search (list_window_search.cpp) ---
  void LoadSearchSettings();
  // The targets of the view's columns.
  QVector<RTarget> SearchTargets() const;
  bool RunSearchDialog(bool filter);
  bool SearchStep(bool next);
  void SetSearchLight(int row);
  // After a rebuild with the search filter: the notice of a given-up expression.
  void NoticeFilterLimit();
  TfrmSearch* lcSearchDialog = nullptr;
  TSchInfSet lrSearchInf = DefaultSchInfSet();
  TSchInfSet lrSFilterInf = DefaultSchInfSet();
  SE全半検 lseSearchOpt;
  SE全半検 lseSFilterOpt;
  EDirect leSearchDir = edrBackward;
  EFindOpt leDLNextSchStatus = efoFirst;
  int liSearchLightRow = -1;
};
