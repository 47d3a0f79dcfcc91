/*
 * Tests of the input-user name rules: CheckInputUserName answers an empty QString for an
 * acceptable name and a message otherwise, TInputUserChange keeps its current name until Accept
 * gets a name that passes that check, and the candidate list is drawn from the last-change names
 * of voucher rows.
 */
#include <gtest/gtest.h>

#include "storage/input_user.h"

namespace {

const QString kForbiddenMsg =
    QStringLiteral("入力者名に以下の文字および空白は指定できません\r\n「\\/[]:|<>+=;.,?*@\" 」");

// Each of the 18 characters is tried at the start, between two kanji and at the end, so a check of
// only one position would fail here.
TEST(InputUser, EveryForbiddenCharacterIsRefusedWhereverItStands) {
  const QString chars = QStringLiteral("\\/[]:|<>+=;.,?*@\" ");
  ASSERT_EQ(chars.size(), 18);
  EXPECT_EQ(kForbiddenUserNameChars, chars);
  for (QChar c : chars) {
    for (const QString& name :
         {QString(c) + "abc", QStringLiteral("山") + c + QStringLiteral("田"), QStringLiteral("abc") + c}) {
      EXPECT_EQ(CheckInputUserName(name), kForbiddenMsg) << name.toStdString();
    }
  }
}

// A name of only spaces and tabs gets the blank message, but a tab or CR/LF among other characters
// gets the forbidden message; a full-width space passes because it is not in the list.
TEST(InputUser, NamesAndTheirAnswers) {
  struct Case {
    QString name;
    QString answer;
  } cases[] = {
      {QStringLiteral("山田"), QString()},
      {QStringLiteral("yamada-taro_2"), QString()},
      {QStringLiteral("山田　太郎"), QString()},  // a full-width space is a character of the name
      {QStringLiteral("山田 太郎"), kForbiddenMsg},
      {QStringLiteral(""), QStringLiteral("空欄は指定できません")},
      {QStringLiteral("   "), QStringLiteral("空欄は指定できません")},
      {QStringLiteral(" \t "), QStringLiteral("空欄は指定できません")},
      {QStringLiteral("山田\t太郎"), kForbiddenMsg},  // would split the voucher header
      {QStringLiteral("山田\r\n"), kForbiddenMsg},
      {QStringLiteral("a@host"), kForbiddenMsg},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckInputUserName(c.name), c.answer) << c.name.toStdString();
}

TEST(InputUser, ChangeKeepsTheOldNameUntilAnAcceptableOneIsTyped) {
  TInputUserChange change(QStringLiteral("taro"));
  QString message;
  EXPECT_FALSE(change.Accept(QStringLiteral("山田 太郎"), &message));
  EXPECT_EQ(message, kForbiddenMsg);
  EXPECT_EQ(change.Current(), "taro");
  EXPECT_FALSE(change.Accept(QString(), &message));
  EXPECT_EQ(message, QStringLiteral("空欄は指定できません"));
  EXPECT_TRUE(change.Accept(QStringLiteral("山田"), &message));
  EXPECT_EQ(message, QString());
  EXPECT_EQ(change.Current(), QStringLiteral("山田"));
}

TEST(InputUser, InitialNameFallsBackToUnknownUser) {
  EXPECT_EQ(InitialInputUserName(QString()), "UnknownUser");
  EXPECT_EQ(InitialInputUserName(QStringLiteral("hanako")), "hanako");
  EXPECT_FALSE(LogonUserName().isEmpty());
}

// newRow has an empty last-change name and is left out; 花子 stands twice but is listed once, at its
// first place, giving 花子, taro, jiro.
TEST(InputUser, CandidatesAreTheDistinctLastChangeNamesInListOrder) {
  RIDDenpyo a, b, c, d, newRow;
  a.msLI_UpdUName = QStringLiteral("花子");
  b.msLI_UpdUName = QStringLiteral("taro");
  c.msLI_UpdUName = QStringLiteral("花子");
  d.msLI_UpdUName = QStringLiteral("jiro");
  EXPECT_EQ(InputUserCandidates({&a, &b, &c, &d, &newRow}),
            (QStringList{QStringLiteral("花子"), QStringLiteral("taro"), QStringLiteral("jiro")}));
}

}  // namespace
