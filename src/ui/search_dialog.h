// 伝票の検索 / 検索フィルタ: the search dialog (TfrmSearch). Four condition
// rows (target, comparison, pattern), the direction and the full/half-width
// options. The caller hands it the targets and the conditions, runs it and
// reads the rows back. A row that cannot be taken (an expression that does
// not compile, a numeric comparison without a value) keeps the dialog open
// with a balloon at its pattern.
//
// GUI thread only. Created once by the main window and kept for the run;
// it does not own the condition objects of the rows it shows.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>

#include "vouchers/search_match.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TKamokuLst;

// The controls of one row.
struct RRelCtlInf {
  QComboBox* mcmbTarget = nullptr;
  QComboBox* mcmbCond = nullptr;
  QLineEdit* mtxtPattern = nullptr;
  QComboBox* mcmbPattern = nullptr;
  QStackedWidget* mcPatternStack = nullptr;
  std::shared_ptr<TOpeCond> mcC_Cond;
};

class TfrmSearch : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSearch(QWidget* parent = nullptr);

  // The account names offered in the pattern drop-downs of account and
  // kind targets, read again at every call.
  void SetAccounts(const TKamokuLst* accounts) { lcAccounts = accounts; }
  void AddTarget(const QVector<RTarget>& rTLst);
  void SetSchInf(int i, const RSchInf& rVal);
  RSchInf GetSchInf(int i) const;
  void SetSchInfSet(const TSchInfSet& set);
  TSchInfSet GetSchInfSet() const;

  void ShowDirection(bool on);
  void SetDirection(EDirect direction);
  EDirect Direction() const;
  void SetOptions(SE全半検 options);
  SE全半検 Options() const;
  void SetAcceptCaption(const QString& caption);

  // Clear (クリア(&R)): every row blank, then row 1 "(全て)".
  void ClearRows();

  // For tests: the controls of a row.
  const RRelCtlInf& Row(int i) const { return lrRows[i]; }

 public slots:
  // The search (set) button: a row that cannot be taken keeps the dialog open.
  void accept() override;

 private:
  void TargetChanged(int row);
  QStringList AccountItems() const;
  QStringList KindItems() const;
  void CheckRowIndex(int i) const;
  void FitTargetColumn();

  const TKamokuLst* lcAccounts = nullptr;
  QVector<RTarget> lrTargets;  // the blank target first
  std::array<RRelCtlInf, kSchRows> lrRows;
  QWidget* lcDirectionBox = nullptr;
  QRadioButton* rbBackward = nullptr;
  QRadioButton* rbForward = nullptr;
  std::array<QCheckBox*, 4> lcOptions{};
  QPushButton* btnOK = nullptr;
};

// The search unit's own error (a row outside the four).
class EPelvaneSrchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
