// The input-user name: who is working, stamped into every voucher and ledger
// item they enter or change and used as the balance user of their vouchers.
// It starts as the logon user name at every program start and may be changed
// for the rest of the run with the dialog 入力者名の変更; the rules of that
// dialog live here so that they run without a window.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/types.h"

// The characters a name may not hold, in the order the refusal lists them:
// they would break the settings section name (user "@" computer), the file
// names and the separated fields the name is written into.
inline const QString kForbiddenUserNameChars = QStringLiteral("\\/[]:|<>+=;.,?*@\" ");

// Texts of the dialog.
inline const QString kChgUserCaption = QStringLiteral("入力者名の変更");
inline const QString kChgUserPrompt = QStringLiteral("入力者名を変更してください");
inline const QString kChgUserOkButton = QStringLiteral("変更(&S)");
inline const QString kChgUserCancelButton = QStringLiteral("キャンセル(&C)");
// Refusals, shown at the name with the dialog kept open.
inline const QString kUserNameEmptyMsg = QStringLiteral("空欄は指定できません");
QString ForbiddenUserNameMsg();

// The name used when the platform gives no logon user name.
inline const QString kUnknownUserName = QStringLiteral("UnknownUser");

// The logon user name of this process, empty when the platform has none.
QString LogonUserName();
// The input-user name at program start: the logon name, or "UnknownUser".
QString InitialInputUserName(const QString& logonName);

// Why name cannot be an input-user name, or an empty text when it can.
// Besides the listed characters, control characters (TAB, line ends) are
// refused with the same text: they would split the voucher file's fields.
QString CheckInputUserName(const QString& name);

// The names the dialog offers: the distinct last-change user names cached
// in the voucher list, in list order, without empty ones.
QStringList InputUserCandidates(const QList<PIDDenpyo>& list);

// The state of the dialog while it is open: the typed text is accepted or
// refused with its message.
class TInputUserChange {
 public:
  explicit TInputUserChange(const QString& current) : current_(current) {}
  const QString& Current() const { return current_; }
  // Accepts typed as the new name (true) or gives the refusal in message.
  bool Accept(const QString& typed, QString* message);

 private:
  QString current_;
};
