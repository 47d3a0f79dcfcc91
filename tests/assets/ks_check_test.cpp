/*
 * Tests CheckDaichoInput, which checks one fixed-asset ledger input against the open book and its
 * accounts. A failure returns a message and shows the same text once through the prompt. Each case
 * breaks one field, and often a later one as well, to show that the earlier check's message wins.
 * Other tests cover the purchase-cost bounds of lump-sum and small-amount items, the Yes/No
 * question when the small-amount total is over 3,000,000 in the mode passed as false, and
 * DaichoCheck on id -1.
 */
#include <gtest/gtest.h>

#include <functional>

#include "assets/ks_book_fixture.h"
#include "assets/ks_check.h"

namespace {

// One broken input: the change made to a valid item and the message that is expected for it.
struct CheckCase {
  const char* name;
  std::function<void(RDaichoInput&)> change;
  const char* message;
};

}  // namespace

using KsCheck = KsBookFixture;

TEST_F(KsCheck, EachCheckInItsOrderWithItsMessage) {
  Open();
  // An item named 机 is entered first, so the duplicate check has a name to match.
  Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "机"));
  const CheckCase cases[] = {
      {"no account",
       [](RDaichoInput& i) {
         i.item.msSKamSyurui.clear();
         i.item.msShisanMei.clear();
       },
       "科目が入力されていません。"},
      {"no name",
       [](RDaichoInput& i) {
         i.item.msShisanMei = " ";
         i.item.miTaiyoNensu = 0;
       },
       "資産名が入力されていません。"},
      {"duplicate", [](RDaichoInput& i) { i.item.msShisanMei = " 机 "; }, "資産名が既存の項目と重複しています。"},
      {"no life",
       [](RDaichoInput& i) {
         i.item.miTaiyoNensu = 0;
         i.item.msSyokayuHouhou.clear();
       },
       "耐用年数が選択されていません。"},
      {"no method", [](RDaichoInput& i) { i.item.msSyokayuHouhou.clear(); }, "償却方法が選択されていません。"},
      {"no share", [](RDaichoInput& i) { i.defShareEmpty = i.limitEmpty = true; },
       "事業専用割合の既定値が入力されていません。"},
      {"no limit", [](RDaichoInput& i) { i.limitEmpty = true; }, "償却可能限度額割合が入力されていません。"},
      {"no date", [](RDaichoInput& i) { i.item.mrKMsi[0].mtTsukiHi = 0; }, "日付欄が入力されていません。"},
      {"no kind", [](RDaichoInput& i) { i.item.mrKMsi[0].msTekiyo = " "; }, "摘要欄が入力されていません。"},
      {"no lines", [](RDaichoInput& i) { i.item.mrKMsi.clear(); }, "データが1件も入力されていません。"},
      {"unknown account", [](RDaichoInput& i) { i.item.msSKamSyurui = "謎の科目"; },
       "科目に未定義科目が指定されています。"},
      {"cash is no asset account", [](RDaichoInput& i) { i.item.msSKamSyurui = "現金"; },
       "科目に未定義科目が指定されています。"},
  };
  for (const CheckCase& c : cases) {
    RDaichoInput input;
    // Each case starts from a fresh item that is valid and named 棚, so only its own change can
    // fail.
    input.item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "棚");
    c.change(input);
    ScriptedPrompt prompt;
    const RDaichoCheckResult r = CheckDaichoInput(input, *ops_, *accounts_, prompt, true);
    EXPECT_FALSE(r.mbOk) << c.name;
    EXPECT_EQ(r.msMessage, c.message) << c.name;
    // Exactly one message is shown per failing check.
    EXPECT_EQ(prompt.texts(), QStringList{c.message}) << c.name;
  }
}

TEST_F(KsCheck, CostBoundsOfLumpSumAndSmallAmountItems) {
  Open();
  // Lump-sum items must cost from 100,000 to under 200,000. Small-amount items must cost from
  // 100,000 to under 300,000 on every line, and the two-line case passes with both lines in range.
  struct Case {
    int method;
    QVector<std::int64_t> purchases;
    const char* message;
  } cases[] = {
      {ESHIkkatsu, {100000}, nullptr},
      {ESHIkkatsu, {99999}, "科目一括償却資産の取得価格が10万未満に設定されています。"},
      {ESHIkkatsu, {200000}, "科目一括償却資産の取得価格が20万以上に設定されています。"},
      {ESHSyogaku, {100000, 299999}, nullptr},
      {ESHSyogaku, {299999}, nullptr},
      {ESHSyogaku, {300000}, "科目少額減価償却資産の取得価格が30万以上に設定されています。"},
      {ESHSyogaku, {50000}, "科目少額減価償却資産の取得価格が10万未満に設定されています。"},
  };
  for (const Case& c : cases) {
    RDaichoInput input;
    input.item = MakeKsItem(c.method, 3, EncodeDate(2024, 1, 1), Yen(c.purchases[0]), "小物");
    // The first line is copied until there is one line per purchase, and then each line gets its
    // own amount.
    for (int i = 1; i < c.purchases.size(); ++i) input.item.mrKMsi << input.item.mrKMsi[0];
    for (int i = 0; i < c.purchases.size(); ++i) input.item.mrKMsi[i].msySytKingaku = CurrToStr(Yen(c.purchases[i]));
    ScriptedPrompt prompt;
    const RDaichoCheckResult r = CheckDaichoInput(input, *ops_, *accounts_, prompt, true);
    EXPECT_EQ(r.mbOk, c.message == nullptr) << c.purchases[0];
    if (c.message) {
      EXPECT_EQ(r.msMessage, c.message);
    }
  }
}

TEST_F(KsCheck, SmallAmountTotalAboveThreeMillionAsksToGoOnInNormalMode) {
  Open();
  RDaichoInput input;
  input.item = MakeKsItem(ESHSyogaku, 3, EncodeDate(2024, 1, 1), Yen(250000), "小物");
  // Eleven copies give twelve lines of 250,000, which is 3,000,000.
  for (int i = 0; i < 11; ++i) input.item.mrKMsi << input.item.mrKMsi[0];
  input.item.mrKMsi.last().msySytKingaku = "250001";  // 3,000,001 in all
  ScriptedPrompt no{idNo};
  // Answering No fails the check and answering Yes lets it pass, in the mode passed as false. At
  // exactly 3,000,000 nothing is asked.
  EXPECT_FALSE(CheckDaichoInput(input, *ops_, *accounts_, no, false).mbOk);
  EXPECT_EQ(no.texts(),
            QStringList{"科目一括償却資産の取得価格合計が300万を超えています。\r\n追加変更を続行しますか?"});
  EXPECT_EQ(no.messages()[0].flags & mb::ButtonMask, mb::YesNo);
  ScriptedPrompt yes{idYes};
  EXPECT_TRUE(CheckDaichoInput(input, *ops_, *accounts_, yes, false).mbOk);
  input.item.mrKMsi.last().msySytKingaku = "250000";  // exactly 3,000,000
  ScriptedPrompt none;
  EXPECT_TRUE(CheckDaichoInput(input, *ops_, *accounts_, none, false).mbOk);
  EXPECT_TRUE(none.texts().isEmpty());
}

TEST_F(KsCheck, AnItemEnteredInvalidSkipsEveryCheck) {
  Open();
  ScriptedPrompt prompt;
  // For id -1 the check passes when the last argument is true. When it is false, the check fails
  // and shows the missing-account message once.
  EXPECT_TRUE(DaichoCheck(-1, QString(), *ops_, *accounts_, prompt, true));
  EXPECT_FALSE(DaichoCheck(-1, QString(), *ops_, *accounts_, prompt, false));
  EXPECT_EQ(prompt.texts(), QStringList{"科目が入力されていません。"});
}
