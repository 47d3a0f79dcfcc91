// The opening-balance window: a table of accounts and opening balances for
// the first setting of a book, its display, and the carry-forward to a new
// year; capital rows always show the capital derived from the others.
#pragma once

#include <QDialog>
#include <memory>

#include "balances/opening_balances.h"
#include "core/ui_interfaces.h"

class ClsParser;
class QAction;
class QCheckBox;
class QMenu;
class QLabel;
class QPushButton;
class QTableWidget;
class TFenkDateTimeEdit;
class TFenkEdit;
class TDenpyoOps;
class TOleDrag;
class TOleDrop;

class TfrmKisyuZan : public QDialog {
  Q_OBJECT

 public:
  TfrmKisyuZan(const TKamokuLst& accounts, IStatus& status, QWidget* parent = nullptr);
  ~TfrmKisyuZan() override;
  // The calculator of the amount cells: the program's one calculator, so
  // that variables carry between windows (the window's own until set).
  void UseCalculator(ClsParser& parser) { lcParser = &parser; }
  // The western year of the open book: a date typed without a year takes it.
  void SetBookYear(int year);

  EKisyuZanMode Mode() const { return leMode; }
  void SetMode(EKisyuZanMode mode);
  // Row i from a balance line (account TAB "0" TAB opening TAB current);
  // the grid grows to i + 1 rows.
  void SetLst(int i, const QString& line);
  // Row i as a balance line whose opening balance is the amount cell.
  QString Lst(int i) const;
  int LstCnt() const;
  void ClearLst();
  void SetToriKaishiHajime(int py);
  TDateTime ToriKaishiBi() const;
  void SetToriKaishiBi(TDateTime date);
  QString NyuuryokuSya() const;
  void SetNyuuryokuSya(const QString& name);
  bool ZenkiKurikoshi() const;
  void SetZenkiKurikoshi(bool on);
  QString ZenDenTaihiDir() const;
  void SetZenDenTaihiDir(const QString& dir);
  // The voucher folder the carry-forward moves: the archive folder may not
  // lie inside it.
  void SetDenpyoDir(const QString& dir) { lsDenpyoDir = dir; }
  // Provisional-closing mode colours the display.
  void SetKariJime(bool on) {
    lbKariJime = on;
    Repaint();
  }

  // A dropped table (TAB-separated lines, header first); true when read.
  bool OLEDrop(const QStringList& lines);
  // No drop in the display, nor of the window's own table while it is
  // being dragged.
  bool CannotDrop() const;
  // The visible rows with the column titles as TAB-separated text, for the
  // clipboard; count receives the rows.
  QString TableText(int* count = nullptr) const;
  // The same table as HTML rows: header cells with the grid's column
  // widths, accounts centred, amounts right-aligned.
  QString TableHtml() const;
  // Its heading cells, and its data rows each between rowStart and rowEnd.
  QString TableHeadCells() const;
  QString TableRows(const QString& rowStart, const QString& rowEnd) const;
  // Copies the table to the clipboard (with the HTML table when the copy
  // format of vouchers says so) and tells the status line.
  void KisyuZanTxtClipCopy(EDenTxtClipFormat format = edtTextFormat);
  // The pop-up menu of the grid offers this command (the main window's
  // action, so that it runs through the command path); unbound, the menu
  // copies in the format given here.
  void BindCopyCommand(QAction* action) { lcCopyAction = action; }
  void SetCopyFormat(EDenTxtClipFormat format) { leCopyFormat = format; }
  // The pop-up menu as it would open now (the caller owns it).
  QMenu* MakePopupMenu();
  // The heading row's drag and the grid's drop.
  TOleDrag* OleDrag() const { return lcOleDrag; }
  TOleDrop* OleDrop() const { return lcOleDrop; }

  // The amount of row i (the value of the amount cell).
  Money Amount(int i) const;
  bool IsRowHidden(int i) const;
  bool IsCapitalRow(int i) const;
  QTableWidget* Grid() const { return lcGrid; }
  QPushButton* SetButton() const { return lcBtnSet; }
  QLabel* StatusLabel() const { return lcStatusLbl; }
  // Sets an amount cell as if typed (an expression starts with "=").
  void EditAmount(int i, const QString& typed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct RRowMark {
    EKKind meKind = EKK_BTM;
    EBalanceClass meClass = EBalanceClass::None;
    bool mbChanged = false;
    bool mbPerUser = false;
  };
  void BuildUi();
  void CreateDragDrop();
  void OnSet();
  void RecalcCapital();
  void ApplyRowVisibility();
  void Repaint();
  void SetAmountRaw(int i, const QString& raw);
  QString AmountRaw(int i) const;
  void ShowWinStatus(const QString& text, bool highlighted);

  const TKamokuLst& lcAccounts;
  IStatus& lcStatus;
  std::unique_ptr<ClsParser> lcOwnParser;
  ClsParser* lcParser = nullptr;
  EKisyuZanMode leMode = kzmInit;
  QString lsDenpyoDir;
  QVector<RRowMark> lrMarks;
  bool lbShowPerUser = false;
  bool lbKariJime = false;
  QAction* lcCopyAction = nullptr;
  TOleDrag* lcOleDrag = nullptr;  // owned by the heading
  TOleDrop* lcOleDrop = nullptr;  // owned by the grid's viewport
  EDenTxtClipFormat leCopyFormat = edtHTMLFormat;

  QLabel* lcDateCap = nullptr;
  TFenkDateTimeEdit* lcDate = nullptr;
  QLabel* lcUserCap = nullptr;
  TFenkEdit* lcUser = nullptr;
  QCheckBox* lcKurikoshi = nullptr;
  QLabel* lcDirCap = nullptr;
  TFenkEdit* lcDir = nullptr;
  QLabel* lcDirHint = nullptr;
  QTableWidget* lcGrid = nullptr;
  QLabel* lcStatusLbl = nullptr;
  QPushButton* lcBtnSet = nullptr;
  QPushButton* lcBtnCancel = nullptr;
};

// The input of the opening vouchers as the window holds it.
RKisyuZanInput KisyuZanInputOf(const TfrmKisyuZan& window, bool init);

// The first setting: fills the window from the book, shows it modally and
// enters the opening vouchers on OK. False when cancelled.
bool KisyuZanSyoriInit(TfrmKisyuZan& window, TDenpyoOps& ops, IPrompt& prompt);
// The display: every whole-book row and, under it, the rows of each user.
void DspKisyuZan(TfrmKisyuZan& window, const TBalanceLists& balances, bool kariJime);
