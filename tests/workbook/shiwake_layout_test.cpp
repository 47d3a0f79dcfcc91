// The journal, ledger and trial balance laid out from a small book: row
// kinds, page breaks with their carries, the closing rows and the profit
// transfer, and the cross references between journal and ledger pages.
#include "accounts/kamoku_kinds.h"
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_shiwake_data.h"

namespace {

// Each test's book gets two more account lines. The tests below show 定期積金 posting to the 普通預金
// ledger account and 財布 posting to the owner's accounts.
class ShiwakeLayout : public AoiroFixture {
 protected:
  void SetUp() override {
    AoiroFixture::SetUp();
    AppendAccounts(S(u"定期積金\t\t普通預金\t1\t0\t\t1\r\n財布\t\t事業主現金\t1\t0\t\t1\r\n"));
  }
  // The layout of the book's vouchers in the given ledger form.
  TShiwakeLayout& Layout(ELedgerForm form = ELedgerForm::Standard, int journalRows = 51, int ledgerRows = 51) {
    // Each call reopens the book and replaces layout_, so a reference returned by an earlier call
    // no longer refers to a live layout. Both ledger forms get ledgerRows rows a page, and the
    // closing date is month 12, day 31.
    Open();
    RShiwakeParams p;
    p.form = form;
    p.journalRows = journalRows;
    p.standardRows = p.balanceRows = ledgerRows;
    p.msKimatsu = "12";
    p.msKmMatsuBi = "31";
    layout_ = std::make_unique<TShiwakeLayout>(book_->Accounts(), p);
    NullProgress quiet;
    EXPECT_TRUE(layout_->Build(*book_, quiet));
    return *layout_;
  }
  // This is a linear search by display name. On a miss it records a failure and returns a shared
  // empty record, so the test can go on.
  const RSoukanKamokuInfRec& Account(const QString& text) {
    for (const auto& a : layout_->Ledger()) {
      if (a->msCvKamoku == text) return *a;
    }
    ADD_FAILURE() << "no ledger account " << text.toStdString();
    static RSoukanKamokuInfRec none;
    return none;
  }
  bool HasAccount(const QString& text) const {
    for (const auto& a : layout_->Ledger()) {
      if (a->msCvKamoku == text) return true;
    }
    return false;
  }
  // The postings of a standard-form side as "text amount".
  QStringList Postings(const RSoukanKamokuInfRec& a, ESide side) const {
    // Only rows with status eslNormal or eslJikiKuri count as postings, and test 233 shows the
    // closing carry forward is eslJikiKuri. Diagonal and total rows are left out.
    QStringList out;
    for (const auto& r : a.mcSkjLst[side]) {
      if (r.LineStat == eslNormal || r.LineStat == eslJikiKuri) out << layout_->Text(r.Teki) + " " + Amount(r.amount);
    }
    return out;
  }
  // kNoAmount prints as an empty field, so a row without an amount leaves a gap between the
  // separators.
  static QString Amount(Money value) { return value == kNoAmount ? QString() : AmountText(value); }
  // Journal rows as "kind|debit text|credit text|debit|credit".
  QStringList Rows(int from, int count) const {
    QStringList out;
    // The first field is LineStat as an integer. Below, 1, 0 and 2 are a voucher's first,
    // following and description rows, and 5 and 6 are the carry rows at a page break.
    for (int i = from; i < from + count; ++i) {
      const RShiwakeRec& r = layout_->Journal()[i];
      out << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(r.LineStat)
                 .arg(layout_->Text(r.Teki.Debit()), layout_->Text(r.Teki.Credit()), Amount(r.Kin.Debit()),
                      Amount(r.Kin.Credit()));
    }
    return out;
  }
  void OneLine(EDenSyu kind, int month, int day, const QString& debit, const QString& credit, Money yen) {
    // This builds a one-line voucher described as 摘要, with the same amount on the debit and the
    // credit.
    AddVoucher(kind, month, day, {{S(u"摘要"), debit, yen, credit, yen}});
  }
  std::unique_ptr<TShiwakeLayout> layout_;
};

const QString kGenkin = S(u"現金");
const QString kUriage = S(u"売上");

TEST_F(ShiwakeLayout, AOneLineReceiptAndATransferWithTwoDebitsGiveTheirJournalAndLedgerRows) {
  // The receipt gives a debit row, a credit row and a description row. The transfer's 30000 credit
  // faces two debits, so its first row shows 諸口 on the debit side. Each debit then gets its own
  // row, and the description row joins "a" and "b".
  OneLine(eds入金, 1, 5, kGenkin, kUriage, 10000);
  AddVoucher(eds振替, 1, 6,
             {{S(u"a"), kGenkin, 10000, kUriage, 30000}, {S(u"b"), S(u"普通預金"), 20000, QString(), 0}});
  TShiwakeLayout& l = Layout();
  EXPECT_EQ(Rows(0, 7), (QStringList{S(u"1|(現金)||10000|"), S(u"0||(売上)||10000"), S(u"2|(店名) 摘要|||"),
                                     S(u"1|諸口|(売上)||30000"), S(u"0|(現金)||10000|"), S(u"0|(普通預金)||20000|"),
                                     S(u"2|a b|||")}));
  // Both vouchers are in month 1. The first row of the second voucher, row 3, has Tsuki 0.
  EXPECT_EQ(l.Journal()[0].Tsuki, 1);
  EXPECT_EQ(l.Journal()[3].Tsuki, 0);  // shown empty
  EXPECT_EQ(Postings(Account(kGenkin), ESide::Debit), (QStringList{S(u"売上 10000"), S(u"売上 10000")}));
  EXPECT_EQ(Postings(Account(kUriage), ESide::Credit), (QStringList{S(u"現金 10000"), S(u"諸口 30000")}));
  // The total counts each voucher once: 10000 + 30000 = 40000, scaled.
  EXPECT_EQ(l.JournalTotal(), 40000 * kMoneyScale);
}

TEST_F(ShiwakeLayout, OpeningVouchersPostNothingTo前期繰越AndShowItWithoutAmount) {
  // Opening balances pass through 前期繰越. Its journal rows have no amount and name no ledger page
  // (kDittoPage), and it gets no ledger account. The total is 50000 although each of the two
  // vouchers is for 50000.
  OneLine(eds振替, 1, 1, kGenkin, S(u"前期繰越"), 50000);
  OneLine(eds振替, 1, 1, S(u"前期繰越"), S(u"元入金"), 50000);
  TShiwakeLayout& l = Layout();
  EXPECT_EQ(Rows(0, 2), (QStringList{S(u"1|(現金)||50000|"), S(u"0||(前期繰越)||")}));
  EXPECT_EQ(l.Journal()[1].MotoCyo, kDittoPage);
  EXPECT_EQ(l.Journal()[3].MotoCyo, kDittoPage);
  EXPECT_FALSE(HasAccount(S(u"前期繰越")));
  EXPECT_EQ(l.JournalTotal(), 50000 * kMoneyScale);
}

TEST_F(ShiwakeLayout, AccountsShareALedgerAccountByKindExceptExpensesAndTheOwnersCashGoesToTheOwnersBooks) {
  // 普通預金 and 定期積金 share the 普通預金 ledger account, while the two expenses keep one each. 財布 lands in
  // 事業主貸 when debited and in 事業主借 when credited.
  OneLine(eds振替, 2, 1, S(u"普通預金"), kUriage, 100);
  OneLine(eds振替, 2, 2, S(u"定期積金"), kUriage, 200);
  OneLine(eds出金, 2, 3, S(u"通信費"), kGenkin, 300);
  OneLine(eds出金, 2, 4, S(u"消耗品費"), kGenkin, 400);
  OneLine(eds振替, 2, 5, S(u"財布"), kGenkin, 500);
  OneLine(eds振替, 2, 6, kGenkin, S(u"財布"), 600);
  Layout();
  EXPECT_EQ(Postings(Account(S(u"普通預金")), ESide::Debit), (QStringList{S(u"売上 100"), S(u"売上 200")}));
  EXPECT_FALSE(HasAccount(S(u"定期積金")));
  EXPECT_TRUE(HasAccount(S(u"通信費")));
  EXPECT_TRUE(HasAccount(S(u"消耗品費")));
  EXPECT_EQ(Postings(Account(S(u"事業主貸")), ESide::Debit).value(0), S(u"現金 500"));
  EXPECT_EQ(Postings(Account(S(u"事業主借")), ESide::Credit).value(0), S(u"現金 600"));
}

TEST_F(ShiwakeLayout, AVoucherThatMeetsThePageFootMovesWholeUnderADiagonalAndCarries) {
  // With 10 rows a page, the two receipts take rows 0 to 5. The four-row transfer does not fit in
  // rows 6 to 8 before the carry row at 9, so row 6 is a diagonal spanning 3 rows and 7 and 8 are
  // blank. Row 9 carries 1000 + 2000 = 3000 forward, row 10 brings it back, and the voucher starts
  // on row 11 of page 2.
  OneLine(eds入金, 3, 1, kGenkin, kUriage, 1000);
  OneLine(eds入金, 3, 2, kGenkin, kUriage, 2000);
  AddVoucher(eds振替, 3, 3, {{S(u"a"), kGenkin, 1000, kUriage, 3000}, {S(u"b"), S(u"普通預金"), 2000, QString(), 0}});
  TShiwakeLayout& l = Layout(ELedgerForm::Standard, 10);
  const auto& j = l.Journal();
  EXPECT_EQ(j[6].LineStat, ewlSlashLin);
  EXPECT_EQ(j[6].RowCnt, 3);
  EXPECT_EQ(j[7].LineStat, ewlBlaLin);
  EXPECT_EQ(j[8].LineStat, ewlBlaLin);
  EXPECT_EQ(Rows(9, 2), (QStringList{S(u"5|次ページへ||3000|3000"), S(u"6|前ページから||3000|3000")}));
  EXPECT_EQ(j[11].LineStat, ewlDenTop);
  EXPECT_EQ(j[11].Tsuki, 3);
  EXPECT_EQ(j[11].Page, 2);
}

TEST_F(ShiwakeLayout, AVoucherLongerThanAPageContinuesWithCarriesOnEveryPage) {
  // Twelve debit lines of 100 against one 現金 credit of 1200 make a voucher longer than a page of 6
  // rows. Every page ends with ewlGuiNext and every later page starts with ewlGuiPrev. The last
  // row's debit is the total, 1000 + 1200 = 2200.
  QVector<Line> lines;
  for (int i = 0; i < 12; ++i)
    lines << Line{S(u"x"), S(u"通信費"), 100, i == 0 ? kGenkin : QString(), i == 0 ? 1200 : 0};
  OneLine(eds入金, 4, 1, kGenkin, kUriage, 1000);
  AddVoucher(eds振替, 4, 2, lines);
  TShiwakeLayout& l = Layout(ELedgerForm::Standard, 6);
  const auto& j = l.Journal();
  for (size_t i = 0; i < j.size(); ++i) {
    EXPECT_EQ(j[i].Page, static_cast<int>(i) / 6 + 1) << i;
    if (i % 6 == 5) {
      EXPECT_EQ(j[i].LineStat, ewlGuiNext) << i;
    }
    if (i % 6 == 0 && i > 0) {
      EXPECT_EQ(j[i].LineStat, ewlGuiPrev) << i;
    }
  }
  EXPECT_EQ(j.back().LineStat, ewlLastLin);
  EXPECT_EQ(Amount(j.back().Kin.Debit()), "2200");
}

TEST_F(ShiwakeLayout, TheStandardLedgerClosesEachAccountWithEqualSidesAndADiagonal) {
  // Cash has 6000 debited and 500 credited. It closes with a 次期繰越 of 5500 on the credit side, a
  // one-row diagonal under it, and 6000 on both total rows. The expense closes to 損益.
  OneLine(eds入金, 5, 1, kGenkin, kUriage, 1000);
  OneLine(eds入金, 5, 2, kGenkin, kUriage, 2000);
  OneLine(eds入金, 5, 3, kGenkin, kUriage, 3000);
  OneLine(eds出金, 5, 4, S(u"通信費"), kGenkin, 500);
  Layout();
  const RSoukanKamokuInfRec& cash = Account(kGenkin);
  EXPECT_EQ(Postings(cash, ESide::Credit), (QStringList{S(u"通信費 500"), S(u"次期繰越 5500")}));
  EXPECT_EQ(cash.mcSkjLst.Credit()[1].LineStat, eslJikiKuri);
  EXPECT_EQ(cash.mcSkjLst.Credit()[2].LineStat, eslSlashLin);
  EXPECT_EQ(cash.mcSkjLst.Credit()[2].RowCnt, 1);
  EXPECT_EQ(Amount(cash.mcSkjLst.Debit().back().amount), "6000");
  EXPECT_EQ(Amount(cash.mcSkjLst.Credit().back().amount), "6000");
  EXPECT_EQ(Postings(Account(S(u"通信費")), ESide::Credit), QStringList{S(u"損益 500")});
}

TEST_F(ShiwakeLayout, TheProfitGoesToTheFirstCapitalAccountOnlyAndTheTrialBalanceBalances) {
  // A second capital account is added. The profit of 130000 - 30000 = 100000 goes to 元入金 alone.
  // The trial balance shows 元入金 at its 50000 before the transfer and never lists 損益.
  AppendAccounts(S(u"元入金2\t\t資本金\t1\t0\t\t1\r\n"));
  OneLine(eds振替, 1, 1, kGenkin, S(u"元入金"), 50000);
  OneLine(eds振替, 1, 1, kGenkin, S(u"元入金2"), 70000);
  OneLine(eds入金, 6, 1, kGenkin, kUriage, 130000);
  OneLine(eds出金, 6, 2, S(u"通信費"), kGenkin, 30000);
  TShiwakeLayout& l = Layout();
  EXPECT_EQ(Postings(Account(S(u"元入金")), ESide::Credit).value(1), S(u"損益 100000"));
  EXPECT_FALSE(Postings(Account(S(u"元入金2")), ESide::Credit).contains(S(u"損益 100000")));
  EXPECT_TRUE(Postings(Account(S(u"損益")), ESide::Debit).contains(S(u"元入金 100000")));
  Money debit = 0, credit = 0;
  for (const RTrialRow& r : l.Trial()) {
    debit += r.debit;
    credit += r.credit;
    if (r.account == S(u"元入金")) {
      EXPECT_EQ(r.credit, 50000 * kMoneyScale);
    }
    EXPECT_NE(r.account, S(u"損益"));
  }
  EXPECT_EQ(debit, credit);
}

TEST_F(ShiwakeLayout, WithoutACapitalAccountNothingIsTransferredAndTheProfitTotalsShowTheLargerSide) {
  // No voucher here touches a capital account, so 損益 keeps only the expense on its debit side.
  // Both of its totals show 9000, the larger side.
  OneLine(eds入金, 6, 1, kGenkin, kUriage, 9000);
  OneLine(eds出金, 6, 2, S(u"通信費"), kGenkin, 1000);
  Layout();
  const RSoukanKamokuInfRec& profit = Account(S(u"損益"));
  EXPECT_EQ(Postings(profit, ESide::Debit), QStringList{S(u"通信費 1000")});
  EXPECT_EQ(Amount(profit.mcSkjLst.Debit().back().amount), "9000");
  EXPECT_EQ(Amount(profit.mcSkjLst.Credit().back().amount), "9000");
}

TEST_F(ShiwakeLayout, TheBalanceFormMarksACreditBalanceAndLeavesTheProfitAccountUnprinted) {
  // There are two receipts on one date. In the balance form only the date's last row carries a
  // balance: 4000 + 1000 = 5000 of sales, marked as a credit and held as -5000. The profit account
  // gets no balance rows.
  OneLine(eds入金, 7, 1, kGenkin, kUriage, 4000);
  OneLine(eds入金, 7, 1, kGenkin, kUriage, 1000);
  TShiwakeLayout& l = Layout(ELedgerForm::Balance);
  const RSoukanKamokuInfRec& sales = Account(kUriage);
  EXPECT_EQ(sales.mcSkzLst[0].ZanKin, kNoAmount);  // not the last row of its date
  EXPECT_EQ(sales.mcSkzLst[1].SyakuTai, estCredit);
  EXPECT_EQ(Amount(sales.mcSkzLst[1].ZanKin), "-5000");
  EXPECT_TRUE(l.Profit()->mcSkzLst.empty());
}

TEST_F(ShiwakeLayout, EveryJournalPostingAndItsLedgerRowNameEachOthersPages) {
  // 28 receipts and 28 payments each post to two ledger accounts, giving 4 * 28 cross references.
  // With small pages, each journal row must name its ledger row's page, and that row the journal
  // page, in both forms.
  for (int d = 1; d <= 28; ++d) {
    OneLine(eds入金, 8, d, kGenkin, kUriage, d * 100);
    OneLine(eds出金, 9, d, S(u"通信費"), kGenkin, d * 10);
  }
  for (ELedgerForm form : {ELedgerForm::Standard, ELedgerForm::Balance}) {
    TShiwakeLayout& l = Layout(form, 12, 9);
    int postings = 0;
    for (const RShiwakeRec& r : l.Journal()) {
      if (r.RelPSkj) {
        EXPECT_EQ(r.MotoCyo, r.RelPSkj->Page);
        EXPECT_EQ(r.RelPSkj->ShiCyo, r.Page);
        ++postings;
      }
      if (r.RelPSkz) {
        EXPECT_EQ(r.MotoCyo, r.RelPSkz->Page);
        EXPECT_EQ(r.RelPSkz->ShiCyo, r.Page);
        ++postings;
      }
    }
    EXPECT_EQ(postings, 4 * 28);
    // book_ is reset before the next pass, whose Layout call runs Open again.
    book_.reset();
  }
}

}  // namespace

namespace {

// A year with opening balances, a sale, an expense and the year-end
// allowance for bad debts.
class ShiwakeClosing : public ShiwakeLayout {
 protected:
  void SetUp() override {
    ShiwakeLayout::SetUp();
    // The book opens with 100000 of cash against 元入金 through 前期繰越. It then has a credit sale of
    // 60000, a cash expense of 8000, and a year-end voucher that sets up a 3000 allowance.
    OneLine(eds振替, 1, 1, kGenkin, S(u"前期繰越"), 100000);
    OneLine(eds振替, 1, 1, S(u"前期繰越"), S(u"元入金"), 100000);
    OneLine(eds振替, 3, 1, S(u"売掛金"), kUriage, 60000);
    OneLine(eds出金, 4, 1, S(u"通信費"), kGenkin, 8000);
    OneLine(eds振期末, 12, 31, S(u"貸倒引当金繰入"), S(u"貸倒引当金"), 3000);
  }
  // The closing rows of an account in either form as "text amount".
  QStringList ClosingRows(const RSoukanKamokuInfRec& a) const {
    QStringList out;
    // A closing row is one tied to no journal voucher (RelPSw null) and naming no journal page.
    // The final total row is skipped.
    const auto closing = [](const auto& r) { return r.RelPSw == nullptr && r.ShiCyo == kDittoPage; };
    for (const ESide side : kBothSides) {
      for (const auto& r : a.mcSkjLst[side]) {
        if (closing(r) && r.LineStat != eslLastLin) out << layout_->Text(r.Teki) + " " + Amount(r.amount);
      }
    }
    for (const auto& r : a.mcSkzLst) {
      if (closing(r) && r.LineStat != eslLastLin)
        out << layout_->Text(r.Teki) + " " + Amount(r.amount.Debit() + r.amount.Credit());
    }
    return out;
  }
  // The first posting of an account's debit side as "text amount".
  QString FirstDebit(const RSoukanKamokuInfRec& a) const {
    // When the standard-form debit side is empty, this falls back to the first balance-form row.
    if (!a.mcSkjLst.Debit().empty()) {
      const auto& r = a.mcSkjLst.Debit().front();
      return layout_->Text(r.Teki) + " " + Amount(r.amount);
    }
    if (a.mcSkzLst.empty()) return {};
    return layout_->Text(a.mcSkzLst.front().Teki) + " " + Amount(a.mcSkzLst.front().amount.Debit());
  }
};

const ELedgerForm kBothForms[] = {ELedgerForm::Standard, ELedgerForm::Balance};

}  // namespace

TEST_F(ShiwakeClosing, TheAllowanceExpenseClosesIntoTheProfitAccountInBothFormsAndNothingWithoutABalanceIsCarried) {
  for (ELedgerForm form : kBothForms) {
    // SCOPED_TRACE labels any failure in this pass with the form's number.
    SCOPED_TRACE(static_cast<int>(form));
    TShiwakeLayout& l = Layout(form);
    EXPECT_EQ(ClosingRows(Account(S(u"貸倒引当金繰入"))), QStringList{S(u"損益 3000")});
    EXPECT_EQ(ClosingRows(Account(S(u"貸倒引当金"))), QStringList{S(u"次期繰越 3000")});
    // Sales 60,000 less 8,000 and 3,000 of expenses.
    EXPECT_TRUE(ClosingRows(Account(S(u"元入金"))).contains(S(u"損益 49000")));
    // The opening 100000 plus the profit of 49000 is carried forward as 149000.
    EXPECT_TRUE(ClosingRows(Account(S(u"元入金"))).contains(S(u"次期繰越 149000")));
    // Only accounts whose kind passes KKindIsZandaka may carry a balance forward. Every other
    // account except 損益 must close with no 次期繰越 row.
    for (const auto& a : l.Ledger()) {
      if (a.get() == l.Profit() || KKindIsZandaka(a->meKKind)) continue;
      for (const QString& row : ClosingRows(*a)) {
        EXPECT_FALSE(row.startsWith(S(u"次期繰越"))) << a->msCvKamoku.toStdString();
      }
    }
    // Only the standard form prints 損益 postings, since the balance form leaves the profit account
    // without rows.
    if (form == ELedgerForm::Standard) {
      EXPECT_TRUE(Postings(Account(S(u"損益")), ESide::Debit).contains(S(u"貸倒引当金繰入 3000")));
    }
    book_.reset();
  }
}

TEST_F(ShiwakeClosing, TheTrialBalanceListsTheAllowanceExpenseAndBalances) {
  // The year-end allowance voucher shows in the trial balance as 3000 on the debit of 貸倒引当金繰入,
  // with no credit, and the totals still agree.
  TShiwakeLayout& l = Layout();
  Money debit = 0, credit = 0;
  bool listed = false;
  for (const RTrialRow& r : l.Trial()) {
    debit += r.debit;
    credit += r.credit;
    if (r.account == S(u"貸倒引当金繰入")) {
      listed = true;
      EXPECT_EQ(r.debit, 3000 * kMoneyScale);
      EXPECT_EQ(r.credit, 0);
    }
  }
  EXPECT_TRUE(listed);
  EXPECT_EQ(debit, credit);
}

TEST_F(ShiwakeClosing, OpeningRowsOfTheLedgerRead前期繰越InBothForms) {
  for (ELedgerForm form : kBothForms) {
    SCOPED_TRACE(static_cast<int>(form));
    Layout(form);
    // In both forms, cash's first ledger row reads 前期繰越 with the 100000 opened through the opening
    // vouchers.
    EXPECT_EQ(FirstDebit(Account(kGenkin)), S(u"前期繰越 100000"));
    book_.reset();
  }
}
