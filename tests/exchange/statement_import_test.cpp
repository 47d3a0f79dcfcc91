/*
 * Tests the path from a statement file to vouchers. ReadStatementCsv parses the bytes into an
 * RStatement, and StageStatement lays its rows into a TTmpDenLst. The balance check then compares
 * the staged balances with the book through TScanMeisaiState, and MakeWebPasteVouchers turns the
 * rows still ticked into vouchers. A bank passbook and a card statement are both taken this way,
 * and a remembered column layout (a profile) is checked to survive its text form and to be skipped
 * when Shift is held.
 */
#include <gtest/gtest.h>

#include "exchange/statement_book.h"
#include "exchange/statement_files.h"
#include "exchange/statement_headings.h"
#include "exchange/statement_profile.h"
#include "exchange/statement_staging.h"
#include "vouchers/ops_fixture.h"

namespace {

// The default year is set to 2025 before reading. A failed read records a test failure carrying
// the reader's msError, but the statement is returned either way so the test goes on.
RStatement Read(const QByteArray& bytes) {
  RStatementOptions options;
  options.msDefYear = "2025";
  RStatement s;
  EXPECT_TRUE(ReadStatementCsv(bytes, options, s)) << s.msError.toStdString();
  return s;
}

// Three purchases and a total line. Two purchases are paid on 2025/05/27 (5,500 and 1,980) and one
// on 2025/06/27 (4,400). The 合計 row holds their sum, 5,500 + 1,980 + 4,400 = 11,880, and must not
// become a voucher.
const QString kCard =
    S(u"ご利用日,ご利用店名,ご利用金額,支払区分,お支払日\n"
      u"2025/04/03,ABCマート,\"5,500\",1回,2025/05/27\n2025/04/20,書店,1980,1回,2025/05/27\n"
      u"2025/05/02,ガソリン,4400,1回,2025/06/27\n,合計,\"11,880\",,\n");

class StatementImport : public OpsFixture {
 protected:
  // 普通預金 holds 100,000 from March on.
  void OpenWithBank() {
    Open();
    Enter(Voucher(eds振替, 1, "1", S(u"普通預金"), S(u"元入金"), 100000, S(u"期首")));
  }
  // An April voucher of 普通預金 paying amount.
  void EnterApril(int day, Money yen, const QString& summary) {
    // The voucher number is day + 10, e.g. "13" for the 3rd. Both date fields are then overwritten
    // with 2025-04-day so the voucher falls inside the passbook's period.
    RDenpyo v = Voucher(eds振替, day, QString::number(day + 10), S(u"消耗品費"), S(u"普通預金"), yen, summary);
    v.mtToriBi = v.mtEntDate = EncodeDate(2025, 4, day);
    Enter(v);
  }
  // The staging rows of the passbook checked against the book, as the
  // window and tallyo-cli check them.
  bool Check(TTmpDenLst& lst, const RStatement& s) {
    // The order matters: stage the rows, take the base balance from the book and statement, then
    // initialise a fresh scan state. Only then does BalanceCheckRows run, looking up matching book
    // vouchers through the lambda.
    lst.lsDefYear = "2025";
    StageStatement(s, lst);
    // The base is the book's balance when it holds earlier months. Otherwise it is the statement's
    // opening balance, as the second test shows.
    const RStatementBase base = StatementBalanceBase(*book_, S(u"普通預金"), s);
    TScanMeisaiState scan(*book_);
    scan.InitScanMeisai();
    return lst.BalanceCheckRows(S(u"普通預金"), base.myBase,
                                [&scan](const QString& a, const QString& r, const QString& p, TDateTime d,
                                        const QString& t) { return scan.ScanMeisai(a, r, p, d, t); });
  }
  // Built as each test's fixture is constructed, so a failed read is reported in every test that
  // uses it.
  RStatement passbook_ = Read(StatementBytes(PassbookWithTitle(), EFileBytes::Cp932));
};

}  // namespace

// Row 0, 前日残高, is staged but unticked, so only the ATM withdrawal and the salary become vouchers.
// The closing balance is 100,000 − 10,000 + 250,000 = 340,000, and the book's opening 100,000
// leaves no difference.
TEST_F(StatementImport, ThePassbookBecomesOneVoucherPerMovementAndItsBalancesAgree) {
  OpenWithBank();
  TTmpDenLst lst;
  ASSERT_TRUE(Check(lst, passbook_)) << lst.Status().toStdString();
  EXPECT_FALSE(lst.GetValid(0));  // 前日残高
  // Row -1 is the heading row; its payment cell holds the file's own heading.
  EXPECT_EQ(lst.Cell(-1, ewcPayment), S(u"お引出し"));
  EXPECT_EQ(lst.BalanceText(), "340,000");
  const RWebPasteResult made = MakeWebPasteVouchers(*ops_, lst, S(u"普通預金"));
  ASSERT_EQ(made.mcMade.size(), 2);
  EXPECT_EQ(made.mcMade[0]->mrDp.mtToriBi, EncodeDate(2025, 4, 3));
  // A withdrawal credits 普通預金 and a deposit debits it, with amounts stored multiplied by
  // kMoneyScale.
  EXPECT_EQ(made.mcMade[0]->mrDp.mrMsi[0].mrK.Credit(), (RKariKashi{S(u"普通預金"), 10000 * kMoneyScale}));
  EXPECT_EQ(made.mcMade[1]->mrDp.mrMsi[0].mrK.Debit(), (RKariKashi{S(u"普通預金"), 250000 * kMoneyScale}));
  EXPECT_EQ(made.mcMade[1]->mrDp.mrMsi[0].msTekiyo, S(u"給与 カ）ヤマダ"));
  EXPECT_EQ(made.myDifference, 0);
  ExpectInStep();
}

// Open alone enters nothing to 普通預金, so the base falls back to the statement's opening 100,000 and
// the check still passes.
TEST_F(StatementImport, ABookWithoutTheEarlierMonthsTakesTheStatementsOpeningBalance) {
  Open();
  const RStatementBase base = StatementBalanceBase(*book_, S(u"普通預金"), passbook_);
  EXPECT_FALSE(base.mbBookHoldsEarlier);
  EXPECT_EQ(base.myBase, 100000 * kMoneyScale);
  TTmpDenLst lst;
  EXPECT_TRUE(Check(lst, passbook_)) << lst.Status().toStdString();
}

// The April 3 voucher of 10,000 matches the ATM row (row 1), which is flagged InBook and unticked,
// so only the salary is made. Staging the whole file again then leaves every row unticked.
TEST_F(StatementImport, RowsAlreadyInTheBookAreMarkedAndUntickedSoNothingIsTakenTwice) {
  OpenWithBank();
  EnterApril(3, 10000, S(u"ATM引出"));
  TTmpDenLst lst;
  ASSERT_TRUE(Check(lst, passbook_)) << lst.Status().toStdString();
  EXPECT_TRUE(lst.InBook(1));
  EXPECT_FALSE(lst.GetValid(1));
  EXPECT_TRUE(lst.GetValid(2));
  EXPECT_EQ(MakeWebPasteVouchers(*ops_, lst, S(u"普通預金")).mcMade.size(), 1);
  // The whole file again: nothing is left to take.
  TTmpDenLst again;
  ASSERT_TRUE(Check(again, passbook_)) << again.Status().toStdString();
  for (int i = 0; i < again.RowCount(); ++i) EXPECT_FALSE(again.GetValid(i)) << i;
}

// A voucher on the same day for the same 10,000 but summarised 家賃 is not matched to the ATM row.
// The book therefore ends 10,000 below what the statement expects, and the status reports that
// gap.
TEST_F(StatementImport, ASameAmountWithAnotherSummaryIsNotTakenForTheRowAndTheBalanceTells) {
  OpenWithBank();
  EnterApril(3, 10000, S(u"家賃"));
  TTmpDenLst lst;
  EXPECT_FALSE(Check(lst, passbook_));
  EXPECT_FALSE(lst.InBook(1));
  EXPECT_EQ(lst.Status(), S(u"残高が一致しません。(10,000 円)"));
}

// The use-date column, the payment-date column and the 合計 row mark the file as a card statement.
// Vouchers are dated by payment date: 5/27 takes the 5,500 and 1,980 purchases as two lines, and
// 6/27 takes the 4,400. Each line's summary is the use date followed by the shop name.
TEST_F(StatementImport, ACardStatementMakesOneVoucherPerPaymentDate) {
  Open();
  TTmpDenLst lst;
  lst.lsDefYear = "2025";
  StageStatement(Read(kCard.toUtf8()), lst);
  EXPECT_TRUE(lst.IsCard());
  // Recognise on the already staged card rows still answers Card, so showing the list does not
  // replace the layout read from the file.
  EXPECT_EQ(lst.Recognise(), EWebLayout::Card);  // showing keeps the file's layout
  EXPECT_FALSE(lst.GetValid(3));                 // 合計
  // As for a card page, the lines wait for their accounts.
  const RWebPasteResult made = MakeWebPasteVouchers(*ops_, lst, QString());
  ASSERT_EQ(made.mcMade.size(), 2);
  EXPECT_EQ(made.msStatus, S(u"2件を追加"));
  EXPECT_EQ(made.mcMade[0]->mrDp.mtToriBi, EncodeDate(2025, 5, 27));
  ASSERT_EQ(made.mcMade[0]->mrDp.mrMsi.size(), 2);
  EXPECT_EQ(made.mcMade[0]->mrDp.mrMsi[0].msTekiyo, S(u"2025/04/03 ABCマート"));
  EXPECT_EQ(made.mcMade[0]->mrDp.mrMsi[1].mrK.Debit(), (RKariKashi{QString(), 1980 * kMoneyScale}));
  EXPECT_EQ(made.mcMade[1]->mrDp.mtToriBi, EncodeDate(2025, 6, 27));
  ExpectInStep();
}

// The file has no payment-date column, so all of it is one payment of 300 + 700 = 1,000. The
// unchecked open voucher of 1,000, passed as target, takes the two lines instead of a new voucher
// being made.
TEST_F(StatementImport, ACardStatementOfOnePaymentMergesIntoTheOpenVoucherOfItsTotal) {
  Open();
  TTmpDenLst lst;
  StageStatement(Read(S(u"ご利用日,ご利用店名,ご利用金額\n2025/3/3,A,300\n2025/3/9,B,700\n").toUtf8()), lst);
  RDenpyo open = Voucher(eds振替, 20, "5", S(u"事業主借"), S(u"普通預金"), 1000, S(u"カード"));
  const PIDDenpyo target = Enter(open, {eedUnChk});
  const RWebPasteResult made = MakeWebPasteVouchers(*ops_, lst, QString(), target);
  ASSERT_EQ(made.mcMade.size(), 1);
  EXPECT_EQ(made.mcMade[0], target);
  EXPECT_EQ(target->mrDp.mrMsi.size(), 2);
}

// Reading assigns 出金 to payment (column 2) and 入金 to receipt (column 3), and MoveColumn swaps
// them. The saved profile survives its text form. Read back through ReadStatementRemembered it
// turns the first row's 100 into a receipt; with Shift held (true) no profile is used and 100
// stays a payment.
TEST_F(StatementImport, ARearrangedLayoutIsRememberedForItsHeadingRowAndShiftIgnoresIt) {
  const QByteArray file = S(u"日付,摘要,出金,入金,残高\n2025/4/1,A,100,,900\n2025/4/2,B,,50,950\n").toUtf8();
  const RStatement first = Read(file);
  TTmpDenLst lst;
  StageStatement(first, lst);
  // The bank's 出金 and 入金 were the other way round.
  ASSERT_TRUE(lst.MoveColumn(ewcReceipt, ewcPayment));
  // The profile's key comes from HeadingRowKey of the file's heading text, so a later file with
  // the same headings finds it.
  RStatementProfile profile{HeadingRowKey(first.KeyText()), S(u"普通預金"), S(u"普通預金"), StagedLayout(lst, first)};
  EXPECT_EQ(profile.mrLayout.miPayment, 3);
  EXPECT_EQ(profile.mrLayout.miReceipt, 2);
  QVector<RStatementProfile> profiles;
  RememberStatementProfile(profiles, profile);
  profiles = ReadStatementProfiles(StatementProfilesText(profiles));
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles[0].mrLayout.mcSummary, QVector<int>{1});

  const RStatementProfile* used = nullptr;
  RStatement next;
  ASSERT_TRUE(ReadStatementRemembered(file, "2025", profiles, false, used, next));
  ASSERT_EQ(used, &profiles[0]);
  EXPECT_EQ(next.mcRows[0].myReceipt, 100 * kMoneyScale);
  EXPECT_EQ(FindProfileByName(profiles, S(u"普通預金")), &profiles[0]);
  ASSERT_TRUE(ReadStatementRemembered(file, "2025", profiles, true, used, next));  // Shift held
  EXPECT_EQ(used, nullptr);
  EXPECT_EQ(next.mcRows[0].myPayment, 100 * kMoneyScale);
}

// The rows run 4/9 then 4/2, and staging reverses them. Row 0 becomes 4/02, reformatted as
// 2025/04/02. The closing balance is the newest row's 800, NewestFirst is false after the
// reversal, and Origin still maps the date and summary roles back to file columns 0 and 1.
TEST(StatementStaging, AFileListingTheNewestFirstIsStagedOldestFirstWithItsLastBalance) {
  TTmpDenLst lst;
  StageStatement(Read(S(u"日付,摘要,出金,入金,残高\n2025/4/9,B,100,,800\n2025/4/2,A,100,,900\n").toUtf8()), lst);
  EXPECT_EQ(lst.Cell(0, ewcDate), "2025/04/02");
  EXPECT_EQ(lst.BalanceText(), "800");
  EXPECT_FALSE(lst.NewestFirst());
  EXPECT_EQ(lst.Origin(ewcDate), 0);
  EXPECT_EQ(lst.Origin(ewcSummary), 1);
}
