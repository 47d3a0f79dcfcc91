// Tables dropped on the ledger's item list: items updated by name, new
// names added into the empty entries, other lists refused.
#include <gtest/gtest.h>

#include "assets/ks_book_fixture.h"
#include "exchange/ks_drop.h"
#include "support/text_literal.h"

namespace {

// The blue-return workbook's depreciation sheet, as its heading row reads.
const char16_t kWorkbookTitles[] =
    u"No.\t減価償却資産の名称等\t面積又は数量\t取得年月\t㋑取得価額\t(償却保証額)"
    u"\t償却方法\t耐用年数\t㋠事業専用割合\t摘要";
// The ledger list's own drag (its two-row headings joined).
const char16_t kListTitles[] =
    u"状態\t番\r\n号\t減価償却資産\r\nの名称等\r\n(繰延資産を含む)\t面積\r\n又は\r\n数量\t取得\r\n(成熟)\r\n年月\t"
    u"[イ]\r\n取得価格\t償却\r\n方法\t耐用\r\n年数\t[チ]\r\n事業専\r\n用割合\t(K)摘要";

// Each test calls OpenLedger first, so that camera_ and desk_ point at entries of the book that
// the drop will change.
class KsDrop : public KsBookFixture {
 protected:
  // カメラ (定額法, 5 years, 300,000 yen), an invalid 旧机 and two empty entries.
  void OpenLedger() {
    Open();
    camera_ = Enter(MakeKsItem(ESHTeigaku, 5, EncodeDate(2024, 4, 1), Yen(300000), S(u"カメラ")));
    // The eedInvFlg option enters 旧机 as the invalid item. The table test checks after every case
    // that its mrKs is left exactly as it was.
    desk_ = Enter(MakeKsItem(ESHTeigaku, 8, EncodeDate(2020, 1, 1), Yen(80000), S(u"旧机")), SEntDenpyoOpt{eedInvFlg});
    // These two empty entries are the only room that is set up for new names. The "no room for the
    // third name" case therefore adds 2 of its 3 names.
    for (int i = 0; i < 2; ++i) ops_->NewEmptyDaicho();
  }
  // Gives raw pointers to the ledger items in the book's order, which is the list a drop works on.
  // The book's items keep ownership of the entries.
  std::vector<PKsis> View() const {
    std::vector<PKsis> view;
    for (const auto& k : book_->LedgerItems()) view.push_back(k.get());
    return view;
  }
  // Passes -1 where the second test passes an entry's miDenID, so that no entry counts as the one
  // being edited.
  RKsDrop Drop(const QStringList& lines) { return KsListOLEDrop(*ops_, View(), -1, lines, 2025); }

  PKsis camera_ = nullptr;
  PKsis desk_ = nullptr;
};

}  // namespace

TEST_F(KsDrop, TheResultTellsWhatWasUpdatedAndAddedOrWhyTheTableWasRefused) {
  struct Case {
    const char* name;
    QStringList lines;
    bool accepted;
    int updated, added;
    const char16_t* message;
  } cases[] = {
      {"no name column",
       {S(u"No.\t取得年月"), S(u"1\t2024/04/01")},
       false,
       0,
       0,
       u"ドラッグ元の表にキー列(減価償却資産の名称等)が含まれていません。"},
      {"a list from another sheet",
       {S(u"減価償却資産の名称等\t番号"), S(u"カメラ\t1")},
       false,
       0,
       0,
       u"QZAOIROシート以外の一覧データはドロップ出来ません。明細データをドラッグ&ドロップして下さい。"},
      {"the workbook updates",
       {S(kWorkbookTitles), S(u"1\tカメラ\t1\t2024/04/01\t320,000\t\t定額\t6\t80\t")},
       true,
       1,
       0,
       u"1行のデータを更新しました。"},
      {"the list's own drag adds",
       {S(kListTitles), S(u"\t3\tプリンタ\t2\t2024/07/01\t50,000\t定率\t4\t100\t")},
       true,
       0,
       1,
       u"1行のデータを追加しました。"},
      {"both",
       {S(kWorkbookTitles), S(u"1\tカメラ\t\t\t\t\t\t6"), S(u"2\tプリンタ"), S(u"3\t棚")},
       true,
       1,
       2,
       u"1行のデータを更新、2行のデータを追加しました。"},
      {"the same values, an invalid item, a blank name",
       {S(kWorkbookTitles), S(u"1\tカメラ\t1\t2024/04/01\t300,000\t\t定額\t5\t100"), S(u"2\t旧机\t\t\t\t\t\t3"),
        S(u"3\t\t\t\t\t\t\t3")},
       true,
       0,
       0,
       u"データの更新、追加は一件も行われていません。"},
      {"cells that do not read",
       {S(kWorkbookTitles), S(u"1\tカメラ\t一台\t不明\tabc\t\t--\t6年\t全部")},
       true,
       0,
       0,
       u"データの更新、追加は一件も行われていません。"},
      {"no room for the third name",
       {S(kWorkbookTitles), S(u"1\tプリンタ"), S(u"2\t棚"), S(u"3\t椅子")},
       true,
       0,
       2,
       u"2行のデータを追加しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLedger();
    // Takes a copy of both items before the drop, so that they can be compared with what the drop
    // leaves behind.
    const RKoteiShisan camera = camera_->mrKs, desk = desk_->mrKs;
    const RKsDrop drop = Drop(c.lines);
    EXPECT_EQ(drop.mbAccepted, c.accepted);
    EXPECT_EQ(drop.miUpdated, c.updated);
    EXPECT_EQ(drop.miAdded, c.added);
    // mcChanged holds one pointer for each updated or added item, so its size is the sum of the
    // two counts.
    EXPECT_EQ(drop.mcChanged.size(), size_t(c.updated + c.added));
    EXPECT_EQ(drop.msMessage, S(c.message));
    // mbWarning is set exactly when nothing changed, which covers refused tables as well as
    // accepted ones that changed nothing.
    EXPECT_EQ(drop.mbWarning, c.updated + c.added == 0);
    // The camera item is compared only in cases that expect no update, because an update is meant
    // to change it.
    if (c.updated == 0) {
      EXPECT_EQ(camera_->mrKs, camera);
    }
    EXPECT_EQ(desk_->mrKs, desk);  // an invalid item is never changed
  }
}

TEST_F(KsDrop, AnUpdateChangesTheMatchedFieldsAndANewNameBecomesAnUncheckedItem) {
  OpenLedger();
  const RKsDrop drop = Drop({S(kWorkbookTitles), S(u"1\tカメラ\t2\t2024/05\t320,000\t\t定率\t6\t80\t"),
                             S(u"2\tプリンタ\t1\t2024/07/10\t50,000\t\t一括償却資産\t3\t90\t")});
  ASSERT_EQ(drop.mcChanged.size(), 2u);
  EXPECT_EQ(drop.mcChanged[0], camera_);
  const RKoteiShisan& k = camera_->mrKs;
  EXPECT_EQ(k.mtSyutokuBi, EncodeDate(2024, 5, 1));
  EXPECT_EQ(k.msSyokayuHouhou, SHKndToStr(ESHTeiritsu));
  EXPECT_EQ(k.miTaiyoNensu, 6);
  EXPECT_EQ(k.miDefSenWariai, 80);
  ASSERT_EQ(k.mrKMsi.size(), 1);
  EXPECT_EQ(LenientStrToCurr(k.mrKMsi[0].msySytKingaku), Yen(320000));
  EXPECT_EQ(LenientStrToCurr(k.mrKMsi[0].msyGenKingaku), Yen(320000));  // the running amount follows
  EXPECT_EQ(LenientStrToCurr(k.mrKMsi[0].msySytSuryo), Yen(2));
  EXPECT_EQ(k.msUpdUName, S(u"山田"));
  // The drop marks an updated item as unchecked, just as it marks the new one at 139.
  EXPECT_TRUE(camera_->msKLStat.has(sds未チェック));

  const PKsis added = drop.mcChanged[1];
  EXPECT_FALSE(added->mbEmptyFlg);
  EXPECT_TRUE(added->msKLStat.has(sds未チェック));
  const RKoteiShisan& n = added->mrKs;
  EXPECT_EQ(n.msShisanMei, S(u"プリンタ"));
  EXPECT_EQ(n.mtSyutokuBi, EncodeDate(2024, 7, 10));
  EXPECT_EQ(n.msSyokayuHouhou, SHKndToStr(ESHIkkatsu));
  EXPECT_EQ(n.miTaiyoNensu, 3);
  EXPECT_EQ(n.miDefSenWariai, 90);
  EXPECT_EQ(n.miZanzonWariai, 10);
  EXPECT_EQ(n.miSKanoGendoWariai, 5);
  EXPECT_EQ(n.msEntUName, S(u"山田"));
  ASSERT_EQ(n.mrKMsi.size(), 1);
  EXPECT_EQ(n.mrKMsi[0].mtTsukiHi, EncodeDate(2024, 7, 10));
  EXPECT_EQ(FindKTKndInStr(n.mrKMsi[0].msTekiyo), EKTKounyuu);
  EXPECT_EQ(LenientStrToCurr(n.mrKMsi[0].msyGenKingaku), Yen(50000));

  // A new item typed into the entry being edited is never overwritten.
  const std::vector<PKsis> view = View();
  PKsis editing = nullptr;
  // In view order the last empty entry wins, and that one is treated below as the entry being
  // edited.
  for (PKsis e : view) {
    if (e->mbEmptyFlg) editing = e;
  }
  ASSERT_NE(editing, nullptr);
  // With one of OpenLedger's two empty entries now filled by プリンタ, the entry being edited is not
  // used for 棚, so nothing is added.
  const RKsDrop more = KsListOLEDrop(*ops_, view, editing->miDenID, {S(kWorkbookTitles), S(u"3\t棚")}, 2025);
  EXPECT_EQ(more.miAdded, 0);
  EXPECT_TRUE(editing->mbEmptyFlg);
}
