/*
 * Tests reading HTML copied from bank and card web pages. ReadWebPastePage turns a table into
 * tab-joined rows and a heading key text. Staged feeds those rows into a TTmpDenLst and lets
 * Recognise choose each column's role. BalanceCheck then walks the balances against the book
 * through TScanMeisaiState, and MakeWebPasteVouchers makes vouchers from the rows still ticked.
 * Sample pages come from the web_pages folder under the source directory, and the account
 * remembered for each page key is checked through its text form.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "exchange/web_paste.h"
#include "vouchers/ops_fixture.h"

namespace {

// A missing sample records a failure naming it, and the unopened file then yields empty bytes.
QByteArray Page(const char* name) {
  QFile f(QStringLiteral(TALLYO_SOURCE_DIR "/tests/exchange/web_pages/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

// The staging rows of a page, recognised as the dialog does on showing.
TTmpDenLst Staged(const QByteArray& html) {
  TTmpDenLst lst;
  lst.lsDefYear = "2025";
  const RWebPastePage page = ReadWebPastePage(html, false);
  for (int i = 0; i < page.mcRows.size(); ++i) {
    // Empty rows are skipped, but each row is set at its own index i, so the staged rows keep
    // their places from the page.
    if (!page.mcRows[i].isEmpty()) lst.SetLst(i, page.mcRows[i]);
  }
  // Recognise runs only once every row has been set.
  lst.Recognise();
  return lst;
}

// Returns columns 0 through ewcSummary + 2, eight cells as the expectations below list them. Row
// -1 gives the heading assigned to each role.
QStringList Roles(const TTmpDenLst& lst, int row) {
  QStringList out;
  for (int c = 0; c <= ewcSummary + 2; ++c) out << lst.Cell(row, c);
  return out;
}

class WebPaste : public OpsFixture {
 protected:
  void OpenWithBank(Money yen) {
    Open();
    Enter(Voucher(eds振替, 1, "1", S(u"普通預金"), S(u"元入金"), yen, S(u"期首")));
  }
  // The receipt and payment are passed as text. The lookup gives -1 when it finds no voucher for
  // them.
  TDenID Scan(TScanMeisaiState& state, const QString& receipt, const QString& payment, int day) {
    return state.ScanMeisai(S(u"普通預金"), receipt, payment, EncodeDate(2025, 3, day));
  }
};

}  // namespace

// The key of empty text is "0", and "abc" pins one fixed value. With false, tables whose headings
// differ only in attributes and inner tags give different key texts. With true, only the heading
// cells are kept, each led by a tab, so both tables agree. A page without a table gives empty key
// text. The account remembered per key survives its text form, except one the account list no
// longer has, and is found again from the other table's key.
TEST(WebPastePage, TheKeyIsTheHashOfTheFirstRowAndRemembersTheAccount) {
  EXPECT_EQ(MakeWebPasteKey(QString()), "0");
  EXPECT_EQ(MakeWebPasteKey("abc"), "683");
  const QByteArray a = "<table><tr class=\"a\"><th>日付</th><th>金額</th></tr><tr><td>1</td></tr></table>";
  const QByteArray b = "<table><tr style=\"x\"><th><b>日付</b></th><th>金額</th></tr></table>";
  EXPECT_NE(ReadWebPastePage(a, false).msKeyText, ReadWebPastePage(b, false).msKeyText);
  EXPECT_EQ(ReadWebPastePage(a, true).msKeyText, S(u"\t日付\t金額"));
  EXPECT_EQ(ReadWebPastePage(b, true).msKeyText, ReadWebPastePage(a, true).msKeyText);
  EXPECT_TRUE(ReadWebPastePage("<p>no table</p>", true).msKeyText.isEmpty());

  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  QVector<RWebPasteSKamokuLst> list;
  SetWebPasteSKamoku(list, ReadWebPastePage(a, true).msKeyText, S(u"現金"));
  SetWebPasteSKamoku(list, "other", S(u"消えた科目"));
  const QVector<RWebPasteSKamokuLst> back = ReadWebPasteSKamokuLst(WebPasteSKamokuLstText(list), accounts);
  ASSERT_EQ(back.size(), 1);  // the account no longer listed is dropped
  EXPECT_EQ(GetWebPasteSKamoku(back, ReadWebPastePage(b, true).msKeyText, accounts), S(u"現金"));
}

// The colspan=3 cell repeats into three cells, and the empty <tr> stays as an empty row. In the
// time table, the sixth cell is replaced by the year, month, day, hour, minute and seconds joined
// as 2025/3/1.9:5:7, and its heading becomes 操作時刻(日時). The extra seventh cell x is kept.
TEST(WebPastePage, RowsKeepTheirPlacesSpansRepeatAndTimeColumnsJoin) {
  const QByteArray html =
      "<!--StartFragment--><table><tr><td colspan=3>x</td></tr><tr></tr><tr><td>a</td><td>b</td></tr>"
      "<tr><td>1</td><td>2</td></tr><!--EndFragment-->";
  EXPECT_EQ(ReadWebPastePage(html, false).mcRows, (QStringList{"x\tx\tx", "", "a\tb", "1\t2"}));
  const QByteArray times =
      "<table><tr><td>年</td><td>月</td><td>日</td><td>時</td><td>分</td><td>操作時刻(秒)</td></tr>"
      "<tr><td>2025</td><td>3</td><td>1</td><td>9</td><td>5</td><td>7</td><td>x</td></tr></table>";
  const RWebPastePage page = ReadWebPastePage(times, true);
  EXPECT_TRUE(page.msKeyText.contains(S(u"操作時刻(日時)")));
  EXPECT_EQ(page.mcRows.value(1), S(u"2025\t3\t1\t9\t5\t2025/3/1.9:5:7\tx"));
}

// The headings are recognised from the first line, and four rows follow. Row 0's amount is
// normalised to 12000 and its summary keeps its trailing spaces. The closing balance is 107,500.
TEST(WebPasteStaging, APassbookPageIsLaidOutMarkedAndBalanced) {
  TTmpDenLst lst = Staged(Page("passbook.html"));
  EXPECT_TRUE(lst.FirstLineMidashi());
  EXPECT_EQ(Roles(lst, -1),
            (QStringList{"", S(u"日付"), S(u"お支払金額"), S(u"お預り金額"), S(u"差引残高"), S(u"摘要"), "", ""}));
  ASSERT_EQ(lst.RowCount(), 4);
  EXPECT_EQ(lst.GetToriBi(0), EncodeDate(2025, 3, 1));  // era date, full-width amount
  EXPECT_EQ(lst.GetSyuunyuu(0), "12000");
  EXPECT_EQ(lst.GetTekiyo(0), S(u"振込 カ）ヤマダショウテン  "));
  EXPECT_EQ(lst.GetToriBi(2), EncodeDate(2025, 3, 10));  // era letter with dots
  EXPECT_EQ(lst.GetShisyutsu(1), "3300");
  EXPECT_TRUE(lst.GetValid(0) && lst.GetValid(1) && lst.GetValid(2));
  EXPECT_FALSE(lst.GetValid(3));  // 通帳未記入
  EXPECT_EQ(lst.BalanceText(), "107,500");
}

TEST(WebPasteStaging, HeadingWordsDecideTheRoles) {
  // A passbook page's お取引日 / お取引内容 / お引出し / お預入れ / 残高 are
  // the statement files' headings; a signed 入出金 column splits.
  TTmpDenLst a = Staged(S(u"<table><tr><td>お取引日</td><td>お取引内容</td><td>お引出し</td><td>お預入れ</td>"
                          u"<td>残高</td></tr><tr><td>3/1</td><td>ATM</td><td>100</td><td></td><td>900</td></tr>"
                          u"<tr><td>3/2</td><td>振込</td><td></td><td>5</td><td>905</td></tr></table>")
                            .toUtf8());
  EXPECT_TRUE(a.FirstLineMidashi());
  EXPECT_EQ(Roles(a, -1).mid(1, 5),
            (QStringList{S(u"お取引日"), S(u"お引出し"), S(u"お預入れ"), S(u"残高"), S(u"お取引内容")}));
  EXPECT_EQ(a.GetShisyutsu(0), "100");
  EXPECT_EQ(a.GetSyuunyuu(1), "5");
  EXPECT_EQ(a.BalanceText(), "905");
  // A single signed 入出金 column is split. The payment role shows *** and the receipt role holds
  // 入出金. -1,500 becomes a payment of 1500 with no receipt, and 2,000 becomes a receipt.
  TTmpDenLst b = Staged(
      "<table><tr><td>取引日</td><td>入出金</td><td>残高</td><td>内容</td></tr>"
      "<tr><td>3/1</td><td>-1,500</td><td>8,500</td><td>ATM</td></tr>"
      "<tr><td>3/2</td><td>2,000</td><td>10,500</td><td>振込</td></tr></table>");
  EXPECT_EQ(Roles(b, -1).mid(1, 5), (QStringList{S(u"取引日"), "***", S(u"入出金"), S(u"残高"), S(u"内容")}));
  EXPECT_EQ(b.GetShisyutsu(0), "1500");
  EXPECT_EQ(b.GetSyuunyuu(0), QString());
  EXPECT_EQ(b.GetSyuunyuu(1), "2000");
  EXPECT_EQ(b.BalanceText(), "10,500");
}

// Dates run 3/9 then 3/1, so NewestFirst is true. SetSortLin(true) puts 3/1 first, while the
// balance is still the newest row's 9.
TEST(WebPasteStaging, MarksToggleColumnsDragAndTheOrderReverses) {
  TTmpDenLst lst = Staged(
      "<table><tr><td>日付</td><td>出金</td><td>入金</td><td>残高</td></tr>"
      "<tr><td>3/9</td><td>1</td><td></td><td>9</td></tr>"
      "<tr><td>3/1</td><td></td><td>10</td><td>10</td></tr></table>");
  EXPECT_TRUE(lst.NewestFirst());
  lst.SetSortLin(true);
  EXPECT_EQ(lst.Cell(0, ewcDate), "3/1");
  EXPECT_EQ(lst.BalanceText(), "9");
  lst.ToggleMark(0);
  EXPECT_FALSE(lst.GetValid(0));
  // Moving column 0 to column 3, or back, is refused.
  EXPECT_FALSE(lst.MoveColumn(0, 3));
  EXPECT_FALSE(lst.MoveColumn(3, 0));
  // After the swap, row 0's 10 is read as a payment and the heading 入金 sits under the payment
  // role.
  ASSERT_TRUE(lst.MoveColumn(ewcReceipt, ewcPayment));  // the receipts were payments
  EXPECT_EQ(lst.GetShisyutsu(0), "10");
  EXPECT_EQ(lst.Cell(-1, ewcPayment), S(u"入金"));
}

// Each sample sets its own layout flag, and the オリコ status asks for the lines to be taken with
// their accounts left blank. Row 0 of each shows number 1, the amount in the third cell, then the
// use date and shop. Row 1 stays ticked on the オリコ page but not on the ニコス page.
TEST(WebPasteStaging, BothCardLayoutsAreRecognised) {
  TTmpDenLst orico = Staged(Page("orico.html"));
  EXPECT_TRUE(orico.lbオリコ伝票データ);
  EXPECT_EQ(orico.Status(), S(u"オリコ伝票データ(科目は空欄のまま「取込(S)」)"));
  EXPECT_EQ(Roles(orico, 0), (QStringList{"1", "", "5,500", "", "", "2025/02/03", S(u"ABCマート"), ""}));
  EXPECT_TRUE(orico.GetValid(1));
  TTmpDenLst nicos = Staged(Page("nicos.html"));
  EXPECT_TRUE(nicos.lbニコス伝票データ);
  EXPECT_EQ(Roles(nicos, 0), (QStringList{"1", "", "1,980", "", "", "2025/02/03", S(u"書店"), ""}));
  EXPECT_FALSE(nicos.GetValid(1));
  EXPECT_TRUE(nicos.GetValid(2));
}

// With the book holding 100,000, the page's balances agree. The three ticked rows become three
// vouchers, each marked unchecked. A deposit debits 普通預金 and the third row credits it with 1,200.
TEST_F(WebPaste, ThePassbookMakesOneVoucherPerRowAndTheBalanceAgrees) {
  OpenWithBank(100000);
  TTmpDenLst lst = Staged(Page("passbook.html"));
  TScanMeisaiState state(*book_);
  state.InitScanMeisai();
  EXPECT_TRUE(lst.BalanceCheck(S(u"普通預金"), Current(u"普通預金") * kMoneyScale,
                               [&](auto&&... a) { return state.ScanMeisai(a...); }));
  EXPECT_EQ(lst.Status(), S(u"残高が一致しました。"));
  const RWebPasteResult made = MakeWebPasteVouchers(*ops_, lst, S(u"普通預金"));
  ASSERT_EQ(made.mcMade.size(), 3);
  EXPECT_EQ(made.msStatus, S(u"3件を追加"));
  EXPECT_TRUE(made.mbBalanceChecked);
  EXPECT_EQ(made.myDifference, 0);
  const RDenpyo& first = made.mcMade[0]->mrDp;
  EXPECT_EQ(first.mtToriBi, EncodeDate(2025, 3, 1));
  EXPECT_EQ(first.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"普通預金"), 12000 * kMoneyScale}));
  const RDenpyo& third = made.mcMade[2]->mrDp;  // the receipt "0" was dropped
  EXPECT_EQ(third.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"普通預金"), 1200 * kMoneyScale}));
  EXPECT_TRUE(made.mcMade[0]->msDLStat.has(sds未チェック));
  ExpectInStep();
}

// A 3,300 voucher already in the book leaves row 1 unticked after the check.
TEST_F(WebPaste, ARowAlreadyEnteredIsUnmarkedAndAWrongBalanceIsTold) {
  OpenWithBank(100000);
  Enter(Voucher(eds振替, 5, "2", S(u"消耗品費"), S(u"普通預金"), 3300));
  TScanMeisaiState state(*book_);
  TTmpDenLst lst = Staged(Page("passbook.html"));
  EXPECT_TRUE(lst.BalanceCheck(S(u"普通預金"), Current(u"普通預金") * kMoneyScale,
                               [&](auto&&... a) { return state.ScanMeisai(a...); }));
  EXPECT_FALSE(lst.GetValid(1));
  // Two equal rows with one voucher: one stays marked.
  state.InitScanMeisai();
  // The first lookup claims the day-5 voucher. The second, with the same amounts, finds nothing
  // left and gives -1.
  EXPECT_NE(Scan(state, "", "3300", 5), -1);
  EXPECT_EQ(Scan(state, "", "3300", 5), -1);
  // A book 1 yen short.
  TTmpDenLst again = Staged(Page("passbook.html"));
  TScanMeisaiState fresh(*book_);
  // The book is passed 1 yen (one kMoneyScale) short, so the check fails and the status reports a
  // 1 yen gap, emphasised.
  EXPECT_FALSE(again.BalanceCheck(S(u"普通預金"), Current(u"普通預金") * kMoneyScale - kMoneyScale,
                                  [&](auto&&... a) { return fresh.ScanMeisai(a...); }));
  EXPECT_EQ(again.Status(), S(u"残高が一致しません。(1 円)"));
  EXPECT_TRUE(again.StatusEmphasised());
}

// The open voucher of 9,700 has its debit sub-account set to 事業主借 and is entered unchecked. The
// オリコ lines then merge into it as the target and it ends with two lines, with a status naming the
// layout. The ニコス page, given no target, makes a new voucher of two lines.
TEST_F(WebPaste, ACardStatementBecomesOneVoucherOrReplacesTheOpenOneWhoseTotalMatches) {
  Open();
  TTmpDenLst lst = Staged(Page("orico.html"));
  RDenpyo open = Voucher(eds振替, 20, "5", S(u"未払金"), S(u"普通預金"), 9700, S(u"カード"));
  open.mrMsi[0].mrK.Debit().msSKamoku = S(u"事業主借");
  const PIDDenpyo target = Enter(open, {eedUnChk});
  const RWebPasteResult merged = MakeWebPasteVouchers(*ops_, lst, QString(), target);
  ASSERT_EQ(merged.mcMade.size(), 1);
  EXPECT_EQ(merged.mcMade[0], target);
  EXPECT_EQ(merged.msStatus, S(u"オリコ伝票データ1件を追加"));
  EXPECT_EQ(target->mrDp.mrMsi.size(), 2);
  const RWebPasteResult fresh = MakeWebPasteVouchers(*ops_, Staged(Page("nicos.html")), QString());
  ASSERT_EQ(fresh.mcMade.size(), 1);
  EXPECT_NE(fresh.mcMade[0], target);
  EXPECT_EQ(fresh.mcMade[0]->mrDp.mrMsi.size(), 2);
  ExpectInStep();
}
