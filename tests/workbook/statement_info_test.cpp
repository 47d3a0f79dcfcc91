// The statement information file: what is set comes back after a save and
// a load, line breaks and backslashes included; what does not fit its key
// is refused without changing anything; entries a later version wrote are
// kept through a save.
#include <gtest/gtest.h>

#include "storage/data_files.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "workbook/statement_info.h"

TEST(StatementInfo, WhatIsSetComesBackAfterASaveAndALoad) {
  TestTempDir dir;
  TStatementInfo info;
  // Set returns an empty string on success. The values here include a line break and a backslash.
  // A key of the form 年齢:name holds one person's value and is read back with Of.
  EXPECT_EQ(info.Set(S(u"氏名"), S(u"山田 太郎")), "");
  EXPECT_EQ(info.Set(S(u"特殊事情"), S(u"一行目\n二行目 C:\\path")), "");
  EXPECT_EQ(info.Set(S(u"年齢:田中花子"), "30"), "");
  EXPECT_EQ(info.Set(S(u"様式"), S(u"両方")), "");
  const QString path = TStatementInfo::PathIn(dir.path());
  ASSERT_TRUE(info.Save(path));
  TStatementInfo read;
  ASSERT_TRUE(read.Load(path));
  // The equality compares every entry, so all four values must come back unchanged.
  EXPECT_EQ(read, info);
  EXPECT_EQ(read.Of(S(u"年齢"), S(u"田中花子")), "30");
  // With 様式 set to 両方, the form is Both whatever the book kind.
  EXPECT_EQ(read.Form(ekk一般用), EStatementForm::Both);
}

TEST(StatementInfo, AValueThatDoesNotFitItsKeyIsRefusedAndChangesNothing) {
  TStatementInfo info;
  ASSERT_EQ(info.Set(S(u"控除額"), "55"), "");
  // Each pair is refused: 30 for 控除額 where 55 is accepted, an unknown form name, a kanji numeral
  // for an age, 13 months, a non-numeric loan, an unknown key, a person key with no name, and an
  // unknown person key. A refused Set returns a message.
  const struct {
    const char16_t* key;
    const char16_t* value;
  } wrong[] = {{u"控除額", u"30"},        {u"様式", u"簡易"},   {u"年齢:甲", u"四十"}, {u"従事月数:甲", u"13"},
               {u"借入金:銀行", u"多い"}, {u"好きな色", u"青"}, {u"年齢:", u"3"},      {u"色:甲", u"青"}};
  for (const auto& w : wrong) {
    EXPECT_NE(info.Set(S(w.key), S(w.value)), "") << QString::fromUtf16(w.key).toStdString();
  }
  // The refusals left the earlier 55 and only that one entry in place.
  EXPECT_EQ(info.DeductionClass(), 55);
  EXPECT_EQ(info.Entries().size(), 1);
  // Setting an empty value clears the key.
  EXPECT_EQ(info.Set(S(u"控除額"), ""), "");
  EXPECT_EQ(info.DeductionClass(), 65);  // not set: the full deduction
}

TEST(StatementInfo, TheFormFollowsTheBookUnlessSetAndAMissingFileIsEmpty) {
  TestTempDir dir;
  TStatementInfo info;
  // Loading from a folder with no file succeeds and leaves no entries.
  ASSERT_TRUE(info.Load(TStatementInfo::PathIn(dir.path())));
  EXPECT_TRUE(info.Entries().isEmpty());
  // While 様式 is unset, the form follows the book kind. Once it is set, it overrides the kind.
  EXPECT_EQ(info.Form(ekk一般用), EStatementForm::General);
  EXPECT_EQ(info.Form(ekk農業所得用), EStatementForm::Farm);
  ASSERT_EQ(info.Set(S(u"様式"), S(u"一般用")), "");
  EXPECT_EQ(info.Form(ekk農業所得用), EStatementForm::General);
  // 報酬の科目 defaults to 支払報酬, and a set value is split at commas with the spaces trimmed.
  EXPECT_EQ(info.FeeAccounts(), QStringList{S(u"支払報酬")});
  ASSERT_EQ(info.Set(S(u"報酬の科目"), S(u"支払報酬, 支払手数料")), "");
  EXPECT_EQ(info.FeeAccounts(), (QStringList{S(u"支払報酬"), S(u"支払手数料")}));
}

TEST(StatementInfo, EntriesOfALaterVersionAreKeptThroughASave) {
  TestTempDir dir;
  const QString path = TStatementInfo::PathIn(dir.path());
  // The file has a ';' comment line, CRLF line ends, and an unknown key whose value holds an
  // escaped \n. The escape is decoded on load and written back on save.
  ASSERT_TRUE(WriteTextFile(path, ETextEncoding::Utf8, S(u"; comment\r\n氏名=山田\r\n新しい項目=あ\\nい\r\n")));
  TStatementInfo info;
  ASSERT_TRUE(info.Load(path));
  EXPECT_EQ(info.Value(S(u"新しい項目")), S(u"あ\nい"));
  ASSERT_EQ(info.Set(S(u"屋号"), S(u"山田農園")), "");
  ASSERT_TRUE(info.Save(path));
  TStatementInfo read;
  ASSERT_TRUE(read.Load(path));
  EXPECT_EQ(read.Value(S(u"新しい項目")), S(u"あ\nい"));
  EXPECT_EQ(read.Value(S(u"屋号")), S(u"山田農園"));
}
