/*
 * Tests the ledger list through the book fixture. Items are entered, often after Depreciated or
 * Sold has written their lines, and then saved and reopened, deleted, made invalid or replaced.
 * SetKsisListRow then fills each item's statement row maTmpKL for a given year. The checks cover
 * the row column by column, the sold and completed flags it sets, the selection totals text, the
 * duplicate-name check and the check for items without the year.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "assets/ks_book_fixture.h"
#include "assets/ks_depreciation.h"
#include "assets/ks_list_row.h"
#include "core/tallyo_error.h"

namespace {

// Writes the depreciation of the item up to lastYear, as the editor does.
RKoteiShisan Depreciated(RKoteiShisan item, int lastYear) {
  ScriptedPrompt quiet;
  TKSMeisaiGrid grid(item, edfRoundDown);
  SetGenkaSyoLin(grid, lastYear, quiet);
  return item;
}

// Appends a dated sale line and recalculates only that line, so its values follow from the lines
// before it.
RKoteiShisan Sold(RKoteiShisan item, TDateTime date) {
  RKMeisai sale;
  sale.mtTsukiHi = date;
  sale.msTekiyo = KTKndToStr(EKTBaikyaku);
  item.mrKMsi << sale;
  TKSMeisaiGrid grid(item, edfRoundDown);
  grid.RecalcKSMeisaiLin(item.mrKMsi.size() - 1);
  return item;
}

}  // namespace

using KsList = KsBookFixture;

TEST_F(KsList, EnteredItemsSurviveSaveAndReopenByteForByte) {
  Open();
  Enter(Depreciated(MakeKsItem(ESHTeiritsu, 10, EncodeDate(2015, 1, 1), Yen(1000000), "車両"), 2024));
  Enter(MakeKsItem(ESHIkkatsu, 3, EncodeDate(2024, 6, 1), Yen(150000), "パソコン"));
  ASSERT_TRUE(book_->SaveBook(false));
  const QStringList files = KsFiles();
  // One file per entered item.
  ASSERT_EQ(files.size(), 2);
  QMap<QString, QByteArray> bytes;
  for (const QString& f : files) bytes[f] = ReadAll(den_ + "/" + f);

  Open();
  const PKsis car = FindByName("車両");
  ASSERT_NE(car, nullptr);
  // The purchase line plus depreciation lines for 2015 to 2024.
  EXPECT_EQ(car->mrKs.mrKMsi.size(), 11);
  // After reopening, the item is read in full, not left marked unread.
  EXPECT_FALSE(car->msKLStat.has(sds未読出));
  // Entering it again unchanged and saving writes the same bytes.
  ops_->EntDaicho(car->miDenID, false, KoteiShisanToText(car->mrKs), {}, 2025);
  ASSERT_TRUE(book_->SaveBook(false));
  EXPECT_EQ(KsFiles(), files);
  for (const QString& f : files) EXPECT_EQ(ReadAll(den_ + "/" + f), bytes[f]) << f.toStdString();
}

TEST_F(KsList, DeletedItemsLeaveOnSaveAndInvalidItemsStayOutOfTheTotals) {
  Open();
  Enter(Depreciated(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "机"), 2025));
  Enter(Depreciated(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(300000), "棚"), 2025));
  Enter(Depreciated(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(200000), "椅子"), 2025));
  ASSERT_TRUE(book_->SaveBook(false));
  ASSERT_EQ(KsFiles().size(), 3);

  Open();
  ops_->SetDelDaicho(*FindByName("棚"));
  ops_->SetInvDaicho(*FindByName("椅子"));
  ASSERT_TRUE(book_->SaveBook(false));
  const QStringList files = KsFiles();
  ASSERT_EQ(files.size(), 2);
  // Three files less the deleted 棚; the invalid 椅子 is still saved.
  EXPECT_EQ(files.filter(QRegularExpression("^J")).size(), 1);

  Open();
  std::vector<const RKsis*> all;
  for (auto& k : book_->LedgerItems()) {
    // Each row is filled for 2025 before the totals are taken from the rows.
    SetKsisListRow(*k, 2025, edfRoundDown);
    all.push_back(k.get());
  }
  // The deleted item is gone after reopening.
  ASSERT_EQ(all.size(), 2u);
  const PKsis chair = FindByName("椅子");
  ASSERT_NE(chair, nullptr);
  EXPECT_TRUE(chair->mbInvFlg);
  // Only 机: 100,000 this year, 300,000 left, 400,000 at the end of 2024.
  EXPECT_EQ(KsisSelectionTotalsText(all, 2025),
            " 償却費合計:100,000  必要経費参入額:100,000  未償却残高:300,000  年度より前の最末行現在金額:400,000");
}

TEST_F(KsList, ANameIsADuplicateOnlyOfALiveItemWithExactlyThatName) {
  Open();
  const PKsis desk = Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "机"));
  Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "古い棚"));
  ops_->SetDelDaicho(*FindByName("古い棚"));
  Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "無効の棚"), {eedInvFlg});
  struct Case {
    const char* name;
    bool dup;
  } cases[] = {
      {"机", true}, {"机 ", false}, {"ｷ", false}, {"古い棚", false}, {"無効の棚", false},
  };
  for (const Case& c : cases) {
    TDenID id = -1;
    EXPECT_EQ(ops_->KsisListDupChkShisanMei(c.name, id), c.dup) << c.name;
    if (c.dup) {
      // On a duplicate, id comes back as the matching item's id.
      EXPECT_EQ(id, desk->miDenID);
    }
  }
  TDenID self = desk->miDenID;
  // Passing the item's own id leaves it out of the search.
  EXPECT_FALSE(ops_->KsisListDupChkShisanMei("机", self));
}

TEST_F(KsList, EnteringSetsTheStatesAndKeepsTheFirstEntry) {
  Open();
  const PKsis e = Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "机"), {eedUnChk});
  // eedUnChk keeps the entry marked unchecked, yet counted as entered.
  EXPECT_TRUE(e->msKLStat.has(sds未チェック));
  EXPECT_FALSE(e->msKLStat.has(sds未登録));
  EXPECT_TRUE(e->mbModAdd);
  EXPECT_TRUE(book_->Modified());
  const PKsis inv = Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "棚"), {eedUnChk, eedInvFlg});
  EXPECT_TRUE(inv->mbInvFlg);
  // With eedInvFlg as well, the state is only 未登録.
  EXPECT_EQ(inv->msKLStat, SDLStat{sds未登録});
  // An id no item has throws.
  EXPECT_THROW(ops_->EntDaicho(987654, false, QString(), {}, 2025), ETallyoError);
}

TEST_F(KsList, DeleteAndNewKeepsAnEmptyRowInThePlace) {
  Open();
  const PKsis desk = Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "机"));
  Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(500000), "棚"));
  const int seq = desk->miSortSeq;
  const PKsis fresh = ops_->SetDelAndNewDaicho(*desk);
  auto& list = book_->LedgerItems();
  ASSERT_EQ(list.size(), 3u);
  // The fresh empty row takes the deleted item's place at the front, with its sort sequence, while
  // the deleted one is moved to the end.
  EXPECT_EQ(list[0].get(), fresh);
  EXPECT_TRUE(fresh->mbEmptyFlg);
  EXPECT_EQ(fresh->miSortSeq, seq);
  EXPECT_TRUE(list[2]->mbDelFlg);
  // An empty row cannot be deleted; a live item can.
  EXPECT_FALSE(ops_->IsCanDeleteDaicho(*fresh));
  EXPECT_TRUE(ops_->IsCanDeleteDaicho(*list[1]));
}

TEST_F(KsList, StatementRowsOfSoldCompletedAndSmallAmountItems) {
  Open();
  // Bought 2022, depreciated through 2023, sold May 2024.
  const RKoteiShisan soldItem =
      Sold(Depreciated(MakeKsItem(ESHTeigaku, 5, EncodeDate(2022, 1, 1), Yen(500000), "売った机"), 2023),
           EncodeDate(2024, 5, 1));
  const PKsis sold = Enter(soldItem);
  const PKsis done =
      Enter(Depreciated(MakeKsItem(ESHTeigaku, 2, EncodeDate(2020, 1, 1), Yen(100000), "済んだ机"), 2030));
  RKoteiShisan small = Depreciated(MakeKsItem(ESHSyogaku, 4, EncodeDate(2025, 2, 1), Yen(250000), "小物"), 2025);
  const PKsis smallEntry = Enter(small);

  SetKsisListRow(*sold, 2024, edfRoundDown);
  EXPECT_TRUE(sold->mbBaiFlg);
  EXPECT_EQ(sold->maTmpKL[klcRemarks], kBaikyakuShisan);
  // In the sale year nothing is left.
  EXPECT_EQ(sold->maTmpKL[klcBalance], "0");
  SetKsisListRow(*sold, 2023, edfRoundDown);
  EXPECT_FALSE(sold->mbBaiFlg);
  // 500,000 / 5 = 100,000 a year, so 300,000 is left after 2022 and 2023.
  EXPECT_EQ(sold->maTmpKL[klcOrdinary], "100,000");
  EXPECT_EQ(sold->maTmpKL[klcBalance], "300,000");

  SetKsisListRow(*done, 2025, edfRoundDown);
  EXPECT_TRUE(done->mbKanFlg);
  EXPECT_EQ(done->maTmpKL[klcRemarks], kKanryoShisan);
  // A life of two from 2020 has ended by 2025, with 1 yen left.
  EXPECT_EQ(done->maTmpKL[klcBalance], "1");

  SetKsisListRow(*smallEntry, 2025, edfRoundDown);
  const QStringList& row = smallEntry->maTmpKL;
  // A small-amount item is expensed whole in its acquisition year, with a placeholder basis and no
  // balance.
  EXPECT_EQ(row[klcCost], "250,000");
  EXPECT_EQ(row[klcBasis], "(明細は別途保管)");
  EXPECT_EQ(row[klcMethod], "少額減価償却資産");
  EXPECT_EQ(row[klcOrdinary], "250,000");
  EXPECT_TRUE(row[klcBalance].isEmpty());
  EXPECT_EQ(row[klcExpense], "250,000");
  EXPECT_EQ(row[klcRemarks], "措法28の2 ");
}

TEST_F(KsList, ItemsWrittenOffAtOnceAreExpensedInTheirYearAndCompleteAfterwards) {
  // A 少額 item of September 2025, a 一括 item of 2023 and a 少額 item
  // sold in 2025 after its expensing.
  Open();
  const PKsis small =
      Enter(Depreciated(MakeKsItem(ESHSyogaku, 7, EncodeDate(2025, 9, 1), Yen(250000), "タブレット"), 2028));
  const PKsis lump =
      Enter(Depreciated(MakeKsItem(ESHIkkatsu, 3, EncodeDate(2023, 6, 1), Yen(150000), "パソコン"), 2028));
  const PKsis sold =
      Enter(Sold(Depreciated(MakeKsItem(ESHSyogaku, 7, EncodeDate(2024, 3, 1), Yen(200000), "カメラ"), 2024),
                 EncodeDate(2025, 5, 1)));
  struct Case {
    PKsis entry;
    int year;
    bool complete, gone;
    const char* life;
    const char* months;
    const char* total;
    const char* expense;
    const char* remarks;
  } cases[] = {
      {small, 2025, false, false, "", "", "250,000", "250,000", "措法28の2 "},
      {small, 2026, true, false, "", "", "", "", "償却完了資産"},
      {small, 2030, true, false, "", "", "", "", "償却完了資産"},
      {lump, 2025, false, false, "3", "12", "50,000", "50,000", ""},
      {lump, 2026, true, false, "3", "", "", "", "償却完了資産"},
      {sold, 2026, false, true, "", "", "", "", "売却、損失資産"},
  };
  // The lump item has a life of three from 2023, so 2025 is its last full year, and the small item
  // completes the year after its expensing.
  for (const Case& c : cases) {
    SetKsisListRow(*c.entry, c.year, edfRoundDown);
    const QStringList& row = c.entry->maTmpKL;
    const std::string at = c.entry->mrKs.msShisanMei.toStdString() + " " + std::to_string(c.year);
    EXPECT_EQ(c.entry->mbKanFlg, c.complete) << at;
    EXPECT_EQ(c.entry->mbBaiFlg, c.gone) << at;
    EXPECT_EQ(row[klcLife], QString::fromUtf8(c.life)) << at;
    EXPECT_EQ(row[klcMonths], QString::fromUtf8(c.months)) << at;
    EXPECT_EQ(row[klcTotal], QString::fromUtf8(c.total)) << at;
    EXPECT_EQ(row[klcExpense], QString::fromUtf8(c.expense)) << at;
    EXPECT_EQ(row[klcRemarks], QString::fromUtf8(c.remarks)) << at;
  }
}

TEST_F(KsList, StatementRowOfADecliningBalanceYear) {
  Open();
  const PKsis car = Enter(Depreciated(MakeKsItem(ESHTeiritsu, 10, EncodeDate(2015, 4, 1), Yen(1000000), "車両"), 2025));
  SetKsisListRow(*car, 2016, edfRoundDown);
  const QStringList& row = car->maTmpKL;
  // Bought April 2015: 1,000,000 × 0.2 × 9/12 = 150,000 in 2015, so 2016 starts from 850,000 and
  // leaves 680,000.
  EXPECT_EQ(row[klcAcquired], "2015/04/01");
  EXPECT_EQ(row[klcCost], "1,000,000");
  EXPECT_EQ(row[klcGuarantee], "65,520");
  EXPECT_EQ(row[klcMethod], "定率");
  EXPECT_EQ(row[klcRate], "0.2");
  EXPECT_EQ(row[klcMonths], "12");
  EXPECT_EQ(row[klcOrdinary], "170,000");  // (1,000,000 − 150,000) × 0.2
  EXPECT_EQ(row[klcShare], "100");
  EXPECT_EQ(row[klcBalance], "680,000");
}

TEST_F(KsList, TheMissingCheckSelectsItemsWithoutTheirYear) {
  Open();
  const PKsis missing = Enter(Depreciated(MakeKsItem(ESHTeigaku, 5, EncodeDate(2023, 1, 1), Yen(500000), "机"), 2024));
  const PKsis complete = Enter(Depreciated(MakeKsItem(ESHTeigaku, 5, EncodeDate(2023, 1, 1), Yen(500000), "棚"), 2025));
  for (auto& k : book_->LedgerItems()) SetKsisListRow(*k, 2025, edfRoundDown);
  // The desk has lines only up to 2024, so the 2025 check fails and selects just that item.
  EXPECT_FALSE(ChkKLGenkaSyokyaku(book_->LedgerItems(), 2025));
  EXPECT_TRUE(missing->mbSelItem);
  EXPECT_FALSE(complete->mbSelItem);
  for (auto& k : book_->LedgerItems()) SetKsisListRow(*k, 2024, edfRoundDown);
  // For 2024 both items have their year, so the check passes.
  EXPECT_TRUE(ChkKLGenkaSyokyaku(book_->LedgerItems(), 2024));
}

TEST_F(KsList, MonthsOfTheStatementAreTheMonthsActuallyDepreciated) {
  Open();
  const PKsis desk = Enter(Depreciated(MakeKsItem(ESHTeigaku, 5, EncodeDate(2020, 4, 1), Yen(1000000), "机"), 2030));
  const PKsis car = Enter(Depreciated(MakeKsItem(ESHTeiritsu, 2, EncodeDate(2020, 4, 1), Yen(1000000), "車両"), 2030));
  struct Case {
    PKsis item;
    int year;
    const char* months;
    const char* amount;
  } cases[] = {
      {desk, 2020, "9", "150,000"}, {desk, 2021, "12", "200,000"}, {desk, 2025, "3", "49,999"},
      {car, 2020, "9", "750,000"},  {car, 2021, "12", "249,999"},
  };
  for (const Case& c : cases) {
    SetKsisListRow(*c.item, c.year, edfRoundDown);
    EXPECT_EQ(c.item->maTmpKL[klcMonths], c.months) << c.year;
    EXPECT_EQ(c.item->maTmpKL[klcOrdinary], c.amount) << c.year;
  }
  SetKsisListRow(*car, 2021, edfRoundDown);
  EXPECT_TRUE(car->maTmpKL[klcGuarantee].isEmpty());  // life 2 has no guarantee rate
}
