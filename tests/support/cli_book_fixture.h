// A book made through tallyo-cli in a temporary folder, for the tests of the
// commands that write statutory books: book_ is its voucher folder, out_ a
// folder for written files (made by the command that writes there). SetUp
// makes an empty book of the standard chart; a derived fixture adds its
// accounts and vouchers after calling it, or calls MakeBook itself for
// another kind of book. Header only; called from the test thread.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <initializer_list>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "support/workbook_read_back.h"

class CliBookFixture : public ::testing::Test {
 protected:
  void SetUp() override { MakeBook(); }

  // A new book in the folder name, made with the new-book options given.
  void MakeBook(const QString& name = QStringLiteral("book"), const QStringList& options = {}) {
    book_ = tmp_.filePath(name);
    out_ = tmp_.filePath("out");
    Ok(QStringList{"new-book", book_} + options);
  }
  // Accounts named as their kinds (売掛金 of kind 売掛金, ...).
  void AddAccountsOfTheirKind(std::initializer_list<const char16_t*> accounts) {
    for (const char16_t* account : accounts) Ok({"add-account", book_, S(account), "--kind", S(account)});
  }

  // Runs tallyo-cli and expects success, naming the command otherwise.
  CliResult Ok(const QStringList& args) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    return r;
  }
  // A voucher of kind on date with lines in the add command's line form.
  void Add(const char16_t* kind, const char16_t* date, std::initializer_list<const char16_t*> lines) {
    QStringList text;
    for (const char16_t* l : lines) text << S(l);
    AddText(kind, S(date), text);
  }
  void AddText(const char16_t* kind, const QString& date, const QStringList& lines) {
    QStringList args{"add", book_, "--kind", S(kind), "--date", date};
    for (const QString& l : lines) args << "--line" << l;
    Ok(args);
  }

  // The book's own figures: account -> {opening, closing}.
  QHash<QString, QStringList> Balances() { return TabbedRows(Ok({"balances", book_})); }
  // The trial balance text of a year: account -> {debit, credit, balance}.
  QHash<QString, QStringList> TrialText(int year = 2025) {
    return TabbedRows(Ok({"trial", book_, "--year", QString::number(year)}));
  }

  // Reads a written file back through LibreOffice: sheet name -> rows.
  QHash<QString, TSheet> ReadBack(const QString& file) {
    return ReadBackSheets(file, tmp_.filePath("csv-" + QFileInfo(file).completeBaseName()));
  }

  // Writes one book of the year 2025 into out_ with tallyo-cli workbook
  // (the --book and further options in options; a fileName ending in
  // ".xml" asks for that format), expects that it printed only the file
  // named fileName, and checks an XML workbook with xmlss-check. Answers
  // the file's path.
  QString WriteCheckedWorkbook(const QStringList& options, const QString& fileName) {
    const bool xml = fileName.endsWith(".xml") && !options.contains("--format");
    const CliResult r = Ok(QStringList{"workbook", book_, "--year", "2025", "--out", out_} + options +
                           (xml ? QStringList{"--format", "xml"} : QStringList{}));
    const QString file = QDir(out_).filePath(fileName);
    EXPECT_EQ(r.lines(), QStringList{file});
    if (fileName.endsWith(".xml")) ExpectValidWorkbook(file);
    return file;
  }

  TestTempDir tmp_;
  QString book_, out_;

 private:
  // Lines of tab-separated fields: first field -> the others.
  static QHash<QString, QStringList> TabbedRows(const CliResult& r) {
    QHash<QString, QStringList> rows;
    for (const QString& line : r.lines()) {
      const QStringList f = line.split('\t');
      rows.insert(f.value(0), f.mid(1));
    }
    return rows;
  }
};
