// The voucher list without its window: view, sort, filters, selection,
// flags, moving, totals and the content check.
#include "ops_fixture.h"
#include "storage/app_settings.h"
#include "vouchers/list_html.h"
#include "vouchers/list_model.h"
#include "vouchers/list_settings.h"

namespace {

class ListModelTest : public OpsFixture {
 protected:
  // Builds the list model on first call from whatever book_ holds then, so every test calls Open
  // before its first Model call.
  TDenListModel& Model() {
    if (!model_) model_ = std::make_unique<TDenListModel>(*book_);
    return *model_;
  }
  // Reads the displayed text of one column for every row, the new-input row included, which is why
  // each expected column ends with an empty string; DupKamoku passes the model's way of showing
  // several accounts on one side.
  QStringList Column(int code) {
    QStringList texts;
    for (int r = 0; r < Model().RowCount(); ++r) texts << DenListCellText(*Model().At(r), code, Model().DupKamoku());
    return texts;
  }
  // Row indexes whose mbSelItem is set, in row order; the tests compare these with what each click
  // should have left selected.
  QList<int> SelectedRows() {
    QList<int> rows;
    for (int r = 0; r < Model().RowCount(); ++r) {
      if (Model().At(r)->mbSelItem) rows << r;
    }
    return rows;
  }
  // Six vouchers numbered 1 to 6 on days 1 to 6, entered in memory.
  void EnterSix() {
    // Voucher i is dated day i, numbered i and totals 100 × i, so the six give 100 to 600 and any
    // date sort puts 1 or 6 first.
    for (int i = 1; i <= 6; ++i) Enter(Voucher(eds出金, i, QString::number(i), S(u"消耗品費"), S(u"現金"), 100 * i));
  }
  // Null until Model() first runs; the fixture owns it.
  std::unique_ptr<TDenListModel> model_;
};

// The count SetVwDenList returns is 1 here: the only row is the new-input row, and its date cell
// is empty.
TEST_F(ListModelTest, EmptyBookShowsOnlyTheNewInputRow) {
  Open();
  EXPECT_EQ(Model().SetVwDenList(), 1);
  EXPECT_TRUE(Model().At(0)->msDLStat.has(sds新入力行));
  EXPECT_EQ(Model().CellText(0, edlcDate), QString());
}

// The keys (see NumberKeys) are 10, 9, 9.0001, 9.01, 9.0002 and 9.0001 in entry order; 9a and 9(1)
// tie at 9.0001, and 9a, entered first, comes first in both directions.
TEST_F(ListModelTest, VoucherNumbersSortByTheirKeysAndTheNewInputRowStaysLast) {
  Open();
  for (const char16_t* no : {u"10", u"9", u"9a", u"△9", u"9(2)", u"9(1)"}) {
    Enter(Voucher(eds出金, 3, S(no), S(u"消耗品費"), S(u"現金"), 100));
  }
  // A first plain click sorts ascending and marks the header with ▲.
  Model().HeaderClick(edlcNo, false);
  EXPECT_EQ(Column(edlcNo), (QStringList{"9", "9a", "9(1)", "9(2)", S(u"△9"), "10", ""}));
  EXPECT_EQ(Model().HeaderText(edlcNo), S(u"No.▲"));
  // A second plain click on the same header reverses the order and shows ▼; the empty new-input
  // row stays last either way.
  Model().HeaderClick(edlcNo, false);
  // Equal keys keep creation order in both directions.
  EXPECT_EQ(Column(edlcNo), (QStringList{"10", S(u"△9"), "9(2)", "9a", "9(1)", "9", ""}));
  EXPECT_EQ(Model().HeaderText(edlcNo), S(u"No.▼"));
}

// Per the cases, a red mark (△ or the given prefix) adds 0.01, a suffix "a" or "(1)" adds 0.0001,
// "(2)" adds 0.0002, and an empty number keys to 0.
TEST_F(ListModelTest, NumberKeys) {
  const struct {
    const char16_t* no;
    double key;
  } cases[] = {{u"10", 10},       {u"9", 9},         {u"9a", 9.0001},  {u"△9", 9.01},
               {u"9(2)", 9.0002}, {u"9(1)", 9.0001}, {u"赤12", 12.01}, {u"", 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(DenNoSortKey(S(c.no), S(u"赤")), c.key) << QString::fromUtf16(c.no).toStdString();
}

// Sorting by total compares signed amounts, so the red voucher at -1,000 comes before 500
// ascending and after it descending, while the empty new-input row stays last.
TEST_F(ListModelTest, RedVoucherWithNegativeTotalSortsFirstByTotal) {
  Open();
  Enter(Voucher(eds出金, 3, "1", S(u"消耗品費"), S(u"現金"), 500));
  Enter(Voucher(eds出金, 3, S(u"△2"), S(u"消耗品費"), S(u"現金"), -1000));
  Model().HeaderClick(edlcTotal, false);
  EXPECT_EQ(Column(edlcTotal), (QStringList{"-1,000", "500", ""}));
  Model().HeaderClick(edlcTotal, false);
  EXPECT_EQ(Column(edlcTotal), (QStringList{"500", "-1,000", ""}));
}

TEST_F(ListModelTest, HeaderClicksBuildAndReverseKeys) {
  Open();
  // HeaderClickKeys returns new keys built from the old ones; a plain click on the date from no
  // keys gives one ascending key on date.
  TSortKeys keys = HeaderClickKeys({}, edlcDate, false);
  // A Ctrl click adds No. as a second ascending key after date.
  keys = HeaderClickKeys(keys, edlcNo, true);
  ASSERT_EQ(keys.size(), 2);
  // Ctrl on the second key reverses it in place and keeps the first.
  TSortKeys ctrl = HeaderClickKeys(keys, edlcNo, true);
  ASSERT_EQ(ctrl.size(), 2);
  EXPECT_EQ(ctrl[0].miCLC, edlcDate);
  EXPECT_EQ(ctrl[1].meOrdr, esoDesc);
  // A plain click on it makes it the only key, reversed.
  TSortKeys plain = HeaderClickKeys(keys, edlcNo, false);
  ASSERT_EQ(plain.size(), 1);
  EXPECT_EQ(plain[0].miCLC, edlcNo);
  EXPECT_EQ(plain[0].meOrdr, esoDesc);
  // Keys are written as column-code and order pairs; date ascending then No. ascending gives
  // "4,0,5,0".
  EXPECT_EQ(SortKeysText(keys), "4,0,5,0");
  // While parsing, the pairs "x,1" and "99,0" and the lone trailing "7" are dropped, and only the
  // two valid pairs are kept.
  EXPECT_EQ(SortKeysText(ParseSortKeys("4,0,5,1,x,1,99,0,7")), "4,0,5,1");
}

TEST_F(ListModelTest, CancelledSortCanBeRestored) {
  Open();
  EnterSix();
  // Two plain clicks sort by date descending, so voucher 6 (day 6) comes first.
  Model().HeaderClick(edlcDate, false);
  Model().HeaderClick(edlcDate, false);
  EXPECT_EQ(Column(edlcNo).first(), "6");
  // Cancelling empties the sort keys; the rebuild after it lists the vouchers in entry order, with
  // 1 first.
  EXPECT_TRUE(Model().CancelSortDenList(true));
  EXPECT_TRUE(Model().SortKeys().isEmpty());
  Model().SetVwDenList();
  EXPECT_EQ(Column(edlcNo).first(), "1");
  // Undo brings back the cancelled descending keys once; a second undo finds nothing and returns
  // false.
  EXPECT_TRUE(Model().UndoDLSort());
  EXPECT_EQ(Column(edlcNo).first(), "6");
  EXPECT_FALSE(Model().UndoDLSort());
}

// Each case: the clock, the filter, the voucher date and whether it shows.
struct RDateCase {
  QDate now;
  // The filter code as set in Filter().miDate; the one case with 0 passes a date decades back.
  int filter;
  QDate date;
  bool shown;
};

TEST_F(ListModelTest, DateFiltersFollowTheClock) {
  // 2025-03-19 is a Wednesday, 03-17 a Monday and 03-23 a Sunday.
  const QDate wed(2025, 3, 19), mon(2025, 3, 17), sun(2025, 3, 23), dec(2025, 12, 10);
  // From the cases: 1 starts the week on Sunday (16th for the Wednesday), 2 starts it on Monday, 3
  // keeps the last seven days (13th to 19th) with no upper bound (April passes), 4 is last Sunday
  // to Saturday, and 6 reaches back 30 days (to 02-17). The January clock checks 7 and 8 across a
  // year end.
  const RDateCase cases[] = {
      {wed, 1, QDate(2025, 3, 16), true},
      {wed, 1, QDate(2025, 3, 15), false},
      {mon, 2, mon, true},
      {mon, 2, QDate(2025, 3, 16), false},
      {sun, 2, QDate(2025, 3, 17), true},
      {sun, 2, QDate(2025, 3, 16), false},
      {wed, 3, QDate(2025, 3, 13), true},
      {wed, 3, QDate(2025, 3, 12), false},
      // Last week is last Sunday through last Saturday.
      {wed, 4, QDate(2025, 3, 9), true},
      {wed, 4, QDate(2025, 3, 15), true},
      {wed, 4, QDate(2025, 3, 8), false},
      {wed, 4, QDate(2025, 3, 16), false},
      {sun, 4, QDate(2025, 3, 16), true},
      {sun, 4, QDate(2025, 3, 22), true},
      {sun, 4, QDate(2025, 3, 23), false},
      {sun, 4, QDate(2025, 3, 15), false},
      {dec, 5, QDate(2019, 12, 1), true},
      {dec, 5, QDate(2025, 11, 30), false},
      {wed, 6, QDate(2025, 2, 17), true},
      {wed, 6, QDate(2025, 2, 16), false},
      {wed, 7, QDate(2025, 2, 28), true},
      {wed, 7, QDate(2024, 2, 28), false},
      {QDate(2025, 1, 5), 7, QDate(2024, 12, 1), true},
      {QDate(2025, 1, 5), 8, QDate(2024, 11, 30), true},
      {wed, 8, QDate(2025, 2, 1), false},
      {wed, 3, QDate(2025, 4, 1), true},
      {wed, 0, QDate(2000, 1, 1), true},
  };
  for (const RDateCase& c : cases) {
    // Adding 0.5 puts the clock inside its day rather than on the day boundary.
    const TDateTime now = EncodeDate(c.now) + 0.5;
    EXPECT_EQ(DateFilterPasses(c.filter, EncodeDate(c.date), now), c.shown)
        << c.now.toString(Qt::ISODate).toStdString() << " filter " << c.filter << " "
        << c.date.toString(Qt::ISODate).toStdString();
  }
}

TEST_F(ListModelTest, FiltersAreAppliedOnRebuildAndTheNewInputRowAlwaysShows) {
  Open();
  EnterSix();
  Enter(Voucher(eds振替, 18, "7", S(u"普通預金"), S(u"売上"), 900));
  // From the 16th on, only voucher 7 (day 18) passes, plus the new-input row, which makes 2.
  Model().Filter().miDate = 1;  // clock: Wednesday 2025-03-19
  EXPECT_EQ(Model().SetVwDenList(), 2);
  Model().Filter().miDate = 0;
  // Only voucher 7 uses that account, so again one voucher plus the new-input row.
  Model().Filter().msKamoku = S(u"普通預金");
  EXPECT_EQ(Model().SetVwDenList(), 2);
  // kNoKamokuItem clears the account filter before the flag cases.
  Model().Filter().msKamoku = kNoKamokuItem;
  At(0)->mbFlag[0] = true;
  At(1)->mbFlag[1] = true;
  // Row 0 has flag 0 and row 1 has flag 1; the flag-B filter alone leaves one voucher plus the
  // new-input row.
  Model().Filter().mbFlagB = true;
  EXPECT_EQ(Model().SetVwDenList(), 2);
  Model().Filter().mbOther = true;  // flagged, or neither mark
  // Of eight rows, only row 0 (flag 0 alone) is now left out, so 7 show.
  EXPECT_EQ(Model().SetVwDenList(), 7);
  EXPECT_FALSE(Model().ResetFilterDL());
  // After ResetFilterDL, all seven vouchers and the new-input row show.
  EXPECT_EQ(Model().RowCount(), 8);
  EXPECT_TRUE(Model().ResetFilterDL());
}

TEST_F(ListModelTest, SearchHookFilters) {
  Open();
  EnterSix();
  Model().Filter().mbSrch = true;
  // With mbSrch set, the hook decides per voucher; only number 3 passes, plus the new-input row.
  Model().Filter().mfSearch = [](const RIDDenpyo& e) { return e.msLI_DenNo == "3"; };
  EXPECT_EQ(Model().SetVwDenList(), 2);
}

TEST_F(ListModelTest, ClickRulesKeepTheirAnchor) {
  Open();
  EnterSix();
  TDenListModel& m = Model();
  m.SetVwDenList();
  // Click takes row, column, Ctrl and Shift; here a plain click on row 2 is undone by a Ctrl click
  // on it.
  m.Click(2, 4, false, false);
  m.Click(2, 4, true, false);
  // After that Ctrl click, a Shift click on row 5 selects row 5 alone, not rows 2 to 5.
  m.Click(5, 4, false, true);
  EXPECT_EQ(SelectedRows(), (QList<int>{5}));
  m.Click(1, 4, false, false);
  // With the anchor at row 1 from the plain click, Shift on row 3 selects rows 1 to 3.
  m.Click(3, 4, false, true);
  EXPECT_EQ(SelectedRows(), (QList<int>{1, 2, 3}));
  m.Click(5, 4, true, false);
  EXPECT_EQ(SelectedRows(), (QList<int>{1, 2, 3, 5}));
  EXPECT_EQ(m.LatestSelRow(), 5);
  m.Click(0, 4, false, false);
  EXPECT_EQ(SelectedRows(), (QList<int>{0}));
  // Dragging from the anchor at row 0 to row 2 selects rows 0 to 2.
  EXPECT_TRUE(m.DragTo(2));
  EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 2}));
  // The new-input row is never selected.
  m.Click(6, 4, false, false);
  EXPECT_TRUE(SelectedRows().isEmpty());
  // Select-all counts the six vouchers; the new-input row is left out.
  m.SelectDLAll();
  EXPECT_EQ(m.SelectedCount(), 6);
}

TEST_F(ListModelTest, FlagCommands) {
  Open();
  EnterSix();
  TDenListModel& m = Model();
  m.SetVwDenList();
  At(0)->mbFlag[0] = true;
  m.Click(2, 1, false, false);
  m.Click(3, 1, true, false);
  // The modified mark is cleared first so the check below proves the flag command itself sets it.
  book_->SetModified(false);
  // With true, flag 0 ends up set on exactly the selected rows 2 and 3 and cleared on row 0, which
  // had it before.
  EXPECT_TRUE(m.CheckDLFlag(true));
  EXPECT_TRUE(book_->Modified());
  for (int r = 0; r < 6; ++r) EXPECT_EQ(m.At(r)->mbFlag[0], r == 2 || r == 3) << r;
  // With false, the rows carrying flag 0 are selected; with true, the other vouchers are, and the
  // new-input row is never among them.
  m.SelectDLFlag(false);
  EXPECT_EQ(SelectedRows(), (QList<int>{2, 3}));
  m.SelectDLFlag(true);
  EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 4, 5}));
  m.Click(2, 1, false, false);
  m.At(2)->mbFlag[1] = true;
  // On the selected row 2, the call with both arguments true clears both flags.
  EXPECT_TRUE(m.UncheckDLFlag(true, true));
  EXPECT_EQ(m.At(2)->mbFlag, (std::array<bool, 2>{false, false}));
  EXPECT_TRUE(m.UncheckDLFlag(true, false));
  EXPECT_TRUE(m.At(2)->mbFlag[0]);
  // A key on the flag column is dropped (kept for undo) by a flag command.
  m.HeaderClick(edlcFlag, false);
  m.CheckDLFlag(false);
  EXPECT_TRUE(m.SortKeys().isEmpty());
  EXPECT_EQ(m.UndoSortKeys().size(), 1);
}

TEST_F(ListModelTest, MovingFromTheOpenVoucher) {
  Open();
  EnterSix();
  TDenListModel& m = Model();
  m.SetVwDenList();
  // MoveTarget works from the voucher in edit state; none has it yet.
  EXPECT_EQ(m.MoveTarget(1), -1);  // nothing open
  for (auto& e : book_->Vouchers()) e->msDLStat.exclude(sds編集中);
  m.At(2)->msDLStat.include(sds編集中);
  // From the edited row 2, a step of 1 gives row 3, and a step of -3 would pass row 0, so it gives
  // -1.
  EXPECT_EQ(m.MoveTarget(1), 3);
  EXPECT_EQ(m.MoveTarget(-3), -1);
  m.At(0)->mbFlag[0] = m.At(4)->mbFlag[0] = true;
  // Searching forward from row 2 finds flagged row 4, and searching back finds row 0; with row 4
  // cleared, the forward search finds nothing.
  EXPECT_EQ(m.FlagTarget(true), 4);
  EXPECT_EQ(m.FlagTarget(false), 0);
  m.At(4)->mbFlag[0] = false;
  EXPECT_EQ(m.FlagTarget(true), -1);
  EXPECT_EQ(m.ScanNextDenList(m.At(1)->miDenID), m.At(2));
  // The voucher after the last one is the new-input row, and it is not returned.
  EXPECT_EQ(m.ScanNextDenList(m.At(5)->miDenID), nullptr);
}

TEST_F(ListModelTest, DuplicateAccountDisplay) {
  const QStringList same{S(u"現金"), S(u"現金")}, mixed{S(u"現金"), S(u"普通預金")};
  // With the 諸口 mode, two names on a side always show as (諸口) even when equal; with the ellipsis
  // mode, equal names collapse to the name and different ones to "…". A single name shows as it
  // is.
  EXPECT_EQ(KamokuDispName(same, edk諸口), S(u"(諸口)"));
  EXPECT_EQ(KamokuDispName(same, edkEllipsis), S(u"現金"));
  EXPECT_EQ(KamokuDispName(mixed, edkEllipsis), S(u"…"));
  EXPECT_EQ(KamokuDispName({S(u"現金")}, edk諸口), S(u"現金"));
}

TEST_F(ListModelTest, MarksAndHints) {
  RIDDenpyo e;
  // Each status adds its letter to the marks, and the hint joins the matching descriptions with
  // "、".
  e.msDLStat = SDLStat{sds未チェック, sds伝票イ有_全確定削可};
  EXPECT_EQ(MarksHtml(StateMarks(e)), S(u"未イ削"));
  EXPECT_EQ(DenListHint(e, edlcState), S(u"伝票未チェック、伝票イメージ有(削除可)"));
  e.msDLStat = SDLStat{sds未登録, sds未仕訳フ削除};
  // The error status replaces the letters with a red bold エ, and the hint says only that the
  // voucher has an error.
  EXPECT_EQ(MarksHtml(StateMarks(e)), S(u"<font color=\"#FF0000\"><b>エ</b></font>"));
  EXPECT_EQ(DenListHint(e, edlcState), S(u"伝票エラー"));
  e.mbFlag = {true, true};
  EXPECT_EQ(MarksHtml(FlagMarks(e)),
            S(u"<font color=\"#0000FF\"><b>■</b></font><font color=\"#008000\"><b>■</b></font>"));
  e.meLI_DenSyu = eds入金;
  EXPECT_EQ(MarksHtml(KindMarks(e)), S(u"<font color=\"#800000\"><b>入</b></font>"));
  EXPECT_EQ(DenListHint(e, edlcKind), S(u"入金伝票"));
  EXPECT_EQ(DenListHint(e, edlcDate), QString());
}

// Row 0 is a 100 expense voucher and row 6 is voucher 7, 1,000 from 現金 to 売上; the totals are 1,100
// overall, 100 expense and 1,000 revenue, so the profit is 1,000 − 100 = 900, with nothing on the
// household lines.
TEST_F(ListModelTest, SelectionTotals) {
  Open();
  EnterSix();
  Enter(Voucher(eds振替, 3, "7", S(u"現金"), S(u"売上"), 1000));
  TDenListModel& m = Model();
  m.SetVwDenList();
  m.Click(0, 1, false, false);
  m.Click(6, 1, true, false);
  EXPECT_EQ(m.SelectionTotals(false),
            S(u" 合計:1,100  費用:100  収益:1,000  損益:900  家計支出:0  家計収入:0  家計損益:0  "));
}

TEST_F(ListModelTest, FarmQuantitiesFollowTheAccounts) {
  Open();
  Enter(Voucher(eds振替, 3, "1", S(u"現金"), S(u"売上"), 1000, S(u"米{玄米:30}")));
  Enter(Voucher(eds出金, 3, "2", S(u"消耗品費"), S(u"現金"), 100, S(u"苗{玄米:5}")));
  TDenListModel& m = Model();
  m.SetVwDenList();
  m.SelectDLAll();
  // With true, the quantities in braces in each description are summed per item: 30 + 5 = 35.
  EXPECT_TRUE(m.SelectionTotals(true).endsWith(S(u"{玄米:35} ")));
}

TEST_F(ListModelTest, ContentCheckSavesOnlyWaitingVouchersAndKeepsFixedOnesFixed) {
  // Written to the book folder before opening, this voucher loads as already registered; the one
  // entered with eedUnChk waits as unchecked.
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"消耗品費"), S(u"現金"), 100), "$1,A.DEN");
  Open();
  Enter(Voucher(eds出金, 2, "2", S(u"消耗品費"), S(u"現金"), 200), SEntDenpyoOpt{eedUnChk});
  TDenListModel& m = Model();
  m.SetVwDenList();
  m.SelectDLAll();
  PIDDenpyo fixed = m.At(0);
  PIDDenpyo waiting = m.At(1);
  ASSERT_FALSE(fixed->msDLStat.has(sds未登録));
  ASSERT_TRUE(waiting->msDLStat.has(sds未チェック));
  int checks = 0;
  // The callback counts its calls; both selected vouchers pass it, so there are two calls and two
  // valid vouchers.
  auto result = m.CheckSelected([&](PIDDenpyo, const QString&, bool, bool) { return ++checks, true; }, progress_,
                                [](PIDDenpyo) { return true; }, [](PIDDenpyo) { return QString(); });
  EXPECT_TRUE(result.mbOk);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(result.miValid, 2);
  EXPECT_EQ(result.mpLast, waiting);
  // The registered voucher stays registered and cannot be deleted, while the waiting one becomes
  // registered and loses its unchecked mark; the selection is emptied afterwards.
  EXPECT_FALSE(fixed->msDLStat.has(sds未登録));
  EXPECT_FALSE(book_->IsCanDeleteDenpyo(*fixed));
  EXPECT_TRUE(waiting->msDLStat.has(sds未登録));
  EXPECT_FALSE(waiting->msDLStat.has(sds未チェック));
  EXPECT_EQ(m.SelectedCount(), 0);
  EXPECT_EQ(CheckDoneStatus(2, 1), S(u"2件の伝票内容チェックが正常終了しました(1件無効伝票が含まれています)。"));
}

TEST_F(ListModelTest, ContentCheckStopsAtTheFirstFailureAndOnEsc) {
  Open();
  EnterSix();
  TDenListModel& m = Model();
  m.SetVwDenList();
  m.SelectDLAll();
  // The callback fails only on row 2; the check stops there and puts row 2 in edit state.
  auto result = m.CheckSelected([&](PIDDenpyo e, const QString&, bool, bool) { return e != m.At(2); }, progress_,
                                [](PIDDenpyo) { return true; }, [](PIDDenpyo) { return QString(); });
  EXPECT_FALSE(result.mbOk);
  EXPECT_EQ(result.mpFailed, m.At(2));
  EXPECT_TRUE(m.At(2)->msDLStat.has(sds編集中));
  EXPECT_EQ(m.EditRow(), 2);
  // Rows already checked lose their selection, while row 3, after the failure, keeps it.
  EXPECT_FALSE(m.At(1)->mbSelItem);
  EXPECT_TRUE(m.At(3)->mbSelItem);
  // The progress double reports Esc after one step, so the run ends as escaped and row 3 stays
  // selected.
  progress_.cancelAfter = 1;
  result = m.CheckSelected([](PIDDenpyo, const QString&, bool, bool) { return true; }, progress_,
                           [](PIDDenpyo) { return true; }, [](PIDDenpyo) { return QString(); });
  EXPECT_TRUE(result.mbEscaped);
  EXPECT_TRUE(m.At(3)->mbSelItem);
}

TEST_F(ListModelTest, ColumnOrderAndWidthsRoundTrip) {
  Open();
  TDenListModel& m = Model();
  // Moving the column at position 9 to position 1 shifts positions 1 to 8 right by one.
  EXPECT_TRUE(m.MoveColumn(9, 1));
  EXPECT_EQ(ColumnCodesText(m), "0,9,1,2,3,4,5,6,7,8,10");
  // Moving to position 0 is refused.
  EXPECT_FALSE(m.MoveColumn(3, 0));
  m.SetWidthOf(edlcDebit, 99);
  TDenListModel other(*book_);
  ApplyColumnCodesText(other, ColumnCodesText(m));
  ApplyColumnWidthsText(other, ColumnWidthsText(m));
  EXPECT_EQ(other.CodeAt(1), edlcDebit);
  EXPECT_EQ(other.WidthOf(edlcDebit), 99);
  // A list of three codes is too short and changes nothing.
  ApplyColumnCodesText(other, "0,1,2");  // incomplete lists are ignored
  EXPECT_EQ(other.CodeAt(1), edlcDebit);
  // Eleven codes, but 1 twice and 10 missing, so this list is also ignored.
  ApplyColumnCodesText(other, "0,1,1,2,3,4,5,6,7,8,9");
  EXPECT_EQ(other.CodeAt(1), edlcDebit);
}

TEST_F(ListModelTest, NewInputRowIsRequired) {
  Open();
  TDenListModel& m = Model();
  m.SetVwDenList();
  std::vector<PIDDenpyo> none;
  // Without a voucher carrying the new-input status, both commands throw; the status is put back
  // before the test ends.
  book_->Vouchers().back()->msDLStat.exclude(sds新入力行);
  EXPECT_THROW(m.SelectDLAll(), ETallyoError);
  EXPECT_THROW(m.CheckDLFlag(false), ETallyoError);
  book_->Vouchers().back()->msDLStat.include(sds新入力行);
}

}  // namespace

namespace {

class ListHtmlTest : public OpsFixture {};

// The red voucher's number is red, the total is right-aligned with separators, the description is
// HTML-escaped ("a<b" becomes "a&lt;b"), and after mbInvFlg is set the user name is struck
// through.
TEST_F(ListHtmlTest, CellsOfTheDragTable) {
  WriteVoucherFile(Voucher(eds出金, 1, S(u"△7"), S(u"消耗品費"), S(u"現金"), 1500, S(u"a<b")), "$1,A.DEN");
  Open();
  TDenListModel m(*book_);
  m.SetVwDenList();
  PIDDenpyo e = m.At(0);
  const TKamokuLst& accounts = book_->Accounts();
  const QString prefix = book_->Settings().msAkaDenPrefix;
  EXPECT_EQ(DenListHtmlCell(*e, edlcNo, 0, accounts, prefix),
            S(u"<td align=\"right\"><font color=\"#FF0000\">△7</font></td>"));
  EXPECT_EQ(DenListHtmlCell(*e, edlcTotal, 0, accounts, prefix), S(u"<td align=\"right\">1,500</td>"));
  EXPECT_EQ(DenListHtmlCell(*e, edlcKind, 0, accounts, prefix),
            S(u"<td align=\"center\"><font color=\"#0000FF\"><b>出</b></font></td>"));
  EXPECT_EQ(DenListHtmlCell(*e, edlcState, 0, accounts, prefix), S(u"<td></td>"));
  EXPECT_TRUE(DenListHtmlCell(*e, edlcSeiTeki, 0, accounts, prefix).contains(S(u"a&lt;b")));
  e->mbInvFlg = true;
  EXPECT_EQ(DenListHtmlCell(*e, edlcUser, 0, accounts, prefix), S(u"<td align=\"left\"><strike>山田</strike></td>"));
  EXPECT_EQ(DenListHtmlCell(*m.At(1), edlcDate, 0, accounts, prefix), S(u"<td></td>"));
  m.SelectDLAll();
  // The background is written in upper case with a leading #; two <tr> means the header row and
  // the one selected voucher, and the new-input row is left out.
  const QString rows = DenListHtmlRows(m, "d4d0c8");
  EXPECT_TRUE(rows.startsWith(
      S(u"<tr><th width=\"23\" bgcolor=\"#D4D0C8\"></th><th width=\"43\" bgcolor=\"#D4D0C8\">状態</th>")));
  EXPECT_EQ(rows.count(S(u"<tr>")), 2);
}

}  // namespace

namespace {

class ListSettingsTest : public OpsFixture {};

TEST_F(ListSettingsTest, StoredAndReadBack) {
  Open();
  const QString folder = tmp_.filePath("ini");
  QDir().mkpath(folder);
  {
    TAppSettings s(folder, "tallyo.INI", S(u"山田"), "PC1");
    s.Load();
    TDenListModel m(*book_);
    m.Filter().miDate = 4;
    m.Filter().mbUser = true;
    m.Filter().msKamoku = S(u"普通預金");
    m.SetSortKeys({{edlcDate, esoDesc}, {edlcNo, esoAsc}});
    m.SetUndoSortKeys({{edlcTotal, esoAsc}});
    m.MoveColumn(10, 1);
    m.SetWidthOf(edlcSeiTeki, 200);
    SaveDenListSettings(s, m);
    SaveDenListWidths(s, m);
    // Both flag filters are written as on directly, to see what loading does with that pair.
    s.SetBool("FILT_DLFLAGB", true);
    s.SetBool("FILT_DLOTHER", true);
  }
  TAppSettings s(folder, "tallyo.INI", S(u"山田"), "PC1");
  s.Load();
  TDenListModel m(*book_);
  LoadDenListSettings(s, m);
  EXPECT_EQ(m.Filter().miDate, 4);
  EXPECT_TRUE(m.Filter().mbUser);
  EXPECT_EQ(m.Filter().msKamoku, S(u"普通預金"));
  // Both flag filters found on at load are both switched off.
  EXPECT_FALSE(m.Filter().mbFlagB || m.Filter().mbOther);
  // Date descending then No. ascending reads back as "4,1,5,0", and the undo key, total ascending,
  // as "7,0".
  EXPECT_EQ(SortKeysText(m.SortKeys()), "4,1,5,0");
  EXPECT_EQ(SortKeysText(m.UndoSortKeys()), "7,0");
  // Moving position 10 to position 1 put the credit column second.
  EXPECT_EQ(m.CodeAt(1), edlcCredit);
  EXPECT_EQ(m.WidthOf(edlcSeiTeki), 200);
}

}  // namespace
