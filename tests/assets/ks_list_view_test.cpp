// The ledger list as the window shows it: the method-dependent display, the
// empty rows up to the list size, the totals line without invalid items,
// the status texts, the list order, and the empty rows never becoming files.
#include "assets/ks_book_fixture.h"
#include "assets/ks_list_view.h"

namespace {

// Runs each list test on the book fixture, which supplies Open, Enter, ops_ and book_; Depreciated
// adds one depreciation line to an entry and enters the item again.
class KsListViewTest : public KsBookFixture {
 protected:
  // The item with a depreciation line of year added and entered again.
  PKsis Depreciated(PKsis e, Money amount, int year) {
    // The line is appended to k, and the entry is replaced from k's text form, so every change
    // goes through EntDaicho.
    RKoteiShisan k = e->mrKs;
    RKMeisai m;
    m.mtTsukiHi = EncodeDate(year, 12, 31);
    m.msTekiyo = KTKndToStr(EKTSyokyaku);
    m.msySyokyakuGaku = CurrToStr(amount);
    // The rate cell is written as "1/3" for a 一括 item and "0.16666" for any other method.
    m.msdSyoRitsuOrKai = k.msSyokayuHouhou == SHKndToStr(ESHIkkatsu) ? "1/3" : "0.16666";
    k.mrKMsi << m;
    TKSMeisaiGrid grid(k, edfRoundDown);
    // Index 1 is the new line, because MakeKsItem leaves the purchase at index 0; recomputing it
    // fills that line's current and expense amounts before the item is entered.
    grid.RecalcKSMeisaiLin(1);
    // The entry keeps its ID and is entered for the given year, and the returned entry is the one
    // the list shows.
    return ops_->EntDaicho(e->miDenID, false, KoteiShisanToText(k), {}, year);
  }
};

TEST_F(KsListViewTest, EachMethodShowsItsOwnColumns) {
  TDaichoOps& ops = Open();
  const TDateTime acquired = EncodeDate(2025, 1, 10);
  // A 定額 item bought on 10 January 2025 is used for the whole of 2025, so its months cell reads
  // "12/12".
  PKsis teigaku = Depreciated(Enter(MakeKsItem(ESHTeigaku, 6, acquired, Yen(600000), "旋盤")), Yen(100000), 2025);
  PKsis ikkatsu = Depreciated(Enter(MakeKsItem(ESHIkkatsu, 3, acquired, Yen(150000), "パソコン")), Yen(50000), 2025);
  PKsis syogaku = Enter(MakeKsItem(ESHSyogaku, 4, acquired, Yen(250000), "タブレット"));
  // Every test sets the year before SetVwKsisList builds the view.
  TKsisListModel list(ops);
  list.SetYear(2025);
  list.SetVwKsisList();
  struct Case {
    PKsis entry;
    int col;
    const char* shown;
  };
  const Case cases[] = {
      {teigaku, klcAcquired, "25/01/10"},
      {teigaku, klcRate, "0.167"},
      {teigaku, klcMonths, "12/12"},
      {teigaku, klcMethod, "定額"},
      {ikkatsu, klcName, "パソコン(一括償却資産)"},
      {ikkatsu, klcMethod, "--"},
      {ikkatsu, klcLife, ""},
      {ikkatsu, klcRate, "1/3"},
      {ikkatsu, klcMonths, ""},
      {syogaku, klcCost, "合計 250,000"},
      {syogaku, klcBalance, ""},
      {teigaku, klcState, "未"},
  };
  for (const Case& c : cases) {
    // Rows are found by ID, so the cases do not depend on the order of the list.
    EXPECT_EQ(list.data(list.index(list.RowOfID(c.entry->miDenID), c.col)).toString(), QString::fromUtf8(c.shown))
        << c.entry->mrKs.msShisanMei.toStdString() << " column " << c.col;
  }
}

TEST_F(KsListViewTest, EmptyRowsFillTheListAndTheTotalsLeaveInvalidItemsOut) {
  TDaichoOps& ops = Open();
  const TDateTime acquired = EncodeDate(2025, 1, 10);
  Enter(MakeKsItem(ESHTeigaku, 6, acquired, Yen(600000), "旋盤"));
  PKsis invalid = Enter(MakeKsItem(ESHTeigaku, 6, acquired, Yen(400000), "研削盤"));
  // The 400,000 item is marked invalid but stays in the list.
  ops.SetInvDaicho(*invalid);
  TKsisListModel list(ops);
  // The list is padded to five rows while only two hold items, so Count is 5 and ItemCount is 2.
  list.SetListCount(5);
  list.SetYear(2025);
  list.SetVwKsisList();
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.ItemCount(), 2);
  EXPECT_TRUE(list.data(list.index(list.RowOfID(invalid->miDenID), klcName), kKsisMarkRole).toInt() & kmInvalid);
  // Only the valid 600,000 is totalled, not 600,000 + 400,000 = 1,000,000, while the status text
  // still counts both shown items.
  EXPECT_EQ(list.Totals()[klcCost], "600,000");
  EXPECT_EQ(list.Totals()[klcName], "計");
  EXPECT_EQ(list.StatusText(), "2件表示");
  // The selection flags are set on the entries after the view is built, and StatusText picks them
  // up when it is called again.
  invalid->mbSelItem = true;
  list.Entry(0)->mbSelItem = true;
  // Neither item has a depreciation line, so the selected rows add up to a depreciation total of
  // 0; the two flags are on different rows, so two are selected.
  EXPECT_TRUE(list.StatusText().startsWith("2件表示  選択行の合計  償却費合計:0"));
  EXPECT_TRUE(list.StatusText().endsWith("2件選択"));
}

TEST_F(KsListViewTest, TheStoredOrderComesBackAndEmptyRowsAreNotSaved) {
  TDaichoOps& ops = Open();
  const TDateTime acquired = EncodeDate(2025, 1, 10);
  Enter(MakeKsItem(ESHTeigaku, 6, acquired, Yen(600000), "旋盤"));
  Enter(MakeKsItem(ESHTeigaku, 6, acquired, Yen(400000), "研削盤"));
  TKsisListModel list(ops);
  list.SetVwKsisList();
  ASSERT_TRUE(book_->SaveBook(false));
  // Saving writes a file for each of the two items and none for the padding rows.
  EXPECT_EQ(KsFiles().size(), 2);  // the padding rows have no files
  const QStringList names = list.SortSeq().split('|');
  ASSERT_EQ(names.size(), 2) << list.SortSeq().toStdString();
  TDaichoOps& again = Open();
  TKsisListModel reopened(again);
  // Reversing the stored order on a reopened book puts 研削盤 first when the view is built again.
  reopened.SetSortSeq(names[1] + "|" + names[0]);
  reopened.SetVwKsisList();
  EXPECT_EQ(reopened.Entry(0)->mrKs.msShisanMei, "研削盤");
  EXPECT_EQ(reopened.Entry(1)->mrKs.msShisanMei, "旋盤");
}

}  // namespace

TEST_F(KsListViewTest, TheTotalsLineCountsTheSameRowsInEveryAmountColumn) {
  // A 少額 item expensed this year beside an ordinary one, both fully
  // for the business: [ホ], [ト] and [リ] add up the same two rows.
  TDaichoOps& ops = Open();
  const TDateTime acquired = EncodeDate(2025, 9, 10);
  // Both items are wholly for the business, so 100,000 of depreciation plus the 250,000 少額 item
  // expensed at once make 350,000 in each of the three amount columns.
  Depreciated(Enter(MakeKsItem(ESHTeigaku, 6, acquired, Yen(600000), "旋盤")), Yen(100000), 2025);
  PKsis syogaku = Depreciated(Enter(MakeKsItem(ESHSyogaku, 7, acquired, Yen(250000), "タブレット")), Yen(250000), 2025);
  TKsisListModel list(ops);
  list.SetYear(2025);
  list.SetVwKsisList();
  const QStringList totals = list.Totals();
  EXPECT_EQ(totals[klcOrdinary], "350,000");
  EXPECT_EQ(totals[klcTotal], "350,000");
  EXPECT_EQ(totals[klcExpense], "350,000");
  // Neither a life nor months for an item expensed at once.
  const int row = list.RowOfID(syogaku->miDenID);
  EXPECT_EQ(list.data(list.index(row, klcLife)).toString(), "");
  EXPECT_EQ(list.data(list.index(row, klcMonths)).toString(), "");
}

TEST_F(KsListViewTest, TheStateColumnHintsTellWhatTheMarkMeans) {
  TDaichoOps& ops = Open();
  const TDateTime acquired = EncodeDate(2025, 1, 10);
  const auto item = [&](const char* name) { return MakeKsItem(ESHTeigaku, 6, acquired, Yen(600000), name); };
  PKsis entered = Enter(item("旋盤"));
  SEntDenpyoOpt unchecked;
  unchecked.include(eedUnChk);
  PKsis notChecked = Enter(item("研削盤"), unchecked);
  PKsis broken = Enter(item("ボール盤"));
  PKsis unread = Enter(item("フライス盤"));
  PKsis pictured = Enter(item("溶接機"));
  PKsis stored = Enter(item("コンプレッサー"));
  TKsisListModel list(ops);
  list.SetYear(2025);
  list.SetVwKsisList();
  // The states a failed read, a file not read yet, attached images and a
  // save leave.
  broken->msKLStat = {sds未仕訳フ削除, sds未読出};
  unread->msKLStat = {sds未読出};
  pictured->msKLStat.include(sds伝票イメ有);
  // With an empty state the hint is an empty string.
  stored->msKLStat = {};
  const struct {
    PKsis entry;
    const char* hint;
  } cases[] = {
      {entered, "台帳項目未登録"},  {notChecked, "台帳項目未チェック"},           {broken, "台帳項目エラー"},
      {unread, "台帳項目未読込み"}, {pictured, "台帳項目未登録、伝票イメージ有"}, {stored, ""},
  };
  for (const auto& c : cases) {
    const int row = list.RowOfID(c.entry->miDenID);
    EXPECT_EQ(list.data(list.index(row, klcState), Qt::ToolTipRole).toString(), QString::fromUtf8(c.hint))
        << c.entry->mrKs.msShisanMei.toStdString();
    // Only the state column carries a tooltip, so the name column returns an invalid QVariant.
    EXPECT_FALSE(list.data(list.index(row, klcName), Qt::ToolTipRole).isValid());
  }
}
