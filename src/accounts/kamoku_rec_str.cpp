/*
 * Converts between an account and one line of the account file. Writing flattens the text fields,
 * writes the kind as its display name and writes each flag as 0 or 1. It writes 0 for a system
 * account and 1 otherwise. Reading pads short lines with empty fields and requires a decimal
 * attribute. The kind may be an ordinal or a display name. The account is filled only after the
 * whole line is read.
 */
#include "accounts/kamoku_rec_str.h"

#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_names.h"
#include "core/numbers.h"
#include "core/text_util.h"

namespace {

// Field order on the line; kFieldCount is the number of fields.
enum Field { fNames, fDaiInp, fKind, fNFUse, fKUse, fCap, fAttr, kFieldCount };

QString FlagText(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

bool TryDecimalInt(const QString& text, int& value) {
  bool ok = false;
  value = text.toInt(&ok, 10);
  return ok;
}

EKKind ReadKind(const QString& field) {
  int ordinal = 0;
  // A numeric kind field is taken as an ordinal; any other text is looked up by display name, and
  // an unknown name gives EKK_BTM.
  if (TryDecimalInt(field, ordinal)) return KKindFromOrdinal(ordinal);
  return KKindFromDispName(field);
}

}  // namespace

QString KamokuRecStr(const RAKamoku& account) {
  QStringList names;
  // Each name is flattened on its own before the names are joined with ">>".
  for (const QString& name : account.mcSAKamoku) names.push_back(FlattenField(name));
  const RMKamoku& m = account.mr;
  const QStringList fields{JoinSAKamoku(names),
                           FlattenField(m.msDaiInp),
                           KKindDispName(m.meKKind),
                           FlagText(m.mbNFUse),
                           FlagText(m.mbKUse),
                           FlattenField(m.msCap),
                           m.meKAttr == ekaSystem ? QStringLiteral("0") : QStringLiteral("1")};
  return fields.join(u'\t');
}

bool ParseKamokuRecStr(const QString& line, RAKamoku& account, QString* error) {
  // Short lines are padded to seven fields, so a line holding only names has an empty attribute
  // and fails.
  QStringList fields = line.split(u'\t');
  while (fields.size() < kFieldCount) fields.push_back(QString());
  // The attribute is the one required field; every other field accepts any text.
  int attr = 0;
  if (!TryDecimalInt(fields[fAttr], attr)) {
    if (error) *error = QStringLiteral("'%1' is not a valid integer value").arg(fields[fAttr]);
    return false;
  }
  RAKamoku parsed;
  parsed.mcSAKamoku = SplitSAKamoku(fields[fNames]);
  parsed.mr.msDaiInp = fields[fDaiInp];
  parsed.mr.meKKind = ReadKind(fields[fKind]);
  // Any non-zero value of the flag field turns the flag on.
  parsed.mr.mbNFUse = LenientStrToInt(fields[fNFUse]) != 0;
  parsed.mr.mbKUse = LenientStrToInt(fields[fKUse]) != 0;
  parsed.mr.msCap = fields[fCap];
  // Only 0 marks a built-in account; any other number is a user account,
  // the kind with the fewest restrictions.
  parsed.mr.meKAttr = attr == 0 ? ekaSystem : ekaUser;
  // The caller's account is assigned only at the end, so a failed parse leaves it unchanged.
  account = parsed;
  return true;
}
