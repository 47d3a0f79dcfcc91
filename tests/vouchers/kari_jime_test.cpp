// Provisional closing: marking by the book year, the mark commands, the
// provisional balances and the provisional snapshot.
#include "book/work_files.h"
#include "ops_fixture.h"
#include "vouchers/kari_jime.h"

namespace {

// Fixture for provisional-closing tests: it places one voucher on each side of the 2024/2025 year
// boundary and gives helpers that read provisional balances and drive the mark commands.
class KariJimeTest : public OpsFixture {
 protected:
  // Two fixed vouchers: 2024-12-31 (cash out 100) and 2025-01-05 (cash out 40).
  void OpenTwoYears() {
    RDenpyo old = Voucher(eds出金, 1, "1", S(u"消耗品費"), S(u"現金"), 100);
    old.mtToriBi = EncodeDate(2024, 12, 31);
    RDenpyo fresh = Voucher(eds出金, 1, "2", S(u"消耗品費"), S(u"現金"), 40);
    fresh.mtToriBi = EncodeDate(2025, 1, 5);
    WriteVoucherFile(old, "$1,A.DEN");
    WriteVoucherFile(fresh, "$2,A.DEN");
    Open();
    // The test takes the list order as file order, so At(0) is the 2024 voucher; the assert stops
    // the test early if that order does not hold.
    old_ = At(0);
    new_ = At(1);
    ASSERT_EQ(old_->msLI_DenNo, "1");
  }
  Money Kari(const char16_t* account) const {
    const int row = book_->Balances().ScanZandakaLst(S(account));
    // Reads the provisional balance mrKariZ rather than the ordinary one and divides by
    // kMoneyScale, so a cash outflow of 100 reads back as -100.
    return book_->Balances().List(0)[row].mrKariZ.myGenZan / kMoneyScale;
  }
  // Enters the mode as the list does: mark, then recalculate.
  int Enter(int year) {
    // The false flag means entering the mode (passing true leaves it), and the return value is the
    // number of vouchers marked.
    const int n = ChgModeKariJime(*book_, false, year, status_, progress_);
    // Marking alone does not update mrKariZ; the recalculation rebuilds the provisional balances
    // from the marks that Kari then reads.
    EXPECT_TRUE(book_->RecalcGenZanExecute());
    return n;
  }
  // The mark commands act on the rows whose mbSelItem is set, so this passes every voucher in list
  // order and lets each test choose its selection by flag.
  QList<PIDDenpyo> View() {
    QList<PIDDenpyo> rows;
    for (auto& e : book_->Vouchers()) rows << e.get();
    return rows;
  }
  PIDDenpyo old_ = nullptr;
  PIDDenpyo new_ = nullptr;
};

// With year 2024 only the 12-31 voucher is marked, so provisional cash is -100 while the current
// balance still includes both vouchers: -100 - 40 = -140.
TEST_F(KariJimeTest, EnteringMarksTheBookYearAndItsBalancesHoldOnlyThose) {
  OpenTwoYears();
  EXPECT_EQ(Enter(2024), 1);
  EXPECT_TRUE(book_->KariJimeMode());
  EXPECT_TRUE(old_->mbKariJime);
  EXPECT_FALSE(new_->mbKariJime);
  EXPECT_EQ(Kari(u"現金"), -100);
  EXPECT_EQ(Current(u"現金"), -140);
  EXPECT_TRUE(IsCreateTargetDen(*book_, *old_));
  EXPECT_FALSE(IsCreateTargetDen(*book_, *new_));
  // An unmarked voucher is no create target, yet it still counts toward the ordinary balances.
  EXPECT_TRUE(IsCalcTargetDen(*new_));
  // In the mode, the balances shown at level 0 are the provisional ones (-100), not the current
  // -140.
  const QVector<RZandaka> shown = ShownBalances(*book_, 0);
  EXPECT_EQ(shown[book_->Balances().ScanZandakaLst(S(u"現金"))].myGenZan, -100 * kMoneyScale);
}

TEST_F(KariJimeTest, WhenNoVoucherIsOldEnoughAllAreMarked) {
  OpenTwoYears();
  // No voucher falls in 2023 or earlier, so both are marked, the count is 2, and provisional cash
  // equals the full -140.
  EXPECT_EQ(Enter(2023), 2);
  EXPECT_TRUE(old_->mbKariJime && new_->mbKariJime);
  EXPECT_EQ(Kari(u"現金"), -140);
}

TEST_F(KariJimeTest, DeletedVouchersAreNotCountedAsMarked) {
  OpenTwoYears();
  RDenpyo gone = Voucher(eds出金, 1, "", S(u"消耗品費"), S(u"現金"), 7);
  gone.mtToriBi = EncodeDate(2024, 6, 1);
  // This extra voucher dated 2024-06-01 would be marked by date if it counted, but once deleted it
  // is skipped and Enter(2024) still returns 1.
  const PIDDenpyo e = OpsFixture::Enter(gone);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(ops_->SetDelDenpyo(e));
  ASSERT_TRUE(e->mbDelFlg);
  EXPECT_EQ(Enter(2024), 1);
  e->mbSelItem = true;
  new_->mbSelItem = true;
  // Of the two selected rows only new_ is counted; the deleted one is neither marked here nor
  // cleared below.
  EXPECT_EQ(CheckKJDen(*ops_, View(), false), 1);
  EXPECT_EQ(UncheckKJDen(*ops_, View(), false).miCleared, 1);
}

TEST_F(KariJimeTest, LeavingClearsTheMarksAndEnteringAgainMarksByDate) {
  OpenTwoYears();
  Enter(2024);
  new_->mbSelItem = true;
  EXPECT_EQ(CheckKJDen(*ops_, View(), false), 1);
  // Leaving reports 0, takes the mode off and clears every mark, including the one set by hand.
  EXPECT_EQ(ChgModeKariJime(*book_, true, 2024, status_, progress_), 0);
  EXPECT_FALSE(book_->KariJimeMode());
  EXPECT_FALSE(old_->mbKariJime || new_->mbKariJime);
  EXPECT_TRUE(IsCreateTargetDen(*book_, *new_));
  // Entering again marks by date afresh, so the hand-set mark on new_ does not come back.
  EXPECT_EQ(Enter(2024), 1);
  EXPECT_FALSE(new_->mbKariJime);
}

TEST_F(KariJimeTest, MarkCommandsMoveOnlyTheProvisionalBalances) {
  OpenTwoYears();
  Enter(2024);
  new_->mbSelItem = true;
  EXPECT_EQ(CheckKJDen(*ops_, View(), false), 1);
  EXPECT_EQ(Kari(u"現金"), -140);
  EXPECT_EQ(CheckKJDenStatus(1), S(u"1件の仮〆伝票を設定"));
  // Ctrl: every row unmarked first, then the selected one marked.
  EXPECT_EQ(CheckKJDen(*ops_, View(), true), 1);
  EXPECT_FALSE(old_->mbKariJime);
  EXPECT_EQ(Kari(u"現金"), -40);
  old_->mbSelItem = true;
  // The Ctrl form toggles each selected row: new_ (marked) is cleared and old_ (unmarked) is set,
  // which moves cash from -40 to -100.
  const RUncheckKJResult toggled = UncheckKJDen(*ops_, View(), true);
  EXPECT_EQ(toggled.miSet, 1);
  EXPECT_EQ(toggled.miCleared, 1);
  EXPECT_EQ(Kari(u"現金"), -100);
  EXPECT_EQ(UncheckKJDenStatus(toggled), S(u"1件の仮〆伝票を設定、1件の仮〆伝票を解除"));
  // The plain form clears the selection and counts both selected rows as cleared, leaving no marks
  // and provisional cash 0; the current balance never moves.
  const RUncheckKJResult cleared = UncheckKJDen(*ops_, View(), false);
  EXPECT_EQ(cleared.miCleared, 2);
  EXPECT_EQ(Kari(u"現金"), 0);
  EXPECT_EQ(UncheckKJDenStatus(cleared), S(u"2件の仮〆伝票を解除"));
  EXPECT_EQ(Current(u"現金"), -140);
  ExpectInStep();
}

// The mark commands update mrKariZ in place; this checks that after a check and an uncheck each
// row equals what a full recalculation gives (old_ unmarked, new_ marked, so -40).
TEST_F(KariJimeTest, KeptProvisionalBalancesEqualARecalculation) {
  OpenTwoYears();
  Enter(2024);
  new_->mbSelItem = true;
  CheckKJDen(*ops_, View(), false);
  old_->mbSelItem = true;
  new_->mbSelItem = false;
  UncheckKJDen(*ops_, View(), false);
  QVector<RZandaka> kept;
  for (const RZandakaAl& row : book_->Balances().List(0)) kept.push_back(row.mrKariZ);
  ASSERT_TRUE(book_->RecalcGenZanExecute());
  for (int r = 0; r < kept.size(); ++r) EXPECT_EQ(book_->Balances().List(0)[r].mrKariZ, kept[r]) << r;
  EXPECT_EQ(Kari(u"現金"), -40);
}

TEST_F(KariJimeTest, ProvisionalSaveWritesOnlyMarkedVouchers) {
  OpenTwoYears();
  Enter(2024);
  // Enter(2024) marked only old_, so the list written holds one line, which names that voucher's
  // file.
  ASSERT_TRUE(SaveKariJime(*book_));
  // Data files carry the "$" of their UTF-8 form.
  const QString list = QString::fromUtf8(ReadAll(work_ + "/$" + WorkFileName(kDenLstName, true)));
  EXPECT_EQ(TextLines(list).size(), 1);
  EXPECT_TRUE(list.contains(old_->msFName));
  EXPECT_TRUE(QFileInfo::exists(work_ + "/$" + BalanceFileName(0, true)));
  EXPECT_TRUE(QFileInfo::exists(work_ + "/$" + WorkFileName(kZanUserName, true)));
}

TEST_F(KariJimeTest, StatusTexts) {
  // Leaving ignores the count; entering formats the count with thousands separators, and the third
  // flag adds the note that all list filters were removed.
  EXPECT_EQ(ModeKariJimeStatus(true, 3, true), S(u"仮〆モードを解除"));
  EXPECT_EQ(ModeKariJimeStatus(false, 1234, false), S(u"1,234件の仮〆伝票を設定"));
  EXPECT_EQ(ModeKariJimeStatus(false, 2, true), S(u"一覧のフィルタを全て解除、2件の仮〆伝票を設定"));
}

TEST_F(KariJimeTest, InternalConditions) {
  OpenTwoYears();
  // Without the new-input-row flag on the last voucher the list breaks an internal condition:
  // entering throws and the mode stays off; the flag is put back so teardown sees the list as
  // before.
  book_->Vouchers().back()->msDLStat.exclude(sds新入力行);
  EXPECT_THROW(ChgModeKariJime(*book_, false, 2024, status_, progress_), ETallyoError);
  EXPECT_FALSE(book_->KariJimeMode());
  book_->Vouchers().back()->msDLStat.include(sds新入力行);
}

}  // namespace
