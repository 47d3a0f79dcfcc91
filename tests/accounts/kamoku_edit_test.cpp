// The account settings edit model: renames and their history, deletion,
// copies, kind changes, the account-type switch, former names and the
// checks of acceptance, and the round trip through the account file.
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "accounts/kamoku_edit.h"
#include "accounts/kamoku_file.h"
#include "accounts/kamoku_kinds.h"
#include "kamoku_test_util.h"
#include "support/scripted_prompt.h"

namespace {

// Lets the Japanese names and messages compare as QStrings.
QString U(const char* text) { return QString::fromUtf8(text); }

// An edit model over a list, with a fixed set of names in use.
struct EditFixture {
  // Members are built in declaration order, so prompt and usedNames exist before edit takes them.
  // The lambda reads usedNames at each call.
  explicit EditFixture(const TKamokuLst& list, QStringList used = {}, std::initializer_list<int> answers = {})
      : prompt(answers),
        usedNames(used.begin(), used.end()),
        edit(prompt, [this](const QString& name) { return usedNames.contains(name); }) {
    edit.AssingLst(list);
  }
  int Row(const char* name) const { return edit.FindRow(U(name)); }
  ScriptedPrompt prompt;
  QSet<QString> usedNames;
  TKamokuEdit edit;
};

// One user account per history text, each of kind 経費.
TKamokuLst UserList(const QStringList& histories) {
  QStringList lines;
  for (const QString& h : histories) lines << UserLine(h, U("経費"));
  return ListOf(lines);
}

// One rename: stored history, name in use (or none), typed text, scripted answer and expected
// history.
struct RenameCase {
  const char* history;
  const char* used;  // empty: nothing in use
  const char* typed;
  int answer;  // 0: no question expected
  const char* expected;
};

TEST(KamokuEditTest, RenamesKeepUsedFormerNamesOnlyWhenTheUserSaysYes) {
  // Traces: with 雑費 in use, Yes keeps it as a former name and No drops it, and with nothing in use
  // no question is asked. Typing back the former name swaps the order without a question, as does
  // text that already keeps the used name. Surrounding spaces are trimmed.
  const RenameCase cases[] = {
      {"雑費", "雑費", "事務用品費", idYes, "雑費>>事務用品費"},
      {"雑費", "雑費", "事務用品費", idNo, "事務用品費"},
      {"雑費", "", "事務用品費", 0, "事務用品費"},
      {"雑費>>事務用品費", "雑費", "雑費", 0, "事務用品費>>雑費"},
      {"雑費", "雑費", "A>>B", idYes, "雑費>>A>>B"},
      {"雑費", "雑費", "雑費>>B", 0, "雑費>>B"},
      {"旧>>雑費", "旧", " 新しい ", idYes, "旧>>新しい"},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Cases expecting no question still script idYes, so a question asked anyway is answered and
    // shows up only in the message count.
    EditFixture f(UserList({U(c.history)}), c.used[0] ? QStringList{U(c.used)} : QStringList{},
                  {c.answer ? c.answer : idYes});
    EXPECT_TRUE(f.edit.EditName(0, U(c.typed)));
    EXPECT_EQ(f.edit.Row(0).msSAKamoku, U(c.expected));
    EXPECT_EQ(f.prompt.messages().size(), c.answer ? 1 : 0);
    // Every accepted rename must make ModifySKamoku report true.
    EXPECT_TRUE(f.edit.ModifySKamoku());
  }
}

TEST(KamokuEditTest, ACancelledRenameQuestionLeavesTheNameAsItWas) {
  // On Cancel, EditName returns false and the history stays as stored.
  EditFixture f(UserList({U("雑費")}), {U("雑費")}, {idCancel});
  EXPECT_FALSE(f.edit.EditName(0, U("事務用品費")));
  EXPECT_EQ(f.edit.Row(0).msSAKamoku, U("雑費"));
  EXPECT_EQ(f.prompt.texts(), QStringList{U("変更前科目名「雑費」は既に伝票等で使用されています。\r\n"
                                            "科目名「雑費」を残しますか?")});
}

TEST(KamokuEditTest, ABuiltInAccountCannotBeDeleted) {
  TKamokuLst list;
  list.InitLst(ekk一般用);
  EditFixture f(list);
  const int before = f.edit.RowCount();
  EXPECT_FALSE(f.edit.DelLin(f.Row("雑費")));
  EXPECT_EQ(f.prompt.texts(), QStringList{U("指定行は削除出来ません。")});
  EXPECT_EQ(f.edit.RowCount(), before);
}

TEST(KamokuEditTest, DeletingAUsedAccountAsksTwiceAndANoKeepsIt) {
  // 旧 is only a former name of row 0, yet it makes the row count as used. The first Yes passes the
  // first question, and the second answer, No, keeps the row.
  EditFixture kept(UserList({U("旧>>備品"), U("雑品")}), {U("旧")}, {idYes, idNo});
  EXPECT_FALSE(kept.edit.DelLin(0));
  ASSERT_EQ(kept.prompt.texts().size(), 2);
  EXPECT_EQ(kept.prompt.texts()[1],
            U("科目「旧>>備品」は既に伝票等で使用されています。\r\n本当に、指定行1行を削除しますか?"));
  EXPECT_EQ(kept.edit.RowCount(), 2);

  // With nothing in use only one question is asked; Yes deletes row 0 and the next row moves up.
  EditFixture gone(UserList({U("旧>>備品"), U("雑品")}), {}, {idYes});
  EXPECT_TRUE(gone.edit.DelLin(0));
  EXPECT_EQ(gone.prompt.texts().size(), 1);
  ASSERT_EQ(gone.edit.RowCount(), 1);
  EXPECT_EQ(gone.edit.Row(0).msSAKamoku, U("雑品"));
}

TEST(KamokuEditTest, ShiftAddCopiesTheRowUnderANewName) {
  TKamokuLst list;
  list.InitLst(ekk一般用);
  EditFixture f(list);
  const int from = f.Row("通信費");
  // A copy goes right below its source with the same kind and both flags, and takes the suffix
  // "-コピ-". It is a user row even when copied from a built-in one.
  const int at = f.edit.AddLin(from, true);
  EXPECT_EQ(at, from + 1);
  const RKamokuEditRow& copy = f.edit.Row(at);
  EXPECT_EQ(copy.msSAKamoku, U("通信費-コピ-"));
  EXPECT_EQ(copy.meKKind, f.edit.Row(from).meKKind);
  EXPECT_EQ(copy.mbNFUse, f.edit.Row(from).mbNFUse);
  EXPECT_EQ(copy.mbKUse, f.edit.Row(from).mbKUse);
  EXPECT_TRUE(f.edit.IsUserRow(at));

  // A plain add starts empty, with kind ekk経費 and both flags set.
  const int plain = f.edit.AddLin(at, false);
  EXPECT_EQ(f.edit.Row(plain).msSAKamoku, QString());
  EXPECT_EQ(f.edit.Row(plain).meKKind, ekk経費);
  EXPECT_TRUE(f.edit.Row(plain).mbNFUse && f.edit.Row(plain).mbKUse);
}

TEST(KamokuEditTest, AKindChangeOfAUsedAccountIsAskedOnceAndResetsTheDefaultTitle) {
  // Scripted No then Yes: the first kind change is refused and keeps the kind, and the second is
  // accepted.
  EditFixture f(UserList({U("得意先")}), {U("得意先")}, {idNo, idYes});
  EXPECT_FALSE(f.edit.ChangeKind(0, ekk売掛金));
  EXPECT_EQ(f.edit.Row(0).meKKind, ekk経費);
  EXPECT_TRUE(f.edit.ChangeKind(0, ekk売掛金));
  // An accepted change replaces the title with the new kind's default.
  EXPECT_EQ(f.edit.Row(0).msCap, U("(店名):(住所):(電話番号)"));
  // Back to the kind at creation, and again to the agreed one: no question.
  EXPECT_TRUE(f.edit.ChangeKind(0, ekk経費));
  EXPECT_TRUE(f.edit.ChangeKind(0, ekk売掛金));
  EXPECT_EQ(f.prompt.texts().size(), 2);
  // A kind that is neither the original nor the agreed one asks again and sets that kind's default
  // title.
  EXPECT_TRUE(f.edit.ChangeKind(0, ekk事業主現金));
  EXPECT_EQ(f.prompt.texts().size(), 3);
  EXPECT_EQ(f.edit.Row(0).msCap, U("(サイフ、人名等)"));
  EXPECT_TRUE(f.edit.CanEditKUse(0));
  f.edit.SetKUse(0, true);
  // Changing to ekk普通預金 clears the mbKUse flag set just before.
  EXPECT_TRUE(f.edit.ChangeKind(0, ekk普通預金));
  EXPECT_FALSE(f.edit.Row(0).mbKUse);
  EXPECT_EQ(f.edit.Row(0).msCap, U("(店名、口座番号等)"));
}

struct CheckCase {
  const char* name;
  const char* message;  // empty: passes
};

TEST(KamokuEditTest, AcceptanceRefusesBadNameTextsWithTheirMessage) {
  // Traces: blank names ask for a name, and reserved names are refused even after ">>". ":" is
  // refused, and ">>" needs text before, after and between repeats. Tab, LF and CRLF are refused,
  // while surrounding spaces and a rename history pass.
  const CheckCase cases[] = {
      {"", "科目を指定して下さい。"},
      {"   ", "科目を指定して下さい。"},
      {"製品", "「製品」は科目名に使用できません。"},
      {"諸口", "「諸口」は科目名に使用できません。"},
      {"(諸口)", "「(諸口)」は科目名に使用できません。"},
      {"…", "「…」は科目名に使用できません。"},
      {"農産物", "「農産物」は科目名に使用できません。"},
      {"旧>>製品", "「製品」は科目名に使用できません。"},
      {"a:b", "文字「:」は科目名に使用できません。"},
      {">>新", "文字「>>」の前に旧科目名を指定してください。"},
      {"旧>>", "文字「>>」の後に新科目名を指定してください。"},
      {"A>>>>B", "文字「>>」と「>>」の間に科目名を指定してください。"},
      {"A>> >>B", "文字「>>」と「>>」の間に科目名を指定してください。"},
      {"A\tB", "タブや改行は科目名に使用できません。"},
      {"A\nB", "タブや改行は科目名に使用できません。"},
      {"A\r\nB", "タブや改行は科目名に使用できません。"},
      {" 事務用品費 ", ""},
      {"雑費>>事務用品費", ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture g(UserList({U("先頭")}));
    // Each case names a fresh row after the first, so any failure must point at that row.
    const int row = g.edit.AddLin(0, false);
    // EditName takes every one of these texts; refusing them is left to Check.
    ASSERT_TRUE(g.edit.EditName(row, U(c.name)));
    const RKamokuCheckFailure failure = g.edit.Check();
    if (c.message[0]) {
      EXPECT_EQ(failure.miRow, row);
      EXPECT_EQ(failure.msMessage, U(c.message));
    } else {
      EXPECT_FALSE(failure.failed()) << failure.msMessage.toStdString();
    }
  }
}

TEST(KamokuEditTest, ASharedNameIsADuplicateAtTheLaterRow) {
  // 雑費 is row 0's former name and row 2's current name, and the later row is reported.
  EditFixture f(UserList({U("雑費>>事務用品費"), U("通信"), U("旧>>雑費")}));
  const RKamokuCheckFailure failure = f.edit.Check();
  EXPECT_EQ(failure.miRow, 2);
  EXPECT_EQ(failure.msMessage, U("科目が重複しています。"));
}

TEST(KamokuEditTest, DroppingFormerNamesKeepsTheCurrentNameAndRepointsTitles) {
  QStringList lines{UserLine(U("甲>>乙"), U("売掛金"), U("(店名)")), UserLine(U("丙>>丁"), U("売掛金"), U("$(甲)")),
                    UserLine(U("戊"), U("経費"))};
  EditFixture one(ListOf(lines), {}, {idYes});
  // Dropping row 0's former names asks once and returns 1. Row 0 keeps 乙, and row 1's title $(甲)
  // follows to $(乙) while its history stays.
  EXPECT_EQ(one.edit.DelKyuKam(0), 1);
  EXPECT_EQ(one.prompt.texts(), QStringList{U("旧科目名「甲」を削除します。\r\n宜しいですか?")});
  EXPECT_EQ(one.edit.Row(0).msSAKamoku, U("乙"));
  EXPECT_EQ(one.edit.Row(1).msCap, U("$(乙)"));
  EXPECT_EQ(one.edit.Row(1).msSAKamoku, U("丙>>丁"));

  EditFixture all(ListOf(lines), {U("丙")}, {idYes});
  // Two rows hold former names, so 2 is returned. The single question names 丙, the one in use, and
  // row 1 keeps just 丁.
  EXPECT_EQ(all.edit.DelAllKyuKam(), 2);
  EXPECT_EQ(all.prompt.texts(),
            QStringList{U("旧科目名「丙」は既に伝票に使用されています。\r\n削除して宜しいですか?")});
  EXPECT_EQ(all.edit.Accounts()[1].mcSAKamoku, QStringList{U("丁")});
  EXPECT_EQ(TKamokuEdit::KyuKamDroppedStatus(2), U("2行の旧科目名を削除しました。"));

  EditFixture declined(ListOf(lines), {}, {idNo});
  // Answering No drops nothing and leaves the names counted as unchanged.
  EXPECT_EQ(declined.edit.DelAllKyuKam(), 0);
  EXPECT_FALSE(declined.edit.ModifySKamoku());
}

QStringList CurrentNames(const TKamokuEdit& edit) {
  QStringList names;
  // The current name is the last entry of each history.
  for (const RAKamoku& a : edit.Accounts()) names << a.mcSAKamoku.constLast();
  return names;
}

QStringList BuiltinNames(EKKType type) {
  TKamokuLst list;
  list.InitLst(type);
  return list.CurrentNames();
}

TEST(KamokuEditTest, FirstRunTypeSwitchAsksThenGivesTheOtherTypesTableKeepingMatchingAndAddedRows) {
  TKamokuLst list;
  list.InitLst(ekk一般用);
  // No for the first switch, Yes for the two after it.
  EditFixture f(list, {}, {idNo, idYes, idYes});
  f.edit.SetInitMode(true);
  f.edit.SetNFUse(f.Row("修繕費"), false);
  const int added = f.edit.AddLin(0, false);
  ASSERT_TRUE(f.edit.EditName(added, U("財布")));
  const QStringList before = CurrentNames(f.edit);
  // "$" is replaced by the name of the type the switch goes to.
  EXPECT_EQ(f.edit.ChgKKTypeCaption(U("経費等科目を$に切替(&Y)")), U("経費等科目を農業所得用に切替(&Y)"));
  // No: nothing changes.
  EXPECT_FALSE(f.edit.ChgKKType());
  EXPECT_EQ(f.edit.KKType(), ekk一般用);
  EXPECT_EQ(CurrentNames(f.edit), before);
  ASSERT_EQ(f.prompt.texts().size(), 1);
  EXPECT_EQ(f.prompt.texts()[0], U("経費等科目を農業所得用に切替えます。\r\n宜しいですか?"));
  // Yes: the other type's table, then the row the user added.
  EXPECT_TRUE(f.edit.ChgKKType());
  EXPECT_EQ(f.edit.KKType(), ekk農業所得用);
  EXPECT_EQ(CurrentNames(f.edit), BuiltinNames(ekk農業所得用) + QStringList{U("財布")});
  // 修繕費 is in both tables, and its edited flag survives.
  EXPECT_FALSE(f.edit.Row(f.Row("修繕費")).mbNFUse);  // the edited row was reused
  EXPECT_TRUE(f.edit.IsUserRow(f.Row("財布")));
  EXPECT_EQ(f.edit.ChgKKTypeCaption(U("経費等科目を$に切替(&Y)")), U("経費等科目を一般用に切替(&Y)"));
  EXPECT_TRUE(f.edit.ChgKKType());
  // Switching back rebuilds the first table with the added row still last; each switch asked once.
  EXPECT_EQ(CurrentNames(f.edit), BuiltinNames(ekk一般用) + QStringList{U("財布")});
  EXPECT_EQ(f.prompt.texts().size(), 3);
  EXPECT_TRUE(f.edit.ModifySKamoku());
}

TEST(KamokuEditTest, NormalTypeSwitchAsksBeforeDroppingTheOldTypesExpenseAccounts) {
  TKamokuLst list;
  list.InitLst(ekk一般用);
  EditFixture yes(list, {}, {idYes});
  // Without init mode, the switch asks once, listing the old type's expense and other-asset
  // accounts to delete.
  yes.edit.ChgKKType();
  ASSERT_EQ(yes.prompt.texts().size(), 1);
  EXPECT_TRUE(
      yes.prompt.texts()[0].startsWith(U("以下の経費科目、その他資産科目を削除します\r\n「荷造運賃, 水道光熱費")));
  // On Yes, 通信費 is gone and 種苗費 arrives as a system account, while other kinds such as 売上 stay.
  EXPECT_EQ(yes.Row("通信費"), -1);
  EXPECT_GE(yes.Row("種苗費"), 0);
  EXPECT_GE(yes.Row("売上"), 0);  // other kinds stay as they are
  EXPECT_EQ(yes.edit.Accounts()[yes.Row("種苗費")].mr.meKAttr, ekaSystem);

  EditFixture no(list, {}, {idNo});
  no.edit.ChgKKType();
  ASSERT_GE(no.Row("通信費"), 0);
  // On No, 通信費, absent from the new table, stays as a user account, and 修繕費, in both tables, stays
  // a system account.
  EXPECT_EQ(no.edit.Accounts()[no.Row("通信費")].mr.meKAttr, ekaUser);
  EXPECT_EQ(no.edit.Accounts()[no.Row("修繕費")].mr.meKAttr, ekaSystem);
}

TEST(KamokuEditTest, EditedListReadsBackFromTheAccountFileUnchanged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TKamokuLst list;
  list.InitLst(ekk一般用);
  EditFixture f(list, {U("雑費")}, {idYes, idYes});
  int row = f.edit.AddLin(f.Row("雑費"), false);
  ASSERT_TRUE(f.edit.EditName(row, U("財布")));
  ASSERT_TRUE(f.edit.ChangeKind(row, ekk事業主現金));
  // The new row moves to the top, so it must read back first.
  f.edit.MoveRow(row, 0);
  // 雑費 is in use, so it stays as a former name that the file must keep.
  ASSERT_TRUE(f.edit.EditName(f.Row("雑費"), U("事務用品費")));
  ASSERT_FALSE(f.edit.Check().failed());
  TKamokuLst edited;
  f.edit.UpdateLst(edited);
  ASSERT_TRUE(WriteKamokuFile(dir.path(), edited).mbOk);
  TKamokuLst read;
  bool found = false;
  ASSERT_TRUE(ReadKamokuFile(dir.path(), read, found).mbOk);
  ASSERT_TRUE(found);
  // Written and read lists must give the same file text.
  EXPECT_EQ(KamokuFileText(read), KamokuFileText(edited));
  EXPECT_EQ(read.CountKamokuLst(), edited.CountKamokuLst());
  EXPECT_EQ(read.SAKamokuAt(0), U("財布"));
  EXPECT_EQ(read.GetKKind(U("事務用品費")), ekk経費);
  EXPECT_EQ(read.SAKamokuAt(read.Find(U("雑費"))), U("雑費>>事務用品費"));
}

}  // namespace
