// The voucher entry window: one voucher at a time in one of five paper-like
// formats (入金, 出金, 振替, 振期末, 家計), typed from the keyboard, checked
// with the messages at the offending cell, and committed through the
// voucher operations.
#pragma once

#include <QHash>
#include <QTableWidget>
#include <array>
#include <functional>
#include <memory>

#include "exchange/den_drag.h"
#include "storage/den_no.h"
#include "ui/balloon_prompt.h"
#include "ui/sub_form.h"
#include "vouchers/entry_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDenCellDelegate;
class TDropMarker;
class TFenkComboBox;
class TFenkDateTimeEdit;
class TFenkEdit;
class TfrmAddDenImgFl;
class TfrmMCKamoku;
class TDenImages;
class ClsParser;
class TKakoDenScan;
class TOleDrag;
class TOleDrop;

// The input-assist options of the window (settings file keys in comments).
struct RDenAssist {
  bool mbToriBiRtMeisai = false;    // "RK_ASS_TORIBIRTMEISAI"
  bool mbKinRtBtnAddUpd = false;    // "ASS_KINRTBTNADDUPD"
  bool mbKamokuKeep = false;        // "RK_ASS_KAMOKUKEEP"
  bool mbDisableToriBiNow = false;  // "ASS_DISABLETORIBINOW"
  bool mbToriBiKeep = false;        // "ASS_TORIBIKEEP"
  bool mbDisableDenNoInc = false;   // "ASS_DISABLEDENNOINC"
  bool mbDenNoKeep = false;         // "ASS_DENNOKEEP"
  bool mbMeisaiKamokuKeep = false;  // "ASS_MEISAIKAMOKUKEEP"
  bool mbAftAddUpdFocus = false;    // "ASS_AFTADDUPDFOCUS" (on)
  int miAftAddUpdFocus = 0;         // its choice: 0 date, 1 No., 2 input person, 3 first grid column
  bool mbNoImeCtl = false;          // "ASS_NO_IME_CTL"
  bool mbDefKamokuDlg = false;      // "ASS_DEF_KAMOKUDLG"
  QString msDefYear;                // "RK_ASS_DEFYEAR"
  bool mbGenBunParRen = true;       // "GEN_BUN_PAR_REN"
};

// The window width per format group, remembered in the settings file
// ("WW_NYUDEN" 入金/出金, "WW_FURIDEN" 振替/振期末, "WW_KAKEIDEN" 家計);
// 0 keeps the width.
struct RDenFormatWidths {
  int miNyuDen = 0;
  int miFuriDen = 0;
  int miKakeiDen = 0;
  int& Of(EDenSyu format) {
    return format == eds家計 ? miKakeiDen : (format == eds振替 || format == eds振期末) ? miFuriDen : miNyuDen;
  }
};

// The grid of the window: an open editor can be settled from outside.
class TDenGrid : public QTableWidget {
  Q_OBJECT
 public:
  using QTableWidget::QTableWidget;
  // Commits and closes the open in-cell editor, if any.
  void FinishEdit(QWidget* editor);
};

class TfrmSubDenpyo : public TTallyoSubForm {
  Q_OBJECT

 public:
  // outer: the voucher list and balance list to refresh after a commit
  // (may be null); status: the main window's status line.
  TfrmSubDenpyo(TBook& book, TDenpyoOps& ops, TIniDenNo& denNo, IStatus& status, IDenpyoView* outer = nullptr,
                const QHash<QString, QString>* aite = nullptr, QWidget* parent = nullptr);
  ~TfrmSubDenpyo() override;

  void GetDefWinPos(int& top, int& left, int& width, int& height) const override;

  // --- operations of the main window and the voucher list ---------------------
  void ChangeDenFmtNyu() { ChangeDenFmt(eds入金); }
  void ChangeDenFmtSyu() { ChangeDenFmt(eds出金); }
  void ChangeDenFmtKakei() { ChangeDenFmt(eds家計); }
  void ChangeDenFmtFuri(bool bFMatsu) { ChangeDenFmt(bFMatsu ? eds振期末 : eds振替); }
  EDenSyu GetDenFmtDenSyu() const { return lcModel.Format(); }
  void DenpyoNewInp(bool bEdit);
  void DenpyoEdit(TDenID piID, const QString& psDen, bool pbEdit, bool pbInvFlg);
  // Checks a voucher as the content check does; it is drawn only when the
  // check stops at it (DrawShownVoucher draws it later).
  bool DenpyoCheck(TDenID piID, const QString& psDen, bool pbEdit, bool pbInvFlg);
  // Draws the voucher the window holds when a check left it undrawn.
  void DrawShownVoucher();
  // Whether the voucher list shows a voucher (its filters may hide it); a
  // commit of a hidden voucher says so on the status line.
  void SetListShows(std::function<bool(TDenID)> shows) { lfListShows = std::move(shows); }
  int SaveCurDenpyoRec(bool bForce);
  void FlushEditDenpyo();
  void FlushEditUnChkDenpyo();
  // Before a save or rebuild: an unfinished edit is entered as waiting for
  // check. False when it could not be entered.
  bool SettleUnfinishedEdit();
  void ResetInpCtl();
  void InitRelCtl();
  void EditDenpyoCurrDen();
  // Copies the focused cell or field (also in reference mode).
  void CopyDenRMCell();
  bool ShowsNewInput() const { return lcModel.NewInpStat(); }
  bool IsModified() const { return lcModel.Modified(); }
  // The voucher shown can be typed into (not fixed, not for reference).
  bool IsEditable() const { return lbEditable; }
  // Which format commands may be used for the voucher shown.
  bool FormatEnabled(EDenSyu format) const;

  void SetFormatWidths(const RDenFormatWidths& widths) { lrWidths = widths; }
  RDenFormatWidths FormatWidths();
  void SetAssist(const RDenAssist& assist);
  const RDenAssist& Assist() const { return lrAssist; }
  // The calculator of the amount cells: the program's one calculator, so
  // that variables carry between windows (the window's own until set).
  void UseCalculator(ClsParser& parser) { lcParser = &parser; }
  ClsParser& Calculator() const { return *lcParser; }
  // The font of the household accounts ("KKAMOKU_FONT_*"): the household
  // account picker shows it, at the window's size.
  void SetHouseholdAccountFont(const QFont& font);
  // The line limits changed: the grid shows as many rows as they give now
  // (never fewer than the voucher's lines).
  void FitLineLimit();
  // The western year of the open book: a date typed without a year takes
  // it, and the 期末調整振替伝票 format dates its vouchers 31 December of it
  // (0: of the date shown).
  void SetBookYear(int year);

  // --- parts, for the frame and the tests ------------------------------------
  TFenkDateTimeEdit* DateEdit() const { return lcDate; }
  TFenkEdit* NoEdit() const { return lcNo; }
  TFenkEdit* UserEdit() const { return lcUser; }
  TFenkComboBox* SsiCombo() const { return lcSsi; }
  TDenGrid* Grid() const { return lcGrid; }
  QPushButton* CommitButton() const { return lcBtnAddUpd; }
  QPushButton* AssistButton() const { return lcBtnAssist; }
  QWidget* AssistPanel() const { return lcAssistPanel; }
  QLabel* TitleLabel() const { return lcTitle; }
  QLabel* AiteLabel() const { return lcAite; }
  // The spot a cell's balloon points at.
  QWidget* BllonAnchor() const { return lcAnchor; }
  TDenEntryModel& Model() { return lcModel; }

  // --- used by the cell editors ------------------------------------------------
  EDenField ColumnField(int col) const;
  QStringList Choices(EDenField field) const;
  // Settles an account text typed into a cell: the account, or the text
  // kept when it names none (with the status message).
  QString ResolveAccountInput(const QString& text);
  // What the amount cell at (row, col) becomes as edited (EditAmountCell):
  // false when it stays as it is; a refused text leaves it too, with a
  // balloon at the cell naming the problem.
  bool EvalAmount(int row, int col, const QString& cellText, const QString& edited, QString& result);
  void CellEdited();
  // An account was set in a row: in 振替 an empty summary takes the
  // account's counterparty name.
  void AccountChosen(int row, const QString& account);
  // Asked when an account drop-down is about to open: shows the account
  // picker instead ("ASS_DEF_KAMOKUDLG", or Ctrl held while it is off) and
  // answers true when it did.
  bool PickAccountInstead(TFenkComboBox* combo, EDenField field);
  TfrmMCKamoku* Picker(bool household) const { return household ? lfrmMCKeiKam : lfrmMCDenKam; }

  // A search found the voucher shown: a balloon at the field of the match
  // (c: the target code of the field, i: the line of an account).
  void DenpyoFindDlgB(int c, int i);

  // --- voucher image files (entry_window_img.cpp) ---------------------------------
  // The image list below the form, with its button; images is borrowed
  // from the main window and outlives this window.
  void UseImages(TDenImages& images, IStatus& status);
  TfrmAddDenImgFl* ImagePanel() const { return lfrmImg; }
  QPushButton* ImageButton() const { return lcBtnImg; }
  // The voucher whose images the list shows: the one shown, or the
  // new-input row for new input; null when there is none.
  RIDDenpyo* ImageEntry() const;
  void ShowImagePanel(bool show);
  // Reads the image files again (after a save confirmed them).
  void RefreshImages();
  // Abandoned new input: the images added to it are discarded.
  void DiscardNewInputImages();

  // --- drag and drop of a whole voucher (entry_window_drag.cpp) ------------------
  // The drag starts on the detail grid's heading row; drops of a table land
  // on the grid.
  TOleDrag* OleDrag() const { return lcOleDrag; }
  TOleDrop* OleDrop() const { return lcOleDrop; }
  // While the window's own drag runs, or while it only shows a voucher
  // (reference mode, a voucher that may not change), it takes no drop.
  bool CannotDrop() const;
  // A dropped table (lines of TAB-separated cells): the header fields that
  // differ take its values and get the red drop marker, its lines are
  // appended after the last used row; the result is told on the status line
  // (and in a balloon when nothing was added or columns are missing).
  bool OLEDrop(const QStringList& lines);
  // The red frame of a header field that the last drop changed.
  TDropMarker* DropMarker(EDenHeadField field) const { return lcDropMarkers[field]; }

  // --- past-voucher assist (entry_window_kkd.cpp) ---------------------------------
  // The main window's scan of the earlier vouchers.
  void SetKakoDenScan(TKakoDenScan* scan) { lcKkdScan = scan; }
  // One step (Ctrl+Space ambiguous, Ctrl+Shift+Space line by line): the next
  // past voucher previewed in grey in the form. False when none.
  bool KakoDenInp(bool cellMatch = false);
  // The scan direction; backward (older vouchers first) by default.
  void KakoDenInpDct(bool backward);
  bool KkdInp方向遡() const { return lbKkdInp方向遡; }
  bool KkdMode() const { return lbKkdMode; }
  // Ends the assist: apply takes the preview into the form.
  void EndKkd(bool apply);
  // The read-only boxes that show the candidate's date, number, last-change
  // user, counterparty (入金, 出金) and last-change date (家計) in place of
  // the form's own while a candidate is previewed.
  QLineEdit* KkdDateBox() const { return lcKkdDate; }
  QLineEdit* KkdNoBox() const { return lcKkdNo; }
  QLineEdit* KkdUserBox() const { return lcKkdUser; }
  QLabel* KkdAiteBox() const { return lcKkdAite; }
  QLabel* KkdEntDateBox() const { return lcKkdEntDate; }

 signals:
  // The past-voucher assist started or ended.
  void KkdModeChanged(bool on);
  // The scan direction changed (backward: older vouchers first).
  void KkdDirectionChanged(bool backward);
  // The voucher shown or its modified state changed.
  void StateChanged();
  // The user changed an input-assist option (for the settings file).
  void AssistChanged(const RDenAssist& assist);

 protected:
  bool SubFormKeyDown(QKeyEvent* event) override;

 private:
  void BuildUi();
  void ChangeDenFmt(EDenSyu format);
  void ApplyFormat();
  void ReadForm(bool evalDate = true);
  void WriteForm();
  void SetRaw(int row, int col, const QString& raw);
  QString Raw(int row, int col) const;
  void UpdateTotals();
  void MoveNextCell();
  void Locate(int row, EDenField field);
  bool Commit(bool unchecked);
  bool LineShortcut(QKeyEvent* event);
  // The assist's keys: Ctrl+Space steps; any other key ends a preview.
  bool KkdKeyDown(QKeyEvent* event);
  void PaintKkdPreview();
  void BuildKkdBoxes(class QHBoxLayout* header, class QHBoxLayout* second);
  // Shows the candidate's boxes in place of the form's own (null: the
  // form's own again).
  void ShowKkdBoxes(const RDenpyo* candidate);
  void SetEditable(bool editable);
  void OnDateReturn();
  void BuildAssistPanel();
  void ShowAssist(bool show);
  void FocusAfterCommit();
  // 31 December of the book's year (of base's year without a book year).
  TDateTime PeriodEndDate(TDateTime base) const;
  // Ctrl+Left / Ctrl+Right: the next cell by column, across rows.
  bool MoveByColumn(int step);
  void ShowPanels(bool show);
  // The image list follows the voucher shown; after a commit of new input
  // its images go with the new voucher; abandoned new input loses them.
  void FollowImageEntry();
  void AdoptNewInputImages(RIDDenpyo* entry);
  // The drag source on the grid's heading and the drop target on its cells.
  void BuildDragDrop();
  // A press on a heading arms the drag, except on the grips between
  // headings, which resize the columns.
  bool DragArmsAt(const QPoint& headerPos) const;
  RDenDragLook DragLook();
  void HideDropMarkers();
  // A drop's message: highlighted on the status line and in a balloon.
  void DropNotice(const QString& text);
  // The voucher colour of the format (lcDenColor).
  static QColor DenColour(EDenSyu format);

  TBook& lcBook;
  TDenpyoOps& lcOps;
  IStatus& lcStatus;
  IDenpyoView* lcOuter;
  const QHash<QString, QString>* lcAiteMap;
  TBalloonPrompt lcPrompt;
  TDenEntryModel lcModel;
  std::unique_ptr<ClsParser> lcOwnParser;
  ClsParser* lcParser = nullptr;
  TKakoDenScan* lcKkdScan = nullptr;
  bool lbKkdMode = false;
  bool lbKkdInp方向遡 = true;
  RDenForm lrKkdTyped;  // the form as typed, kept while a preview shows
  RDenForm lrKkdCand;   // the candidate laid out in the form's format
  RDenAssist lrAssist;
  RDenFormatWidths lrWidths;
  bool lbEditable = true;
  bool lbFilling = false;
  bool lbShownEditable = true;  // the voucher held may be changed
  bool lbDrawPending = false;   // the voucher held is not drawn yet
  std::function<bool(TDenID)> lfListShows;
  int liBookYear = 0;

  QLabel* lcTitle = nullptr;
  QLabel* lcAiteCap = nullptr;
  QLabel* lcAite = nullptr;
  QLabel* lcSama = nullptr;
  QLabel* lcSsiCap = nullptr;
  QLabel* lcUserCap = nullptr;
  QLabel* lcEntDateCap = nullptr;
  QLabel* lcEntDate = nullptr;
  TFenkDateTimeEdit* lcDate = nullptr;
  QLineEdit* lcKkdDate = nullptr;
  QLineEdit* lcKkdNo = nullptr;
  QLineEdit* lcKkdUser = nullptr;
  QLabel* lcKkdAite = nullptr;
  QLabel* lcKkdEntDate = nullptr;
  TFenkEdit* lcNo = nullptr;
  TFenkEdit* lcUser = nullptr;
  TFenkComboBox* lcSsi = nullptr;
  TDenGrid* lcGrid = nullptr;
  TDenCellDelegate* lcDelegate = nullptr;
  QLabel* lcTotal = nullptr;
  QPushButton* lcBtnAddUpd = nullptr;
  QWidget* lcAnchor = nullptr;
  TfrmMCKamoku* lfrmMCDenKam = nullptr;
  TfrmMCKamoku* lfrmMCKeiKam = nullptr;
  QPushButton* lcBtnAssist = nullptr;
  QPushButton* lcBtnImg = nullptr;
  TfrmAddDenImgFl* lfrmImg = nullptr;
  TDenImages* lcImages = nullptr;
  const RIDDenpyo* lpImgShown = nullptr;
  QWidget* lcAssistPanel = nullptr;
  class QScrollArea* lcAssistScroll = nullptr;
  int liAssistGrowth = 0;  // height the window took on for the panel
  QHash<QCheckBox*, bool RDenAssist::*> lcAssistChecks;
  QComboBox* lcAftFocus = nullptr;
  TFenkEdit* lcDefYear = nullptr;
  TOleDrag* lcOleDrag = nullptr;
  TOleDrop* lcOleDrop = nullptr;
  std::array<TDropMarker*, edhなし> lcDropMarkers{};
};
