// 表示現在残高の追加: the line dialog of the current balance list
// (TfrmAddGenZanExp). The caption and the expression shown as
// "[現金]+[普通預金]-[借入金]"; an account chooser with "+" and "-" appends
// a term, 残高式クリア(&B) empties the expression.
//
// GUI thread only; the caller owns it (modal, one use at a time).
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class TKamokuLst;

class TfrmAddGenZanExp : public QDialog {
  Q_OBJECT

 public:
  TfrmAddGenZanExp(const TKamokuLst& accounts, const QStringList& balanceNames, QWidget* parent = nullptr);

  void SetLine(const QString& caption, const QString& storedExpression);
  QString Caption() const;
  // The expression in its stored form.
  QString Expression() const;

  QLineEdit* CaptionEdit() const { return edtTitle; }
  QLineEdit* ExpressionEdit() const { return edtExp; }
  QComboBox* AccountBox() const { return cmbKamoku; }
  void AddTerm();

 private:
  QLineEdit* edtTitle = nullptr;
  QLineEdit* edtExp = nullptr;
  QComboBox* cmbKamoku = nullptr;
  QRadioButton* rbPlus = nullptr;
  QRadioButton* rbMinus = nullptr;
};
