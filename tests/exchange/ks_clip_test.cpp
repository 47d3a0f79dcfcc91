// Ledger items on the clipboard: the copy as text blocks and as an HTML
// table, the paste into the empty entries of a second book.
#include <gtest/gtest.h>

#include "assets/ks_book_fixture.h"
#include "exchange/html_table.h"
#include "exchange/ks_clip.h"
#include "support/text_literal.h"

namespace {

// Fixture for ledger items. EnterTwo enters and selects two items, View lists the entries a paste
// may fill, AddEmpty creates blank entries to paste into, and Kept strips what a paste is allowed
// to change.
class KsClip : public KsBookFixture {
 protected:
  // Two items whose texts need quoting in every form, the second with a
  // depreciation line after its purchase.
  QList<PKsis> EnterTwo() {
    RKoteiShisan a = MakeKsItem(1, 5, EncodeDate(2024, 4, 1), Yen(300000), S(u"複合機 \"A型\", 2台"));
    // The location holds a TAB and "&", which the text and HTML forms must both carry.
    a.msSyozai = S(u"本店\t2階 & 倉庫");
    RKoteiShisan b = MakeKsItem(2, 4, EncodeDate(2023, 10, 15), Yen(1200000), S(u"軽自動車<社用>"));
    // The purchase line is copied as a template for a second line that carries depreciation values
    // instead of purchase values.
    RKMeisai d = b.mrKMsi.first();
    d.mtTsukiHi = EncodeDate(2024, 12, 31);
    d.msTekiyo = S(u"償却, 年末");
    d.msySytSuryo.clear();
    d.msySytKingaku.clear();
    d.msySyokyakuGaku = S(u"150000");
    d.msdSyoRitsuOrKai = S(u"0.25");
    d.msiBkoSenWariai = S(u"80");
    d.msyBkoHitsuyoGaku = S(u"120000");
    d.msBkoSonota = S(u"備考 \"x\"");
    b.mrKMsi << d;
    QList<PKsis> items{Enter(a), Enter(b)};
    for (PKsis e : items) e->mbSelItem = true;
    return items;
  }
  // Items not flagged as deleted, in book order; positions in this list are what the paste test
  // checks against.
  std::vector<PKsis> View() const {
    std::vector<PKsis> view;
    for (const auto& k : book_->LedgerItems()) {
      if (!k->mbDelFlg) view.push_back(k.get());
    }
    return view;
  }
  void AddEmpty(int count) {
    for (int i = 0; i < count; ++i) ops_->NewEmptyDaicho();
  }
  // What the paste keeps of an item: all but its number, users and dates.
  static RKoteiShisan Kept(RKoteiShisan k) {
    k.msBango.clear();
    k.msEntUName.clear();
    k.msUpdUName.clear();
    k.mtEntDate = k.mtUpdDate = 0;
    return k;
  }

  TMemoryClipHTML clip_;
};

}  // namespace

TEST_F(KsClip, ItemsRoundTripThroughTextAndHtmlIntoTheEmptyEntriesOfASecondBook) {
  for (EDenTxtClipFormat format : {edtTextFormat, edtHTMLFormat}) {
    SCOPED_TRACE(int(format));
    Open();
    const QList<PKsis> items = EnterTwo();
    QList<RKoteiShisan> copied;
    for (PKsis e : items) copied << e->mrKs;
    ASSERT_EQ(DaichoTxtClipCopy(View(), format, clip_), 2);
    // Ledger blocks start with "&>>", unlike the voucher "#>>".
    EXPECT_TRUE(clip_.Text().startsWith(S(u"&>>")));
    EXPECT_EQ(clip_.HasHtml(), format == edtHTMLFormat);
    TMemoryClipHTML clip = clip_;
    if (format == edtHTMLFormat) clip.SetHtmlOnly(clip_.HtmlBytes());  // the table alone

    Open();  // the second book: nothing was saved
    // Three empty entries for two items, so there is room for both.
    AddEmpty(3);
    prompt_.Answer(idYes);
    // -1 gives no entry being edited; 2025 is passed as the year.
    const RKsClipPaste paste = DaichoTxtClipPaste(*ops_, View(), -1, clip, prompt_, 2025);
    ASSERT_EQ(paste.mcEntered.size(), 2u);
    EXPECT_TRUE(prompt_.texts().value(0).startsWith(S(u"2件の固定資産台帳項目をクリップボードから取得しますか?")));
    for (int i = 0; i < 2; ++i) {
      const PKsis e = paste.mcEntered[size_t(i)];
      EXPECT_EQ(Kept(e->mrKs), Kept(copied[i]));
      // The pasted item takes the current user, not the copying user.
      EXPECT_EQ(e->mrKs.msEntUName, S(u"山田"));
      EXPECT_TRUE(e->msKLStat.has(sds未チェック));
      EXPECT_TRUE(e->mbSelItem);
    }
    EXPECT_EQ(DaichoClipPasteStatus(paste, 2), S(u"2件の固定資産台帳項目データをクリップボードから取得"));
  }
}

TEST_F(KsClip, ThreeItemsIntoTwoEmptyEntriesOfferTwoAndLeaveTheThird) {
  Open();
  QList<PKsis> items = EnterTwo();
  items << Enter(MakeKsItem(1, 6, EncodeDate(2024, 1, 10), Yen(50000), S(u"机")));
  items.last()->mbSelItem = true;
  ASSERT_EQ(DaichoTxtClipCopy(View(), edtTextFormat, clip_), 3);

  Open();
  // The second book holds one real item, then two empty entries: view is [kept, empty, empty].
  const PKsis kept = Enter(MakeKsItem(1, 3, EncodeDate(2024, 2, 1), Yen(90000), S(u"既存")));
  AddEmpty(2);
  prompt_.Answer(idYes);
  // The paste starts at the entry being edited and goes round.
  const std::vector<PKsis> view = View();
  // Starting at view[2]: the first item fills it, the search wraps to view[0], which is not empty
  // and is skipped, and the second item goes to view[1]. The third item finds no room.
  const RKsClipPaste paste = DaichoTxtClipPaste(*ops_, view, view.back()->miDenID, clip_, prompt_, 2025);
  EXPECT_TRUE(prompt_.texts().value(0).startsWith(S(u"2件の固定資産台帳項目をクリップボードから取得しますか?")));
  ASSERT_EQ(paste.mcEntered.size(), 2u);
  EXPECT_EQ(paste.mcEntered[0], view[2]);
  EXPECT_EQ(paste.mcEntered[1], view[1]);
  EXPECT_EQ(paste.mcEntered[0]->mrKs.msShisanMei, S(u"複合機 \"A型\", 2台"));
  EXPECT_EQ(kept->mrKs.msShisanMei, S(u"既存"));
  EXPECT_FALSE(kept->mbSelItem);
  EXPECT_EQ(DaichoClipPasteStatus(paste, 2),
            S(u"2件の固定資産台帳項目データをクリップボードから取得(1件は空きがなく取得しませんでした)"));

  // No empty entry left: nothing is read or asked.
  prompt_.clear();
  // Both empty entries are now filled, so miRoom is 0 and no question is asked.
  const RKsClipPaste full = DaichoTxtClipPaste(*ops_, View(), -1, clip_, prompt_, 2025);
  EXPECT_EQ(full.miRoom, 0);
  EXPECT_TRUE(prompt_.messages().isEmpty());
}

TEST_F(KsClip, TablesWithoutTheKeyColumnsOrWithNonIntegerYearsAreRefused) {
  Open();
  const QString head = S(u"HC\t番号\t種類\t資産名\t取得年月日\t所在\t耐用年数\t残存割合\t償却方法");
  const QString line = S(u"DC\t年月日\t摘要\t取得数量\t取得単価\t取得金額");
  // The 耐用年数 cell is left open so each case can append its own value.
  const QString item = S(u"H1\t1\t工具器具備品\t机\t2024/01/10\t本店\t");
  const QString detail = S(u"D1\t2024/01/10\t購入\t1\t50,000\t50,000");
  struct Case {
    const char* name;
    QStringList rows;
    int texts;
    QString problem;
  } cases[] = {
      {"keys missing", {S(u"HC\t番号"), line, item + "6", detail}, 0, S(u"コピー元の表にキー列(HC、DC、資産名)")},
      {"plain years", {head, line, item + "6\t10", detail}, 1, QString()},
      {"years with a unit", {head, line, item + "6年", detail}, 0, S(u"耐用年数「6年」は整数ではありません")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RClipRead read = DaichoTextsFromHtmlRows(c.rows, book_->Accounts());
    EXPECT_EQ(read.mcTexts.size(), c.texts);
    if (c.problem.isEmpty()) {
      EXPECT_TRUE(read.msProblem.isEmpty()) << read.msProblem.toStdString();
    } else {
      EXPECT_TRUE(read.msProblem.contains(c.problem)) << read.msProblem.toStdString();
    }
  }
  RKoteiShisan k;
  // The accepted table gives 6 years, ratio 10 and one line whose "50,000" amount reads as
  // "50000".
  TextToKoteiShisan(DaichoTextsFromHtmlRows(cases[1].rows, book_->Accounts()).mcTexts.value(0), k);
  EXPECT_EQ(k.miTaiyoNensu, 6);
  EXPECT_EQ(k.miZanzonWariai, 10);
  ASSERT_EQ(k.mrKMsi.size(), 1);
  EXPECT_EQ(k.mrKMsi[0].msySytKingaku, S(u"50000"));
}
