// Statement files whose heading row the reader does not recognise: the
// user names the row and the columns' roles, the layout is remembered for
// that row like a recognised one, and a remembered layout names its
// account as the account list does after the account is renamed or merged.
#include <gtest/gtest.h>

#include "../accounts/kamoku_test_util.h"
#include "accounts/kamoku_edit.h"
#include "core/dates.h"
#include "core/text_util.h"
#include "exchange/statement_columns.h"
#include "exchange/statement_files.h"
#include "exchange/statement_headings.h"
#include "exchange/statement_profile.h"
#include "exchange/web_paste.h"
#include "support/scripted_prompt.h"

namespace {

// A passbook in English headings below a title: line 3 is its heading row.
QString EnglishPassbook(const char16_t* rows) {
  // The heading row is the third CRLF-separated line, after a title line and an account-number
  // line. The rows are appended below it.
  return S(u"Statement of account\r\nNo. 1234567\r\nDay,Description,Withdrawal,Deposit,Balance\r\n") + S(rows);
}
// The balances follow: 100,000 - 10,000 = 90,000, then 90,000 + 250,000 = 340,000.
const char16_t* const kApril = u"2025/4/3,ATM,\"10,000\",,\"90,000\"\r\n2025/4/25,Salary,,\"250,000\",\"340,000\"\r\n";
// This carries on from April's closing balance: 340,000 - 80,000 = 260,000.
const char16_t* const kMay = u"2025/5/7,Rent,\"80,000\",,\"260,000\"\r\n";

RStatementOptions Chosen(int line, const RStatementLayout* layout) {
  RStatementOptions o;
  o.msDefYear = "2025";
  o.miHeaderLine = line;
  o.mpLayout = layout;
  return o;
}

// Fails the test on a refused text and shows the parser's error message.
RStatementLayout Columns(const char* text) {
  RStatementLayout l;
  QString error;
  EXPECT_TRUE(ParseStatementColumns(QString::fromUtf8(text), l, error)) << error.toStdString();
  return l;
}

}  // namespace

TEST(StatementColumns, TheRolesAreNamedOneWordPerColumnOrRefusedNamingTheWord) {
  const struct {
    const char* text;
    int date, payDate, payment, receipt, signedAmount, balance;
    QVector<int> summary;
    bool card;
    const char* refusal;  // empty: read
  } cases[] = {
      {"date,summary,out,in,balance", 0, -1, 2, 3, -1, 4, {1}, false, ""},
      {" Date , - ,Amount,,Summary,summary", 0, -1, -1, -1, 2, -1, {4, 5}, false, ""},
      {"日付,摘要,出金,入金,残高", 0, -1, 2, 3, -1, 4, {1}, false, ""},
      {"date,summary,out,paydate", 0, 3, 2, -1, -1, -1, {1}, true, ""},
      {"date,summary,out,balance,paydate", 0, 4, 2, -1, -1, 3, {1}, false, ""},
      {"date,memo,out", 0, 0, 0, 0, 0, 0, {}, false, "2列目の「memo」は列の役割ではありません。"},
      {"date,out,out", 0, 0, 0, 0, 0, 0, {}, false, "3列目: 「out」が2度指定されています。"},
      {"date,summary,summary,summary,summary,in", 0, 0, 0, 0, 0, 0, {}, false, "5列目: 摘要(summary)は3列までです。"},
      {"summary,out,in", 0, 0, 0, 0, 0, 0, {}, false, "日付(date)の列がありません。"},
      {"date,summary,balance", 0, 0, 0, 0, 0, 0, {}, false, "金額の列(out, in または amount)がありません。"},
      {"date,amount,out", 0, 0, 0, 0, 0, 0, {}, false, "金額(amount)と出金(out)・入金(in)は同時に指定出来ません。"},
  };
  // Roles that are not named stay at -1. The cases show that spaces are trimmed, case is ignored,
  // and "-" or an empty word skips a column. A paydate column makes the layout a card only when no
  // balance column is named.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RStatementLayout l;
    QString error;
    const bool read = ParseStatementColumns(QString::fromUtf8(c.text), l, error);
    // A read succeeds exactly when the case's refusal text is empty.
    EXPECT_EQ(read, c.refusal[0] == 0);
    if (!read) {
      EXPECT_EQ(error, QString::fromUtf8(c.refusal));
      continue;
    }
    EXPECT_EQ(l.miDate, c.date);
    EXPECT_EQ(l.miPayDate, c.payDate);
    EXPECT_EQ(l.miPayment, c.payment);
    EXPECT_EQ(l.miReceipt, c.receipt);
    EXPECT_EQ(l.miSigned, c.signedAmount);
    EXPECT_EQ(l.miBalance, c.balance);
    EXPECT_EQ(l.mcSummary, c.summary);
    EXPECT_EQ(l.mbCard, c.card);
  }
}

TEST(StatementChoice, AnUnrecognisedHeadingRowIsChosenByItsLineAndTheNextMonthFindsItsProfile) {
  const QByteArray april = StatementBytes(EnglishPassbook(kApril), EFileBytes::Cp932);
  RStatementOptions found;
  found.msDefYear = "2025";
  RStatement s;
  // The English headings are not recognised, so the read fails and asks the user to choose a
  // heading row.
  ASSERT_FALSE(ReadStatementCsv(april, found, s));
  EXPECT_TRUE(s.mbChoiceNeeded);

  const RStatementLayout roles = Columns("date,summary,out,in,balance");
  ASSERT_TRUE(ReadStatementCsv(april, Chosen(3, &roles), s)) << s.msError.toStdString();
  EXPECT_EQ(s.KeyText(), S(u"Day,Description,Withdrawal,Deposit,Balance"));
  ASSERT_EQ(s.mcRows.size(), 2);
  EXPECT_EQ(s.mcRows[0].mtDate, EncodeDate(2025, 4, 3));
  EXPECT_EQ(s.mcRows[0].myPayment, 10000 * kMoneyScale);
  EXPECT_EQ(s.mcRows[1].myReceipt, 250000 * kMoneyScale);
  EXPECT_EQ(FirstBalanceBreak(s), -1);

  // Remembered under the chosen row's text, as a recognised row's layout is.
  QVector<RStatementProfile> profiles;
  RememberStatementProfile(profiles, {HeadingRowKey(s.KeyText()), S(u"銀行"), S(u"普通預金"), s.mrLayout});
  // Writing the profiles to text and reading them back means the remembered layout must survive
  // being stored.
  profiles = ReadStatementProfiles(StatementProfilesText(profiles));
  const RStatementProfile* used = nullptr;
  RStatement may;
  // April was CP932 and May is UTF-8, yet the profile is still found by its heading row. The false
  // argument means remembered profiles are used.
  ASSERT_TRUE(ReadStatementRemembered(StatementBytes(EnglishPassbook(kMay), EFileBytes::Utf8), "2025", profiles, false,
                                      used, may))
      << may.msError.toStdString();
  // used points into the profiles vector itself, not at a copy.
  EXPECT_EQ(used, &profiles[0]);
  ASSERT_EQ(may.mcRows.size(), 1);
  EXPECT_EQ(may.mcRows[0].myPayment, 80000 * kMoneyScale);
  EXPECT_EQ(may.mcRows[0].msSummary, S(u"Rent"));
  // Shift: as if nothing were remembered.
  EXPECT_FALSE(ReadStatementRemembered(StatementBytes(EnglishPassbook(kMay), EFileBytes::Utf8), "2025", profiles, true,
                                       used, may));
  EXPECT_EQ(used, nullptr);
}

TEST(StatementChoice, AChosenRowIsReadStrictlyOrRefusedNamingTheLine) {
  const QByteArray april = StatementBytes(EnglishPassbook(kApril), EFileBytes::Utf8);
  const RStatementLayout roles = Columns("date,summary,out,in,balance");
  const RStatementLayout shifted = Columns("-,date,out,in,balance");
  const struct {
    const char* name;
    int line;
    const RStatementLayout* layout;
    const char16_t* says;
    bool choiceNeeded;
  } cases[] = {
      {"a title line of one column as the heading", 1, &roles, u"1行目の見出しに取引日と金額の列が見分けられません",
       true},
      {"a line past the end", 9, &roles, u"9行目は見出しの行に出来ません", false},
      {"the roles in the wrong columns", 3, &shifted, u"4行目「Description」(2列目)の日付が読めません: ATM", false},
      {"the row without roles, its headings telling none", 3, nullptr,
       u"3行目の見出しに取引日と金額の列が見分けられません", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RStatement s;
    EXPECT_FALSE(ReadStatementCsv(april, Chosen(c.line, c.layout), s));
    EXPECT_TRUE(s.msError.startsWith(S(c.says))) << s.msError.toStdString();
    EXPECT_EQ(s.mbChoiceNeeded, c.choiceNeeded);
    // No refusal leaves partly read rows behind.
    EXPECT_TRUE(s.mcRows.isEmpty());
  }
}

TEST(StatementChoice, RemembersTheAccountUnderItsNameAfterARenameOrMerge) {
  // 銀行A is renamed, 銀行B deleted and merged into 銀行C (whose history keeps 旧口座).
  const TKamokuLst before = ListOf({UserLine(S(u"銀行A"), S(u"経費")), UserLine(S(u"銀行B"), S(u"経費")),
                                    UserLine(S(u"財布"), S(u"経費")), UserLine(S(u"旧口座>>銀行C"), S(u"経費"))});
  const struct {
    const char* name;
    const char16_t* account;      // the profile's before the edit
    const char16_t* profileName;  // the profile's name before the edit
    const char16_t* expectedAccount;
    const char16_t* expectedName;
  } cases[] = {
      {"renamed, the former name dropped", u"銀行A", u"銀行A", u"みずほ", u"みずほ"},
      {"merged into another account's history", u"銀行B", u"給与口座", u"銀行C", u"給与口座"},
      {"a former name of an account kept", u"旧口座", u"旧口座", u"銀行C", u"銀行C"},
      {"untouched", u"財布", u"財布", u"財布", u"財布"},
      {"a card statement's, without account", u"", u"カード", u"", u"カード"},
      {"an account no longer in the list", u"消えた口座", u"消えた口座", u"消えた口座", u"消えた口座"},
  };
  ScriptedPrompt prompt({idYes});  // the deletion
  TKamokuEdit edit(prompt, [](const QString&) { return false; });
  edit.AssingLst(before);
  ASSERT_TRUE(edit.EditName(edit.FindRow(S(u"銀行A")), S(u"みずほ")));
  ASSERT_TRUE(edit.DelLin(edit.FindRow(S(u"銀行B"))));
  // Adding 銀行B to 銀行C's history is the merge, so that a profile naming 銀行B follows on to 銀行C.
  ASSERT_TRUE(edit.EditName(edit.FindRow(S(u"銀行C")), S(u"旧口座>>銀行B>>銀行C")));
  TKamokuLst after = before;
  // The edits are applied to a copy, which leaves before unchanged.
  edit.UpdateLst(after);

  QVector<RStatementProfile> profiles;
  for (const auto& c : cases) {
    // Each profile's key is its index, and the card case has an empty account.
    profiles << RStatementProfile{QString::number(profiles.size()), S(c.profileName), S(c.account), {}};
  }
  profiles = ReadStatementProfiles(StatementProfilesText(profiles));
  // A profile's name follows its account only when it was the same as the old account name, as the
  // first two cases show. Accounts not in the list are kept as they are. The call returns true
  // when anything changed, so the repeat call at 417 returns false.
  EXPECT_TRUE(FollowAccountNames(profiles, after, edit.Renames()));
  for (int i = 0; i < profiles.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(profiles[i].msAccount, S(cases[i].expectedAccount));
    EXPECT_EQ(profiles[i].msName, S(cases[i].expectedName));
  }
  EXPECT_FALSE(FollowAccountNames(profiles, after, edit.Renames()));

  // The remembered account of each web page follows the same way.
  QVector<RWebPasteSKamokuLst> pages;
  for (const auto& c : cases) {
    // Only the cases that have an account become pages, which makes five pages, matching the five
    // accounts expected at 432.
    if (*c.account) pages << RWebPasteSKamokuLst{QString::number(pages.size()), S(c.account)};
  }
  const QString stored = WebPasteSKamokuLstText(pages);
  const QString followed = FollowWebPasteAccountNames(stored, after, edit.Renames());
  QStringList accounts;
  // The stored text is escaped and split into CRLF lines. Each line is a CSV key field followed by
  // the account field.
  for (const QString& line : UnescapeFieldText(followed).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    QString rest = line;
    SplitCsvField(rest, u',');  // the page's key
    accounts << SplitCsvField(rest, u',');
  }
  EXPECT_EQ(accounts, (QStringList{S(u"みずほ"), S(u"銀行C"), S(u"銀行C"), S(u"財布"), S(u"消えた口座")}));
  // Following names a second time changes nothing.
  EXPECT_EQ(FollowWebPasteAccountNames(followed, after, edit.Renames()), followed);
}
