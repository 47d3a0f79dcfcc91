// Copies, red vouchers, vouchers from text and from pasted rows.
#include "core/sides.h"
#include "vouchers/ops_fixture.h"

namespace {

RDenpyo TwoLines() {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(2025, 2, 10);
  v.msDenNo = "15";
  v.msEntUName = v.msUpdUName = "A";
  RDMeisai a, b;
  a.msTekiyo = "a";
  a.mrK.Debit() = {S(u"消耗品費"), 300 * kMoneyScale};
  a.mrK.Credit() = {S(u"現金"), 500 * kMoneyScale};
  b.msTekiyo = "b";
  b.mrK.Debit() = {S(u"雑費"), 200 * kMoneyScale};
  v.mrMsi = {a, b};
  return v;
}

}  // namespace

// AKADEN_GENTYPE=0 gives an eds振替 voucher with each line's sides swapped and the amounts kept.
// AKADEN_GENTYPE=1 keeps the kind and sides and negates the amounts. Both prefix the number with
// △, keep the date and 摘要, and start as sds未登録.
TEST_F(OpsFixture, RedVoucherOfAFixedVoucherByBothMethods) {
  struct Case {
    QByteArray settings;
    EDenSyu kind;
    bool swapped;
  };
  const Case cases[] = {{"AKADEN_GENTYPE=0\r\n", eds振替, true}, {"AKADEN_GENTYPE=1\r\n", eds出金, false}};
  for (const Case& c : cases) {
    WriteBookSettings(c.settings);
    WriteVoucherFile(TwoLines(), "$15,A.DEN");
    Open();
    ASSERT_EQ(Current(u"現金"), -500);
    const PIDDenpyo red = ops_->MakeAkaDenpyo(At(0));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->mrDp.meDenSyu, c.kind);
    EXPECT_EQ(red->mrDp.msDenNo, S(u"△15"));
    EXPECT_TRUE(ops_->IsAkaDen(red->mrDp.msDenNo));
    EXPECT_EQ(red->mrDp.mtToriBi, EncodeDate(2025, 2, 10));
    EXPECT_EQ(red->msDLStat, SDLStat{sds未登録});
    const auto& src = At(0)->mrDp.mrMsi;
    const auto& lines = red->mrDp.mrMsi;
    ASSERT_EQ(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(lines[i].msTekiyo, src[i].msTekiyo);
      for (ESide side : kBothSides) {
        const RKariKashi& from = src[i].mrK[c.swapped ? Other(side) : side];
        EXPECT_EQ(lines[i].mrK[side].msSKamoku, from.msSKamoku);
        EXPECT_EQ(lines[i].mrK[side].myKingaku, c.swapped ? from.myKingaku : -from.myKingaku);
      }
    }
    EXPECT_EQ(Current(u"現金"), 0);     // the red voucher cancels the source
    // KeepNo still offers "16", so making the red voucher did not use up a number.
    EXPECT_EQ(denNo_->KeepNo(), "16");  // no number was drawn
    ExpectInStep();
    // The folder is emptied and SetUp runs again so the next case starts with only its own
    // settings.
    QDir(den_).removeRecursively();
    SetUp();
  }
}

// With mbDenAkaCpySpcToriBi set, the red voucher gets no date and is also marked sds未チェック.
TEST_F(OpsFixture, RedVoucherUndatedWaitsForCheckWhenAsked) {
  WriteVoucherFile(TwoLines(), "$15,A.DEN");
  RDenpyoOpsSettings s;
  s.mbDenAkaCpySpcToriBi = true;
  Open(false, s);
  const PIDDenpyo red = ops_->MakeAkaDenpyo(At(0));
  EXPECT_EQ(red->mrDp.mtToriBi, 0);
  EXPECT_EQ(red->msDLStat, (SDLStat{sds未登録, sds未チェック}));
}

// An empty AKADEN_PREFIX makes IsAkaDen true for every number, even an empty one. Without the
// setting, "△1" is red and "1" is not.
TEST_F(OpsFixture, AnEmptyPrefixMakesEveryNumberARedOne) {
  WriteBookSettings("AKADEN_PREFIX=\r\n");
  Open();
  for (const char* no : {"", "1", "x"}) EXPECT_TRUE(ops_->IsAkaDen(no));
  WriteBookSettings("");
  Open();
  EXPECT_FALSE(ops_->IsAkaDen("1"));
  EXPECT_TRUE(ops_->IsAkaDen(S(u"△1")));
}

// With mbDenCpySpcToriBi off, an eds出金 copy is dated 2025/03/19 and an eds振期末 copy 2025/12/31.
// With it on, the copy is undated and waits for a check. A copy of an invalid source is itself
// valid but still waits. Each copy has the source's lines and number "1", and it adds another 70
// to 現金 unless the source was invalid.
TEST_F(OpsFixture, CopiesAreDatedByKindAndSettingAndGetANewNumber) {
  struct Case {
    EDenSyu kind;
    bool undated, invalidSource;
    TDateTime date;
    bool waits;
  };
  const Case cases[] = {
      {eds出金, false, false, EncodeDate(2025, 3, 19), false},
      {eds振期末, false, false, EncodeDate(2025, 12, 31), false},
      {eds出金, true, false, 0, true},
      {eds振期末, true, false, 0, true},
      {eds出金, false, true, EncodeDate(2025, 3, 19), true},
  };
  for (const Case& c : cases) {
    RDenpyoOpsSettings s;
    s.mbDenCpySpcToriBi = c.undated;
    Open(false, s);
    const PIDDenpyo src = Enter(Voucher(c.kind, 1, "9", S(u"雑費"), S(u"現金"), 70),
                                c.invalidSource ? SEntDenpyoOpt{eedInvFlg} : SEntDenpyoOpt{});
    const PIDDenpyo copy = ops_->MakeCopyDenpyo(src);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mrDp.mtToriBi, c.date);
    EXPECT_EQ(copy->msDLStat.has(sds未チェック), c.waits);
    EXPECT_FALSE(copy->mbInvFlg);
    EXPECT_EQ(copy->mrDp.msDenNo, "1");
    EXPECT_EQ(copy->mrDp.mrMsi, src->mrDp.mrMsi);
    EXPECT_EQ(Current(u"現金"), c.invalidSource ? -70 : -140);
    ExpectInStep();
    // %DEN.INI is removed between cases, and each case's copy again expects number "1".
    QDir(den_ + "/").remove("%DEN.INI");
  }
}

// The status passed in (sds未チェック) is kept together with sds未登録, and true sets mbKariJime. The
// voucher gets number "1" and the fixture's user name, and the new input row loses sds編集中.
TEST_F(OpsFixture, VoucherFromTextKeepsTheEditMarks) {
  Open();
  book_->NewInputRow().msDLStat.include(sds編集中);
  const PIDDenpyo e = ops_->MakeNewDenpyo(DenpyoToText(Voucher(eds振替, 1, "x", S(u"雑費"), S(u"現金"), 5)), true,
                                          SDLStat{sds未チェック}, true);
  EXPECT_EQ(e->msDLStat, (SDLStat{sds未登録, sds未チェック}));
  EXPECT_TRUE(e->mbKariJime);
  EXPECT_EQ(e->mrDp.msDenNo, "1");
  EXPECT_EQ(e->mrDp.msUpdUName, S(u"山田"));
  EXPECT_FALSE(book_->NewInputRow().msDLStat.has(sds編集中));
  ExpectInStep();
}

// A pasted income row of "1,200" on 普通預金 goes on opposite sides depending on the method.
// MakeNewDenpy1Mei makes an eds振替 voucher with the bank as the debit against a credit with no
// account. MakeNewDenpyNMei puts the bank on the credit and leaves the debit empty, and it draws
// number "2".
TEST_F(OpsFixture, PastedRowsPutIncomeOnOppositeSidesForOneOrManyVouchers) {
  Open();
  RDenpyNMei rows;
  rows.mtToriBi = EncodeDate(2025, 3, 5);
  rows.msSKamoku = S(u"普通預金");
  rows.meDenSyu = EDS_BTM;
  rows.msUName = S(u"鈴木");
  rows.mars = {{S(u"入金"), "1,200", ""}};
  const PIDDenpyo one = ops_->MakeNewDenpy1Mei(rows);
  EXPECT_EQ(one->mrDp.meDenSyu, eds振替);
  EXPECT_EQ(one->mrDp.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"普通預金"), 1200 * kMoneyScale}));
  EXPECT_EQ(one->mrDp.mrMsi[0].mrK.Credit(), (RKariKashi{"", 1200 * kMoneyScale}));
  EXPECT_EQ(one->mrDp.msUpdUName, S(u"鈴木"));
  EXPECT_EQ(one->msDLStat, (SDLStat{sds未登録, sds未チェック}));

  const PIDDenpyo many = ops_->MakeNewDenpyNMei(rows, nullptr);
  EXPECT_EQ(many->mrDp.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"普通預金"), 1200 * kMoneyScale}));
  EXPECT_EQ(many->mrDp.mrMsi[0].mrK.Debit(), RKariKashi{});
  EXPECT_EQ(many->mrDp.msDenNo, "2");
  EXPECT_EQ(Current(u"普通預金", 0), 0);
  ExpectInStep();
}

// Rows on a household account make an eds家計 voucher through both methods.
TEST_F(OpsFixture, PastedRowsOfAHouseholdAccountMakeAHouseholdVoucher) {
  Open();
  RDenpyNMei rows;
  rows.msSKamoku = S(u"家計現金");
  rows.meDenSyu = EDS_BTM;
  rows.mars = {{"a", "", "300"}};
  EXPECT_EQ(ops_->MakeNewDenpy1Mei(rows)->mrDp.meDenSyu, eds家計);
  EXPECT_EQ(ops_->MakeNewDenpyNMei(rows, nullptr)->mrDp.meDenSyu, eds家計);
}

// The target's single line credits 普通預金 500 under the 摘要 カード and has no debit. Is一行明細貸方金額一致
// matches 500 and not 400. Two pasted expenses of 200 and 300 fill its debit and add a second
// line, with the 摘要 joined by a space. No voucher is added, and 普通預金 stays at −500.
TEST_F(OpsFixture, PastedExpendituresMergeIntoTheOpenVoucher) {
  Open();
  RDenpyo open = Voucher(eds振替, 5, "8", "", S(u"普通預金"), 500, S(u"カード"));
  open.mrMsi[0].mrK.Debit() = {};
  const PIDDenpyo target = Enter(open, {eedUnChk});
  ASSERT_TRUE(ops_->Is一行明細貸方金額一致(target, 500 * kMoneyScale));
  EXPECT_FALSE(ops_->Is一行明細貸方金額一致(target, 400 * kMoneyScale));
  RDenpyNMei rows;
  rows.msSKamoku = S(u"消耗品費");
  rows.meDenSyu = EDS_BTM;
  rows.mars = {{S(u"紙"), "", "200"}, {S(u"ペン"), "", "300"}};
  const int before = Count();
  EXPECT_EQ(ops_->MakeNewDenpyNMei(rows, target), target);
  EXPECT_EQ(Count(), before);
  const auto& lines = target->mrDp.mrMsi;
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].msTekiyo, S(u"カード 紙"));
  EXPECT_EQ(lines[0].mrK.Debit(), (RKariKashi{S(u"消耗品費"), 200 * kMoneyScale}));
  EXPECT_EQ(lines[0].mrK.Credit(), (RKariKashi{S(u"普通預金"), 500 * kMoneyScale}));
  EXPECT_EQ(lines[1].mrK.Debit(), (RKariKashi{S(u"消耗品費"), 300 * kMoneyScale}));
  EXPECT_EQ(target->msDLStat, (SDLStat{sds未登録, sds未チェック}));
  EXPECT_EQ(Current(u"普通預金"), -500);
  ExpectInStep();
}

// Invalid and deleted vouchers give no red voucher. The count stays at 3 and 現金 stays at 0.
TEST_F(OpsFixture, NoRedVoucherOfAVoucherThatNoLongerCounts) {
  Open();
  const PIDDenpyo invalid = Enter(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), {eedInvFlg});
  const PIDDenpyo deleted = Enter(Voucher(eds出金, 1, "2", S(u"雑費"), S(u"現金"), 20));
  ops_->SetDelDenpyo(deleted);
  EXPECT_EQ(ops_->MakeAkaDenpyo(invalid), nullptr);
  EXPECT_EQ(ops_->MakeAkaDenpyo(deleted), nullptr);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Current(u"現金"), 0);
}

// A held number goes back only if nobody drew one after it. The first hold ("1") is lost because
// other drew "2", so other next draws "3". The second hold ("4") has no draw after it, so
// cancelling it lets other draw "4".
TEST_F(OpsFixture, AHeldNumberGoesBackOnlyWhenNobodyDrewSince) {
  Open();
  TIniDenNo other(den_, prompt_);
  EXPECT_EQ(denNo_->KeepNo(), "1");  // shown by the entry window
  EXPECT_EQ(other.GetNo(), "2");     // another user's copy draws meanwhile
  denNo_->CancelNo();
  EXPECT_EQ(other.GetNo(), "3");
  EXPECT_EQ(denNo_->KeepNo(), "4");
  denNo_->CancelNo();
  EXPECT_EQ(other.GetNo(), "4");
}

// SaveVoucherFiles clears Modified and sds未登録. After a delete, the next save removes that
// voucher's file, leaving one .DEN and one .BAK, and work_ is never created.
TEST_F(OpsFixture, SavingOnlyTheVoucherFilesLeavesTheWorkFolderAlone) {
  Open();
  const PIDDenpyo kept = Enter(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10));
  const PIDDenpyo gone = Enter(Voucher(eds家計, 1, "2", S(u"家計現金"), S(u"食費"), -20));
  ASSERT_TRUE(book_->SaveVoucherFiles());
  EXPECT_FALSE(book_->Modified());
  EXPECT_FALSE(kept->msDLStat.has(sds未登録));
  const QString goneFile = gone->msFName;
  ASSERT_TRUE(QFileInfo::exists(den_ + "/" + goneFile));
  ASSERT_TRUE(ops_->SetDelDenpyo(gone));
  ASSERT_TRUE(book_->SaveVoucherFiles());
  EXPECT_FALSE(QFileInfo::exists(den_ + "/" + goneFile));
  EXPECT_EQ(QDir(den_).entryList({"*.DEN"}, QDir::Files).size(), 1);
  EXPECT_EQ(QDir(den_).entryList({"*.BAK"}, QDir::Files).size(), 1);
  EXPECT_FALSE(QFileInfo::exists(work_));
}
