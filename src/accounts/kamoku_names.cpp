#include "accounts/kamoku_names.h"

namespace {
const QString kSep = QStringLiteral(">>");
const QString kRefOpen = QStringLiteral("$(");
const QString kRefClose = QStringLiteral(")");
}  // namespace

QStringList SplitSAKamoku(const QString& history) { return history.split(kSep); }

QString JoinSAKamoku(const QStringList& names) { return names.join(kSep); }

QString LastSAKamoku(const QString& history) { return SplitSAKamoku(history).constLast(); }

bool SAKamokuHasName(const QString& history, const QString& name) {
  return SplitSAKamoku(history).contains(name);
}

bool SAKamokuShareName(const QString& history1, const QString& history2) {
  const QStringList other = SplitSAKamoku(history2);
  for (const QString& name : SplitSAKamoku(history1)) {
    if (other.contains(name)) return true;
  }
  return false;
}

bool IsCapRef(const QString& cap) {
  return cap.size() >= kRefOpen.size() + kRefClose.size() && cap.startsWith(kRefOpen) &&
         cap.endsWith(kRefClose);
}

QString CapRefName(const QString& cap) {
  if (!IsCapRef(cap)) return {};
  return cap.mid(kRefOpen.size(), cap.size() - kRefOpen.size() - kRefClose.size());
}

QString MakeCapRef(const QString& name) { return kRefOpen + name + kRefClose; }

QStringList SplitNameList(const QString& list) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QChar c = list[i];
    if (quoted) {
      if (c != u'"') {
        field += c;
      } else if (i + 1 < list.size() && list[i + 1] == u'"') {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

QString NameListItem(const QString& name) {
  QString doubled = name;
  doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return QStringLiteral(",\"") + doubled + QStringLiteral("\"");
}
