/*
 * Rules for the input-user name. The starting name is the logon name, read from the account
 * database with USER as a fallback, or a fixed name when both are empty. Typed names are refused
 * when blank or when they hold listed or control characters. The candidate list is built from the
 * voucher list without duplicates, and the dialog state changes its name only on acceptance.
 */
#include "storage/input_user.h"

#include <pwd.h>
#include <unistd.h>

#include <QSet>

QString ForbiddenUserNameMsg() {
  return QStringLiteral("入力者名に以下の文字および空白は指定できません\r\n「") + kForbiddenUserNameChars +
         QStringLiteral("」");
}

QString LogonUserName() {
  // The account database first: USER may be unset (services) or stale
  // (su without a login shell).
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) {
    return QString::fromLocal8Bit(pw->pw_name);
  }
  return qEnvironmentVariable("USER");
}

QString InitialInputUserName(const QString& logonName) { return logonName.isEmpty() ? kUnknownUserName : logonName; }

QString CheckInputUserName(const QString& name) {
  // A name made only of spaces is refused as empty rather than for its spaces.
  if (name.trimmed().isEmpty()) return kUserNameEmptyMsg;
  for (QChar c : name) {
    // Codes below 0x20 and 0x7F (DEL) are refused with the same message as the listed characters.
    if (kForbiddenUserNameChars.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) {
      return ForbiddenUserNameMsg();
    }
  }
  return {};
}

QStringList InputUserCandidates(const QList<PIDDenpyo>& list) {
  QStringList out;
  QSet<QString> seen;
  for (PIDDenpyo entry : list) {
    // Null entries and empty names are skipped. The first occurrence of a name keeps its place in
    // the list.
    if (!entry || entry->msLI_UpdUName.isEmpty() || seen.contains(entry->msLI_UpdUName)) continue;
    seen.insert(entry->msLI_UpdUName);
    out << entry->msLI_UpdUName;
  }
  return out;
}

bool TInputUserChange::Accept(const QString& typed, QString* message) {
  QString refusal = CheckInputUserName(typed);
  if (message) *message = refusal;
  if (!refusal.isEmpty()) return false;
  // The current name changes only after the check passes. On success the message is set to an
  // empty text.
  current_ = typed;
  return true;
}
