/*
 * Asks for a purchase amount in a modal dialog with a prompt, one line edit limited to 255
 * characters, OK and Cancel. Ask builds the dialog on the stack, runs it, and returns the typed
 * text without parsing it, or nothing when the dialog is not accepted.
 */
#include "ui/ks_amount_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMaxAmountText = 255;
}

TfrmKSAmount::TfrmKSAmount(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKSAmount"));
  setWindowTitle(QStringLiteral("購入金額の入力"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("購入時「金額」又は、「数量*単価」の形式で入力して下さい"), this));
  txtAmount = new QLineEdit(this);
  txtAmount->setObjectName(QStringLiteral("txtAmount"));
  txtAmount->setMaxLength(kMaxAmountText);
  layout->addWidget(txtAmount);
  auto* buttons = new QDialogButtonBox(this);
  // OK is the default button, so Enter in the edit accepts the dialog.
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::optional<QString> TfrmKSAmount::Ask(QWidget* parent) {
  TfrmKSAmount dialog(parent);
  // Closing the window or pressing Cancel gives nullopt, which the caller can tell apart from an
  // empty accepted text.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.txtAmount->text();
}
