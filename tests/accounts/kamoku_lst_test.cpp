// Reading account lines, look-ups, reconciliation, ordering and the
// per-user strings of the account list.
#include <gtest/gtest.h>

#include "accounts/kamoku_names.h"
#include "accounts/kamoku_rec_str.h"
#include "kamoku_test_util.h"

namespace {

// Every Japanese literal in these tests goes through this helper, because the literals are UTF-8
// and the list compares QStrings.
QString U(const char* text) { return QString::fromUtf8(text); }

// The columns are the history text joined by ">>", a second text column, the kind's display name,
// the two flags, the title and the attribute. The rows show how loosely most columns are read: a
// kind text such as 99, -1 or なし gives EKK_BTM, flag text that is not a plain 0 or 1 still gives a
// definite bool, and a field after the attribute is ignored.
TEST(KamokuRecStr, ParsesEachField) {
  struct Case {
    const char* line;
    QStringList history;
    EKKind kind;
    bool nf;
    bool ku;
    const char* cap;
    EKAttr attr;
  };
  // In the expected values, attribute 0 gives ekaSystem and attribute 1 gives ekaUser.
  const Case cases[] = {
      {"前期繰越\t\t(例外)\t0\t0\t\t0", {U("前期繰越")}, ekk損益, false, false, "", ekaSystem},
      {"雑費>>事務用品費\tj\t3\t1\t0\tt\t1", {U("雑費"), U("事務用品費")}, ekk経費, true, false, "t", ekaUser},
      {"A\t\t99\tx-2.7\t0.9\t\t1", {U("A")}, EKK_BTM, true, false, "", ekaUser},
      {"A\t\t-1\t\tabc\t\t0", {U("A")}, EKK_BTM, false, false, "", ekaSystem},
      {"A\t\tなし\t1\t1\t$(B)\t1", {U("A")}, EKK_BTM, true, true, "$(B)", ekaUser},
      {"A\t\t事業主現金\t0\t1\t\t1\textra", {U("A")}, ekk事業主現金, false, true, "", ekaUser},
  };
  for (const Case& c : cases) {
    RAKamoku a;
    // ASSERT stops the loop at the first line that fails to parse, so the field checks below never
    // read a half-filled record.
    ASSERT_TRUE(ParseKamokuRecStr(U(c.line), a)) << c.line;
    EXPECT_EQ(a.mcSAKamoku, c.history) << c.line;
    EXPECT_EQ(a.mr.meKKind, c.kind) << c.line;
    EXPECT_EQ(a.mr.mbNFUse, c.nf) << c.line;
    EXPECT_EQ(a.mr.mbKUse, c.ku) << c.line;
    EXPECT_EQ(a.mr.msCap, U(c.cap)) << c.line;
    EXPECT_EQ(a.mr.meKAttr, c.attr) << c.line;
  }
}

// Only the attribute column is strict: an empty line, a missing or non-integer attribute, or a
// line cut short after the kind is rejected. ParsesEachField accepts text such as abc in a flag
// column.
TEST(KamokuRecStr, AttributeMustBeAnInteger) {
  for (const char* line : {"", "A\t\t経費\t1\t0\t\t", "A\t\t経費\t1\t0\t\tx", "A\t\t経費"}) {
    TKamokuLst list;
    // Each line gets a freshly emptied list, so the count of 0 shows that a rejected line adds no
    // account.
    list.ClearLst();
    QString error;
    EXPECT_FALSE(list.AddLstRcStr(U(line), &error)) << line;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(list.CountKamokuLst(), 0);
  }
}

// The writer turns each tab or line break inside a field into a space, so the line still splits
// into the same columns: \r\n becomes two spaces. Fields left at their defaults are written as
// flags 0 0 and attribute 1.
TEST(KamokuRecStr, WrittenFieldsKeepTheLineShape) {
  RAKamoku a{{U("旧\t名"), U("新\r\n名")}, {}};
  a.mr.msDaiInp = U("x\ty");
  a.mr.meKKind = ekk売上;
  a.mr.msCap = U("店\n名:住所");
  const QString line = KamokuRecStr(a);
  EXPECT_EQ(line, U("旧 名>>新  名\tx y\t売上\t0\t0\t店 名:住所\t1"));
  RAKamoku back;
  // Reading the line back gives the spaced names, not the originals, so these characters do not
  // survive a write and read.
  ASSERT_TRUE(ParseKamokuRecStr(line, back));
  EXPECT_EQ(back.mcSAKamoku, (QStringList{U("旧 名"), U("新  名")}));
  EXPECT_EQ(back.mr.msCap, U("店 名:住所"));
}

TEST(KamokuLst, NameIndexAndStaleScan) {
  // Two accounts claim the name X: a scan finds the first, the index keeps
  // the later one; a history text resolves only through the index.
  TKamokuLst list;
  list.ClearLst();
  ASSERT_TRUE(list.AddLstRcStr(UserLine(U("X>>A"), U("経費"))));
  ASSERT_TRUE(list.AddLstRcStr(UserLine(U("X>>B"), U("経費"))));
  // With no index built yet, a look-up by name scans the accounts in order.
  EXPECT_EQ(list.SLS(U("X")), U("A"));
  EXPECT_EQ(list.SLS(U("X>>B")), QString());
  // Sorting with an empty order string keeps the order (see
  // SortSwapsIntoPlaceAndSkipsMissingNames) and rebuilds the name index.
  list.SortKamokuLst(QString());
  EXPECT_EQ(list.SLS(U("X")), U("B"));
  EXPECT_EQ(list.SLS(U("X>>B")), U("B"));
  EXPECT_EQ(list.SLS(U("X>>A")), U("A"));
}

// OrdrKamokuLst gives the 1-based position, with 0 for an unlisted or empty text. A former name, a
// full history text and the current name all reach the same account.
TEST(KamokuLst, LookUpsOfFormerNamesHistoriesAndUnlisted) {
  const TKamokuLst list = ListOf({UserLine(U("雑費>>事務用品費"), U("経費")), UserLine(U("普通"), U("普通預金"))});
  struct Case {
    const char* text;
    const char* sls;
    int ordr;
    EKKind kind;
    bool zandaka;
  };
  const Case cases[] = {
      {"雑費", "事務用品費", 1, ekk経費, false},
      {"雑費>>事務用品費", "事務用品費", 1, ekk経費, false},
      {"事務用品費", "事務用品費", 1, ekk経費, false},
      {"普通", "普通", 2, ekk普通預金, true},
      {"未登録", "", 0, EKK_BTM, false},
      {"", "", 0, EKK_BTM, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.SLS(U(c.text)), U(c.sls)) << c.text;
    EXPECT_EQ(list.OrdrKamokuLst(U(c.text)), c.ordr) << c.text;
    EXPECT_EQ(list.IsVldKamoku(U(c.text)), c.ordr > 0) << c.text;
    EXPECT_EQ(list.GetKKind(U(c.text)), c.kind) << c.text;
    EXPECT_EQ(list.IsZandaka(U(c.text)), c.zandaka) << c.text;
  }
  // The comparison goes by position, so an unlisted name (position 0) sorts before 雑費 (position 1)
  // and 普通 (position 2) after it. A former and a current name of one account compare equal.
  EXPECT_EQ(list.CmpOrdKamokuLst(U("未登録"), U("雑費")), -1);
  EXPECT_EQ(list.CmpOrdKamokuLst(U("普通"), U("雑費")), 1);
  EXPECT_EQ(list.CmpOrdKamokuLst(U("雑費"), U("事務用品費")), 0);
  // The stored line comes back as written, with the full history text, even when it is looked up
  // by a former name.
  EXPECT_EQ(list.GetRAKamokuStr(U("雑費")), UserLine(U("雑費>>事務用品費"), U("経費")));
  EXPECT_EQ(list.GetRAKamokuStr(U("未登録")), QString());
}

TEST(KamokuLst, MatchSetDEFRestoresSystemAccountsOnly) {
  TKamokuLst builtin;
  // The built-in general list supplies the lines. 売上 is left out as a user row and 雑費 as a system
  // row.
  builtin.InitLst(ekk一般用);
  QStringList lines;
  for (const QString& name : builtin.CurrentNames()) {
    if (name == U("売上") || name == U("雑費")) continue;  // a user row and a system row
    lines << builtin.GetRAKamokuStr(name);
  }
  // 現金 keeps the name of a system account but gets a user line of another kind. This shows that
  // matching rewrites both its kind and its attribute.
  lines.replace(lines.indexOf(builtin.GetRAKamokuStr(U("現金"))), UserLine(U("現金"), U("経費")));
  lines << UserLine(U("自作"), U("経費"));

  TKamokuLst list;
  list.ClearLst();
  for (const QString& line : lines) ASSERT_TRUE(list.AddLstRcStr(line));
  EXPECT_EQ(list.GetKKind(U("前期繰越")), ekk損益);  // "(例外)" reads as the first match
  // Matching adds back the system rows that are missing, appended at the end, and rewrites rows
  // that match a system name. It does not add back the user row 売上, and it does not add 種苗費, which
  // is only in the farm list.
  list.MatchSetDEF(ekk一般用);

  EXPECT_EQ(list.CountKamokuLst(), 52);  // 50 kept, 自作, and 雑費 added back
  EXPECT_EQ(list.CurrentNameAt(51), U("雑費"));
  EXPECT_FALSE(list.IsVldKamoku(U("売上")));
  EXPECT_FALSE(list.IsVldKamoku(U("種苗費")));  // farm only
  // After matching, 前期繰越 carries the built-in kind EKK_BTM rather than the parsed (例外).
  EXPECT_EQ(list.GetKKind(U("前期繰越")), EKK_BTM);
  EXPECT_EQ(list.GetKKind(U("現金")), ekk現金);
  EXPECT_TRUE(list.GetRAKamokuStr(U("現金")).endsWith(U("\t0")));  // now a system account
  EXPECT_TRUE(list.GetRAKamokuStr(U("自作")).endsWith(U("\t1")));
}

// The output lists names in list order, each with a leading comma and in double quotes, with inner
// quotes doubled. An empty set gives an empty string. Input names may be former names, quoted or
// not, and empty entries are skipped.
TEST(KamokuLst, DisplayFlagsFromNameLists) {
  struct Case {
    const char* nfuse;
    const char* kuse;
    const char* wantNF;
    const char* wantKU;
  };
  // In these rows "-1" puts every account into the NF string. The KU string only ever names 旧>>食費,
  // the 事業主貸 account, even when 現金 or a"b is asked for.
  const Case cases[] = {
      {"-1", "-1", ",\"旧>>食費\",\"現金\",\"a\"\"b\"", ",\"旧>>食費\""},
      {"", "", "", ""},
      {",\"旧\",\"a\"\"b\",,", ",\"現金\",\"a\"\"b\"", ",\"旧>>食費\",\"a\"\"b\"", ""},
      {"現金", "食費,現金", ",\"現金\"", ",\"旧>>食費\""},
  };
  TKamokuLst list =
      ListOf({UserLine(U("旧>>食費"), U("事業主貸")), UserLine(U("現金"), U("現金")), UserLine(U("a\"b"), U("経費"))});
  for (const Case& c : cases) {
    list.SetLstNFUse(U(c.nfuse));
    list.SetLstKUse(U(c.kuse));
    // The strings carry current names, so compare through them.
    QString nf = list.GetLstNFUseStr(), ku = list.GetLstKUseStr();
    nf.replace(U("\"食費\""), U("\"旧>>食費\""));
    ku.replace(U("\"食費\""), U("\"旧>>食費\""));
    EXPECT_EQ(nf, U(c.wantNF)) << c.nfuse;
    EXPECT_EQ(ku, U(c.wantKU)) << c.kuse;
  }
}

// A written NF string reads back unchanged, commas and quotes included. The order string lists
// every current name in the same quoted form.
TEST(KamokuLst, PerUserStringsRoundTrip) {
  TKamokuLst list =
      ListOf({UserLine(U("旧>>食費"), U("事業主貸")), UserLine(U("a\"b"), U("経費")), UserLine(U("c,d"), U("経費"))});
  list.SetLstNFUse(U(",\"a\"\"b\",\"c,d\""));
  list.SetLstKUse(U("-1"));
  EXPECT_EQ(list.GetLstNFUseStr(), U(",\"a\"\"b\",\"c,d\""));
  EXPECT_EQ(list.GetLstKUseStr(), U(",\"食費\""));
  EXPECT_EQ(list.GetOrdKamokuLstStr(), U(",\"食費\",\"a\"\"b\",\"c,d\""));
  // Sorting by a partial order moves the named accounts to the front in that order, leaves the
  // rest after them, and keeps each account's NF flag.
  list.SortKamokuLst(U(",\"c,d\",\"食費\""));
  EXPECT_EQ(list.CurrentNames(), (QStringList{U("c,d"), U("食費"), U("a\"b")}));
  EXPECT_TRUE(list.IsNFUse(U("c,d")));
  EXPECT_FALSE(list.IsNFUse(U("食費")));
}

// Traced from A C B D, the first row: B swaps with A into slot 0 (B C A D), the missing Z still
// uses slot 1, and A is already in slot 2. In the last row, 旧D swaps D into slot 0 (D C B A), the
// first A swaps into slot 1 (D A B C), and the repeated A's leave it where it is.
TEST(KamokuLst, SortSwapsIntoPlaceAndSkipsMissingNames) {
  struct Case {
    const char* ord;
    QStringList want;
  };
  const Case cases[] = {
      {",\"B\",\"Z\",\"A\"", {"B", "C", "A", "D"}},
      {"B,Z,A", {"B", "C", "A", "D"}},
      {",\"D\",\"C\",\"B\",\"A\"", {"D", "C", "B", "A"}},
      {"", {"A", "C", "B", "D"}},
      {",\"旧D\",\"A\",\"A\",\"A\",\"A\",\"A\"", {"D", "A", "B", "C"}},
  };
  for (const Case& c : cases) {
    TKamokuLst list = ListOf({UserLine("A", U("経費")), UserLine("C", U("経費")), UserLine("B", U("経費")),
                              UserLine(U("旧D>>D"), U("経費"))});
    list.SortKamokuLst(U(c.ord));
    EXPECT_EQ(list.CurrentNames(), c.want) << c.ord;
    // The first name having ordinal 1 shows that the index follows the new order.
    EXPECT_EQ(list.OrdrKamokuLst(c.want[0]), 1) << c.ord;
  }
}

// A title that is exactly $(name) is replaced once by the named account's raw title. C therefore
// gets R's own $(X), not 店:住所. A reference to itself, to a former name, or to an unlisted name
// gives an empty title.
TEST(KamokuLst, TitleReferencesResolveOneLevel) {
  const TKamokuLst list = ListOf({
      UserLine("X", U("売掛金"), U("店:住所")),
      UserLine("R", U("売掛金"), U("$(X)")),
      UserLine("C", U("売掛金"), U("$(R)")),
      UserLine("S", U("売掛金"), U("$(S)")),
      UserLine(U("old>>T"), U("売掛金"), U("$(old)")),
      UserLine("N", U("売掛金"), U("$(nobody)")),
  });
  struct Case {
    const char* name;
    const char* cap;
  };
  const Case cases[] = {
      {"X", "店:住所"}, {"R", "店:住所"}, {"C", "$(X)"}, {"S", ""}, {"T", ""}, {"N", ""}, {"nobody", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(list.GetKamokuLstCap(U(c.name)), U(c.cap)) << c.name;
  // GetCap gives the stored title without resolving it.
  EXPECT_EQ(list.GetCap(U("R")), U("$(X)"));
}

TEST(KamokuLst, EnumeratorAndRangeGiveCurrentNames) {
  TKamokuLst list = ListOf({UserLine(U("a>>b"), U("経費")), UserLine("c", U("経費"))});
  // Accounts gives the records. SetLst takes them back with one account added that has no history
  // text.
  QVector<RAKamoku> accounts = list.Accounts();
  accounts.push_back(RAKamoku{});  // no history at all
  list.SetLst(accounts);
  TKamokuLstEnumerator e = list.GetEnumerator();
  QStringList walked;
  while (e.MoveNext()) walked << e.GetCurrent();
  // After the walk ends, MoveNext stays false and Index stays at the last position, 2.
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(e.Index, 2);
  EXPECT_EQ(walked, (QStringList{"b", "c", ""}));
  QStringList ranged;
  for (const QString& name : list) ranged << name;
  EXPECT_EQ(ranged, walked);
  // The account whose name is empty still does not make the empty text a valid account.
  EXPECT_FALSE(list.IsVldKamoku(QString()));
}

TEST(KamokuNames, HistoryTextsAndReferences) {
  EXPECT_EQ(SplitSAKamoku(U("a>>b>>c")), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(JoinSAKamoku({"a", "b"}), U("a>>b"));
  EXPECT_EQ(LastSAKamoku(U("a>>b")), U("b"));
  EXPECT_EQ(LastSAKamoku(U("a")), U("a"));
  // Names match whole ">>" segments only, so ab does not contain a.
  EXPECT_TRUE(SAKamokuHasName(U("a>>b"), U("a")));
  EXPECT_FALSE(SAKamokuHasName(U("ab>>c"), U("a")));
  EXPECT_TRUE(SAKamokuShareName(U("x>>b"), U("b>>y")));
  EXPECT_FALSE(SAKamokuShareName(U("x>>b"), U("bb")));
  // IndexOf returns the first entry that shares any segment. x>>c matches c at 1 before c>>d at 2.
  EXPECT_EQ(TKamokuLst::IndexOf({U("a>>b"), U("c"), U("c>>d")}, U("x>>c")), 1);
  EXPECT_EQ(TKamokuLst::IndexOf({U("a>>b")}, U("z")), -1);
  struct Case {
    const char* cap;
    bool ref;
    const char* name;
  };
  const Case cases[] = {
      {"$(X)", true, "X"}, {"$()", true, ""}, {"$(X", false, ""}, {"($(X))", false, ""}, {"店:$(X)", false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsCapRef(U(c.cap)), c.ref) << c.cap;
    EXPECT_EQ(CapRefName(U(c.cap)), U(c.name)) << c.cap;
  }
  EXPECT_EQ(MakeCapRef(U("X")), U("$(X)"));
}

}  // namespace
