/*
 * Tests the voucher clipboard exchange. Selected vouchers are copied as text blocks between "#>>n"
 * and "#<<" marks, or as an HTML table. Pasting turns them back into new entries, and the tests
 * also cover how malformed blocks are read and how table rows become voucher texts. The DenClip
 * fixture builds on OpsFixture: EnterTwo enters and selects two vouchers, Copy writes them into
 * the in-memory clipboard clip_, and each paste reads clip_ back with prompt_ answering yes.
 * Calling Open again stands for a second book, so a paste lands where the copied vouchers do not
 * exist.
 */
#include <gtest/gtest.h>

#include "exchange/den_clip.h"
#include "exchange/html_table.h"
#include "vouchers/ops_fixture.h"

namespace {

// Fixture holding the two entered vouchers and the clipboard that every copy in these tests writes
// to and every paste reads from.
class DenClip : public OpsFixture {
 protected:
  // A 振替 voucher of two lines and a 入金 voucher of three, with summaries
  // that need quoting in every form.
  void EnterTwo() {
    // The first voucher's single line carries 1200 on both sides; the summary holds a space,
    // quotes and a comma, so each clipboard form must quote or escape it.
    RDenpyo a = Voucher(eds振替, 3, "7", S(u"普通預金"), S(u"売掛金"), 1200, S(u"振込 \"A社\", 3月分"));
    RDMeisai m = a.mrMsi[0];
    m.msTekiyo = S(u"手数料<税込>&");
    // Amounts are stored scaled: 4405000 is 440.5, which is how the HTML copy shows it in
    // AnHtmlCopyHolds... below.
    m.mrK.Debit() = {S(u"支払手数料"), 4405000};
    m.mrK.Credit() = {S(u"売掛金"), 4405000};
    a.mrMsi << m;
    RDenpyo b = Voucher(eds入金, 4, "8", S(u"現金"), S(u"売上"), 300, S(u"売上1"));
    b.mrMsi << b.mrMsi[0] << b.mrMsi[0];
    b.mrMsi[2].msTekiyo = S(u"売上3");
    first_ = Enter(a);
    second_ = Enter(b);
    // Both are marked selected so that the paste test can check that selection moves from the
    // originals to the pasted entries.
    first_->mbSelItem = second_->mbSelItem = true;
  }
  // Both entries are passed explicitly, first then second, so the block order on the clipboard is
  // fixed.
  RDenClipCopy Copy(EDenTxtClipFormat format) { return DenpyoTxtClipCopy({first_, second_}, *ops_, format, clip_); }
  QList<RDenpyo> NewVouchers() const {
    QList<RDenpyo> out;
    for (const auto& e : book_->Vouchers()) {
      if (!e->msDLStat.has(sds新入力行)) out << e->mrDp;
    }
    return out;
  }

  // In-memory clipboard that keeps text and HTML bytes separately, so tests can check whether HTML
  // was written at all.
  TMemoryClipHTML clip_;
  PIDDenpyo first_ = nullptr;
  PIDDenpyo second_ = nullptr;
};

}  // namespace

TEST_F(DenClip, TwoCopiedVouchersGiveExactlyTheirBlocksWithCrLfAndNoHtml) {
  Open();
  EnterTwo();
  EXPECT_EQ(Copy(edtTextFormat).miCount, 2);
  EXPECT_FALSE(clip_.HasHtml());
  const QString expected =
      S(u"#>>3\r\n") + DenpyoToText(first_->mrDp) + S(u"#<<\r\n#>>4\r\n") + DenpyoToText(second_->mrDp) + S(u"#<<\r\n");
  EXPECT_EQ(clip_.Text(), expected);
  // The eleven CRLFs are the four block marks plus the seven lines the two voucher texts take.
  // Together with the bare-LF count below, this shows that every line ends in CRLF, the last one
  // included.
  EXPECT_EQ(clip_.Text().count(S(u"\r\n")), 11);
  EXPECT_EQ(clip_.Text().count(u'\n'), 11);
}

TEST_F(DenClip, APasteMakesNewUncheckedVouchersWithNewNumbersTodayAndTheCurrentUser) {
  Open();
  EnterTwo();
  Copy(edtTextFormat);
  const RDenpyo a = first_->mrDp;
  // The paste asks for confirmation first; without this answer nothing would be entered.
  prompt_.Answer(idYes);
  // The last argument false means the pasted vouchers take today's date instead of keeping the
  // copied one.
  const RDenClipPaste paste = DenpyoTxtClipPaste(*ops_, clip_, prompt_, false);
  ASSERT_EQ(paste.mcEntered.size(), 2);
  EXPECT_TRUE(prompt_.texts().contains(S(u"2件の伝票をクリップボードから取得しますか?")));
  const RDenpyo& p = paste.mcEntered[0]->mrDp;
  EXPECT_TRUE(paste.mcEntered[0]->msDLStat.has(sds未チェック));
  EXPECT_TRUE(paste.mcEntered[0]->mbSelItem);
  // Selection moves to the pasted entries: the original loses it.
  EXPECT_FALSE(first_->mbSelItem);
  EXPECT_NE(p.msDenNo, a.msDenNo);
  EXPECT_NE(p.msDenNo, paste.mcEntered[1]->mrDp.msDenNo);
  EXPECT_EQ(p.mtToriBi, EncodeDate(2025, 3, 19));
  EXPECT_EQ(p.msEntUName, S(u"山田"));
  // The detail lines come over unchanged, even though number, date and user are new.
  EXPECT_EQ(p.mrMsi, a.mrMsi);
  EXPECT_EQ(DenClipPasteStatus(paste, 2), S(u"2件の伝票データをクリップボードから取得"));
  ExpectInStep();
}

TEST_F(DenClip, WithTheYearReplacedTheMonthAndDayOfTheCopyStay) {
  Open();
  EnterTwo();
  first_->mrDp.mtToriBi = EncodeDate(2019, 11, 30);
  Copy(edtTextFormat);
  prompt_.Answer(idYes);
  // With true, only the year is replaced: 2019-11-30 becomes 2025-11-30, and the second voucher,
  // already dated 2025-03-04, keeps March 4.
  const RDenClipPaste paste = DenpyoTxtClipPaste(*ops_, clip_, prompt_, true);
  ASSERT_EQ(paste.mcEntered.size(), 2);
  EXPECT_EQ(paste.mcEntered[0]->mrDp.mtToriBi, EncodeDate(2025, 11, 30));
  EXPECT_EQ(paste.mcEntered[1]->mrDp.mtToriBi, EncodeDate(2025, 3, 4));
}

TEST_F(DenClip, EveryKindRoundTripsThroughTextAndHtmlIntoASecondBook) {
  Open();
  // One voucher per kind, each with a different day, number and amount, so a mix-up between
  // vouchers would show.
  const EDenSyu kinds[] = {eds入金, eds出金, eds振替, eds家計, eds振期末};
  QList<PIDDenpyo> rows;
  for (int i = 0; i < 5; ++i) {
    RDenpyo v = Voucher(kinds[i], 5 + i, QString::number(20 + i), S(u"現金"), S(u"売上"), 1000 + i,
                        S(u"摘要, \"引用\"\tタブ &amp; 日本語 ") + QString::number(i));
    v.mrMsi[0].mrK.Debit().myKingaku = 12345678;  // 1234.5678
    v.mrMsi[0].mrK.Credit().myKingaku = 12345678;
    // A second line, its summary quoted and in half-width kana.
    RDMeisai second = v.mrMsi[0];
    second.msTekiyo = S(u"\"ｶﾅ\",ﾃｽﾄ");
    // The second line's 50000 on each side is 5.0 after scaling.
    second.mrK.Credit().myKingaku = second.mrK.Debit().myKingaku = 50000;
    v.mrMsi << second;
    PIDDenpyo e = Enter(v);
    e->mbSelItem = true;
    rows << e;
  }
  QList<RDenpyo> copied;
  for (PIDDenpyo e : rows) copied << e->mrDp;
  for (EDenTxtClipFormat format : {edtTextFormat, edtHTMLFormat}) {
    SCOPED_TRACE(int(format));
    ASSERT_EQ(DenpyoTxtClipCopy(rows, *ops_, format, clip_).miCount, 5);
    // The copy is taken before any change, so the HTML-only variant below does not disturb clip_.
    TMemoryClipHTML clip = clip_;
    // Keeping only the HTML forces the paste to read the table rather than the text blocks.
    if (format == edtHTMLFormat) clip.SetHtmlOnly(clip_.HtmlBytes());  // the table alone
    Open();                                                            // the second book: nothing saved
    prompt_.Answer(idYes);
    const RDenClipPaste paste = DenpyoTxtClipPaste(*ops_, clip, prompt_, true);
    ASSERT_EQ(paste.mcEntered.size(), 5);
    for (int i = 0; i < 5; ++i) {
      const RDenpyo& p = paste.mcEntered[i]->mrDp;
      EXPECT_EQ(p.meDenSyu, copied[i].meDenSyu);
      EXPECT_EQ(p.mtToriBi, copied[i].mtToriBi);
      // A TAB cannot stand in a voucher line: the file form keeps it as a space.
      EXPECT_EQ(p.mrMsi, copied[i].mrMsi);
    }
    ExpectInStep();
    // Back to the first book's state for the next form.
    for (auto& e : book_->Vouchers()) e->mbSelItem = false;
    rows.clear();
    for (const RDenpyo& v : copied) {
      PIDDenpyo e = Enter(v);
      e->mbSelItem = true;
      rows << e;
    }
  }
}

TEST_F(DenClip, MalformedBlocksEndTheReadWithAMessageAndNothingHalfTaken) {
  // A well-formed block holding one voucher, used as the part that must still be taken before a
  // bad block stops the read.
  const QString good =
      ClipTextBlock(DenpyoToText(Voucher(eds入金, 1, "5", S(u"現金"), S(u"売上"), 100)), DenpyoBlockMarks());
  struct R {
    const char* name;
    QString text;
    int taken;
    bool problem;
  };
  // Each case gives the number of blocks taken before reading stops and whether a problem message
  // is expected.
  const R cases[] = {
      {"negative", S(u"#>>-2\r\nx\r\n#<<\r\n"), 0, true},
      {"zero", S(u"#>>0\r\n#<<\r\n"), 0, true},
      {"absurd", S(u"#>>99999999999999999999\r\n#<<\r\n"), 0, true},
      {"overrunning", good + S(u"#>>5\r\na\r\n#<<\r\n"), 1, true},
      {"end mark missing", good + S(u"#>>1\r\na\r\nb\r\n"), 1, true},
      {"no voucher inside", good + S(u"#>>1\r\nnot a voucher\r\n#<<\r\n"), 1, true},
      {"other text first", S(u"hello\r\n") + good, 0, false},
      {"blank lines after", good + S(u"\r\n\r\n"), 1, false},
      {"LF only", QString(good).replace(S(u"\r\n"), S(u"\n")), 1, false},
  };
  for (const R& c : cases) {
    const RClipRead read =
        ReadClipTextBlocks(c.text, DenpyoBlockMarks(), [](QStringView t) { return DenpyoTextProblem(t); });
    EXPECT_EQ(read.mcTexts.size(), c.taken) << c.name;
    EXPECT_EQ(!read.msProblem.isEmpty(), c.problem) << c.name << " " << read.msProblem.toStdString();
  }
}

TEST_F(DenClip, APasteThatFindsNothingSaysSoAndChangesNothing) {
  Open();
  const int before = Count();
  // A block mark with a negative count and nothing after it, so the read fails on its first line.
  clip_.SetText(S(u"#>>-2\r\n"));
  const RDenClipPaste paste = DenpyoTxtClipPaste(*ops_, clip_, prompt_, false);
  EXPECT_TRUE(paste.mcEntered.isEmpty());
  // Only the failure message is shown; no confirmation question is asked, because nothing was
  // read.
  ASSERT_EQ(prompt_.messages().size(), 1);
  EXPECT_TRUE(prompt_.texts()[0].startsWith(S(u"クリップボードからの伝票データ取得に失敗しました")));
  EXPECT_TRUE(prompt_.texts()[0].contains(S(u"1行目")));
  EXPECT_EQ(Count(), before);
}

TEST_F(DenClip, AnHtmlTableWithoutTheKeyColumnsIsRefusedWithTheWarning) {
  Open();
  // The first cell of each row marks its role: HC and DC are heading rows for the header and the
  // lines, and H1 and D1 are data rows. Here the heading row lacks 伝種, so the table is refused.
  const QStringList rows = {S(u"HC\t日付\tNo."), S(u"DC\t摘要\t借方科目"), S(u"H1\t2025/03/01\t1"), S(u"D1\tx\t現金")};
  const RClipRead read = DenpyoTextsFromHtmlRows(rows, *accounts_);
  EXPECT_TRUE(read.mcTexts.isEmpty());
  EXPECT_EQ(read.msProblem, S(u"コピー元の表にキー列(HC、DC、伝種)が含まれていません。"));
}

TEST_F(DenClip, HtmlRowsTakeHeadingsInAnyOrderAndDropUnknownAccounts) {
  Open();
  // Headings come in any order, "日 付" has a blank inside, and メモ is not a voucher column.
  const QStringList rows = {S(u"HC\t日 付\t伝種\tメモ"),
                            S(u"DC\t貸方金額\t貸方科目\t摘要\t借方科目\t借方金額"),
                            S(u"H1\t3/5\t振\tx"),
                            S(u"D1\t1,200\t売上\tA &amp;amp; B\t無い科目\t1200"),
                            S(u"X9\tstops"),
                            S(u"D1\t5\t売上\tlone\t現金\t5")};
  const RClipRead read = DenpyoTextsFromHtmlRows(rows, *accounts_);
  // The unknown marker ends the voucher; the line after it starts another
  // with the header values before.
  ASSERT_EQ(read.mcTexts.size(), 2);
  RDenpyo lone;
  TextToDenpyo(read.mcTexts[1], lone);
  EXPECT_EQ(lone.meDenSyu, eds振替);
  EXPECT_EQ(lone.mrMsi.size(), 1);
  RDenpyo v;
  TextToDenpyo(read.mcTexts[0], v);
  EXPECT_EQ(v.meDenSyu, eds振替);
  ASSERT_EQ(v.mrMsi.size(), 1);
  EXPECT_EQ(v.mrMsi[0].msTekiyo, S(u"A &amp; B"));
  EXPECT_EQ(v.mrMsi[0].mrK.Debit().msSKamoku, QString());
  EXPECT_EQ(v.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"売上"), 1200 * kMoneyScale}));
}

TEST_F(DenClip, AnHtmlCopyHoldsTheHeadingsAndColouredRowsAndNotesImages) {
  Open();
  EnterTwo();
  // Only the second voucher is flagged as having an image; the copy reports this through mbImages.
  second_->msDLStat.include(sds伝票イメ有);
  const RDenClipCopy copy = Copy(edtHTMLFormat);
  EXPECT_TRUE(copy.mbImages);
  const QString html = clip_.GetAsHTMLText();
  // The two vouchers' H1 cells carry different background colours.
  EXPECT_TRUE(html.contains(S(u"<td align=\"center\" bgcolor=\"#D4FFD4\">H1</td>")));
  EXPECT_TRUE(html.contains(S(u"<td align=\"center\" bgcolor=\"#FFD4D4\">H1</td>")));
  EXPECT_TRUE(html.contains(S(u"<td>手数料&lt;税込&gt;&amp;</td>")));
  EXPECT_TRUE(html.contains(S(u"<td align=\"right\">440.5</td>")));
  QStringList rows;
  ParseHtmlTable(html, rows, false);
  // Two heading rows (HC and DC), then one header row and two lines for the first voucher (3),
  // then one header row and three lines for the second (4).
  ASSERT_EQ(rows.size(), 2 + 3 + 4);
  EXPECT_TRUE(rows[0].startsWith(S(u"HC\t伝種\t日付")));
}
