/*
 * Provides two modal helpers. The first asks for the input user name in an editable combo and
 * closes only when TInputUserChange accepts the entry. The second shows a cancellable progress
 * dialog while TNetPathWait waits for a network folder, forwarding its progress and the cancel
 * request.
 */
#include "ui/shell_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui_interfaces.h"
#include "storage/input_user.h"
#include "storage/network_wait.h"
#include "ui/bllon_msg.h"
#include "ui/fenk_combo.h"

QString AskInputUserName(QWidget* owner, const QString& current, const QStringList& candidates) {
  QDialog dialog(owner);
  dialog.setWindowTitle(kChgUserCaption);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(kChgUserPrompt, &dialog));
  auto* combo = new TFenkComboBox(&dialog);
  combo->addItems(candidates);
  combo->setEditText(current);
  layout->addWidget(combo);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(kChgUserOkButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(kChgUserCancelButton, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  TInputUserChange change(current);
  // The box's default connections are cut so that the OK role cannot close the dialog without the
  // check. Only reject is wired back.
  QObject::disconnect(buttons, nullptr, &dialog, nullptr);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    QString message;
    if (change.Accept(combo->currentText(), &message)) {
      dialog.accept();
      return;
    }
    // A rejected name shows its message at the combo, and the dialog stays open for another try.
    ShowBllonMsg(combo, message, mb::IconWarning);
    combo->setFocus();
  });
  combo->setFocus();
  // Cancel returns an empty string.
  return dialog.exec() == QDialog::Accepted ? change.Current() : QString();
}

bool WaitForNetFolder(QWidget* owner, const QString& folder) {
  TNetPathWait wait(folder);
  // Progress runs from 0 to 30, and a minimum duration of 0 shows the dialog at once.
  QProgressDialog dialog(kNetWaitMsg, kNetWaitCancelButton, 0, 30, owner);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  wait.SetOnProgress([&dialog](int position) { dialog.setValue(position); });
  QObject::connect(&dialog, &QProgressDialog::canceled, [&wait] { wait.Cancel(); });
  const bool found = wait.Exec();
  // reset closes the dialog before the result is returned.
  dialog.reset();
  return found;
}
