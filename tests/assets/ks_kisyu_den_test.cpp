/*
 * Tests the making of opening vouchers for 2025 from the ledger. Each test enters three 2024
 * items, selects two of them, and may enter a voucher whose credit account is either capital or
 * carried forward. Run answers yes to the confirmation before calling CreateKisyuDenFromKLExecute
 * with the fixture's maker and undo. The made vouchers are compared through the first detail line
 * of each.
 */
#include <gtest/gtest.h>

#include "assets/ks_den_fixture.h"
#include "assets/ks_kisyu_den.h"
#include "core/sides.h"

namespace {

class KsKisyuDen : public KsDenFixture {
 protected:
  // Two selected items of 工具器具備品 worth 800,000 yen at the end of 2024
  // and one item not selected.
  void SetUpItems() {
    OpenWithVouchers();
    Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 10), Yen(500000), "机"))->mbSelItem = true;
    Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 2, 10), Yen(300000), "棚"))->mbSelItem = true;
    Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 3, 10), Yen(100000), "椅子"));
  }
  // A transfer of 10,000 yen on 1 January 2025; the credit account named here decides whether the
  // made vouchers go straight to 元入金 or pass through 前期繰越.
  void EnterVoucherWith(const QString& credit) {
    RDenpyo v;
    v.meDenSyu = eds振替;
    v.mtToriBi = EncodeDate(2025, 1, 1);
    RDMeisai m;
    m.msTekiyo = QStringLiteral("期首");
    m.mrK.Debit() = {QStringLiteral("現金"), Yen(10000)};
    m.mrK.Credit() = {credit, Yen(10000)};
    v.mrMsi = {m};
    TDenID id = -1;
    ASSERT_NE(vops_->EntDenpyo(id, DenpyoToText(v), {}), nullptr);
  }
  QVector<PIDDenpyo> Run() {
    prompt_.Answer(idYes);
    return CreateKisyuDenFromKLExecute(*book_, 2025, prompt_, rstatus_, Maker(), Undo());
  }
};

QStringList LineOf(const RDenpyo& v) {
  // value(0) gives an empty line if a voucher has none.
  const RDMeisai& m = v.mrMsi.value(0);
  return {m.msTekiyo, m.mrK.Debit().msSKamoku, CurrToStr(m.mrK.Debit().myKingaku), m.mrK.Credit().msSKamoku,
          CurrToStr(m.mrK.Credit().myKingaku)};
}

}  // namespace

TEST_F(KsKisyuDen, WithoutACarriedForwardVoucherEachAccountGetsOneVoucherAgainstCapital) {
  SetUpItems();
  EnterVoucherWith(QStringLiteral("元入金"));
  const QVector<PIDDenpyo> made = Run();
  ASSERT_EQ(made.size(), 1);
  EXPECT_EQ(made[0]->mrDp.meDenSyu, eds振替);
  EXPECT_EQ(made[0]->mrDp.mtToriBi, EncodeDate(2025, 1, 1));
  // 800,000 = 500,000 + 300,000 of the two selected items; the unselected 100,000 item is left
  // out.
  EXPECT_EQ(LineOf(made[0]->mrDp), (QStringList{"[山田]期首の伝票作成", "工具器具備品", "800000", "元入金", "800000"}));
  EXPECT_TRUE(made[0]->mbSelItem);
  EXPECT_EQ(rstatus_.texts.last(), "1件の期首伝票を作成");
  EXPECT_EQ(prompt_.texts().last(), "期首伝票を作成します。\r\n宜しいですか?");
}

TEST_F(KsKisyuDen, WithACarriedForwardVoucherEachAccountGetsTwoVouchersAndTheLatestIsSelectable) {
  SetUpItems();
  EnterVoucherWith(QStringLiteral("前期繰越"));
  const QVector<PIDDenpyo> made = Run();
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(LineOf(made[0]->mrDp),
            (QStringList{"[山田]期首の伝票作成", "工具器具備品", "800000", "前期繰越", "800000"}));
  // The second voucher moves the carried-forward amount on to capital.
  EXPECT_EQ(LineOf(made[1]->mrDp), (QStringList{"[山田]期首の伝票作成", "前期繰越", "800000", "元入金", "800000"}));
  EXPECT_EQ(made[1]->mrDp.mtToriBi, EncodeDate(2025, 1, 1));
  // The latest opening voucher for the account is the one that debits it.
  EXPECT_EQ(SelKisyuDenLatest(*book_, QStringLiteral("工具器具備品")), made[0]);
  EXPECT_TRUE(made[0]->mbSelItem);
  EXPECT_FALSE(made[1]->mbSelItem);
}

TEST_F(KsKisyuDen, NoAnswerAndNoSelectedValueCreateNothing) {
  SetUpItems();
  prompt_.Answer(idNo);
  EXPECT_TRUE(CreateKisyuDenFromKLExecute(*book_, 2025, prompt_, rstatus_, Maker(), Undo()).isEmpty());
  EXPECT_EQ(rstatus_.texts.last(), "処理中断!");
  // Items bought in the year have no value at its start.
  for (auto& k : book_->LedgerItems()) k->mbSelItem = false;
  Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2025, 2, 1), Yen(100000), "棚2"))->mbSelItem = true;
  prompt_.clear();
  EXPECT_TRUE(Run().isEmpty());
  // With nothing of value at the start of the year, no confirmation is even asked.
  EXPECT_TRUE(prompt_.texts().isEmpty());
  EXPECT_EQ(SelKisyuDenLatest(*book_, QStringLiteral("工具器具備品")), nullptr);
}
