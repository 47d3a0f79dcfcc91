// The statutory books as read back through LibreOffice: the postings the
// journal and the standard-form ledger show, and the trial balance sheet, so
// that each book can be checked against the other and against the book's
// own figures rather than against our own writer. Header only.
#pragma once

#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

#include "support/text_literal.h"
#include "support/workbook_read_back.h"

inline bool IsPageNumber(const QString& text) {
  bool ok = false;
  text.toInt(&ok);
  return ok;
}

// A posting as both books see it: journal page, ledger page, ledger
// account, side, amount.
using TPosting = std::tuple<QString, QString, QString, int, QString>;

// The ledger account of a journal account in the test books: the household
// category 家計その他 posts to 事業主貸; the other accounts there are named
// as their ledger accounts.
inline QString LedgerAccountOf(const QString& account) {
  return account == S(u"家計その他") ? S(u"事業主貸") : account;
}

// The postings of the journal sheet: (page, 元丁, ledger account, side,
// amount). Pages are counted at the "次ページへ" rows.
inline std::multiset<TPosting> JournalPostings(const TSheet& journal) {
  std::multiset<TPosting> out;
  int page = 1;
  for (const QStringList& r : journal) {
    if (r.value(2) == S(u"次ページへ")) ++page;
    if (!IsPageNumber(r.value(4))) continue;
    const int side = r.value(2).startsWith('(') ? 0 : 1;
    const QString account = LedgerAccountOf(r.value(2 + side).mid(1).chopped(1));
    out.insert({QString::number(page), r.value(4), account, side, r.value(5 + side)});
  }
  return out;
}

// The postings of the standard-form ledger sheet: (仕丁, ledger page,
// account, side, amount); a page starts at every heading.
inline std::multiset<TPosting> LedgerPostings(const TSheet& ledger) {
  std::multiset<TPosting> out;
  const QString title = S(u"総勘定元帳　");
  int page = 0;
  QString account;
  for (const QStringList& r : ledger) {
    if (r.value(1).startsWith(title)) {
      ++page;
      account = r.value(1).mid(title.size());
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const int at = 1 + side * 6;
      if (IsPageNumber(r.value(at + 3))) {
        out.insert({r.value(at + 3), QString::number(page), account, side, r.value(at + 4)});
      }
    }
  }
  return out;
}

// The first postings of a set, for a failure message.
inline std::string ShowPostings(const std::vector<TPosting>& v) {
  QStringList out;
  for (const TPosting& p : v) {
    out << QStringList{std::get<0>(p), std::get<1>(p), std::get<2>(p), QString::number(std::get<3>(p)), std::get<4>(p)}
               .join('/');
  }
  return out.mid(0, 5).join(' ').toStdString();
}

// Every posting of the journal stands in the ledger and the other way round.
inline void ExpectSamePostings(const std::multiset<TPosting>& journal, const std::multiset<TPosting>& ledger) {
  std::vector<TPosting> onlyJournal, onlyLedger;
  std::set_difference(journal.begin(), journal.end(), ledger.begin(), ledger.end(), std::back_inserter(onlyJournal));
  std::set_difference(ledger.begin(), ledger.end(), journal.begin(), journal.end(), std::back_inserter(onlyLedger));
  EXPECT_TRUE(onlyJournal.empty()) << ShowPostings(onlyJournal);
  EXPECT_TRUE(onlyLedger.empty()) << ShowPostings(onlyLedger);
}

// The trial balance sheet: its totals are equal and each account's totals
// are those of the trial balance text (account -> {debit, credit, balance},
// with its 合計 line), every account of the text on the sheet.
inline void ExpectTrialSheetAgrees(const TSheet& sheet, const QHash<QString, QStringList>& text) {
  int accounts = 0;
  for (const QStringList& row : sheet) {
    if (row.value(3) == S(u"合　計")) {
      EXPECT_EQ(row.value(1), row.value(4));
      EXPECT_EQ(row.value(0), row.value(5));
    } else if (text.contains(row.value(3))) {
      const QStringList t = text.value(row.value(3));
      EXPECT_EQ(row.value(1).isEmpty() ? "0" : row.value(1), t.value(0)) << row.value(3).toStdString();
      EXPECT_EQ(row.value(4).isEmpty() ? "0" : row.value(4), t.value(1)) << row.value(3).toStdString();
      ++accounts;
    }
  }
  EXPECT_EQ(accounts, text.size() - 1);
}
