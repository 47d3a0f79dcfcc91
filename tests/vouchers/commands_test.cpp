// Merging, deleting, invalidating, re-dating and the selection commands.
#include "core/sides.h"
#include "vouchers/ops_fixture.h"

// This fixture loads voucher files written before Open as saved vouchers and adds entered ones
// that stay unsaved.
class CommandsTest : public OpsFixture {
 protected:
  // Two fixed vouchers (saved 出金 and 入金) and two changeable ones (an
  // unsaved 出金 and a saved household voucher).
  void OpenMixed() {
    // The files are written before Open so that they load as saved vouchers. OpenMixed takes them
    // from At(0..2) in that order, and SEC_DEN_NO=5 is written to the book settings.
    WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
    WriteVoucherFile(Voucher(eds入金, 2, "2", S(u"現金"), S(u"売上"), 20), "$2,B.DEN");
    WriteVoucherFile(Voucher(eds家計, 3, "3", S(u"家計現金"), S(u"食費"), -30), "$3,C.DEN");
    WriteBookSettings("SEC_DEN_NO=5\r\n");
    Open();
    fixedOut_ = At(0);
    fixedIn_ = At(1);
    household_ = At(2);
    // fresh_ is entered after Open, so it is the only eds出金 voucher that is not saved.
    fresh_ = Enter(Voucher(eds出金, 4, "4", S(u"消耗品費"), S(u"現金"), 40));
  }
  // The order of All() fixes the positions that Case::taken refers to.
  QList<PIDDenpyo> All() { return {fixedOut_, fixedIn_, household_, fresh_}; }
  PIDDenpyo fixedOut_ = nullptr, fixedIn_ = nullptr, household_ = nullptr, fresh_ = nullptr;
};

// Each command receives all four vouchers but counts only the ones it can act on. Delete and
// invalidate take the changeable ones (positions 2 and 3), and red takes the fixed ones (0 and 1).
// The question and the status both give that count, and only the vouchers taken stay selected.
TEST_F(CommandsTest, DeleteAndInvalidateTakeOnlyChangeableVouchersRedOnlyFixedOnes) {
  struct Case {
    const char* name;
    std::function<int(TDenpyoOps&, const QList<PIDDenpyo>&)> run;
    QList<int> taken;  // positions in All()
    QString question, status;
  };
  const Case cases[] = {
      {"delete",
       [](TDenpyoOps& o, const QList<PIDDenpyo>& s) { return o.DenpyoDelExecute(s); },
       {2, 3},
       S(u"選択した伝票(削除可能な伝票2件)を削除しますか?\r\n(警告! 削除した伝票は、復帰出来ません)"),
       S(u"2件を削除")},
      {"invalidate",
       [](TDenpyoOps& o, const QList<PIDDenpyo>& s) { return o.DenpyoInvExecute(s); },
       {2, 3},
       S(u"選択した伝票(無効に設定可能な伝票2件)を無効に設定しますか?\r\n(警告! "
         u"一旦無効に設定すると、解除が出来ません)"),
       S(u"2件を無効に設定")},
      {"red",
       [](TDenpyoOps& o, const QList<PIDDenpyo>& s) { return o.DenpyoAkaCopyExecute(s); },
       {0, 1},
       S(u"選択した伝票(追加可能な伝票2件)の赤伝票を追加しますか?"),
       S(u"2件を追加")},
  };
  for (const Case& c : cases) {
    // The book is reopened for each case so the cases do not see each other's changes, and prompt_
    // and status_ are cleared of anything opening recorded.
    OpenMixed();
    prompt_.clear();
    status_.clear();
    // Everything is selected first so the test can see which selections the command clears.
    for (PIDDenpyo e : All()) e->mbSelItem = true;
    EXPECT_EQ(c.run(*ops_, All()), 2) << c.name;
    EXPECT_EQ(prompt_.texts(), QStringList{c.question}) << c.name;
    EXPECT_EQ(status_.texts, QStringList{c.status}) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(All()[i]->mbSelItem, c.taken.contains(i)) << c.name << i;
    ExpectInStep();
  }
}

// When the answer is idNo, nothing is deleted and 現金 stays at 20 − 10 − 40 = −30. The household
// voucher posts to 家計現金, not to 現金.
TEST_F(CommandsTest, NoMeansNothingChanges) {
  OpenMixed();
  prompt_.Answer(idNo);
  EXPECT_EQ(ops_->DenpyoDelExecute(All()), 0);
  EXPECT_FALSE(fresh_->mbDelFlg);
  EXPECT_EQ(Current(u"現金"), 20 - 10 - 40);
}

// Deleting the voucher that is being edited asks the view for a new input once and marks the new
// input row sds編集中. Because it was the only voucher, the book is left empty and the view is asked
// once to set up opening balances.
TEST_F(CommandsTest, DeletingTheOpenVoucherStartsNewInputAndAnEmptyBookNeedsOpeningBalances) {
  Open();
  const PIDDenpyo e = Enter(Voucher(eds出金, 4, "4", S(u"消耗品費"), S(u"現金"), 40));
  ops_->EditDenpyo(e->miDenID, false);
  // newInputs is cleared so that only the delete's request is counted.
  view_.newInputs.clear();
  EXPECT_EQ(ops_->DenpyoDelExecute({e}), 1);
  EXPECT_EQ(view_.newInputs.size(), 1);
  EXPECT_TRUE(book_->NewInputRow().msDLStat.has(sds編集中));
  EXPECT_EQ(view_.openingInits, 1);
  EXPECT_EQ(Current(u"現金"), 0);
  ExpectInStep();
}

// A second SetDelDenpyo returns false, and SetInvDenpyo on the deleted voucher still returns true.
// The 40 still leaves 現金 only once: 20 − 10 = 10.
TEST_F(CommandsTest, DeletingTwiceTakesTheLinesOutOnce) {
  OpenMixed();
  EXPECT_TRUE(ops_->SetDelDenpyo(fresh_));
  EXPECT_FALSE(ops_->SetDelDenpyo(fresh_));
  EXPECT_TRUE(ops_->SetInvDenpyo(fresh_));
  EXPECT_EQ(Current(u"現金"), 20 - 10);
  ExpectInStep();
}

TEST_F(CommandsTest, MergingAReceiptAndAPaymentGivesATransferWaitingForCheck) {
  Open();
  const PIDDenpyo in = Enter(Voucher(eds入金, 5, "1", S(u"現金"), S(u"売上"), 100));
  const PIDDenpyo out = Enter(Voucher(eds出金, 5, "2", S(u"雑費"), S(u"現金"), 30));
  EXPECT_EQ(ops_->DenpyoMergeExecute({in, out}), 2);
  EXPECT_EQ(prompt_.texts(),
            QStringList{S(u"選択した伝票(2件)をマージしますか?\r\n(警告! 一旦マージした伝票は、解除出来ません)")});
  EXPECT_EQ(in->mrDp.meDenSyu, eds振替);
  ASSERT_EQ(in->mrDp.mrMsi.size(), 2);
  EXPECT_EQ(in->mrDp.mrMsi[1].mrK.Debit().msSKamoku, S(u"雑費"));
  EXPECT_TRUE(in->msDLStat.has(sds未チェック));
  EXPECT_TRUE(out->mbDelFlg);
  EXPECT_EQ(Current(u"現金"), 70);
  EXPECT_EQ(status_.texts.back(), S(u"2件をマージ"));
  EXPECT_EQ(view_.shown.back(), in->miDenID);
  ExpectInStep();
}

// Of the four vouchers passed, only household_ and fresh_ count, so the question says 2件. The
// fixed and invalid vouchers are left out. The first call gets Yes, then No to the differing
// dates, and ends with 0 and nothing deleted. The second call has no answers queued and merges
// into household_, which becomes eds振替.
TEST_F(CommandsTest, MergeTakesWaitingAndHouseholdVouchersAndAsksAboutDates) {
  OpenMixed();
  const PIDDenpyo invalid = Enter(Voucher(eds出金, 4, "5", S(u"雑費"), S(u"現金"), 5), {eedInvFlg});
  prompt_.Answer(idYes);
  prompt_.Answer(idNo);  // the dates differ
  EXPECT_EQ(ops_->DenpyoMergeExecute({fixedOut_, household_, invalid, fresh_}), 0);
  EXPECT_EQ(prompt_.texts().last(), S(u"伝票日付が異なります。マージを続行しますか?"));
  EXPECT_TRUE(prompt_.texts().first().startsWith(S(u"選択した伝票(2件)")));
  EXPECT_FALSE(fresh_->mbDelFlg);
  EXPECT_EQ(ops_->DenpyoMergeExecute({fixedOut_, household_, invalid, fresh_}), 2);
  EXPECT_EQ(household_->mrDp.meDenSyu, eds振替);
  EXPECT_TRUE(fresh_->mbDelFlg);
  EXPECT_FALSE(fixedOut_->mbDelFlg);
  ExpectInStep();
}

// Open(true) opens the book for reference. Every command returns 0 and every single-voucher
// operation returns false or null, without any prompt. The list, the balances, the number setting
// and the files all stay as they were.
TEST_F(CommandsTest, ReferenceModeChangesNothing) {
  WriteVoucherFile(Voucher(eds家計, 3, "3", S(u"家計現金"), S(u"食費"), -30), "$3,C.DEN");
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  WriteBookSettings("SEC_DEN_NO=7\r\n");
  // The settings bytes are read before opening so the test can check that the file is left
  // untouched.
  const QByteArray settings = ReadAll(den_ + "/DEN.INI");
  Open(true);
  const PIDDenpyo fixed = At(0);
  const PIDDenpyo household = At(1);
  ASSERT_EQ(household->mrDp.meDenSyu, eds家計);
  EXPECT_FALSE(ops_->IsCanDeleteDenpyo(household));
  const QList<PIDDenpyo> both{household, fixed};
  EXPECT_EQ(ops_->DenpyoDelExecute(both), 0);
  EXPECT_EQ(ops_->DenpyoInvExecute(both), 0);
  EXPECT_EQ(ops_->DenpyoAkaCopyExecute(both), 0);
  EXPECT_EQ(ops_->DenpyoCopyExecute(both), 0);
  EXPECT_EQ(ops_->DenpyoMergeExecute(both), 0);
  EXPECT_EQ(ops_->DenpyoSyncDTExecute(both, nullptr, esddYMDay), 0);
  EXPECT_FALSE(ops_->Merge2Denpyo(household, fixed));
  EXPECT_FALSE(ops_->SetDelDenpyo(household));
  EXPECT_FALSE(ops_->SetInvDenpyo(household));
  EXPECT_FALSE(ops_->SetKariJimeDenpyo(household, true));
  EXPECT_EQ(ops_->MakeCopyDenpyo(household), nullptr);
  EXPECT_EQ(ops_->MakeAkaDenpyo(fixed), nullptr);
  // Even entering a voucher that asks for a number (eedGetDenNo) is refused.
  EXPECT_EQ(Enter(Voucher(eds出金, 1, "", S(u"雑費"), S(u"現金"), 1), {eedGetDenNo}), nullptr);
  EXPECT_TRUE(prompt_.messages().isEmpty());
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(household->mrDp.meDenSyu, eds家計);
  EXPECT_FALSE(book_->Modified());
  EXPECT_EQ(Current(u"現金"), -10);
  // Two GetNo calls both return "7", so in this mode a draw reads the counter without moving it.
  EXPECT_EQ(denNo_->GetNo(), "7");
  EXPECT_EQ(denNo_->GetNo(), "7");  // read, never advanced
  EXPECT_FALSE(QFileInfo::exists(den_ + "/%DEN.INI"));
  EXPECT_EQ(ReadAll(den_ + "/DEN.INI"), settings);
  EXPECT_EQ(QDir(den_).entryList(QDir::Files).size(), 4);
}

// SyncedDate takes the chosen parts from the given date (feb14) and the rest from the current
// date. If the result is not a real day, such as 30 February, or if it needs a day from an undated
// (0) voucher, the result is 0.
TEST(SyncedDate, PartsFromTheKeptDateOrTheVoucher) {
  const TDateTime jan30 = EncodeDate(2025, 1, 30), feb14 = EncodeDate(2024, 2, 14);
  struct Case {
    TDateTime current;
    bool y, m, d;
    TDateTime expected;
  };
  const Case cases[] = {
      {jan30, true, true, true, feb14},
      {jan30, true, true, false, 0},  // 30 February
      {jan30, true, false, false, EncodeDate(2024, 1, 30)},
      {0, true, true, true, feb14},
      {0, true, true, false, 0},  // an undated voucher has no day to keep
      {0, true, false, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SyncedDate(c.current, feb14, c.y, c.m, c.d), c.expected);
}

// The source date comes from fixedIn_ (2025/03/02) and the count is 5 for all five rows.
// fixedOut_'s date is never changed. A full date reaches fresh_ and undated. A year-month or year
// setting leaves fresh_ at 2025/03/04 and leaves undated at 0, because it has no day to keep.
TEST_F(CommandsTest, SettingDatesSkipsFixedVouchersAndCountsThemAllTheSame) {
  OpenMixed();
  const PIDDenpyo undated = Enter(Voucher(eds振替, 1, "6", S(u"雑費"), S(u"現金"), 1), {eedUnChk});
  // Passing 0 with every part chosen clears undated's date before the cases run.
  ops_->SyncDateTimeDenpyo(undated, 0, true, true, true);
  ASSERT_EQ(undated->mrDp.mtToriBi, 0);
  struct Case {
    ESyncDTSelDenMode mode;
    QString question, status;
    TDateTime fresh, undated;
  };
  const Case cases[] = {
      {esddYMDay, S(u"選択した伝票の日付を「2025/03/02」に一括設定しますか?"),
       S(u"5件の伝票日付を「2025/03/02」に設定"), EncodeDate(2025, 3, 2), EncodeDate(2025, 3, 2)},
      {esddYMonth, S(u"選択した伝票日付の年月を「2025/03」に一括設定しますか?"),
       S(u"5件の伝票日付の年月を「2025/03」に設定"), EncodeDate(2025, 3, 4), 0},
      {esddYear, S(u"選択した伝票日付の年を2025年に一括設定しますか?"), S(u"5件の伝票日付の年を2025年に設定"),
       EncodeDate(2025, 3, 4), 0},
  };
  for (const Case& c : cases) {
    prompt_.clear();
    status_.clear();
    QList<PIDDenpyo> rows = All();
    rows << undated;
    EXPECT_EQ(ops_->DenpyoSyncDTExecute(rows, fixedIn_, c.mode), 5);
    EXPECT_EQ(prompt_.texts(), QStringList{c.question});
    EXPECT_EQ(status_.texts, QStringList{c.status});
    EXPECT_EQ(fresh_->mrDp.mtToriBi, c.fresh);
    EXPECT_EQ(undated->mrDp.mtToriBi, c.undated);
    EXPECT_EQ(fixedOut_->mrDp.mtToriBi, EncodeDate(2025, 3, 1));
    // Only the full-date case moves household_'s mtLI_ToriBi off its 2025/03/03.
    EXPECT_EQ(household_->mtLI_ToriBi, c.fresh == EncodeDate(2025, 3, 4) ? EncodeDate(2025, 3, 3) : c.fresh);
    EXPECT_TRUE(household_->msDLStat.has(sds未登録));
    EXPECT_FALSE(undated->msDLStat.has(sds未登録));
    // The dates are restored after each case so every case starts from the same book.
    fresh_->mrDp.mtToriBi = fresh_->mtLI_ToriBi = EncodeDate(2025, 3, 4);
    household_->mrDp.mtToriBi = household_->mtLI_ToriBi = EncodeDate(2025, 3, 3);
    undated->mrDp.mtToriBi = undated->mtLI_ToriBi = 0;
    fixedIn_->mtLI_ToriBi = EncodeDate(2025, 3, 2);
  }
  // The caption shows only the parts that the mode sets. Without a date, it falls back to a
  // caption with no date.
  EXPECT_EQ(SyncDTCaption(esddYMonth, EncodeDate(2025, 3, 2)), S(u"伝票日付を2025年03月に一括設定する(&Y)"));
  EXPECT_EQ(SyncDTCaption(esddYear, EncodeDate(2025, 3, 2)), S(u"伝票日付を2025年に一括設定する(&Y)"));
  EXPECT_EQ(SyncDTCaption(esddYMDay, EncodeDate(2025, 3, 2)), S(u"伝票日付を「2025/03/02」に一括設定する(&Y)"));
  EXPECT_EQ(SyncDTCaption(esddYMDay, 0, false), S(u"伝票日付を一括設定する(&Y)"));
}

// In provisional mode, flagging fresh_ (40 out of 現金) lowers mrKariZ's balance by 40. Flagging it
// again changes nothing more, and clearing the flag restores the balance. The ordinary balance
// stays at −30 throughout.
TEST_F(CommandsTest, ProvisionalFlagMovesOnlyTheProvisionalBalances) {
  OpenMixed();
  book_->SetKariJimeMode(true);
  const int row = book_->Balances().ScanZandakaLst(S(u"現金"));
  auto kari = [&] { return book_->Balances().List(0)[row].mrKariZ.myGenZan / kMoneyScale; };
  const Money before = kari();
  EXPECT_TRUE(ops_->SetKariJimeDenpyo(fresh_, true));
  EXPECT_EQ(kari(), before - 40);
  EXPECT_TRUE(ops_->SetKariJimeDenpyo(fresh_, true));
  EXPECT_EQ(kari(), before - 40);
  EXPECT_TRUE(ops_->SetKariJimeDenpyo(fresh_, false));
  EXPECT_EQ(kari(), before);
  EXPECT_EQ(Current(u"現金"), 20 - 10 - 40);
}

// The new input row in the selection is not copied. Four copies are added, taking Count() from 5
// to 9, and the view is asked for one new input.
TEST_F(CommandsTest, CopyCommandAddsEveryRowButTheNewInputRow) {
  OpenMixed();
  QList<PIDDenpyo> rows = All();
  rows << &book_->NewInputRow();
  EXPECT_EQ(ops_->DenpyoCopyExecute(rows), 4);
  EXPECT_EQ(prompt_.texts(), QStringList{S(u"選択した伝票(追加可能な伝票4件)の伝票をコピー追加しますか?")});
  EXPECT_EQ(Count(), 9);
  EXPECT_EQ(view_.newInputs.size(), 1);
  ExpectInStep();
}

// A voucher that is not in the book's list makes the command throw ETallyoError with the internal
// error message instead of returning a count.
TEST_F(CommandsTest, ARowNotInTheListIsAnInternalError) {
  OpenMixed();
  RIDDenpyo stranger;
  try {
    ops_->DenpyoDelExecute({&stranger});
    ADD_FAILURE();
  } catch (const ETallyoError& e) {
    EXPECT_EQ(e.message(), S(u"[frmSubDenList]なんかすっげーえらー#001"));
  }
}
