// The account picker: every account of the voucher lists (or of the
// household list, or the names given, such as the items of the voucher
// list's account filter) laid out in order in columns of ten, for choosing
// an account with the mouse instead of the drop-down. UI thread only.
#pragma once

#include <QDialog>
#include <QList>

#include "accounts/kamoku_lst.h"

class QToolButton;

class TfrmMCKamoku : public QDialog {
  Q_OBJECT

 public:
  // household: the household list flag instead of the voucher list flag.
  TfrmMCKamoku(const TKamokuLst& accounts, bool household, QWidget* parent = nullptr);

  // Rebuilds the buttons after the account list changed.
  void Rebuild();
  // From now on offers exactly these names, in this order (rebuilt now).
  void SetNames(const QStringList& names);
  // Enables the accounts of the drop-down only, or every account (Ctrl held).
  void Prepare(const QStringList& offered, bool everyAccount);
  // Shows the picker modally; the chosen account, or empty.
  QString Pick(const QStringList& offered, bool everyAccount);
  QString Chosen() const { return lsChosen; }
  const QList<QToolButton*>& Buttons() const { return lcButtons; }

 private:
  const TKamokuLst& lcAccounts;
  bool lbHousehold;
  bool lbGivenNames = false;
  QStringList lcNames;
  QList<QToolButton*> lcButtons;
  QString lsChosen;
};
