// Accepting account edits into the open book: names in use, the account
// file and type written, and balances equal to a full rebuild after renames,
// merges, kind changes and dropped histories.
#include "book/book_kamoku.h"
#include "book_fixture.h"
#include "storage/book_settings.h"

namespace {

class BookKamokuTest : public BookFixture {
 protected:
  // Every balance row of the first user: name, opening, current.
  static QStringList BalanceRows(const TBook& book) {
    QStringList rows;
    for (const RZandakaAl& r : book.Balances().List(0)) {
      rows << r.mrZ.msSKamoku + u'\t' + QString::number(r.mrZ.myKisyuZan) + u'\t' + QString::number(r.mrZ.myGenZan);
    }
    return rows;
  }
  // The balances of a fresh load of the saved book, rebuilt from its files.
  QStringList RebuiltRows() {
    auto fresh = Open();
    return BalanceRows(*fresh);
  }
  void SaveWithTwoVouchers(TBook& book) {
    Enter(book, Voucher(eds振替, 2, "1", S(u"備品"), S(u"普通預金"), 500));
    Enter(book, Voucher(eds出金, 3, "2", S(u"雑品"), S(u"現金"), 300));
    ASSERT_TRUE(book.SaveBook(false));
  }
};

TEST_F(BookKamokuTest, UsedNamesAreThoseOfLiveVouchersOnly) {
  AppendAccounts(S(u"備品\t\t経費\t1\t0\t\t1\r\n"));
  auto book = Open();
  Enter(*book, Voucher(eds出金, 2, "1", S(u"備品"), S(u"現金"), 500));
  RIDDenpyo& gone = Enter(*book, Voucher(eds出金, 2, "2", S(u"通信費"), S(u"現金"), 500));
  gone.mbDelFlg = true;
  EXPECT_TRUE(UseSKam(*book, S(u"備品")));
  EXPECT_TRUE(UseSKam(*book, S(u"現金")));
  EXPECT_FALSE(UseSKam(*book, S(u"通信費")));
  EXPECT_FALSE(UseSKam(*book, S(u"雑費")));
  book->Vouchers().pop_back();  // the new-input entry no longer ends the list
  EXPECT_THROW(UseSKam(*book, S(u"備品")), ETallyoError);
}

struct BalanceCase {
  const char* name;
  std::function<void(TKamokuEdit&)> edit;
};

void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }

const BalanceCase kBalanceCases[] = {
    {"KindChangeOfAnAccountWithBalances",
     [](TKamokuEdit& e) { ASSERT_TRUE(e.ChangeKind(e.FindRow(S(u"備品")), ekkその他の資産)); }},
    {"RenameOfABankAccount",
     [](TKamokuEdit& e) { ASSERT_TRUE(e.EditName(e.FindRow(S(u"普通預金")), S(u"駅前銀行"))); }},
    {"MergeOfTwoAccountsIntoOneHistory",
     [](TKamokuEdit& e) {
       ASSERT_TRUE(e.DelLin(e.FindRow(S(u"雑品"))));
       ASSERT_TRUE(e.EditName(e.FindRow(S(u"備品")), S(u"雑品>>備品")));
       ASSERT_TRUE(e.ChangeKind(e.FindRow(S(u"備品")), ekkその他の資産));
     }},
    {"DroppedHistory",
     [](TKamokuEdit& e) {
       ASSERT_TRUE(e.EditName(e.FindRow(S(u"普通預金")), S(u"銀行")));
       ASSERT_GT(e.DelAllKyuKam(), 0);
     }},
};

class BookKamokuBalanceTest : public BookKamokuTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(BookKamokuBalanceTest, BalancesAfterAnAcceptedEditEqualAFullRebuild) {
  AppendAccounts(S(u"備品\t\t経費\t1\t0\t\t1\r\n雑品\t\t経費\t1\t0\t\t1\r\n"));
  auto book = Open();
  SaveWithTwoVouchers(*book);
  ScriptedPrompt answers;  // every question answered Yes
  TKamokuEdit edit(answers, [&](const QString& name) { return UseSKam(*book, name); });
  edit.AssingLst(book->Accounts());
  GetParam().edit(edit);
  const RKamokuCheckFailure failure = edit.Check();
  ASSERT_FALSE(failure.failed()) << failure.msMessage.toStdString();
  const RKamokuApplyResult applied = ApplyKamokuEdit(*book, edit, aite_);
  ASSERT_TRUE(applied.mbOk) << applied.msMessage.toStdString();
  ASSERT_TRUE(book->SaveBook(false));
  const QStringList after = BalanceRows(*book);
  EXPECT_FALSE(after.isEmpty());
  book.reset();
  // Without the work folder the next load rebuilds every balance from the
  // voucher files.
  QDir(work_).removeRecursively();
  EXPECT_EQ(after, RebuiltRows());
}

INSTANTIATE_TEST_SUITE_P(Edits, BookKamokuBalanceTest, ::testing::ValuesIn(kBalanceCases),
                         [](const ::testing::TestParamInfo<BalanceCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(BookKamokuTest, TheAccountTypeAndTheUserListsFollowTheEdit) {
  auto book = Open();
  ScriptedPrompt answers{idYes};
  TKamokuEdit edit(answers, [&](const QString& name) { return UseSKam(*book, name); });
  edit.AssingLst(book->Accounts());
  edit.SetKKType(ekk一般用);
  edit.ChgKKType();
  const RKamokuApplyResult applied = ApplyKamokuEdit(*book, edit, aite_);
  ASSERT_TRUE(applied.mbOk);
  EXPECT_EQ(ReadBookSettings(den_ + "/").meKKType, ekk農業所得用);
  EXPECT_EQ(book->Settings().meKKType, ekk農業所得用);
  EXPECT_TRUE(applied.mrUserStrs.msNFUse.contains(S(u"\"種苗費\"")));
  EXPECT_EQ(applied.mrUserStrs.msOrd, book->Accounts().GetOrdKamokuLstStr());
}

}  // namespace
