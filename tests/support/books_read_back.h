// Reading written statutory books back through LibreOffice (the checker
// tool xmlss-to-csv), and the postings the journal and the standard-form
// ledger show, so that each book can be checked against the other and
// against the book's own figures rather than against our own writer.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <set>
#include <tuple>

#include "support/linkage_book_fixture.h"

// Sheet name -> rows of a workbook written to file; the CSV files go to
// csvDir. An HTML table is one sheet, named after its file.
inline QHash<QString, TSheet> ReadBackSheets(const QString& file, const QString& csvDir) {
  QHash<QString, TSheet> sheets;
  QProcess p;
  p.start(ToolPath("xmlss-to-csv"), {file, csvDir});
  EXPECT_TRUE(p.waitForFinished(300000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QString base = QFileInfo(file).completeBaseName();
  const QFileInfoList csvs = QDir(csvDir).entryInfoList({"*.csv"}, QDir::Files);
  for (const QFileInfo& f : csvs) {
    const QString name = csvs.size() == 1 ? base : f.completeBaseName().mid(base.size() + 1);
    TSheet rows;
    for (const QString& line : QString::fromUtf8(ReadAll(f.filePath())).split('\n', Qt::SkipEmptyParts)) {
      rows << CsvFields(QString(line).remove('\r'));
    }
    sheets.insert(name, rows);
  }
  return sheets;
}

// xmlss-check passes on file.
inline void ExpectValidWorkbook(const QString& file) {
  QProcess check;
  check.start(ToolPath("xmlss-check"), {file});
  ASSERT_TRUE(check.waitForFinished(120000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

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
