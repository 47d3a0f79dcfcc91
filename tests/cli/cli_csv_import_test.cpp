/*
 * Tests csv-import of passbook and card statement files into a book that holds 普通預金. File writes
 * each statement into the temporary folder and Import runs csv-import on it against 普通預金 with any
 * further options. Without --save the vouchers are only printed; saving needs --other to name the
 * other side, and a second saving import of the same rows adds nothing. Unreadable files and
 * options exit 2, and balances that do not follow or do not agree with the book exit 3, saving
 * nothing.
 */
#include <gtest/gtest.h>

#include "../exchange/statement_files.h"
#include "support/cli_book_fixture.h"

namespace {

class CliCsvImport : public CliBookFixture {
 protected:
  void SetUp() override {
    CliBookFixture::SetUp();
    AddAccountsOfTheirKind({u"普通預金"});
  }
  QString File(const char* name, const QByteArray& bytes) {
    const QString path = tmp_.filePath(name);
    WriteAll(path, bytes);
    return path;
  }
  QStringList Vouchers() { return Ok({"list", book_}).lines(); }
  CliResult Import(const QString& file, const QStringList& more = {}) {
    return RunCli(QStringList{"csv-import", book_, "--file", file, "--account", S(u"普通預金")} + more);
  }
  // A member initializer, so the passbook file is written when the fixture is constructed, before
  // SetUp makes the book.
  QString passbook_ = File("passbook.csv", StatementBytes(PassbookWithTitle(), EFileBytes::Cp932));
};

}  // namespace

TEST_F(CliCsvImport, APassbookFileIsShownThenSavedAndASecondImportTakesNothingTwice) {
  CliResult r = Import(passbook_);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_EQ(r.lines().size(), 4);  // two vouchers, one line each
  EXPECT_TRUE(r.lines()[0].startsWith(S(u"振\t2025/04/03\t"))) << r.out.toStdString();
  EXPECT_EQ(r.lines()[1], S(u"\tATM\t\t10000\t普通預金\t10000"));  // the other side is the user's to name
  EXPECT_TRUE(r.err.contains(S(u"残高が一致しました。"))) << r.err.toStdString();
  EXPECT_TRUE(Vouchers().isEmpty());  // shown only

  // Saved only with the other side named.
  EXPECT_EQ(Import(passbook_, {"--save"}).exitCode, 2);
  r = Import(passbook_, {"--save", "--other", S(u"雑費")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines()[1], S(u"\tATM\t雑費\t10000\t普通預金\t10000"));
  EXPECT_EQ(Vouchers().size(), 2);
  // A second saving import of the same file prints no vouchers and reports each of the two as
  // already in the book.
  r = Import(passbook_, {"--save", "--other", S(u"雑費")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_EQ(r.err.count(S(u"帳簿に登録済み")), 2) << r.err.toStdString();
  EXPECT_EQ(Vouchers().size(), 2);
}

TEST_F(CliCsvImport, BrokenFilesAndBalancesThatDoNotFollowSaveNothing) {
  const QString badDate =
      File("bad-date.csv", S(u"取引日,摘要,出金,入金,残高\n2025/4/1,A,100,,900\n2025/4/31,B,1,,899\n").toUtf8());
  CliResult r = Import(badDate, {"--save"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains(S(u"3行目「取引日」(1列目)の日付が読めません: 2025/4/31"))) << r.err.toStdString();
  // A quote opened in the second field is never closed.
  const QString unterminated = File("quote.csv", S(u"取引日,摘要,出金,入金,残高\n2025/4/1,\"A,100,,900\n").toUtf8());
  EXPECT_EQ(Import(unterminated, {"--save"}).exitCode, 2);
  const QString notFollowing =
      File("gap.csv", S(u"取引日,摘要,出金,入金,残高\n2025/4/1,A,100,,900\n2025/4/2,B,100,,700\n").toUtf8());
  r = Import(notFollowing, {"--save"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(r.err.contains(S(u"3行目: 残高が前の残高と入出金から続きません。"))) << r.err.toStdString();
  EXPECT_TRUE(Vouchers().isEmpty());
  // The book holds 普通預金 from March: 50,000 instead of the file's 100,000.
  AddText(u"振", "2025/03/01", {S(u"期首,普通預金,50000,元入金,50000")});
  r = Import(passbook_, {"--save", "--other", S(u"雑費")});
  // The file's balance disagrees with the book's by 50,000 yen: exit 3, and the only voucher is
  // still the opening one.
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(r.err.contains(S(u"残高が一致しません。(50,000 円)"))) << r.err.toStdString();
  EXPECT_EQ(Vouchers().size(), 1);
}

TEST_F(CliCsvImport, ACardStatementNeedsNoAccount) {
  const QString card = File("card.csv", S(u"ご利用日,ご利用店名,ご利用金額,お支払日\n2025/04/03,A,500,2025/05/27\n"
                                          u"2025/04/05,B,700,2025/05/27\n")
                                            .toUtf8());
  // No --account: the card statement is imported as one voucher, and its heading line holds the
  // payment day.
  const CliResult r = RunCli({"csv-import", book_, "--file", card});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines().size(), 3);  // one voucher of two lines
  EXPECT_TRUE(r.lines()[0].contains(S(u"2025/05/27")));
  // With --profile none the same file is refused.
  EXPECT_EQ(RunCli({"csv-import", book_, "--file", card, "--profile", "none"}).exitCode, 2);
}

TEST_F(CliCsvImport, AHeadingRowNotRecognisedIsGivenByItsLineAndTheColumnsByTheirRoles) {
  const QString english = File("english.csv", S(u"Statement of account\r\nNo. 1234567\r\n"
                                                u"Day,Description,Withdrawal,Deposit,Balance\r\n"
                                                u"2025/4/1,Brought forward,,,\"100,000\"\r\n"
                                                u"2025/4/3,ATM,\"10,000\",,\"90,000\"\r\n")
                                                  .toUtf8());
  // Each case lists the options given, the exit code expected and a text its stderr must hold.
  const struct {
    const char* name;
    QStringList options;
    int exitCode;
    const char16_t* says;  // on stderr
  } cases[] = {
      {"nothing chosen", {}, 2, u"--header-row 行番号 で、列の役割を --columns で指定出来ます。"},
      {"the row alone, its names telling no roles", {"--header-row", "3"}, 2, u"3行目の見出しに取引日と金額の列が"},
      {"a word that is no role",
       {"--header-row", "3", "--columns", "date,memo,out,in,balance"},
       2,
       u"--columns: 2列目の「memo」は列の役割ではありません。"},
      {"a blank line",
       {"--header-row", "99", "--columns", "date,summary,out,in,balance"},
       2,
       u"99行目は見出しの行に出来ません"},
      {"the row and the roles",
       {"--header-row", "3", "--columns", "date,summary,out,in,balance"},
       0,
       u"残高が一致しました。"},
      {"the roles alone, on a row found by its names",
       {"--columns", "date,summary,out,in,balance"},
       2,
       u"見出しの行(取引日・金額などの列名)が見つかりません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = Import(english, c.options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S(c.says))) << r.err.toStdString();
  }
  // With the heading row and the roles both given, the file saves its one voucher with the other
  // side named.
  const CliResult r = Import(
      english, {"--header-row", "3", "--columns", "date,summary,out,in,balance", "--save", "--other", S(u"雑費")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.lines()[1], S(u"\tATM\t雑費\t10000\t普通預金\t10000"));
  EXPECT_EQ(Vouchers().size(), 1);
}
