// The past-voucher assist's list and scan on real books: the open book's
// saved vouchers and, as KKD_LIMIT allows, those of an earlier book.
#include "ops_fixture.h"
#include "vouchers/den_check.h"
#include "vouchers/kako_den.h"

namespace {

class KakoDenTest : public OpsFixture {
 protected:
  // SetUp points den_ and work_ at a "last" folder holding a copy of the account file, and saves
  // one voucher there. It then restores both paths before the second Open, so the three later
  // vouchers are saved in the current book, not the earlier one.
  void SetUp() override {
    OpsFixture::SetUp();
    // Last year's book: its own folder with the list in "WorkDir".
    const QString den = den_, work = work_;
    last_ = tmp_.filePath("last");
    QDir().mkpath(last_);
    QFile::copy(den_ + "/$KAMOKU.DAT", last_ + "/$KAMOKU.DAT");
    den_ = last_;
    work_ = last_ + "/WorkDir";
    Open();
    Enter(Voucher(eds振替, 1, "1", S(u"通信費"), S(u"普通預金"), 900, S(u"去年の電話代")));
    ASSERT_TRUE(book_->WriteDataExecute());
    den_ = den;
    work_ = work;
    Open();
    Enter(Voucher(eds振替, 2, "1", S(u"通信費"), S(u"現金"), 100, S(u"電話代 2月分")));
    Enter(Voucher(eds振替, 5, "2", S(u"消耗品費"), S(u"現金"), 200, S(u"文具")));
    Enter(Voucher(eds振替, 8, "3", S(u"通信費"), S(u"普通預金"), 300, S(u"電話代 3月分")));
    ASSERT_TRUE(book_->WriteDataExecute());
  }
  // The summaries the scan offers, newest first, for a typed line.
  QStringList Offers(int limit, const QString& debit, const QString& summary = QString()) {
    // last_ is the scan's only earlier book, reached as the limit allows. The typed 振替 line
    // carries a debit account and a summary, and each ScanKkdInpNext result up to null adds its
    // first line's summary.
    TKakoDenScan scan(*book_);
    scan.SetPastBooks({last_ + "/"}, limit);
    RDenpyo typed;
    typed.meDenSyu = eds振替;
    RDMeisai m;
    m.msTekiyo = summary;
    m.mrK.Debit().msSKamoku = debit;
    typed.mrMsi = {m};
    scan.ScanKkdInpInit(DenpyoToText(typed));
    QStringList offers;
    while (PIDDenpyo e = scan.ScanKkdInpNext(false, true)) offers << e->mrDp.mrMsi[0].msTekiyo;
    return offers;
  }
  QString last_;
};

TEST_F(KakoDenTest, TwoLettersOfAnAccountFindTheLatestMatchingVoucherFirst) {
  EXPECT_EQ(Offers(0, S(u"通信")), (QStringList{S(u"電話代 3月分"), S(u"電話代 2月分")}));
  EXPECT_EQ(Offers(0, QString()).size(), 3);  // nothing typed: every saved voucher, newest first
  // Typing a summary as well narrows the scan to the one voucher that matches both.
  EXPECT_EQ(Offers(0, S(u"通信"), S(u"電話 2月")), QStringList{S(u"電話代 2月分")});
}

TEST_F(KakoDenTest, LastYearsBookIsReachedOnlyWhenTheLimitAllowsIt) {
  // With limit 1, the earlier book's voucher follows all of the open book's matches.
  EXPECT_EQ(Offers(1, S(u"通信")), (QStringList{S(u"電話代 3月分"), S(u"電話代 2月分"), S(u"去年の電話代")}));
  EXPECT_FALSE(Offers(0, S(u"通信")).contains(S(u"去年の電話代")));
}

TEST_F(KakoDenTest, UpdateRules) {
  const struct {
    const char16_t* typed;
    const char16_t* past;
    bool replaced;
  } summaries[] = {
      {u"", u"電気代", true},  {u"電気 4月", u"電気代 4月分", true}, {u"水道 4月", u"水道 5月", false},
      {u"電気代", u"", false}, {u" 電気代 ", u"電気代", false},      {u"ガス", u"電気代", false},
  };
  // Each row gives a typed summary, a past one, and whether the past one replaces it. In these
  // cases a blank past summary or a differently spaced one is not taken.
  for (const auto& c : summaries)
    EXPECT_EQ(KkdChkTekiyoUpd(S(c.typed), S(c.past)), c.replaced) << S(c.typed).toStdString();
  const struct {
    const char16_t* typed;
    const char16_t* past;
    bool replaced;
  } accounts[] = {
      {u"", u"通信費", true},          {u"通信", u"通信費", true},
      {u"消耗品費", u"通信費", false},  // a complete account name is kept
      {u"通信", u"", false},           {u"旅費", u"通信費", false},
  };
  for (const auto& c : accounts) {
    // Account cells follow the same rule through the fixture's account list: a blank or partial
    // name is completed, while a complete name or a blank past account is kept.
    EXPECT_EQ(KkdChkKamokuUpd(S(c.typed), S(c.past), *accounts_), c.replaced) << S(c.typed).toStdString();
  }
}

TEST_F(KakoDenTest, TakingAPastVoucherFillsOnlyEmptyCells) {
  RDenForm typed;
  typed.meDenSyu = eds振替;
  typed.rows.resize(3);
  typed.rows[0].msKamoku.Debit() = S(u"通信");      // a part: replaced
  typed.rows[0].msKingaku.Debit() = "500";          // typed: kept
  typed.rows[0].msTekiyo = S(u"水道 4月");          // equal apart from numerals: kept
  RDenpyo past = Voucher(eds振替, 8, "3", S(u"通信費"), S(u"普通預金"), 300, S(u"水道 5月"));
  RDMeisai second;
  second.msTekiyo = S(u"切手");
  second.mrK.Debit() = {S(u"消耗品費"), 80 * kMoneyScale};
  second.mrK.Credit() = {S(u"現金"), 80 * kMoneyScale};
  past.mrMsi.append(second);
  // KakoDenApplied fills the typed form from the past voucher. The partial account is completed,
  // the typed amount and summary stay, and the empty credit cells take 普通預金 and 300. The past
  // second line fills row 1, and row 2 stays empty.
  const RDenForm applied = KakoDenApplied(typed, past, *accounts_);
  ASSERT_GE(applied.rows.size(), 3);
  EXPECT_EQ(applied.rows[0].msKamoku.Debit(), S(u"通信費"));
  EXPECT_EQ(applied.rows[0].msKingaku.Debit(), "500");
  EXPECT_EQ(applied.rows[0].msTekiyo, S(u"水道 4月"));
  EXPECT_EQ(applied.rows[0].msKamoku.Credit(), S(u"普通預金"));
  EXPECT_EQ(applied.rows[0].msKingaku.Credit(), "300");
  EXPECT_EQ(applied.rows[1].msTekiyo, S(u"切手"));
  EXPECT_EQ(applied.rows[1].msKamoku.Debit(), S(u"消耗品費"));
  EXPECT_FALSE(applied.rows[2].HasContent());
}

}  // namespace
