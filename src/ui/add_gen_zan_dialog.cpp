/*
 * Builds the dialog that edits one line of the current balance list: a caption and a balance
 * expression. SetLine loads a stored expression in display form, and Caption and Expression read
 * the result back. The expression passes through TGenZanList's conversion in both directions.
 * AddTerm appends the chosen account as a bracketed term with the selected sign.
 */
#include "ui/add_gen_zan_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "balances/gen_zan_list.h"

TfrmAddGenZanExp::TfrmAddGenZanExp(const TKamokuLst&, const QStringList& balanceNames, QWidget* parent)
    : QDialog(parent) {
  // Object names let each control be found with findChild.
  setObjectName(QStringLiteral("frmAddGenZanExp"));
  setWindowTitle(QStringLiteral("表示現在残高の追加"));
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edtTitle = new QLineEdit(this);
  edtTitle->setObjectName(QStringLiteral("edtTitle"));
  edtExp = new QLineEdit(this);
  edtExp->setObjectName(QStringLiteral("edtExp"));
  edtExp->setMinimumWidth(320);
  form->addRow(QStringLiteral("タイトル"), edtTitle);
  form->addRow(QStringLiteral("残高式"), edtExp);
  top->addLayout(form);

  auto* chooser = new QHBoxLayout;
  rbPlus = new QRadioButton(QStringLiteral("+"), this);
  rbMinus = new QRadioButton(QStringLiteral("-"), this);
  // Plus is the sign until the user picks minus.
  rbPlus->setChecked(true);
  cmbKamoku = new QComboBox(this);
  cmbKamoku->setObjectName(QStringLiteral("cmbKamoku"));
  cmbKamoku->addItems(balanceNames);
  auto* add = new QPushButton(QStringLiteral("残高式に追加"), this);
  add->setObjectName(QStringLiteral("btnAddTerm"));
  auto* clear = new QPushButton(QStringLiteral("残高式クリア(&B)"), this);
  clear->setObjectName(QStringLiteral("btnClearExp"));
  chooser->addWidget(rbPlus);
  chooser->addWidget(rbMinus);
  chooser->addWidget(cmbKamoku, 1);
  chooser->addWidget(add);
  chooser->addWidget(clear);
  top->addLayout(chooser);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("追加変更(&E)"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, &TfrmAddGenZanExp::AddTerm);
  // Clearing empties only the expression; the caption is kept.
  connect(clear, &QPushButton::clicked, edtExp, &QLineEdit::clear);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddGenZanExp::SetLine(const QString& caption, const QString& storedExpression) {
  edtTitle->setText(caption);
  edtExp->setText(TGenZanList::ExpToDisplay(storedExpression));
}

// Surrounding blanks are dropped from the caption.
QString TfrmAddGenZanExp::Caption() const { return edtTitle->text().trimmed(); }

QString TfrmAddGenZanExp::Expression() const { return TGenZanList::DisplayToExp(edtExp->text()); }

// Examples, with 現金 chosen: an empty expression with + gives "[現金]", and with - gives "-[現金]";
// "[普通預金]" with - gives "[普通預金]-[現金]". Blanks at the ends are trimmed first, and an empty account
// box adds nothing.
void TfrmAddGenZanExp::AddTerm() {
  const QString name = cmbKamoku->currentText();
  if (name.isEmpty()) return;
  QString text = edtExp->text().trimmed();
  const bool minus = rbMinus->isChecked();
  if (!text.isEmpty() || minus) text += minus ? QStringLiteral("-") : QStringLiteral("+");
  edtExp->setText(text + QLatin1Char('[') + name + QLatin1Char(']'));
  // A blank caption takes the name of the first account added; a caption already typed is kept.
  if (edtTitle->text().isEmpty()) edtTitle->setText(name);
}
