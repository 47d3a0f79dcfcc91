// The ledger's item models keep the rules of Qt's item models through the
// changes the ledger window makes to them (support/item_model_check.h).
#include <gtest/gtest-spi.h>

#include <QAbstractTableModel>
#include <string>

#include "assets/ks_book_fixture.h"
#include "assets/ks_list_view.h"
#include "assets/ks_meisai_model.h"
#include "support/item_model_check.h"

namespace {

// A table that claims children under its cells, which a table has not.
class TChildrenEverywhere : public QAbstractTableModel {
 public:
  // Reports two rows under any parent, a cell included, so the check sees children that a table
  // must not have.
  int rowCount(const QModelIndex&) const override { return 2; }
  int columnCount(const QModelIndex&) const override { return 2; }
  QVariant data(const QModelIndex&, int) const override { return {}; }
};

}  // namespace

TEST(ItemModelCheck, ABrokenModelFailsTheTest) {
  TChildrenEverywhere broken;
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    CheckItemModel(&broken);
  }
  ASSERT_GE(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  // The failure must be nonfatal and carry the check's own message text.
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("item model: FAIL!"), std::string::npos);
}

TEST(KsItemModels, TheDetailLinesKeepTheRulesThroughEditsAndReloads) {
  RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 1, 1), Yen(100000));
  TKSMeisaiModel model(item, edfHalfUp);
  CheckItemModel(&model);
  const int rows = model.rowCount();
  // Sets the date and kind of the last line, then the quantity and price of the first.
  EXPECT_TRUE(model.setData(model.index(rows - 1, kscTsukiHi), "2024/12/31"));
  EXPECT_TRUE(model.setData(model.index(rows - 1, kscTekiyo), KTKndToStr(EKTSyokyaku)));
  EXPECT_TRUE(model.setData(model.index(0, kscSytSuryo), "2"));
  EXPECT_TRUE(model.setData(model.index(0, kscSytTanka), "60000"));
  // Reload first after the lines are cleared, then after a new item is assigned to the same object
  // the model was built on.
  item.mrKMsi.clear();
  model.Reload();
  item = MakeKsItem(ESHIkkatsu, 3, EncodeDate(2025, 1, 10), Yen(150000));
  model.Reload();
  // Row 0 now shows the new lump-sum item's 150,000 cost.
  EXPECT_EQ(model.data(model.index(0, kscSytKingaku)).toString(), "150000");
}

class KsListModelCheck : public KsBookFixture {};

TEST_F(KsListModelCheck, TheListKeepsTheRulesThroughYearsEntriesAndListSizes) {
  TDaichoOps& ops = Open();
  Enter(MakeKsItem(ESHTeigaku, 6, EncodeDate(2025, 1, 10), Yen(600000), "旋盤"));
  TKsisListModel list(ops);
  CheckItemModel(&list);
  list.SetYear(2025);
  list.SetVwKsisList();
  const PKsis added = Enter(MakeKsItem(ESHSyogaku, 4, EncodeDate(2025, 2, 1), Yen(250000), "タブレット"));
  list.SetVwKsisList();
  list.RefreshEntry(added);
  // A list size of 1 forces the list to grow for the second entry.
  list.SetListCount(1);
  list.SetVwKsisList();
  EXPECT_EQ(list.ItemCount(), 2);
  EXPECT_EQ(list.FirstEmptyRow(), 2);  // a row made for it
  list.SetListCount(20);
  list.SetSortSeq(added->msFName);
  list.SetVwKsisList();
  list.SetYear(2024);
  list.RepaintAll();
  // After the size is set back to 20, the list has at least that many rows.
  EXPECT_GE(list.Count(), 20);
}
