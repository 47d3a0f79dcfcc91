/*
 * Lays out one flat tool button per account name, filling columns of ten from top to bottom, for
 * picking an account with the mouse. The names are the ones set by SetNames once it has been
 * called; before that they are the accounts of the list that have a current name and whose
 * household or voucher flag is set. Rebuild deletes and recreates every button, and Prepare
 * enables a subset and forgets the last choice. A click stores the button's name and accepts, so
 * Pick returns it after exec.
 */
#include "ui/kamoku_picker.h"

#include <QGridLayout>
#include <QToolButton>

namespace {
// With ten rows per column, the button at index 23 goes to row 3 of column 2.
constexpr int kRowsPerColumn = 10;
}

TfrmMCKamoku::TfrmMCKamoku(const TKamokuLst& accounts, bool household, QWidget* parent)
    : QDialog(parent), lcAccounts(accounts), lbHousehold(household) {
  setObjectName(household ? QStringLiteral("frmMCKeiKam") : QStringLiteral("frmMCDenKam"));
  setWindowTitle(QStringLiteral("科目"));
  new QGridLayout(this);
  Rebuild();
}

void TfrmMCKamoku::Rebuild() {
  auto* grid = static_cast<QGridLayout*>(layout());
  // Deleting the old buttons also takes them out of the grid layout, so calling Rebuild again
  // never stacks a second set.
  qDeleteAll(lcButtons);
  lcButtons.clear();
  grid->setSpacing(1);
  QStringList names = lcNames;
  if (!lbGivenNames) {
    for (int i = 0; i < lcAccounts.CountKamokuLst(); ++i) {
      const RMKamoku& mr = lcAccounts.At(i).mr;
      const QString name = lcAccounts.CurrentNameAt(i);
      if (!name.isEmpty() && (lbHousehold ? mr.mbKUse : mr.mbNFUse)) names << name;
    }
  }
  int width = 0;
  for (const QString& name : names) {
    auto* button = new QToolButton(this);
    button->setText(name);
    button->setAutoRaise(true);
    if (lcAccounts.IsKakeiKamoku(name)) {
      QFont f = button->font();
      f.setItalic(true);
      button->setFont(f);
    }
    const int index = lcButtons.size();
    grid->addWidget(button, index % kRowsPerColumn, index / kRowsPerColumn);
    // The name is captured by value, so each button reports its own name even after names goes out
    // of scope.
    connect(button, &QToolButton::clicked, this, [this, name] {
      lsChosen = name;
      accept();
    });
    lcButtons << button;
    width = std::max(width, button->sizeHint().width());
  }
  // Every cell is as wide as the widest name.
  for (QToolButton* b : lcButtons) b->setFixedWidth(width);
}

void TfrmMCKamoku::SetNames(const QStringList& names) {
  lbGivenNames = true;
  lcNames = names;
  Rebuild();
}

void TfrmMCKamoku::Prepare(const QStringList& offered, bool everyAccount) {
  lsChosen.clear();
  // Clearing the choice first means a cancelled Pick never returns the previous pick through
  // Chosen().
  for (QToolButton* b : lcButtons) b->setEnabled(everyAccount || offered.contains(b->text()));
}

QString TfrmMCKamoku::Pick(const QStringList& offered, bool everyAccount) {
  Prepare(offered, everyAccount);
  return exec() == QDialog::Accepted ? lsChosen : QString();
}
