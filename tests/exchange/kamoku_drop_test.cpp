// The account table dropped on the account edit, without a window.
#include <gtest/gtest.h>

#include "accounts/kamoku_edit.h"
#include "accounts/kamoku_lst.h"
#include "exchange/kamoku_drop.h"
#include "support/scripted_prompt.h"
#include "support/text_literal.h"

TEST(KamokuDropTest, ChecksReadAsTheGridShowsThemOrAsOtherProgramsWriteThem) {
  // Checks are read leniently: any non-blank text other than the forms listed below, such as " x
  // ", counts as checked.
  for (const char16_t* on : {u"○", u"1", u"TRUE", u" x "}) EXPECT_TRUE(DroppedCheck(S(on))) << S(on).toStdString();
  // Blank, "0", "×" and "false" count as unchecked.
  for (const char16_t* off : {u"", u"  ", u"0", u"×", u"false"}) EXPECT_FALSE(DroppedCheck(S(off)));
}

TEST(KamokuDropTest, TheSummaryNamesWhatChanged) {
  // Without the key column the message says only that; otherwise it counts updated and added rows,
  // joining both when both are non-zero.
  EXPECT_EQ(KamokuDropMessage({false, 0, 0}), S(u"ドラッグ元の表にキー列(科目)が含まれていません。"));
  EXPECT_EQ(KamokuDropMessage({true, 2, 0}), S(u"2行のデータを更新しました。"));
  EXPECT_EQ(KamokuDropMessage({true, 0, 3}), S(u"3行のデータを追加しました。"));
  EXPECT_EQ(KamokuDropMessage({true, 1, 1}), S(u"1行のデータを更新、1行のデータを追加しました。"));
  EXPECT_EQ(KamokuDropMessage({true, 0, 0}), S(u"データの更新、追加は一件も行われていません。"));
}

TEST(KamokuDropTest, BuiltInRowsKeepWhatOnlyUserRowsMayChange) {
  TKamokuLst list;
  list.InitLst(ekk一般用);
  ScriptedPrompt prompt;
  TKamokuEdit edit(prompt, [](const QString&) { return false; });
  edit.AssingLst(list);
  const int cash = edit.FindRow(S(u"現金"));
  ASSERT_GE(cash, 0);
  // The kind is kept so the test can show the drop left it alone.
  const EKKind kind = edit.Row(cash).meKKind;
  // A built-in account's kind stays; a title column for a kind without
  // titles is passed over.
  const RKamokuDrop drop = KamokuOLEDrop(edit, {S(u"科目\t種別\t表題文字列"), S(u"現金\t売上\tX")});
  EXPECT_TRUE(drop.mbKeyFound);
  EXPECT_EQ(drop.miUpdated + drop.miAdded, 0);
  EXPECT_EQ(edit.Row(cash).meKKind, kind);
  EXPECT_EQ(edit.RowCount(), list.CountKamokuLst());
}
