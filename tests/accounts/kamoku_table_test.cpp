// The built-in chart and the kind table.
#include <gtest/gtest.h>

#include "accounts/kamoku_builtin.h"
#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_lst.h"

namespace {

// One account type with the length of its built-in list and some sampled 0-based positions.
struct TypeCase {
  EKKType type;
  int count;
  // A few positions of the resulting list with their name and kind.
  struct Spot {
    int pos;
    const char* name;
    EKKind kind;
  };
  std::vector<Spot> spots;
};

// Each list ends with 前期繰越 of kind EKK_BTM: position 51 of 52 in the general list and position 48
// of 49 in the farm list.
const TypeCase kTypeCases[] = {
    {ekk一般用,
     52,
     {{0, "元入金", ekk資本金},
      {3, "売上", ekk売上},
      {8, "荷造運賃", ekk経費},
      {15, "修繕費", ekk経費},
      {26, "食費", ekk事業主貸},
      {35, "事業主借", ekk事業主借},
      {51, "前期繰越", EKK_BTM}}},
    {ekk農業所得用,
     49,
     {{0, "元入金", ekk資本金},
      {8, "種苗費", ekk経費},
      {23, "地代・賃借料", ekk経費},
      {36, "事業主借", ekk事業主借},
      {46, "土地", ekkその他の資産},
      {47, "土地改良事業負担金", ekkその他の資産},
      {48, "前期繰越", EKK_BTM}}},
};

// The table holds the rows of both account types. No row fills the second text column, and exactly
// two rows carry the shop placeholder title.
TEST(KamokuBuiltin, TableHas69RowsWithTitleOnlyOnSalesAndPurchases) {
  const auto& table = BuiltinKamokuTable();
  ASSERT_EQ(table.size(), 69);
  int withCap = 0;
  for (const RSKamoku& row : table) {
    EXPECT_TRUE(row.mr.msDaiInp.isEmpty());
    if (!row.mr.msCap.isEmpty()) {
      ++withCap;
      EXPECT_EQ(row.mr.msCap, QStringLiteral("(店名):(住所):(電話番号)"));
    }
  }
  EXPECT_EQ(withCap, 2);
  EXPECT_EQ(table[41].msSKamoku, QStringLiteral("住居･光熱"));  // half-width dot
}

TEST(KamokuBuiltin, InitLstPerAccountType) {
  for (const TypeCase& c : kTypeCases) {
    TKamokuLst list;
    // InitLst builds the list of the given type from the table, in table order.
    list.InitLst(c.type);
    ASSERT_EQ(list.CountKamokuLst(), c.count) << c.type;
    for (const auto& s : c.spots) {
      const QString name = QString::fromUtf8(s.name);
      EXPECT_EQ(list.CurrentNameAt(s.pos), name) << c.type << " " << s.pos;
      EXPECT_EQ(list.GetKKind(name), s.kind) << s.name;
    }
  }
}

TEST(KamokuBuiltin, InitialFlagsAndAttributes) {
  TKamokuLst list;
  list.InitLst(ekk一般用);
  // The initial flags come from the built-in rows: 元入金 is not NF, 現金 is NF but not KU, and 食費 is
  // KU.
  EXPECT_FALSE(list.IsNFUse(QStringLiteral("元入金")));
  EXPECT_TRUE(list.IsNFUse(QStringLiteral("現金")));
  EXPECT_TRUE(list.IsKUse(QStringLiteral("食費")));
  EXPECT_FALSE(list.IsKUse(QStringLiteral("現金")));
  // A built-in line is written with the kind's display name. 売上 has attribute 1 (a user row) and
  // 前期繰越 has attribute 0 (a system row).
  EXPECT_EQ(list.GetRAKamokuStr(QStringLiteral("売上")),
            QStringLiteral("売上\t\t売上\t1\t0\t(店名):(住所):(電話番号)\t1"));
  EXPECT_EQ(list.GetRAKamokuStr(QStringLiteral("前期繰越")), QStringLiteral("前期繰越\t\t(例外)\t0\t0\t\t0"));
}

TEST(KamokuKinds, PropertiesAndNames) {
  int selectable = 0;
  // The loop includes EKK_BTM itself, so the end marker is checked as well.
  for (int i = 0; i <= EKK_BTM; ++i) {
    const auto kind = static_cast<EKKind>(i);
    if (KKindSelectable(kind)) ++selectable;
    // A kind that offers a title always has a placeholder for it.
    EXPECT_EQ(KKindHasCap(kind), !KKindDefCap(kind).isEmpty());
  }
  // Nineteen of the kinds, EKK_BTM included, are selectable.
  EXPECT_EQ(selectable, 19);

  struct Case {
    EKKind kind;
    const char* name;
    bool zandaka;
    bool kakei;
  };
  const Case cases[] = {
      {ekk現金, "現金", true, false},
      {ekk経費, "経費", false, false},
      {ekk事業主貸, "事業主貸", false, true},
      {ekk事業主現金, "事業主現金", true, true},
      {ekk損益, "(例外)", false, false},
      {EKK_BTM, "(例外)", false, false},
      {ekk事業主負債, "事業主負債", true, true},
      {ekk貸倒引当金繰入, "貸倒引当金繰入", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KKindDispName(c.kind), QString::fromUtf8(c.name));
    EXPECT_EQ(TKamokuLst::IsZandaka(c.kind), c.zandaka) << c.name;
    EXPECT_EQ(TKamokuLst::IsKakeiKamoku(c.kind), c.kakei) << c.name;
  }
  // (例外) is the display name of both ekk損益 and EKK_BTM, and the reverse look-up returns ekk損益. A
  // name of no kind, such as なし, gives EKK_BTM.
  EXPECT_EQ(KKindFromDispName(QStringLiteral("(例外)")), ekk損益);
  EXPECT_EQ(KKindFromDispName(QStringLiteral("なし")), EKK_BTM);
  EXPECT_EQ(KKindDefCap(ekk事業主現金), QStringLiteral("(サイフ、人名等)"));
  // An ordinal out of range answers as the end marker instead of reading
  // past the table.
  EXPECT_EQ(KKindDispName(static_cast<EKKind>(99)), QStringLiteral("(例外)"));
  // A negative ordinal answers false instead of reading before the table.
  EXPECT_FALSE(TKamokuLst::IsZandaka(static_cast<EKKind>(-3)));
}

}  // namespace
