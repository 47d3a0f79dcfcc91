// The voucher operations keep every balance within the money range: an
// operation that would take one out of it changes nothing and names the
// account.
#include <functional>

#include "core/money_range.h"
#include "core/sides.h"
#include "vouchers/ops_fixture.h"

namespace {

// A one-line 振替 voucher of 2025/03/day moving amount (raw money, not
// yen) from credit to debit.
RDenpyo Raw(int day, const QString& debit, const QString& credit, Money amount) {
  RDenpyo v = TestVoucher(eds振替, day, debit, credit, 0);
  v.mrMsi[0].mrK.Debit().myKingaku = v.mrMsi[0].mrK.Credit().myKingaku = amount;
  return v;
}

const QString kRefusal =
    S(u"「現金」の残高が金額の範囲(±922,337,203,685,477.5807)を超えるため、この操作は出来ません。");

}  // namespace

class BalanceRangeTest : public OpsFixture {
 protected:
  // 現金 at the top of the range through three vouchers: +max, −max, +max.
  void OpenAtTheTop() {
    Open();
    up_ = Enter(Raw(1, S(u"現金"), S(u"売上"), kMoneyMax));
    down_ = Enter(Raw(2, S(u"仕入"), S(u"現金"), kMoneyMax));
    upAgain_ = Enter(Raw(3, S(u"現金"), S(u"売上"), kMoneyMax));
    ASSERT_TRUE(up_ && down_ && upAgain_);
    ASSERT_EQ(book_->Balances().List(0)[book_->Balances().ScanZandakaLst(S(u"現金"))].mrZ.myGenZan, kMoneyMax);
    prompt_.clear();
  }
  PIDDenpyo up_ = nullptr, down_ = nullptr, upAgain_ = nullptr;
};

// Each operation would take 現金 past the top: refused with the account
// named, the list and the balances as they were.
TEST_F(BalanceRangeTest, AnOperationThatWouldTakeABalanceOutOfTheRangeChangesNothing) {
  struct Case {
    const char* name;
    // true when the operation went through
    std::function<bool(TDenpyoOps&, PIDDenpyo up, PIDDenpyo down, PIDDenpyo upAgain)> run;
    QString message = kRefusal;
  };
  const Case cases[] = {
      {"a new voucher",
       [](TDenpyoOps& o, PIDDenpyo, PIDDenpyo, PIDDenpyo) {
         TDenID id = -1;
         return o.EntDenpyo(id, DenpyoToText(Raw(4, S(u"現金"), S(u"売上"), 1)), {}) != nullptr;
       }},
      {"an edited voucher",
       [](TDenpyoOps& o, PIDDenpyo, PIDDenpyo down, PIDDenpyo) {
         TDenID id = down->miDenID;
         return o.EntDenpyo(id, DenpyoToText(Raw(2, S(u"現金"), S(u"売上"), 1)), {}) != nullptr;
       }},
      {"a voucher made from text",
       [](TDenpyoOps& o, PIDDenpyo, PIDDenpyo, PIDDenpyo) {
         return o.MakeNewDenpyo(DenpyoToText(Raw(4, S(u"現金"), S(u"売上"), 1)), true, {}, false) != nullptr;
       }},
      {"a copy", [](TDenpyoOps& o, PIDDenpyo up, PIDDenpyo, PIDDenpyo) { return o.MakeCopyDenpyo(up) != nullptr; }},
      {"a red voucher",
       [](TDenpyoOps& o, PIDDenpyo, PIDDenpyo down, PIDDenpyo) { return o.MakeAkaDenpyo(down) != nullptr; }},
      {"a deletion", [](TDenpyoOps& o, PIDDenpyo, PIDDenpyo down, PIDDenpyo) { return o.SetDelDenpyo(down); }},
      {"an invalidation", [](TDenpyoOps& o, PIDDenpyo, PIDDenpyo down, PIDDenpyo) { return o.SetInvDenpyo(down); }},
      {"a merge", [](TDenpyoOps& o, PIDDenpyo up, PIDDenpyo, PIDDenpyo upAgain) { return o.Merge2Denpyo(upAgain, up); },
       // The merged voucher's own total leaves the range first.
       S(u"借方の合計が金額の範囲(±922,337,203,685,477.5807)を超えています。")},
      {"a statement row",
       [](TDenpyoOps& o, PIDDenpyo, PIDDenpyo, PIDDenpyo) {
         RDenpyNMei row;
         row.meDenSyu = EDS_BTM;
         row.msSKamoku = S(u"現金");
         row.mtToriBi = EncodeDate(2025, 3, 4);
         row.mars = {RDenpyMeiTSS{}};
         row.mars[0].msTekiyo = S(u"入金");
         row.mars[0].msSyuunyuu = S(u"1");
         return o.MakeNewDenpy1Mei(row) != nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAtTheTop();
    const int count = Count();
    const RDenpyo down = down_->mrDp;
    EXPECT_FALSE(c.run(*ops_, up_, down_, upAgain_));
    EXPECT_EQ(prompt_.texts(), QStringList{c.message});
    EXPECT_EQ(Count(), count);
    EXPECT_EQ(down_->mrDp, down);
    EXPECT_FALSE(down_->mbDelFlg || down_->mbInvFlg);
    ExpectInStep();
  }
}

// The range is kept at every step, not for the difference: a voucher
// turned from +max into −max first leaves 0 and is taken.
TEST_F(BalanceRangeTest, AVoucherTurnedFromTheTopToTheBottomIsTaken) {
  Open();
  const PIDDenpyo e = Enter(Raw(1, S(u"現金"), S(u"売上"), kMoneyMax));
  ASSERT_NE(e, nullptr);
  TDenID id = e->miDenID;
  EXPECT_EQ(ops_->EntDenpyo(id, DenpyoToText(Raw(1, S(u"売上"), S(u"現金"), kMoneyMax)), {}), e);
  EXPECT_TRUE(prompt_.texts().isEmpty()) << prompt_.texts().join('|').toStdString();
  EXPECT_EQ(book_->Balances().List(0)[book_->Balances().ScanZandakaLst(S(u"現金"))].mrZ.myGenZan, kMoneyMin);
  ExpectInStep();
}
