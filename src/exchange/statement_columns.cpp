/*
 * Parses a comma-separated list of role words into a RStatementLayout, one word per file column by
 * position. RoleOf maps a word to its role, Slot maps a role to the layout field it fills, and
 * ParseStatementColumns refuses unknown words and duplicates and then checks the required date and
 * amount columns.
 */
#include "exchange/statement_columns.h"

#include <QStringList>
#include <array>

namespace {

enum class ERole { None, Date, PayDate, Out, In, Signed, Balance, Summary };

struct RRoleWord {
  ERole role;
  const char16_t* english;
  const char16_t* japanese;
};

// English words compare without case, Japanese ones exactly.
constexpr std::array<RRoleWord, 7> kWords{{{ERole::Date, u"date", u"日付"},
                                           {ERole::PayDate, u"paydate", u"支払日"},
                                           {ERole::Out, u"out", u"出金"},
                                           {ERole::In, u"in", u"入金"},
                                           {ERole::Signed, u"amount", u"金額"},
                                           {ERole::Balance, u"balance", u"残高"},
                                           {ERole::Summary, u"summary", u"摘要"}}};

bool RoleOf(const QString& word, ERole& role) {
  // An empty word or "-" is a column with no role, so "date,,out" leaves column 1 unused.
  if (word.isEmpty() || word == u"-") {
    role = ERole::None;
    return true;
  }
  for (const RRoleWord& w : kWords) {
    if (word.compare(QStringView(w.english), Qt::CaseInsensitive) == 0 || word == QStringView(w.japanese)) {
      role = w.role;
      return true;
    }
  }
  return false;
}

int* Slot(RStatementLayout& l, ERole role) {
  switch (role) {
    case ERole::Date: return &l.miDate;
    case ERole::PayDate: return &l.miPayDate;
    case ERole::Out: return &l.miPayment;
    case ERole::In: return &l.miReceipt;
    case ERole::Signed: return &l.miSigned;
    case ERole::Balance: return &l.miBalance;
    // Summary collects several columns rather than one slot and None fills nothing, so both give
    // null.
    case ERole::None:
    case ERole::Summary: break;
  }
  return nullptr;
}

}  // namespace

bool ParseStatementColumns(const QString& text, RStatementLayout& out, QString& error) {
  // Built in a local and copied to out only on success, so out is untouched on any error.
  RStatementLayout l;
  const QStringList words = text.split(u',');
  for (int c = 0; c < words.size(); ++c) {
    const QString word = words[c].trimmed();
    ERole role = ERole::None;
    if (!RoleOf(word, role)) {
      error = QStringLiteral("%1列目の「%2」は列の役割ではありません。").arg(c + 1).arg(word);
      return false;
    }
    if (role == ERole::Summary) {
      // With kStatementSummaryParts at 3, "summary,summary,summary,summary" fails at column 4.
      if (l.mcSummary.size() == kStatementSummaryParts) {
        error = QStringLiteral("%1列目: 摘要(summary)は3列までです。").arg(c + 1);
        return false;
      }
      l.mcSummary << c;
    } else if (int* slot = Slot(l, role)) {
      if (*slot >= 0) {
        error = QStringLiteral("%1列目: 「%2」が2度指定されています。").arg(c + 1).arg(word);
        return false;
      }
      *slot = c;
    }
  }
  if (l.miDate < 0) {
    error = QStringLiteral("日付(date)の列がありません。");
    return false;
  }
  if (l.miPayment < 0 && l.miReceipt < 0 && l.miSigned < 0) {
    error = QStringLiteral("金額の列(out, in または amount)がありません。");
    return false;
  }
  if (l.miSigned >= 0 && (l.miPayment >= 0 || l.miReceipt >= 0)) {
    error = QStringLiteral("金額(amount)と出金(out)・入金(in)は同時に指定出来ません。");
    return false;
  }
  // Example: "date,paydate,out" has a pay date and no balance, so it is a card layout; adding
  // balance makes it a bank one.
  l.mbCard = l.miBalance < 0 && l.miPayDate >= 0;
  out = l;
  return true;
}
