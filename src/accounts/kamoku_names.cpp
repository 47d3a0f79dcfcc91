/*
 * Helpers for the texts that name accounts. History texts split and join on ">>". Title references
 * are recognised by their "$(" and ")" ends. The per-user name lists are handled by the
 * comma-field routines SplitCsvField and QuoteCsvText.
 */
#include "accounts/kamoku_names.h"

#include "core/text_util.h"

namespace {
const QString kSep = QStringLiteral(">>");
const QString kRefOpen = QStringLiteral("$(");
const QString kRefClose = QStringLiteral(")");
}  // namespace

QStringList SplitSAKamoku(const QString& history) { return history.split(kSep); }

QString JoinSAKamoku(const QStringList& names) { return names.join(kSep); }

// QString::split always returns at least one element, so an empty history yields an empty current
// name.
QString LastSAKamoku(const QString& history) { return SplitSAKamoku(history).constLast(); }

bool SAKamokuHasName(const QString& history, const QString& name) { return SplitSAKamoku(history).contains(name); }

bool SAKamokuShareName(const QString& history1, const QString& history2) {
  const QStringList other = SplitSAKamoku(history2);
  for (const QString& name : SplitSAKamoku(history1)) {
    if (other.contains(name)) return true;
  }
  return false;
}

bool IsCapRef(const QString& cap) {
  // The length check lets "$()" count as a reference to the empty name.
  return cap.size() >= kRefOpen.size() + kRefClose.size() && cap.startsWith(kRefOpen) && cap.endsWith(kRefClose);
}

QString CapRefName(const QString& cap) {
  if (!IsCapRef(cap)) return {};
  // Example: "$(売上)" gives "売上".
  return cap.mid(kRefOpen.size(), cap.size() - kRefOpen.size() - kRefClose.size());
}

QString MakeCapRef(const QString& name) { return kRefOpen + name + kRefClose; }

QStringList SplitNameList(const QString& list) {
  QStringList fields;
  QString rest = list;
  // The loop runs at least once, so an empty list yields one empty field. Each call takes one
  // field off rest.
  do {
    fields.push_back(SplitCsvField(rest, u','));
  } while (!rest.isEmpty());
  return fields;
}

QString NameListItem(const QString& name) { return u',' + QuoteCsvText(name); }
