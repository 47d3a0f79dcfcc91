// Committing edited vouchers and the new-input row.
#include "vouchers/ops_fixture.h"

// Each option set commits the same 1980 出金 voucher to a newly opened book, and the case gives the
// states the entry must carry and the 現金 balance afterwards. With no option, or with only
// eedUnChk, the balance falls by 1980. Any set holding eedInvFlg leaves the balance at 0 and marks
// the entry unregistered. With both flags the unchecked state is not set.
TEST_F(OpsFixture, CommitOptionsGiveTheirStatesAndBalances) {
  struct Case {
    SEntDenpyoOpt opt;
    bool unregistered, unchecked, invalid;
    Money cash;
  };
  const Case cases[] = {
      {{}, true, false, false, -1980},
      {{eedUnChk}, false, true, false, -1980},
      {{eedInvFlg}, true, false, true, 0},
      {{eedUnChk, eedInvFlg}, true, false, true, 0},
  };
  for (const Case& c : cases) {
    // Open() runs on each pass, so the balance and the count of 2 (the new entry plus the
    // new-input row) start fresh for every case.
    Open();
    const PIDDenpyo e = Enter(Voucher(eds出金, 19, "7", S(u"消耗品費"), S(u"現金"), 1980), c.opt);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->msDLStat.has(sds未登録), c.unregistered);
    EXPECT_EQ(e->msDLStat.has(sds未チェック), c.unchecked);
    EXPECT_EQ(e->mbInvFlg, c.invalid);
    EXPECT_EQ(Current(u"現金"), c.cash);
    EXPECT_EQ(Count(), 2);
    // The row after the committed entry is the new-input row, back in its new-input and editing
    // states.
    EXPECT_EQ(At(1)->msDLStat, (SDLStat{sds新入力行, sds編集中}));
    EXPECT_TRUE(book_->Modified());
    ExpectInStep();
  }
}

TEST_F(OpsFixture, ChangingAVoucherReplacesItsLinesInTheBalances) {
  Open();
  TDenID id = -1;
  // id starts at -1. EntDenpyo writes the new voucher's identifier back through the reference, and
  // the assertion below relies on that.
  const PIDDenpyo e = ops_->EntDenpyo(id, DenpyoToText(Voucher(eds出金, 19, "7", S(u"雑費"), S(u"現金"), 100)), {});
  ASSERT_NE(id, -1);
  const TDateTime entered = e->mrDp.mtEntDate;
  // Moving the app clock lets the test show that changing the voucher does not restamp its entry
  // date.
  SetAppNowForTest(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
  RDenpyo changed = Voucher(eds出金, 19, "7", S(u"雑費"), S(u"現金"), 250);
  changed.msUpdUName = S(u"鈴木");
  // Committing again under the same id returns the same entry object, and the count stays at 2.
  EXPECT_EQ(ops_->EntDenpyo(id, DenpyoToText(changed), {}), e);
  EXPECT_EQ(Count(), 2);
  // The balance is -250, not -350: the old 100 line leaves the balances before the 250 line goes
  // in.
  EXPECT_EQ(Current(u"現金"), -250);
  // The entering user and the entry date stay as first recorded. Only the updater's name follows
  // the changed record.
  EXPECT_EQ(e->mrDp.msEntUName, S(u"山田"));
  EXPECT_EQ(e->mrDp.mtEntDate, entered);
  EXPECT_EQ(e->mrDp.msUpdUName, S(u"鈴木"));
  ExpectInStep();
}

TEST_F(OpsFixture, AnIdentifierNoLongerListedCreatesANewVoucher) {
  Open();
  // No listed voucher has this id, so a new one is assigned and written back through the
  // reference, and the entry carries it.
  TDenID id = 987654;
  const PIDDenpyo e = ops_->EntDenpyo(id, DenpyoToText(Voucher(eds入金, 19, "1", S(u"現金"), S(u"売上"), 50)), {});
  ASSERT_NE(e, nullptr);
  EXPECT_NE(id, 987654);
  EXPECT_EQ(e->miDenID, id);
  EXPECT_EQ(Count(), 2);
}

TEST_F(OpsFixture, TheNewInputRowsIdentifierCommitsANewVoucherAndKeepsTheRow) {
  Open();
  // The new-input row's own id asks for a new voucher. After the commit, the count of 2 and
  // ExpectInStep show that the row stays beside the new entry.
  TDenID id = book_->NewInputRow().miDenID;
  ASSERT_NE(ops_->EntDenpyo(id, DenpyoToText(Voucher(eds入金, 19, "1", S(u"現金"), S(u"売上"), 50)), {}), nullptr);
  ExpectInStep();
  EXPECT_EQ(Count(), 2);
}

TEST_F(OpsFixture, DrawingTheNumberUsesTheHeldOneOnce) {
  Open();
  // KeepNo holds the next number without using it up, so asking twice gives "1" both times.
  EXPECT_EQ(denNo_->KeepNo(), "1");
  EXPECT_EQ(denNo_->KeepNo(), "1");
  // With eedGetDenNo a blank number is filled from the held one. The next commit draws "2", so the
  // held number was used only once.
  const PIDDenpyo e = Enter(Voucher(eds入金, 19, "", S(u"現金"), S(u"売上"), 50), {eedGetDenNo});
  EXPECT_EQ(e->mrDp.msDenNo, "1");
  EXPECT_EQ(Enter(Voucher(eds入金, 19, "", S(u"現金"), S(u"売上"), 50), {eedGetDenNo})->mrDp.msDenNo, "2");
}

TEST_F(OpsFixture, AFixedVoucherIsNotEditedButADeletedOneIsCommittedOnce) {
  // The voucher written before Open is loaded from file. EntDenpyo refuses to change it and
  // returns nullptr, and the 現金 balance stays at -40.
  WriteVoucherFile(Voucher(eds出金, 1, "3", S(u"雑費"), S(u"現金"), 40), "$3,A.DEN");
  Open();
  TDenID id = At(0)->miDenID;
  EXPECT_EQ(ops_->EntDenpyo(id, DenpyoToText(Voucher(eds出金, 1, "3", S(u"雑費"), S(u"現金"), 90)), {}), nullptr);
  EXPECT_EQ(Current(u"現金"), -40);

  const PIDDenpyo fresh = Enter(Voucher(eds出金, 2, "4", S(u"雑費"), S(u"現金"), 10), {eedUnChk});
  // After SetDelDenpyo marks the fresh entry deleted, committing it again clears mbDelFlg. The
  // balance then counts its 10 once, reaching -50 rather than -40 or -60.
  ASSERT_TRUE(ops_->SetDelDenpyo(fresh));
  TDenID freshId = fresh->miDenID;
  ops_->EntDenpyo(freshId, DenpyoToText(Voucher(eds出金, 2, "4", S(u"雑費"), S(u"現金"), 10)), {});
  EXPECT_FALSE(fresh->mbDelFlg);
  EXPECT_EQ(Current(u"現金"), -50);
  ExpectInStep();
}

TEST_F(OpsFixture, AMissingNewInputRowIsAnInternalErrorNamedByTheOperation) {
  Open();
  const PIDDenpyo source = Enter(Voucher(eds出金, 19, "5", S(u"雑費"), S(u"現金"), 10));
  RDenpyNMei rows;
  rows.msSKamoku = S(u"普通預金");
  rows.meDenSyu = EDS_BTM;
  rows.mars = {{S(u"振込"), "100", ""}};
  const QString text = DenpyoToText(Voucher(eds出金, 19, "5", S(u"雑費"), S(u"現金"), 10));
  struct Case {
    const char* code;
    std::function<void()> run;
  };
  // Each case runs one operation that needs the new-input row. With the row removed, each must
  // throw ETallyoError whose message is exactly the case's code. Reaching ADD_FAILURE means it did
  // not throw.
  const Case cases[] = {
      {"[frmMain]なんかすっげーえらー#0011",
       [&] {
         TDenID id = -1;
         ops_->EntDenpyo(id, text, {});
       }},
      {"[frmMain]なんかすっげーえらー#032", [&] { ops_->MakeAkaDenpyo(source); }},
      {"[frmMain]なんかすっげーえらー#033", [&] { ops_->MakeCopyDenpyo(source); }},
      {"[frmMain]なんかすっげーえらー#034", [&] { ops_->MakeNewDenpy1Mei(rows); }},
      {"[frmMain]なんかすっげーえらー#0341", [&] { ops_->MakeNewDenpyNMei(rows, nullptr); }},
      {"[frmMain]なんかすっげーえらー#0342", [&] { ops_->MakeNewDenpyo(text, false, {}, false); }},
      {"[frmMain]なんかすっげーえらー#002", [&] { ops_->NewDenpyoExecute(); }},
      {"[frmMain]なんかすっげーえらー#003", [&] { ops_->EditDenpyo(source->miDenID, false); }},
  };
  // Removing the last voucher takes away the new-input row. It is moved into row rather than
  // destroyed, so it lives until the test ends.
  auto row = std::move(book_->Vouchers().back());
  book_->Vouchers().pop_back();
  const Money cash = Current(u"現金");
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.code;
    } catch (const ETallyoError& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(c.code));
    }
  }
  // The unchanged balance, together with the held number still being "1", shows that a failing
  // operation neither touched the balances nor drew a number.
  EXPECT_EQ(Current(u"現金"), cash);
  EXPECT_EQ(denNo_->KeepNo(), "1");  // no number was drawn on the way
}

TEST_F(OpsFixture, NewVoucherCommandChoosesTheStartFormat) {
  // Each pair gives a miEscLodDenSyu value and the format the new-voucher command must show. 0 to
  // 3 give 入金, 出金, 振替 and 家計 in turn, 4 gives 振替 and 7 gives 出金. miLodDenSyu is 5 in every case.
  const std::pair<int, EDenSyu> cases[] = {{0, eds入金}, {1, eds出金}, {2, eds振替},
                                           {3, eds家計}, {4, eds振替}, {7, eds出金}};
  for (const auto& [setting, format] : cases) {
    RDenpyoOpsSettings s;
    s.miLodDenSyu = 5;
    s.miEscLodDenSyu = setting;
    Open(false, s);
    // The format is reset to EDS_BTM first, so the check below proves that NewDenpyoExecute set
    // it.
    view_.format = EDS_BTM;
    ops_->NewDenpyoExecute();
    EXPECT_EQ(view_.format, format) << setting;
    EXPECT_TRUE(book_->NewInputRow().msDLStat.has(sds編集中));
    EXPECT_EQ(view_.newInputs.back(), true);
  }
}

TEST_F(OpsFixture, OpeningADeletedOrMissingVoucherStartsNewInput) {
  Open();
  const PIDDenpyo a = Enter(Voucher(eds出金, 19, "1", S(u"雑費"), S(u"現金"), 10));
  const PIDDenpyo b = Enter(Voucher(eds出金, 19, "2", S(u"雑費"), S(u"現金"), 20));
  // Opening a listed voucher shows it and puts it in the editing state.
  ops_->EditDenpyo(a->miDenID, false);
  EXPECT_EQ(view_.shown.back(), a->miDenID);
  EXPECT_TRUE(a->msDLStat.has(sds編集中));
  view_.next = b;
  // With the second argument true, EditDenpyo shows the voucher the view offers as next instead,
  // and a leaves the editing state.
  ops_->EditDenpyo(a->miDenID, true);
  EXPECT_EQ(view_.shown.back(), b->miDenID);
  EXPECT_FALSE(a->msDLStat.has(sds編集中));
  ops_->SetDelDenpyo(b);
  view_.newInputs.clear();
  // Once b is deleted, asking to edit it starts one new input instead, and the new-input row
  // becomes the one being edited.
  ops_->EditDenpyo(b->miDenID, false);
  EXPECT_EQ(view_.newInputs.size(), 1);
  EXPECT_TRUE(book_->NewInputRow().msDLStat.has(sds編集中));
}

TEST_F(OpsFixture, DiscardingTheEditAsksAndStartsNewInputUnlessNo) {
  Open();
  // The queued idNo answers the first confirmation, so nothing restarts. The second call is not
  // answered No and starts new input. Both calls ask the same question, as the recorded texts
  // show.
  prompt_.Answer(idNo);
  ops_->CanclDenpyoExecute();
  EXPECT_TRUE(view_.newInputs.isEmpty());
  ops_->CanclDenpyoExecute();
  EXPECT_EQ(view_.newInputs.size(), 1);
  EXPECT_EQ(prompt_.texts(), (QStringList{S(u"入力伝票を破棄しますか?"), S(u"入力伝票を破棄しますか?")}));
}

TEST_F(OpsFixture, FormatCommandsRestartNewInputOnlyWhenShowingIt) {
  Open();
  // While the view is not showing the new-input row, a format command only changes the format.
  ops_->DenFmtExecute(eds家計);
  EXPECT_EQ(view_.format, eds家計);
  EXPECT_TRUE(view_.newInputs.isEmpty());
  view_.showsNewInput = true;
  ops_->DenFmtExecute(eds入金);
  EXPECT_EQ(view_.newInputs.size(), 1);
  // With opCancel set, the command leaves the format at 入金, and the call clears the flag.
  view_.opCancel = true;
  ops_->DenFmtExecute(eds出金);
  EXPECT_EQ(view_.format, eds入金);  // a cancelled command does nothing
  EXPECT_FALSE(view_.opCancel);
}
