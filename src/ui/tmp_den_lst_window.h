// "Webブラウザから伝票データを貼付": the staging window in which a table
// copied from a bank passbook or card statement page is checked before
// vouchers are made from it. The grid shows the staging rows (TTmpDenLst)
// under a caption strip naming the column roles (取込, 取引日, 支出, 収入,
// 残高, 摘要); its own heading row holds the page's headings. The user
// ticks rows on and off, drags columns into other roles, chooses the
// account (which runs the balance check against the vouchers already in
// the book), reverses the rows, declares the first row a heading, and
// takes the marked rows over with "取込(&S)".
//
// Threads: user-interface thread. The window is made once by the main
// window and reused; it owns its staging rows and borrows the book.
#pragma once

#include <QDialog>
#include <functional>

#include "exchange/web_paste.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TBook;

class TfrmTmpDenLst : public QDialog {
  Q_OBJECT

 public:
  TfrmTmpDenLst(TBook& book, QWidget* parent = nullptr);
  ~TfrmTmpDenLst() override;

  // The staging rows and the caller's proposal (lsDefYear, lsEntSKamoku,
  // lbSetFirstLineMidashi); fill them before exec().
  TTmpDenLst& Lst() { return lst_; }
  const TTmpDenLst& Lst() const { return lst_; }
  // Recognises the layout, fills the account drop-down, makes the initial
  // account choice and shows the window modally.
  int exec() override;

  QString Account() const;
  Money Balance() const { return lst_.Balance(); }
  bool IsCardStatement() const { return lst_.IsCard(); }
  // Called after each balance check (the voucher list repaints).
  void SetAfterScan(std::function<void()> afterScan) { afterScan_ = std::move(afterScan); }
  // For a statement file: what the rows are added to for an account (its
  // balance in the book at the statement's end, see statement_book.h)
  // instead of its current balance, and a note of balances that do not
  // follow in the file itself (shown with every check, which then fails).
  // Null and empty (as web paste has them) after each exec().
  void SetStatementBase(std::function<Money(const QString&)> base, const QString& breakNote);

  // For a statement file whose heading row or roles are to be chosen
  // (statement_choice.h): "見出し行に設定" takes the current row as the
  // heading, and a column dragged into a role reads the file again; each
  // calls choose(the row, or −1 after a drag), which lays the rows out
  // again and answers why the file cannot be read so (empty: it can). The
  // answer stands in the status memo, and 取込 waits until it is empty.
  // Null (as web paste has it) after each exec().
  using TStatementChoose = std::function<QString(int row, TTmpDenLst& lst)>;
  void SetStatementChoice(TStatementChoose choose, const QString& firstNote);

  // Choosing the account as a click in the drop-down does: the
  // counterparty name, then the balance check; true when the balance agrees.
  bool ChooseAccount();

  QTableView* Grid() const { return dgTmpDenLst; }
  QComboBox* AccountBox() const { return cmbSKamoku; }
  QLineEdit* CounterpartyBox() const { return txtSeimei; }
  QLineEdit* BalanceBox() const { return txtZandaka; }
  QCheckBox* FirstLineBox() const { return chkChgFirstLineMidashi; }
  QCheckBox* SortBox() const { return chkSortLin; }
  QPushButton* TakeOverButton() const { return btnOK; }
  QPushButton* HeadingRowButton() const { return btnHeadingRow; }
  QLineEdit* StatusMemo() const { return lcStatus; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TStagingModel;
  class TCaptionStrip;
  void BuildControls();
  void FillAccounts();
  bool RunBalanceCheck();
  void ColumnDragged(int fromVisual, int toVisual);
  void ToggleMark(int row);
  void FirstLineChanged(bool on);
  void SortChanged(bool on);
  void TakeOver();
  void ShowState();
  void ApplyWidths();
  void ClearStatus();
  void ChooseStatementLayout(int row);

  TBook& book_;
  TTmpDenLst lst_;
  TScanMeisaiState scan_;
  std::function<void()> afterScan_;
  std::function<Money(const QString&)> statementBase_;
  QString breakNote_;
  TStatementChoose choose_;
  QString choiceNote_;   // why the chosen layout cannot be read (empty: it can)
  int releasedAt_ = -1;  // the header's visual index under the pointer when a drag ended
  TStagingModel* model_ = nullptr;
  TCaptionStrip* strip_ = nullptr;
  QTableView* dgTmpDenLst = nullptr;
  QComboBox* cmbSKamoku = nullptr;
  QLineEdit* txtSeimei = nullptr;
  QLineEdit* txtZandaka = nullptr;
  QCheckBox* chkChgFirstLineMidashi = nullptr;
  QCheckBox* chkSortLin = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnHeadingRow = nullptr;
  QPushButton* btnCancel = nullptr;
  QLineEdit* lcStatus = nullptr;
};
