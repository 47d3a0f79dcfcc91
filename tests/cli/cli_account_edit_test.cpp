// tallyo-cli add-account and rename-account: the window's checks and
// messages, the history kept, and balances that match a rebuild.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cli/cli_runner.h"

namespace {

QString S(const char16_t* s) { return QString::fromUtf16(s); }

// Each test gets a new temporary folder and an empty book made by new-book. The work path is only
// passed by the tests that use one.
class CliAccountEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    book_ = tmp_.filePath("book");
    work_ = tmp_.filePath("work");
    ASSERT_EQ(RunCli({"new-book", book_}).exitCode, 0);
  }
  // Inserts the book path after the subcommand, so args must start with the subcommand name.
  CliResult Run(QStringList args) const {
    args.insert(1, book_);
    return RunCli(args);
  }
  QStringList BalanceLines(bool withWork) const {
    // Balances read with the work folder and balances read from the book alone can then be
    // compared.
    return withWork ? RunCli({"balances", book_, "--work", work_}).lines() : RunCli({"balances", book_}).lines();
  }
  QTemporaryDir tmp_;
  QString book_;
  QString work_;
};

TEST_F(CliAccountEdit, HouseholdMoneyHolderAndBankAccountCountInTheBalances) {
  ASSERT_EQ(Run({"add-account", S(u"財布"), "--kind", S(u"事業主現金")}).exitCode, 0);
  const CliResult bank = Run({"add-account", S(u"普通預金"), "--kind", S(u"普通預金"), "--title", S(u"駅前支店")});
  ASSERT_EQ(bank.exitCode, 0) << bank.err.toStdString();
  CliResult r = Run({"add", "--kind", S(u"家"), "--date", "2025/03/01", "--line", S(u"昼食,財布,,食費,-800")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The purse is an owner-cash account, so the household line must not raise a message about 元入金.
  EXPECT_FALSE(r.err.contains(S(u"元入金"))) << r.err.toStdString();
  r = Run({"add", "--kind", S(u"振"), "--date", "2025/03/02", "--line", S(u"預入,普通預金,1000,財布,1000")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList balances = BalanceLines(false);
  // The purse ends at -1800: -800 from lunch and -1000 moved to the bank.
  EXPECT_TRUE(balances.contains(S(u"財布\t0\t-1800")));
  EXPECT_TRUE(balances.contains(S(u"普通預金\t0\t1000")));
  // The bank account is listed with the kind and flags given by add-account.
  EXPECT_TRUE(Run({"accounts"}).out.contains(S(u"普通預金\t普通預金\t1\t1\t0")));
}

TEST_F(CliAccountEdit, RenameKeepsTheUsedNameAndBalancesMatchARebuild) {
  ASSERT_EQ(Run({"add-account", S(u"財布"), "--kind", S(u"事業主現金"), "--work", work_}).exitCode, 0);
  ASSERT_EQ(
      Run({"add", "--work", work_, "--kind", S(u"家"), "--date", "2025/03/01", "--line", S(u"昼食,財布,,食費,-800")})
          .exitCode,
      0);
  const CliResult renamed = Run({"rename-account", "--work", work_, S(u"財布"), S(u"サイフ")});
  ASSERT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
  // The old name was used by a voucher, so the answer is written as old>>new, which keeps the used
  // name in the history.
  EXPECT_EQ(renamed.lines(), QStringList{S(u"財布>>サイフ")});
  const QStringList kept = BalanceLines(true);
  EXPECT_TRUE(kept.contains(S(u"サイフ\t0\t-800"))) << kept.join(u'\n').toStdString();
  ASSERT_EQ(RunCli({"rebuild", book_, "--work", work_}).exitCode, 0);
  // A rebuild must give the same balances as the ones kept by the rename, both with the work
  // folder and without it.
  EXPECT_EQ(BalanceLines(true), kept);
  EXPECT_EQ(BalanceLines(false), kept);

  // A name never used is simply replaced.
  ASSERT_EQ(Run({"add-account", S(u"貯金箱"), "--kind", S(u"事業主現金")}).exitCode, 0);
  // With no voucher using the old name, only the new name is printed.
  EXPECT_EQ(Run({"rename-account", S(u"貯金箱"), S(u"小銭入れ")}).lines(), QStringList{S(u"小銭入れ")});
}

struct Refusal {
  QStringList args;
  const char16_t* message;
};

TEST_F(CliAccountEdit, RefusedEditsExitWithTheWindowsMessageAndLeaveTheFileAlone) {
  // Each case pairs arguments with the exact message the window shows for them.
  const Refusal cases[] = {
      {{"add-account", S(u"製品"), "--kind", S(u"経費")}, u"「製品」は科目名に使用できません。"},
      {{"add-account", S(u"A>>>>B"), "--kind", S(u"経費")}, u"文字「>>」と「>>」の間に科目名を指定してください。"},
      {{"add-account", S(u"A\tB"), "--kind", S(u"経費")}, u"タブや改行は科目名に使用できません。"},
      {{"add-account", S(u"改\n行"), "--kind", S(u"経費")}, u"タブや改行は科目名に使用できません。"},
      {{"add-account", S(u"a:b"), "--kind", S(u"経費")}, u"文字「:」は科目名に使用できません。"},
      {{"add-account", S(u"雑費"), "--kind", S(u"経費")}, u"科目が重複しています。"},
      {{"add-account", S(u"手元"), "--kind", S(u"現金")}, u"科目種別「現金」は指定出来ません。"},
      {{"add-account", S(u"備品"), "--kind", S(u"経費"), "--title", "x"},
       u"科目種別「経費」には表題文字列がありません。"},
      {{"rename-account", S(u"売上"), S(u"旧>>")}, u"文字「>>」の後に新科目名を指定してください。"},
      {{"rename-account", S(u"売上"), S(u">>新")}, u"文字「>>」の前に旧科目名を指定してください。"},
      {{"rename-account", S(u"雑費"), S(u"事務用品費")}, u"科目「雑費」は組込みの科目のため、名前を変更出来ません。"},
      {{"rename-account", S(u"無い"), S(u"新")}, u"科目「無い」はありません。"},
  };
  const QString before = Run({"accounts"}).out;
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const CliResult r = Run(c.args);
    // Every refusal exits with 2, and the message must be the whole of its error output.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.trimmed(), S(c.message));
  }
  // The account listing must be unchanged after every refusal.
  EXPECT_EQ(Run({"accounts"}).out, before);
}

}  // namespace
